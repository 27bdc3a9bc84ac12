#pragma once
// Stands in for the message box while it lives: every note or question the code under test asks
// through AskMessageBox is recorded instead of shown, and answered with the given answer (a
// decision; notes always count as seen). Afterwards no box is installed, as at start.
#include <cstdint>
#include <string>
#include <vector>

#include "views/service_hooks.h"

namespace ui_test {

struct RecordedMessage {
  std::string kind, text, param;
  bool withHelp = false;
  uint16_t topic = 0;
  friend bool operator==(const RecordedMessage&, const RecordedMessage&) = default;
};
void PrintTo(const RecordedMessage& m, std::ostream* os);

class MessageRecorder {
 public:
  explicit MessageRecorder(bool answer = false);
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  const std::vector<RecordedMessage>& messages() const { return messages_; }
  void Clear() { messages_.clear(); }

 private:
  static bool Record(std::string_view kind, std::string_view text, std::string_view param,
                     const vx::ColorSet& colors, vx::HelpProc help, uint16_t topic);

  bool answer_;
  std::vector<RecordedMessage> messages_;
};

}  // namespace ui_test
