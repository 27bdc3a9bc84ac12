#pragma once
// The services the framework calls but does not draw itself: the message box that asks the exit
// question and shows the program's notes, and the screen saver. They live in modules built on
// top of the framework, so the framework calls them through these hooks; each module installs
// its procedure when it is linked in, and a program or a test may install its own.
//
// Until a message box is installed no question can be shown: a decision then counts as
// confirmed (so the user's request to leave is still honoured) and a note shows nothing.
#include <cstdint>
#include <string_view>

#include "base/builtin_texts.h"
#include "gfx/color_set.h"

namespace vx {

// Kinds: "I" information, "E" error, "D" decision; with the suffix "H" the box has a help
// button that calls the help procedure with the topic. In text, ";" separates lines and "$1"
// stands for param. The result is the answer of a decision (true = yes), true otherwise.
using HelpProc = void (*)(uint16_t topic);
using MessageBoxProc = bool (*)(std::string_view kind, std::string_view text,
                                std::string_view param, const ColorSet& colors, HelpProc help,
                                uint16_t topic);
using ScreenSaverProc = void (*)();

// nullptr restores the default.
void SetMessageBoxProc(MessageBoxProc proc);
void SetScreenSaverProc(ScreenSaverProc proc);

bool AskMessageBox(std::string_view kind, std::string_view text, std::string_view param,
                   const ColorSet& colors);
bool AskMessageBoxHelp(std::string_view kind, std::string_view text, std::string_view param,
                       const ColorSet& colors, HelpProc help, uint16_t topic);
// Runs the screen saver until the user wakes it; nothing when none is installed.
void RunScreenSaver();

// The question every exit asks, unless a program set its own (CurrentTexts).
inline constexpr std::string_view kExitQuestion = kDefaultTexts.exitQuestion;

}  // namespace vx
