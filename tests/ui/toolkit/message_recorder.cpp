/*
 * Installs a static function as the message box hook, which finds its recorder through a file-wide
 * pointer. Only the recorder made last receives messages, and destroying any recorder clears both
 * the pointer and the hook, so the lifetimes of two recorders must not overlap.
 */
#include "tests/ui/toolkit/message_recorder.h"

#include <ostream>

namespace ui_test {

namespace {

MessageRecorder* g_active = nullptr;

}  // namespace

void PrintTo(const RecordedMessage& m, std::ostream* os) {
  *os << "(" << m.kind << ", \"" << m.text << "\", \"" << m.param << "\"";
  if (m.withHelp) *os << ", help " << m.topic;
  *os << ")";
}

MessageRecorder::MessageRecorder(bool answer) : answer_(answer) {
  g_active = this;
  vx::SetMessageBoxProc(&MessageRecorder::Record);
}

MessageRecorder::~MessageRecorder() {
  g_active = nullptr;
  vx::SetMessageBoxProc(nullptr);
}

bool MessageRecorder::Record(std::string_view kind, std::string_view text, std::string_view param,
                             const vx::ColorSet&, vx::HelpProc help, uint16_t topic) {
  if (g_active == nullptr) return true;
  g_active->messages_.push_back(
      {std::string(kind), std::string(text), std::string(param), help != nullptr, topic});
  return g_active->answer_;
}

}  // namespace ui_test
