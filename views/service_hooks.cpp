#include "views/service_hooks.h"

namespace vx {

namespace {

// Only the first letter counts, so "D" and "DH" both answer true. The empty test must come first,
// as front() needs at least one character.
bool NoMessageBox(std::string_view kind, std::string_view, std::string_view, const ColorSet&,
                  HelpProc, uint16_t) {
  return !kind.empty() && kind.front() == 'D';
}

MessageBoxProc& MessageBoxHook() {
  static MessageBoxProc proc = &NoMessageBox;
  return proc;
}

ScreenSaverProc& ScreenSaverHook() {
  static ScreenSaverProc proc = nullptr;
  return proc;
}

}  // namespace

void SetMessageBoxProc(MessageBoxProc proc) {
  MessageBoxHook() = proc != nullptr ? proc : &NoMessageBox;
}

void SetScreenSaverProc(ScreenSaverProc proc) { ScreenSaverHook() = proc; }

bool AskMessageBox(std::string_view kind, std::string_view text, std::string_view param,
                   const ColorSet& colors) {
  return MessageBoxHook()(kind, text, param, colors, nullptr, 0);
}

bool AskMessageBoxHelp(std::string_view kind, std::string_view text, std::string_view param,
                       const ColorSet& colors, HelpProc help, uint16_t topic) {
  return MessageBoxHook()(kind, text, param, colors, help, topic);
}

void RunScreenSaver() {
  if (ScreenSaverHook() != nullptr) ScreenSaverHook()();
}

}  // namespace vx
