/*
 * Checks how script text becomes a flat list of actions, and which message comes back when it
 * cannot. The tests of valid scripts go through Parse, which expects success and hands back the
 * list; the error table calls ParseScript itself. One command may yield several actions, so the
 * indexes in the checks count actions, not script lines. Each action checked for its line carries
 * the number of the script line it came from, with blank and comment lines counted.
 */
#include "platform/display/headless/script.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;

using display::ScriptAction;
using Kind = ScriptAction::Kind;

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
// After a failed parse the test goes on with whatever the list holds.
std::vector<ScriptAction> Parse(const std::string& text, bios::Layout layout = bios::Layout::Us) {
  std::vector<ScriptAction> actions;
  std::string error;
  EXPECT_TRUE(display::ParseScript(text, layout, actions, error)) << error;
  return actions;
}

TEST(Script, KeysByNameCharacterModifierOrWord) {
  // One key command takes several keys, each its own action: five from the first line, one from
  // the second. Modifier names work in either case, and in "Shift++" the last plus is the key
  // itself.
  auto actions = Parse("key Enter Alt+X ctrl+shift+F1 ? 0x2D00\nkey Shift++");
  ASSERT_EQ(actions.size(), 6u);
  EXPECT_EQ(actions[0].key, bios::Key::Enter);
  EXPECT_EQ(actions[1].key, bios::Key::X);
  EXPECT_TRUE(actions[1].alt);
  EXPECT_FALSE(actions[1].shift);
  EXPECT_TRUE(actions[2].ctrl && actions[2].shift);
  EXPECT_EQ(actions[2].key, bios::Key::F1);
  EXPECT_EQ(actions[3].key, bios::Key::Slash);  // '?' is Shift plus the slash key
  EXPECT_TRUE(actions[3].shift);
  EXPECT_EQ(actions[4].kind, Kind::KeyWord);
  EXPECT_EQ(actions[4].word, 0x2D00);
  EXPECT_EQ(actions[5].key, bios::Key::Equals);  // '+' is Shift plus '='
  EXPECT_EQ(actions[5].line, 2);
}

TEST(Script, LetterKeysFollowTheLayout) {
  auto us = Parse("key Ctrl+Y");
  auto german = Parse("key Ctrl+Y", bios::Layout::German);
  EXPECT_EQ(us[0].key, bios::Key::Y);
  // Keys are named by their place on the US keyboard. German keyboards swap Y and Z, so the key
  // that types y there is the one called Z.
  EXPECT_EQ(german[0].key, bios::Key::Z);
}

TEST(Script, TextBecomesOneKeyPerCharacterAndKeepsBlanks) {
  // The first blank ends the command word and the second is already text. That leaves space, a,
  // space, B and ä: five keys, although ä is two bytes in UTF-8.
  auto actions = Parse("text  a B\xC3\xA4", bios::Layout::German);  // " a Bä"
  ASSERT_EQ(actions.size(), 5u);
  EXPECT_EQ(actions[0].key, bios::Key::Space);
  EXPECT_EQ(actions[1].key, bios::Key::A);
  EXPECT_EQ(actions[3].key, bios::Key::B);
  EXPECT_TRUE(actions[3].shift);
  EXPECT_EQ(actions[4].key, bios::Key::Apostrophe);
  // A character the layout lacks is stored as a bare character code.
  auto us = Parse("text \xC3\xA4");
  ASSERT_EQ(us.size(), 1u);
  EXPECT_EQ(us[0].kind, Kind::KeyWord);
  // 0x84 is ä in code page 437; the high byte, where a scan code would be, is zero.
  EXPECT_EQ(us[0].word, 0x0084);
}

TEST(Script, MouseWaitScreenshotAndLockCommands) {
  auto actions = Parse(
      "# comment\n\n  move 10 20\npress\nrelease right\nclick 639 479 middle\n"
      "doubleclick 1 2\nwait 500\nscreenshot out dir/a.png\nlock caps on");
  std::vector<Kind> kinds;
  for (const ScriptAction& a : actions) kinds.push_back(a.kind);
  // A click with a position expands to move, press, release, and a doubleclick to a move and two
  // press-release pairs. So 3 single mouse actions + 3 + 5 + wait, screenshot and lock make 14.
  EXPECT_EQ(kinds,
            (std::vector<Kind>{Kind::Move, Kind::Press, Kind::Release, Kind::Move, Kind::Press,
                               Kind::Release, Kind::Move, Kind::Press, Kind::Release, Kind::Press,
                               Kind::Release, Kind::Wait, Kind::Screenshot, Kind::Lock}));
  EXPECT_EQ(actions[0].x, 10);
  EXPECT_EQ(actions[0].y, 20);
  EXPECT_EQ(actions[0].line, 3);
  // Buttons are bit values: left 1, right 2, middle 4. A press without a name means left.
  EXPECT_EQ(actions[1].button, 1);
  EXPECT_EQ(actions[2].button, 2);
  EXPECT_EQ(actions[4].button, 4);
  EXPECT_EQ(actions[11].ms, 500);
  // The path is the rest of the line, so blanks in it need no quoting.
  EXPECT_EQ(actions[12].path, "out dir/a.png");
  EXPECT_EQ(actions[13].lock, 'c');
  EXPECT_TRUE(actions[13].on);
}

TEST(Script, HeldClickAndDelayedScreenshotCarryTheirMilliseconds) {
  auto actions = Parse(
      "click 5 6 80\nclick 5 6 right 40\nclick 5 6\nscreenshot after 120 a b.png\n"
      "screenshot after.png");
  // Three clicks of three actions each, then two screenshots. The hold time sits on each click's
  // release, at indexes 2, 5 and 8.
  ASSERT_EQ(actions.size(), 11u);
  EXPECT_EQ(actions[2].kind, Kind::Release);
  EXPECT_EQ(actions[2].ms, 80);
  EXPECT_EQ(actions[2].button, 1);
  EXPECT_EQ(actions[5].ms, 40);
  EXPECT_EQ(actions[5].button, 2);
  EXPECT_EQ(actions[8].ms, 0);  // a plain click lets go as soon as the press is seen
  EXPECT_EQ(actions[9].ms, 120);
  EXPECT_EQ(actions[9].path, "a b.png");
  EXPECT_EQ(actions[10].ms, 0);
  // "after" counts as the delay word only when it stands alone; here it is just the start of a
  // file name.
  EXPECT_EQ(actions[10].path, "after.png");
}

TEST(Script, ALeadingByteOrderMarkIsNoPartOfTheFirstLine) {
  auto actions = Parse("\xEF\xBB\xBFkey Enter\nkey Esc");
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].key, bios::Key::Enter);
  EXPECT_EQ(actions[0].line, 1);
  EXPECT_TRUE(Parse("\xEF\xBB\xBF").empty());
}

TEST(Script, ErrorsNameTheLineAndWhatIsWrong) {
  struct Case {
    // A string_view, so that the cases with a NUL byte keep their full length; those literals need
    // the sv suffix, since a plain one would be cut at the NUL. Columns count from 1: in "key Al"
    // the l is column 6 and the NUL after it column 7.
    std::string_view script;
    const char* error;
  };
  const Case cases[] = {
      {"key Enter\nprss left", "line 2: unknown command 'prss'"},
      {"key Entr", "line 1: unknown key name 'Entr'"},
      {"\n\nkey Hyper+A", "line 3: unknown modifier 'Hyper' (Shift, Ctrl, Alt, AltGr)"},
      {"key", "line 1: key needs a key name"},
      {"key 0x12345", "line 1: key word '0x12345' is not a 16-bit hex number"},
      {"key \xC3\xA4", "line 1: the keyboard layout has no key for '\xC3\xA4'"},
      {"move 640 10", "line 1: position 640 10 is outside the 640 x 480 screen"},
      {"click 5", "line 1: click needs x and y"},
      {"move 1 2 3", "line 1: move takes only x and y"},
      {"press sideways", "line 1: unknown mouse button 'sideways' (left, right, middle)"},
      {"wait -5", "line 1: wait needs milliseconds (0 to 86400000)"},
      {"wait soon", "line 1: wait needs milliseconds (0 to 86400000)"},
      {"screenshot", "line 1: screenshot needs a file name"},
      {"screenshot after 50",
       "line 1: screenshot after needs milliseconds (0 to 86400000) and a file name"},
      {"screenshot after soon x.png",
       "line 1: screenshot after needs milliseconds (0 to 86400000) and a file name"},
      {"click 5 6 -1", "line 1: click holds the button for milliseconds (0 to 86400000)"},
      {"click 5 6 left soon", "line 1: click holds the button for milliseconds (0 to 86400000)"},
      {"click 5 6 left 80 9", "line 1: click takes x, y, a button and milliseconds to hold it"},
      {"doubleclick 5 6 80", "line 1: doubleclick takes x, y and one button"},
      {"lock shift on", "line 1: unknown lock 'shift' (caps, num, scroll)"},
      {"text 5\xE2\x82\xAC", "line 1: text holds a character code page 437 does not have"},
      {"text \xC3", "line 1: text is not valid UTF-8"},
      {"key Al\0t+X"sv, "line 1: holds a NUL byte (column 7)"},
      {"key Enter\n# a\0comment"sv, "line 2: holds a NUL byte (column 4)"},
      {"key Enter\n\xEF\xBB\xBFkey Esc", "line 2: unknown command '\xEF\xBB\xBFkey'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::vector<ScriptAction> actions;
    std::string error;
    EXPECT_FALSE(display::ParseScript(c.script, bios::Layout::Us, actions, error));
    // Compares the whole message, so a change of wording in the parser has to be made in the table
    // too.
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
