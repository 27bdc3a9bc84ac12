#pragma once
// The input script of the headless backend, one command per line. The same format drives screen
// tests and the demo binary (VELTIX_SCRIPT=file):
//
//   # a comment; blank lines are ignored
//   key Enter                 a key by name: Enter Esc Tab Space Backspace Ins Del Home End PgUp
//   key Alt+X Down Enter      PgDn Up Down Left Right F1..F12 Kp0..Kp9 KpEnter CapsLock ..., a
//   key Ctrl+Y  key Shift+?   letter, digit or other character of the keyboard layout, with any
//   key 0x2D00                of Shift+ Ctrl+ Alt+ AltGr+ before it; or a key word in hex
//   text Grüße, Welt          types the rest of the line (UTF-8), one key per character
//   move 100 200              moves the mouse to (x, y) of the 640 x 480 screen
//   press left  release left  presses or releases a button (left, right, middle; default left)
//   click 100 200 [right]     move, press, release as soon as the program has seen the press;
//                             doubleclick clicks twice
//   click 100 200 [right] 80  the same with the button held for 80 ms of program time: the
//                             release comes 80 ms after the press even while the program waits
//                             (a control sees a click as from a hand, a scroll arrow steps once)
//   wait 500                  lets 500 ms of program time pass
//   screenshot out.png        writes the screen (with the mouse cursor) as PNG
//   screenshot after 120 f.png  the same 120 ms of program time after this line, also in the middle
//                             of the program's own delay; the script goes on at once, so the
//                             next lines can bring up what the picture is to catch (a flash message
//                             shown for 300 ms: "screenshot after 120 flash.png", then the key);
//                             the script counts as run out only once the picture is taken
//   lock caps on              sets Caps, Num or Scroll Lock as the host keyboard would
//
// Program time is the virtual clock: it moves with the script's waits, the program's delays and
// its idle polls. Any other command, key name or argument is an error naming the line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios/keyboard_layout.h"
#include "platform/bios/keys.h"

namespace display {

struct ScriptAction {
  enum class Kind { Key, KeyWord, Move, Press, Release, Wait, Screenshot, Lock };
  Kind kind = Kind::Key;
  int line = 0;
  // Key: the physical key and the modifiers held around it.
  bios::Key key = bios::Key::Unknown;
  bool shift = false, ctrl = false, alt = false, altGr = false;
  // KeyWord: stored as it is.
  uint16_t word = 0;
  // Move, Press, Release.
  int x = 0, y = 0;
  uint16_t button = 1;
  // Wait: how long. Release: how long after its press (0: as soon as the program has seen the
  // press). Screenshot: how long after its line (0: at once).
  int64_t ms = 0;
  // Screenshot.
  std::string path;
  // Lock: 'c' Caps, 'n' Num, 's' Scroll.
  char lock = 0;
  bool on = false;
};

// Parses a whole script; on the first error, false with "line N: ..." in error.
bool ParseScript(std::string_view text, bios::Layout layout, std::vector<ScriptAction>& actions,
                 std::string& error);
// One line; lineNumber is used in actions and messages.
bool ParseScriptLine(std::string_view line, int lineNumber, bios::Layout layout,
                     std::vector<ScriptAction>& actions, std::string& error);
// One key with its modifiers ("Alt+X", "Enter", "?", "0x2D00") as it follows "key".
bool ParseKeyWithModifiers(std::string_view keyText, int lineNumber, bios::Layout layout,
                           ScriptAction& action, std::string& error);

}  // namespace display
