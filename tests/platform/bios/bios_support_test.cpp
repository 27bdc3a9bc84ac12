// Key names, layouts and the BIOS data values.
#include <gtest/gtest.h>

#include "platform/bios/bios.h"
#include "platform/dos/dos.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using bios::Key;

// Each spelling goes through KeyFromName, which ignores case and accepts aliases, so "return" and
// "Enter" give the same key.
TEST(KeyNames, NamesAndAliasesAreCaseInsensitive) {
  struct Case {
    const char* name;
    Key key;
  };
  for (Case c : {Case{"Enter", Key::Enter}, Case{"return", Key::Enter}, Case{"ESC", Key::Esc},
                 Case{"f12", Key::F12}, Case{"PgDn", Key::PageDown},
                 Case{"pagedown", Key::PageDown}, Case{"Del", Key::Delete},
                 Case{"insert", Key::Insert}, Case{"Kp5", Key::Kp5}, Case{"kpenter", Key::KpEnter},
                 Case{"Backspace", Key::Backspace}, Case{"CapsLock", Key::CapsLock}}) {
    SCOPED_TRACE(c.name);
    // The assertion ends the test on an empty result, so the next line never dereferences an empty
    // optional.
    ASSERT_TRUE(bios::KeyFromName(c.name).has_value());
    EXPECT_EQ(*bios::KeyFromName(c.name), c.key);
  }
  // "A" has no name here although Key::A exists, "Entr" and "Kp" show that the start of a name is
  // not enough, and the function keys end at F12.
  for (const char* unknown : {"", "F13", "Entr", "A", "Kp"}) {
    EXPECT_FALSE(bios::KeyFromName(unknown).has_value()) << unknown;
  }
}

TEST(Layouts, FindKeyForCharacterGivesThePressThatTypesIt) {
  struct Case {
    bios::Layout layout;
    uint8_t ch;
    Key key;
    bool shift, altGr;
  };
  // Key values name places by their US label. On the German layout 'y' is therefore found on
  // Key::Z, and 'Z' on Key::Y with Shift.
  for (Case c : {Case{bios::Layout::Us, 'a', Key::A, false, false},
                 Case{bios::Layout::Us, '?', Key::Slash, true, false},
                 Case{bios::Layout::Us, ' ', Key::Space, false, false},
                 Case{bios::Layout::German, 'y', Key::Z, false, false},
                 Case{bios::Layout::German, 'Z', Key::Y, true, false},
                 Case{bios::Layout::German, 0x94, Key::Semicolon, false, false},
                 Case{bios::Layout::German, '@', Key::Q, false, true},
                 Case{bios::Layout::German, '?', Key::Minus, true, false}}) {
    // The cast makes a failure print the character's number; a uint8_t would be streamed as a raw
    // character.
    SCOPED_TRACE(static_cast<int>(c.ch));
    auto found = bios::FindKeyForCharacter(c.layout, c.ch);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->key, c.key);
    EXPECT_EQ(found->shift, c.shift);
    EXPECT_EQ(found->altGr, c.altGr);
  }
  // 0x84 is ä, which no US key types, so the search gives an empty result.
  EXPECT_FALSE(bios::FindKeyForCharacter(bios::Layout::Us, 0x84).has_value());
  EXPECT_FALSE(bios::LayoutFromName("fr").has_value());
  EXPECT_EQ(bios::LayoutFromName("DE"), bios::Layout::German);
}

TEST(BiosData, TextModeSetsColumnsAndRowsAndTheMouseRuleForTextModes) {
  bios::ResetForTests();
  EXPECT_EQ(bios::VideoMode(), 3);
  // Adding 256 to mode 3 selects 50 rows, and the stored value is the last row's index, 49. Plain
  // mode 1 gives 25 rows, stored as 24, and 40 columns.
  bios::SetTextModeFromCrt(3 + 256);
  EXPECT_EQ(bios::ScreenRowsMinusOne(), 49);
  EXPECT_EQ(bios::ScreenColumns(), 80);
  bios::SetTextModeFromCrt(1);
  EXPECT_EQ(bios::ScreenColumns(), 40);
  EXPECT_EQ(bios::ScreenRowsMinusOne(), 24);
  // Mode 7 is text although it lies above the graphics modes 4 and 6, so a simple upper limit
  // cannot decide this.
  for (int mode : {0, 1, 2, 3, 7}) EXPECT_TRUE(bios::IsTextMode(static_cast<uint8_t>(mode)));
  for (int mode : {4, 6, 0x0D, 0x12}) EXPECT_FALSE(bios::IsTextMode(static_cast<uint8_t>(mode)));
  bios::ResetForTests();
}

}  // namespace

namespace {

// The mask 0x00C1 keeps bit 0, set when there is a floppy drive, and bits 6 and 7, which hold the
// number of drives minus one. Two drives give 0x0040 + 0x0001 = 0x0041.
TEST(BiosData, EquipmentWordCountsTheMappedFloppyDrives) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("vx_" + std::to_string(getpid()) + "_equipment_floppy");
  std::filesystem::create_directories(folder);
  setenv("VELTIX_DRIVE_C", folder.c_str(), 0);  // keep the DOS layer away from the user's folder
  // Drive mappings are shared by the whole process, so both letters are cleared before the count
  // of zero is checked.
  dos::UnmountDrive('A');
  dos::UnmountDrive('B');
  EXPECT_EQ(bios::EquipmentWord() & 0x00C1, 0x0000);
  ASSERT_TRUE(dos::MountDrive('A', folder));
  EXPECT_EQ(bios::EquipmentWord() & 0x00C1, 0x0001);  // one floppy: no second-floppy bit
  ASSERT_TRUE(dos::MountDrive('B', folder));
  EXPECT_EQ(bios::EquipmentWord() & 0x00C1, 0x0041);
  EXPECT_EQ(bios::EquipmentWord() & 0x0030, 0x0020);  // 80 x 25 colour display at start
  dos::UnmountDrive('A');
  dos::UnmountDrive('B');
  std::filesystem::remove_all(folder);
}

}  // namespace
