// The key words a user's presses produce, end to end: modifiers pressed, the key pressed and
// released, the word read back through the event driver.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/bios/bios.h"
#include "platform/rt/test_reset.h"

namespace {

using bios::Key;

struct Press {
  std::string_view mods;  // any of "S" Shift, "C" Ctrl, "A" Alt, "G" AltGr
  Key key;
};

class KeyWordTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::ResetAllForTests(); }

  // Types the press as a user of the layout would and returns the event driver's code, or -1
  // when no key reached the buffer.
  int Type(Press p, bios::Layout layout = bios::Layout::Us) {
    bool shift = p.mods.find('S') != std::string_view::npos;
    bool ctrl = p.mods.find('C') != std::string_view::npos;
    bool alt = p.mods.find('A') != std::string_view::npos;
    bool altGr = p.mods.find('G') != std::string_view::npos;
    if (shift) bios::KeyDown(Key::LeftShift, 0);
    if (ctrl) bios::KeyDown(Key::LeftCtrl, 0);
    if (alt) bios::KeyDown(Key::LeftAlt, 0);
    if (altGr) bios::KeyDown(Key::RightAlt, 0);
    bool caps = (bios::ShiftFlags() & bios::kCapsLock) != 0;
    uint8_t ch = bios::LayoutCharacter(layout, p.key, shift, caps, altGr);
    bios::KeyDown(p.key, ch, false, altGr);
    bios::KeyUp(p.key);
    uint16_t code = 0;
    bool got = bios::GetKeyEvent(code);
    if (altGr) bios::KeyUp(Key::RightAlt);
    if (alt) bios::KeyUp(Key::LeftAlt);
    if (ctrl) bios::KeyUp(Key::LeftCtrl);
    if (shift) bios::KeyUp(Key::LeftShift);
    return got ? code : -1;
  }
};

struct Case {
  Press press;
  int expected;
};

TEST_F(KeyWordTest, KeyWord_TableOfKeysAndShiftStates) {
  const Case cases[] = {
      // Letters: character, Shift, Ctrl control character, Alt scan code alone.
      {{"", Key::A}, 0x1E61},
      {{"S", Key::A}, 0x1E41},
      {{"C", Key::A}, 0x1E01},
      {{"A", Key::A}, 0x1E00},
      {{"C", Key::Z}, 0x2C1A},
      {{"A", Key::X}, 0x2D00},
      {{"A", Key::F}, 0x2100},
      {{"SA", Key::O}, 0x1800},
      {{"C", Key::Y}, 0x1519},
      // Digits: Alt-digit codes, the two Ctrl digits that give something, shifted symbols.
      {{"", Key::D1}, 0x0231},
      {{"S", Key::D1}, 0x0221},
      {{"A", Key::D1}, 0x7800},
      {{"A", Key::D9}, 0x8000},
      {{"A", Key::D0}, 0x8100},
      {{"C", Key::D2}, 0x0300},
      {{"C", Key::D6}, 0x071E},
      {{"C", Key::D3}, -1},
      {{"A", Key::Minus}, 0x8200},
      {{"A", Key::Equals}, 0x8300},
      // Function keys in all four states.
      {{"", Key::F1}, 0x3B00},
      {{"S", Key::F1}, 0x5400},
      {{"C", Key::F1}, 0x5E00},
      {{"A", Key::F1}, 0x6800},
      {{"", Key::F10}, 0x4400},
      {{"A", Key::F10}, 0x7100},
      {{"", Key::F11}, 0x8500},
      {{"S", Key::F12}, 0x8800},
      // Keys the framework compares.
      {{"", Key::Tab}, 0x0F09},
      {{"S", Key::Tab}, 0x0F00},
      {{"", Key::Enter}, 0x1C0D},
      {{"C", Key::Enter}, 0x1C0A},
      {{"", Key::Esc}, 0x011B},
      {{"", Key::Space}, 0x3920},
      {{"", Key::Backspace}, 0x0E08},
      {{"C", Key::Backspace}, 0x0E7F},
      {{"A", Key::Backspace}, 0x0E00},
      // Cursor keys and their Ctrl forms; Shift leaves the grey keys' words alone.
      {{"", Key::Up}, 0x4800},
      {{"", Key::Down}, 0x5000},
      {{"", Key::Left}, 0x4B00},
      {{"", Key::Right}, 0x4D00},
      {{"", Key::Home}, 0x4700},
      {{"", Key::End}, 0x4F00},
      {{"", Key::PageUp}, 0x4900},
      {{"", Key::PageDown}, 0x5100},
      {{"S", Key::Left}, 0x4B00},
      {{"C", Key::Left}, 0x7300},
      {{"C", Key::Right}, 0x7400},
      {{"C", Key::Home}, 0x7700},
      {{"C", Key::End}, 0x7500},
      {{"C", Key::PageUp}, 0x8400},
      {{"C", Key::PageDown}, 0x7600},
      {{"C", Key::Up}, 0x8D00},
      {{"A", Key::Down}, 0xA000},
      // Ins and Del, and the four combinations the event driver translates.
      {{"", Key::Insert}, 0x5200},
      {{"", Key::Delete}, 0x5300},
      {{"C", Key::Insert}, 0x0400},
      {{"S", Key::Insert}, 0x0500},
      {{"C", Key::Delete}, 0x0600},
      {{"S", Key::Delete}, 0x0700},
      {{"A", Key::Delete}, 0xA300},
      // The keypad with Num Lock off: cursor keys, digits while Shift is held.
      {{"", Key::Kp7}, 0x4700},
      {{"S", Key::Kp7}, 0x4737},
      {{"C", Key::Kp4}, 0x7300},
      {{"", Key::Kp5}, 0x4C00},
      {{"", Key::KpEnter}, 0x1C0D},
      {{"", Key::KpPlus}, 0x4E2B},
      {{"", Key::KpMultiply}, 0x372A},
      {{"S", Key::KpPeriod}, 0x532E},
      {{"S", Key::Kp0}, 0x5230},
      // Punctuation with Ctrl and Alt.
      {{"C", Key::LeftBracket}, 0x1A1B},
      {{"A", Key::Comma}, 0x3300},
      {{"C", Key::Comma}, -1},
      {{"", Key::Slash}, 0x352F},
      {{"S", Key::Slash}, 0x353F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "mods '" << c.press.mods << "' key " << static_cast<int>(c.press.key));
    EXPECT_EQ(Type(c.press), c.expected);
  }
}

TEST_F(KeyWordTest, KeyWord_GermanLayoutKeepsScanCodeOfThePlaceAndCharacterOfTheLabel) {
  const Case cases[] = {
      {{"C", Key::Z}, 0x2C19},           // Ctrl+Y: the Y key sits where US has Z
      {{"", Key::Y}, 0x157A},            // z
      {{"", Key::Apostrophe}, 0x2884},   // ä
      {{"S", Key::Apostrophe}, 0x288E},  // Ä
      {{"", Key::Minus}, 0x0CE1},        // ß
      {{"G", Key::Q}, 0x1040},           // AltGr+Q is @, not Alt+Q
      {{"S", Key::D7}, 0x082F},          // /
      {{"", Key::Equals}, -1},           // the accent key is a dead key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.press.key));
    EXPECT_EQ(Type(c.press, bios::Layout::German), c.expected);
  }
}

TEST_F(KeyWordTest, NumLock_MakesTheKeypadTypeDigitsAndShiftInvertsIt) {
  bios::SetLockStates(true, false, false);
  EXPECT_EQ(Type({"", Key::Kp7}), 0x4737);
  EXPECT_EQ(Type({"S", Key::Kp7}), 0x4700);
  EXPECT_EQ(Type({"", Key::KpPeriod}), 0x532E);
  EXPECT_EQ(Type({"", Key::Home}), 0x4700);  // the grey keys do not follow Num Lock
}

TEST_F(KeyWordTest, CapsLock_SwapsCaseOfLettersOnly) {
  bios::KeyDown(Key::CapsLock, 0);
  bios::KeyUp(Key::CapsLock);
  ASSERT_TRUE(bios::ShiftFlags() & bios::kCapsLock);
  EXPECT_EQ(Type({"", Key::A}), 0x1E41);
  EXPECT_EQ(Type({"S", Key::A}), 0x1E61);
  EXPECT_EQ(Type({"", Key::D1}), 0x0231);
  EXPECT_EQ(Type({"", Key::Semicolon}, bios::Layout::German), 0x2799);  // Ö
}

TEST_F(KeyWordTest, AltWithKeypadDigits_ComposesTheCharacterOnAltRelease) {
  bios::KeyDown(Key::LeftAlt, 0);
  for (Key digit : {Key::Kp1, Key::Kp3, Key::Kp2}) {
    bios::KeyDown(digit, 0);
    bios::KeyUp(digit);
  }
  EXPECT_EQ(bios::BufferedKeyCount(), 0);
  bios::KeyUp(Key::LeftAlt);
  EXPECT_EQ(bios::ReadKeyWord(), 0x0084);
  // A composed 0 stores nothing.
  bios::KeyDown(Key::LeftAlt, 0);
  bios::KeyDown(Key::Kp0, 0);
  bios::KeyUp(Key::Kp0);
  bios::KeyUp(Key::LeftAlt);
  EXPECT_EQ(bios::BufferedKeyCount(), 0);
}

TEST(KeyWordTranslation, OnlyExtendedInsAndDelWithCtrlOrShiftAreTranslated) {
  struct TranslateCase {
    uint16_t word;
    uint8_t flags;
    uint16_t expected;
  };
  for (TranslateCase c :
       {TranslateCase{0x5200, bios::kCtrl, 0x0400}, TranslateCase{0x9200, bios::kCtrl, 0x0400},
        TranslateCase{0x5200, bios::kRightShift, 0x0500},
        TranslateCase{0x9300, bios::kCtrl | bios::kLeftShift, 0x0600},
        TranslateCase{0x5300, bios::kLeftShift, 0x0700},
        TranslateCase{0x5230, bios::kLeftShift, 0x5230},  // keypad typing 0
        TranslateCase{0x5300, 0, 0x5300}, TranslateCase{0x4B00, bios::kCtrl, 0x4B00}}) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(bios::TranslateKeyWord(c.word, c.flags), c.expected);
  }
}

// A letter's Ctrl word is known by its control character, whichever key the layout puts the letter
// on; a control character that did not come from a letter key is no Ctrl+letter.
TEST(KeyWordTranslation, CtrlLetterIsKnownByItsCharacterOnAnyLetterKey) {
  struct CtrlCase {
    uint16_t word;
    char letter;
    bool expected;
  };
  for (CtrlCase c :
       {CtrlCase{0x1519, 'y', true},                                // US: Y beside T
        CtrlCase{0x2C19, 'y', true},                                // German: Y where US has Z
        CtrlCase{0x2C19, 'Y', true}, CtrlCase{0x2C1A, 'y', false},  // US Ctrl+Z
        CtrlCase{0x151A, 'z', true},                                // German Ctrl+Z
        CtrlCase{0x1E01, 'a', true}, CtrlCase{0x0019, 'y', false},  // Alt+0,2,5 on the keypad
        CtrlCase{0x1500, 'y', false},                               // Alt+Y
        CtrlCase{0x1579, 'y', false},                               // y typed
        CtrlCase{0x2B1C, '\\', false},
        CtrlCase{0x1C0D, 'm', false}}) {  // Enter's character is Ctrl+M's
    SCOPED_TRACE(testing::Message() << std::hex << c.word << " " << c.letter);
    EXPECT_EQ(bios::IsCtrlLetter(c.word, c.letter), c.expected);
  }
}

}  // namespace
