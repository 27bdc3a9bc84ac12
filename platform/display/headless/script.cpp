/*
 * Turns script text into a list of actions to be carried out later; nothing is executed here.
 * ParseScript cuts the text into numbered lines, and ParseScriptLine chooses a parser by the first
 * word, ignoring case. One line can give several actions: a click becomes a move, a press and a
 * release. A parser that finds a mistake returns through Fail, which puts the line number in front
 * of the message, and parsing stops there. Actions already appended stay in the caller's list, so
 * a caller that wants all or nothing must drop the list on failure.
 */
#include "platform/display/headless/script.h"

#include <cctype>
#include <charconv>

#include "platform/graph/framebuffer.h"
#include "platform/rt/cp437.h"

namespace display {
namespace {

// One day, 86400000 ms. The error messages spell this number out, so they have to change with it.
constexpr int64_t kLongestWaitMs = 24LL * 60 * 60 * 1000;

std::string Lower(std::string_view s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The words are views into s, not copies, and ParseScreenshot uses their addresses to find its
// place in the line. Runs of blanks give no empty words.
std::vector<std::string_view> SplitWords(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    std::size_t start = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// A word of the script as a message shows it: whole when short, otherwise its start, so a line of
// garbage does not become a page of message.
std::string Shown(std::string_view word) {
  // Counted in bytes, not characters.
  constexpr std::size_t kLongest = 32;
  if (word.size() <= kLongest) return std::string(word);
  std::size_t cut = kLongest;
  // UTF-8 continuation bytes have the form 10xxxxxx. If a two-byte character sits at bytes 31 and
  // 32, byte 32 is such a byte, so the cut moves back to 31 and the character is left out whole.
  while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80)
    --cut;  // not inside a UTF-8 character
  return std::string(word.substr(0, cut)) + "...";
}

std::string LinePrefix(int line) { return "line " + std::to_string(line) + ": "; }

// Returns false in every case, so that a parser can set the message and leave with a single return
// statement.
bool Fail(int line, const std::string& message, std::string& error) {
  error = LinePrefix(line) + message;
  return false;
}

// Takes decimal, or hex after 0x, and succeeds only if the whole text is a number: "12ms" fails at
// the m. A minus sign is accepted, so callers check for values below zero themselves. On failure
// value may already have been changed, as it is to 12 in that example.
bool ParseNumber(std::string_view text, int64_t& value) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// A character of the layout: the key and the Shift/AltGr it needs.
bool KeyForCharacter(uint8_t ch, bios::Layout layout, ScriptAction& action) {
  auto found = bios::FindKeyForCharacter(layout, ch);
  if (!found) return false;
  action.key = found->key;
  // Modifiers are added to those already set, so a Shift written in the script is kept when the
  // character itself needs none. When the layout lacks the character, the action is left
  // untouched, and ParseText relies on that for its fallback.
  action.shift = action.shift || found->shift;
  action.altGr = action.altGr || found->altGr;
  return true;
}

// Tries the names of keys first and a single character second, so "Enter" never reaches the
// layout. Only A to Z are lowered; another capital such as Ü keeps its case and takes the Shift
// that the layout asks for.
bool ParseKeyName(std::string_view name, int line, bios::Layout layout, ScriptAction& action,
                  std::string& error) {
  if (auto key = bios::KeyFromName(name)) {
    action.key = *key;
    return true;
  }
  std::string bytes;
  // The length is tested after the conversion because one character can be several bytes in UTF-8:
  // ü is two bytes there and one in code page 437.
  if (cp437::FromUtf8(name, bytes, cp437::Symbols::kAccepted) && bytes.size() == 1) {
    uint8_t ch = static_cast<uint8_t>(bytes[0]);
    // A letter names the key that prints it; "key A" is the A key, not a capital A.
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<uint8_t>(ch + 32);
    if (KeyForCharacter(ch, layout, action)) return true;
    return Fail(line, "the keyboard layout has no key for '" + std::string(name) + "'", error);
  }
  return Fail(line, "unknown key name '" + Shown(name) + "'", error);
}

// Each button has a bit of its own: 1, 2 and 4. On failure button keeps its old value.
bool ParseButton(std::string_view word, int line, uint16_t& button, std::string& error) {
  std::string name = Lower(word);
  if (name == "left") {
    button = 1;
  } else if (name == "right") {
    button = 2;
  } else if (name == "middle") {
    button = 4;
  } else {
    return Fail(line, "unknown mouse button '" + Shown(word) + "' (left, right, middle)", error);
  }
  return true;
}

// Expects the command in words[0] and the coordinates in the next two words; further words are
// left for the caller to judge. x and y are written only on success.
bool ParsePoint(const std::vector<std::string_view>& words, int line, int& x, int& y,
                std::string& error) {
  int64_t px = 0, py = 0;
  if (words.size() < 3 || !ParseNumber(words[1], px) || !ParseNumber(words[2], py)) {
    return Fail(line, std::string(words[0]) + " needs x and y", error);
  }
  // Checked while the numbers are still 64 bits wide, so a huge one is refused instead of being
  // cut down to an int that might fit the screen.
  if (px < 0 || px >= graph::kScreenWidth || py < 0 || py >= graph::kScreenHeight) {
    return Fail(line,
                "position " + std::to_string(px) + " " + std::to_string(py) +
                    " is outside the 640 x 480 screen",
                error);
  }
  x = static_cast<int>(px);
  y = static_cast<int>(py);
  return true;
}

ScriptAction MakeAction(ScriptAction::Kind kind, int line) {
  ScriptAction action;
  action.kind = kind;
  action.line = line;
  return action;
}

bool ParseText(std::string_view rest, int line, bios::Layout layout, std::vector<ScriptAction>& out,
               std::string& error) {
  std::string bytes;
  cp437::Utf8Failure failure;
  // The whole text is converted before the first action is made, so a bad character near the end
  // does not leave half of the text in out.
  if (!cp437::FromUtf8(rest, bytes, cp437::Symbols::kAccepted, &failure)) {
    if (!failure.malformed) {
      return Fail(line, "text holds a character code page 437 does not have", error);
    }
    return Fail(line, "text is not valid UTF-8", error);
  }
  for (char c : bytes) {
    ScriptAction action = MakeAction(ScriptAction::Kind::Key, line);
    if (!KeyForCharacter(static_cast<uint8_t>(c), layout, action)) {
      // Not on the layout: typed as Alt plus keypad digits would type it.
      action.kind = ScriptAction::Kind::KeyWord;
      // The high byte, where a scan code would go, stays 0: character 0x82 becomes the key word
      // 0x0082.
      action.word = static_cast<uint8_t>(c);
    }
    out.push_back(action);
  }
  return true;
}

// One line may name several keys, which become actions in the order written. If a later name is
// wrong, the earlier ones are already in out.
bool ParseKeys(const std::vector<std::string_view>& words, int line, bios::Layout layout,
               std::vector<ScriptAction>& out, std::string& error) {
  if (words.size() < 2) return Fail(line, "key needs a key name", error);
  for (std::size_t i = 1; i < words.size(); ++i) {
    ScriptAction action = MakeAction(ScriptAction::Kind::Key, line);
    if (!ParseKeyWithModifiers(words[i], line, layout, action, error)) return false;
    out.push_back(action);
  }
  return true;
}

// Handles five commands: move, press and release return early, and what remains is click or
// doubleclick. Every branch checks the complete line before it appends, so a bad mouse line adds
// nothing.
bool ParseMouse(const std::vector<std::string_view>& words, int line,
                std::vector<ScriptAction>& out, std::string& error) {
  std::string command = Lower(words[0]);
  if (command == "move") {
    ScriptAction move = MakeAction(ScriptAction::Kind::Move, line);
    if (!ParsePoint(words, line, move.x, move.y, error)) return false;
    if (words.size() > 3) return Fail(line, "move takes only x and y", error);
    out.push_back(move);
    return true;
  }
  if (command == "press" || command == "release") {
    ScriptAction action = MakeAction(
        command == "press" ? ScriptAction::Kind::Press : ScriptAction::Kind::Release, line);
    if (words.size() > 2) return Fail(line, command + " takes one button", error);
    // Without a button word, the action keeps the default button of ScriptAction.
    if (words.size() == 2 && !ParseButton(words[1], line, action.button, error)) return false;
    out.push_back(action);
    return true;
  }
  // click and doubleclick: x and y, then a button and, for click, how long it is held
  ScriptAction move = MakeAction(ScriptAction::Kind::Move, line);
  if (!ParsePoint(words, line, move.x, move.y, error)) return false;
  uint16_t button = 1;
  int64_t holdMs = 0;
  std::size_t next = 3;
  // The word after x and y may be a button or, for click, already the hold time. "click 10 20
  // right 500" takes the button here and the time below; "click 10 20 500" leaves next at 3, so
  // the time is read below and the button stays 1, the left one. "doubleclick 10 20 500" also
  // leaves next at 3 and ends in the error for surplus words.
  if (next < words.size() && !ParseNumber(words[next], holdMs)) {
    if (!ParseButton(words[next], line, button, error)) return false;
    ++next;
  }
  if (command == "click" && next < words.size()) {
    // Reads the word again if the test above already took it as a number, this time with the
    // limits applied.
    if (!ParseNumber(words[next], holdMs) || holdMs < 0 || holdMs > kLongestWaitMs) {
      return Fail(line, "click holds the button for milliseconds (0 to 86400000)", error);
    }
    ++next;
  }
  if (next < words.size()) {
    return Fail(line,
                command == "click" ? "click takes x, y, a button and milliseconds to hold it"
                                   : "doubleclick takes x, y and one button",
                error);
  }
  // The move comes first so that the press happens at the new position. A doubleclick gives five
  // actions: move, press, release, press, release.
  out.push_back(move);
  int clicks = command == "doubleclick" ? 2 : 1;
  for (int i = 0; i < clicks; ++i) {
    ScriptAction press = MakeAction(ScriptAction::Kind::Press, line);
    press.button = button;
    ScriptAction release = press;
    release.kind = ScriptAction::Kind::Release;
    // The hold time belongs to the release, not to the press.
    release.ms = holdMs;
    out.push_back(press);
    out.push_back(release);
  }
  return true;
}

bool ParseLock(const std::vector<std::string_view>& words, int line, std::vector<ScriptAction>& out,
               std::string& error) {
  if (words.size() != 3) return Fail(line, "lock needs caps, num or scroll and on or off", error);
  ScriptAction action = MakeAction(ScriptAction::Kind::Lock, line);
  std::string which = Lower(words[1]);
  std::string state = Lower(words[2]);
  if (which == "caps" || which == "num" || which == "scroll") {
    // The first letter is enough to tell the three locks apart: c, n or s.
    action.lock = which[0];
  } else {
    return Fail(line, "unknown lock '" + Shown(words[1]) + "' (caps, num, scroll)", error);
  }
  if (state != "on" && state != "off") return Fail(line, "lock state must be on or off", error);
  action.on = state == "on";
  out.push_back(action);
  return true;
}

// "screenshot FILE" at once, or "screenshot after MS FILE" once MS of program time have passed.
bool ParseScreenshot(std::string_view text, const std::vector<std::string_view>& words, int line,
                     std::vector<ScriptAction>& out, std::string& error) {
  ScriptAction shot = MakeAction(ScriptAction::Kind::Screenshot, line);
  // The name is the rest of the line and not a single word, so it may contain blanks, as in
  // "screenshot my screen.png".
  std::string_view path = TrimSpaces(text.substr(words[0].size()));
  // A file name whose first word is "after", in any case, is therefore read as the timed form.
  if (words.size() >= 2 && Lower(words[1]) == "after") {
    if (words.size() < 4 || !ParseNumber(words[2], shot.ms) || shot.ms < 0 ||
        shot.ms > kLongestWaitMs) {
      return Fail(line, "screenshot after needs milliseconds (0 to 86400000) and a file name",
                  error);
    }
    // The words are views into text: the name is whatever follows the milliseconds.
    path = TrimSpaces(
        text.substr(static_cast<std::size_t>(words[2].data() + words[2].size() - text.data())));
  }
  // Reached with an empty path when the line holds only the command; the timed form has already
  // made sure of a fourth word.
  if (path.empty()) return Fail(line, "screenshot needs a file name", error);
  shot.path = std::string(path);
  out.push_back(shot);
  return true;
}

}  // namespace

// Reads one key as a script writes it, either a raw key word in hex or modifiers joined to a key
// by plus signs. The modifiers go into the action first, and ParseKeyName then adds the key and
// whatever Shift or AltGr the character needs.
bool ParseKeyWithModifiers(std::string_view keyText, int line, bios::Layout layout,
                           ScriptAction& action, std::string& error) {
  // A raw word such as 0x011B stands alone, since the modifier loop is never reached. A bare "0x"
  // is too short for this branch and fails later as a key name.
  if (keyText.size() > 2 && keyText[0] == '0' && (keyText[1] == 'x' || keyText[1] == 'X')) {
    int64_t word = 0;
    if (!ParseNumber(keyText, word) || word < 0 || word > 0xFFFF) {
      return Fail(line, "key word '" + Shown(keyText) + "' is not a 16-bit hex number", error);
    }
    action.kind = ScriptAction::Kind::KeyWord;
    action.word = static_cast<uint16_t>(word);
    return true;
  }
  // Modifiers are the parts before the last '+'; a trailing "++" names the plus key itself.
  std::string_view rest = keyText;
  // "Ctrl+Shift+Y" loses Ctrl and then Shift, and Y remains. With "Ctrl++" the first round leaves
  // "+", where the plus is the last character, so the loop stops and "+" is the key. "Ctrl+" stops
  // at once and is reported as an unknown key name.
  while (true) {
    std::size_t plus = rest.find('+');
    if (plus == std::string_view::npos || plus + 1 >= rest.size()) break;
    std::string modifier = Lower(rest.substr(0, plus));
    if (modifier == "shift") {
      action.shift = true;
    } else if (modifier == "ctrl") {
      action.ctrl = true;
    } else if (modifier == "alt") {
      action.alt = true;
    } else if (modifier == "altgr") {
      action.altGr = true;
    } else {
      return Fail(
          line, "unknown modifier '" + Shown(rest.substr(0, plus)) + "' (Shift, Ctrl, Alt, AltGr)",
          error);
    }
    rest.remove_prefix(plus + 1);
  }
  if (rest.empty()) return Fail(line, "key needs a key name", error);
  return ParseKeyName(rest, line, layout, action, error);
}

bool ParseScriptLine(std::string_view rawLine, int line, bios::Layout layout,
                     std::vector<ScriptAction>& out, std::string& error) {
  // Said before anything else: every later message quotes the line, and a NUL would end it there.
  if (std::size_t nul = rawLine.find('\0'); nul != std::string_view::npos) {
    return Fail(line, "holds a NUL byte (column " + std::to_string(nul + 1) + ")", error);
  }
  std::string_view text = TrimSpaces(rawLine);
  // Blank lines and comments succeed without an action. Returning here also guarantees at least
  // one word, which words[0] below needs. A # further along the line is ordinary text.
  if (text.empty() || text.front() == '#') return true;
  std::vector<std::string_view> words = SplitWords(text);
  std::string command = Lower(words[0]);
  if (command == "key") return ParseKeys(words, line, layout, out, error);
  if (command == "text") {
    // Everything after "text " is typed, inner and trailing blanks included.
    std::string_view rest = TrimSpaces(rawLine);
    // Removes the four letters of the command, then a single blank. With three blanks in "text
    // a", two are typed before the a.
    rest.remove_prefix(4);
    if (!rest.empty()) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.remove_suffix(1);
    return ParseText(rest, line, layout, out, error);
  }
  // ParseMouse takes any command that is not move, press or release as a click, so a new mouse
  // command needs a branch there as well as a name here.
  if (command == "move" || command == "press" || command == "release" || command == "click" ||
      command == "doubleclick") {
    return ParseMouse(words, line, out, error);
  }
  if (command == "wait") {
    int64_t ms = 0;
    // The word count is tested first, so words[1] is read only when it exists.
    if (words.size() != 2 || !ParseNumber(words[1], ms) || ms < 0 || ms > kLongestWaitMs) {
      return Fail(line, "wait needs milliseconds (0 to 86400000)", error);
    }
    ScriptAction wait = MakeAction(ScriptAction::Kind::Wait, line);
    wait.ms = ms;
    out.push_back(wait);
    return true;
  }
  if (command == "screenshot") return ParseScreenshot(text, words, line, out, error);
  if (command == "lock") return ParseLock(words, line, out, error);
  return Fail(line, "unknown command '" + Shown(words[0]) + "'", error);
}

bool ParseScript(std::string_view text, bios::Layout layout, std::vector<ScriptAction>& actions,
                 std::string& error) {
  // Editors on some systems begin UTF-8 text with a byte-order mark; it is no part of line 1.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  int line = 0;
  std::size_t start = 0;
  // The test is <= so that empty text still counts as one line. Text that ends in a newline gives
  // one more empty line, which adds no action. For the last line end is text.size(), so start
  // becomes one more than that and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++line;
    // A carriage return before the newline is still in the piece passed on; ParseScriptLine trims
    // it as white space.
    if (!ParseScriptLine(text.substr(start, end - start), line, layout, actions, error))
      return false;
    start = end + 1;
  }
  return true;
}

}  // namespace display
