#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "controls/date_field.h"
#include "controls/dialog_box.h"
#include "controls/integer_field.h"
#include "controls/real_field.h"
#include "controls/time_field.h"
#include "platform/bios/keyboard.h"
#include "tests/ui/toolkit/dialog_screen_test.h"

namespace controls_test {
namespace {

using ui_test::DialogScreenTest;
using ui_test::HasKey;

using vx::DialogBox;
using vx::InputField;
using vx::ShortString;

// Shown with two year digits this day reads 07.11.78, which typed in anew would mean 1978, so it
// tells a value handed back from one that was read from the text.
constexpr int32_t kDay2078 = 65324;  // 7 November 2078

// A dialog with OK (default) and Cancel buttons, the field under test as item 3 (focused) and a
// string field after it, so Tab has somewhere to go.
class TypedFieldTest : public DialogScreenTest {
 protected:
  // The insert mode comes from the BIOS shift flags, which outlive a dialog; clearing them starts
  // each test in overwrite mode.
  TypedFieldTest() { bios::SetShiftFlags(0); }

  // Items are numbered in the order they are added: OK is 1, Cancel 2, the tested field 3 and the
  // string field 4. The tests compare FocusIndex with these numbers, so the order must stay.
  // addField must add exactly one item, and field is good only as long as the returned dialog
  // lives.
  std::unique_ptr<DialogBox> MakeDialog(const std::function<InputField*(DialogBox&)>& addField) {
    auto box = std::make_unique<DialogBox>(60, 60, 420, 260, "Fields", vx::DefaultColors,
                                           vx::vfNoSaveUnder);
    box->AddButton(320, 200, 0, 0, "~OK", vx::kbEnter, true, 0);
    box->AddButton(220, 200, 0, 0, "~Cancel", vx::kbEsc, false, 0);
    field = addField(*box);
    box->AddStringField(20, 100, after, 10, 0, nullptr);
    // Labels the string field just added and gives it the hotkey Alt+N.
    box->SetLastLabel(20, 88, "~Next");
    box->SetFocusIndex(3);
    box->Draw();
    return box;
  }
  // Types keys into the field, then leaves it with Tab; true when the focus moved on.
  bool TypeAndTab(DialogBox& box, const std::string& keys) {
    // Without keys the field stays untouched, which is a case of its own.
    if (!keys.empty()) screen.Key(keys);
    screen.Key("Tab");
    OwnerSees(box);
    return box.FocusIndex == 4;
  }

  // Types keys into the field without leaving it.
  void ExpectAfterKeys(DialogBox& box, const char* keys, std::string_view text, uint8_t cursor) {
    // Tab is left out so that the text is seen as edited, before leaving the field could reformat
    // it.
    screen.Key(keys);
    OwnerSees(box);
    EXPECT_EQ(field->Text(), text);
    EXPECT_EQ(field->CursorPos, cursor);
  }

  InputField* field = nullptr;
  ShortString after;
};

// --- Integer ------------------------------------------------------------------------------------

TEST_F(TypedFieldTest, IntegerField_ReadsTheEditedTextAndRefusesWhatIsNoNumber) {
  struct Case {
    const char* name;
    int32_t start;
    uint8_t width;
    const char* keys;
    bool accepted;
    int32_t expected;
    const char* text;  // afterwards
  };
  const Case cases[] = {
      {"shown right-aligned, untouched", 12345, 8, "", true, 12345, "   12345"},
      {"a negative value", -42, 6, "", true, -42, "   -42"},
      {"empty reads as 0", 12345, 8, "Space", true, 0, "       0"},
      {"blanks inside are ignored", 5, 8, "1 Space 2", true, 12, "      12"},
      {"a sign before the digits", 5, 8, "- 0 7", true, -7, "      -7"},
      {"plus then minus is refused", 5, 8, "+ - 3", false, 5, "+-3     "},
      {"a lone sign is refused", 5, 8, "-", false, 5, "-       "},
      {"beyond 32 bits is refused", 5, 12, "2 1 4 7 4 8 3 6 4 8", false, 5, "2147483648  "},
      {"the lowest 32-bit value", 5, 12, "- 2 1 4 7 4 8 3 6 4 8", true, INT32_MIN, " -2147483648"},
      {"too wide for the field: cut, and kept when untouched", 1234567, 4, "", true, 1234567,
       "1234"},
      {"too wide, then edited: the edit counts", 1234567, 4, "Right Right Right 9", true, 1239,
       "1239"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    waits.Clear();
    int32_t value = c.start;
    auto box = MakeDialog([&](DialogBox& d) {
      return d.AddIntegerField(20, 40, value, c.width, vx::vfSunken, nullptr);
    });
    EXPECT_EQ(TypeAndTab(*box, c.keys), c.accepted);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(field->Text(), c.text);
    EXPECT_EQ(TimesFlashed(vx::kNumberFormatError), c.accepted ? 0 : 1);
  }
}

TEST_F(TypedFieldTest, TypedField_ValueIsStoredBeforeTheCallersCheckRefuses) {
  int32_t value = 5;
  int checks = 0;
  auto box = MakeDialog([&](DialogBox& d) {
    // The check is given the text after formatting: a typed 7 arrives as five blanks and a 7,
    // which it refuses.
    return d.AddIntegerField(20, 40, value, 6, 0, [&](ShortString& text, uint16_t) {
      ++checks;
      return text != "     7";
    });
  });
  EXPECT_FALSE(TypeAndTab(*box, "7"));
  EXPECT_EQ(value, 7) << "stored, although the focus stays";
  EXPECT_EQ(checks, 1);
  // 0x2C19 is Ctrl+Y, which empties the field, so 8 does not land beside the digit left from the
  // refused try.
  EXPECT_TRUE(TypeAndTab(*box, "0x2C19 8"));
  EXPECT_EQ(value, 8);
}

// --- Real ---------------------------------------------------------------------------------------

TEST_F(TypedFieldTest, RealField_FormatsWithItsDecimalsAndThePointAligns) {
  struct Case {
    const char* name;
    double start;
    uint8_t width, decimals;
    const char* keys;
    bool accepted;
    double expected;
    const char* text;
  };
  const Case cases[] = {
      {"shown with two decimals, untouched", 123.45, 8, 2, "", true, 123.45, "  123.45"},
      {"rounded when shown, kept when untouched", 2.0 / 3.0, 8, 2, "", true, 2.0 / 3.0, "    0.67"},
      {"typed digits, the point, a decimal", 123.45, 8, 2, "7 . 5", true, 7.5, "    7.50"},
      {"a negative number", 123.45, 8, 2, "- 1 . 2 5", true, -1.25, "   -1.25"},
      {"emptied reads as 0", 123.45, 8, 2, "Space", true, 0.0, "    0.00"},
      {"edited in place", 123.45, 8, 2, "Right Right Right 9", true, 193.45, "  193.45"},
      {"a minus inside is refused", 123.45, 8, 2, "1 - 2", false, 123.45, "1-2  .  "},
      {"no decimals: no point", 12.6, 5, 0, "", true, 12.6, "   13"},
      {"no decimals, edited", 12.6, 5, 0, "4 2", true, 42.0, "   42"},
      {"too many decimals keep one digit before the point", 2.5, 4, 9, "", true, 2.5, "2.50"},
      {"too narrow for a point", 7.0, 2, 1, "", true, 7.0, " 7"},
      {"too wide for the field: cut, and kept when untouched", 123456.78, 8, 2, "", true, 123456.78,
       "12345..7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    waits.Clear();
    double value = c.start;
    auto box = MakeDialog([&](DialogBox& d) {
      return d.AddRealField(20, 40, value, c.width, c.decimals, vx::vfSunken, nullptr);
    });
    EXPECT_EQ(TypeAndTab(*box, c.keys), c.accepted);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(field->Text(), c.text);
    EXPECT_EQ(TimesFlashed(vx::kNumberFormatError), c.accepted ? 0 : 1);
  }
}

TEST_F(TypedFieldTest, RealField_PointReformatsAndPutsTheCursorOnTheFirstDecimal) {
  struct Case {
    const char* name;
    const char* keys;
    const char* text;
    uint8_t cursor;
  };
  const Case cases[] = {{"on the untouched number", ".", "  123.45", 7},
                        {"after typing a whole number", "4 2 .", "   42.00", 7},
                        {"from the last position", "End .", "  123.45", 7},
                        {"a text that is no number stays", "1 - .", "1-   .  ", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double value = 123.45;
    auto box =
        MakeDialog([&](DialogBox& d) { return d.AddRealField(20, 40, value, 8, 2, 0, nullptr); });
    ExpectAfterKeys(*box, c.keys, c.text, c.cursor);
  }
}

// --- Date ---------------------------------------------------------------------------------------

TEST_F(TypedFieldTest, DateField_CursorSkipsTheDotsAndSegmentsKeepTheirLiterals) {
  struct Case {
    const char* name;
    bool insert;
    const char* keys;
    const char* text;
    uint8_t cursor;
  };
  // Positions 3 and 6 hold the dots; the cursor rests only on 1, 2, 4, 5, 7 and 8. Deleting and
  // inserting shift characters within one pair of digits: inserting 3 at position 2 pushes the 2
  // out and leaves the month alone. At position 8 there is nowhere further to go, so 1, 2 and 3
  // replace each other and 3 remains.
  const Case cases[] = {
      {"Right steps over the dot", false, "Right Right", "12.05.96", 4},
      {"Left steps back over it", false, "Right Right Left", "12.05.96", 2},
      {"End stops at the last cell", false, "End Right", "12.05.96", 8},
      {"Delete at position 1 closes up its segment", false, "Del", "2 .05.96", 1},
      {"Delete in the middle segment", false, "Right Right Del", "12.5 .96", 4},
      {"Backspace after a dot", false, "Right Right Backspace", "1 .05.96", 2},
      {"insert pushes the last character of the segment out", true, "Right 3", "13.05.96", 4},
      {"insert in the last segment", true, "Right Right Right Right 1", "12.05.19", 8},
      {"overwrite at the last position keeps replacing it", false, "End 1 2 3", "12.05.93", 8},
      {"typing runs over the dots", false, "3 1 0 2 9 6", "31.02.96", 8},
      {"Ctrl+Y leaves only the dots", false, "Right 0x2C19", "  .  .  ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each case, as the flag would otherwise carry over from the case before.
    bios::SetShiftFlags(c.insert ? vx::kInsertFlag : 0);
    int32_t date = vx::EncodeDayIndex(12, 5, 1996);
    auto box = MakeDialog([&](DialogBox& d) { return d.AddDateField(20, 40, date, 0, nullptr); });
    ExpectAfterKeys(*box, c.keys, c.text, c.cursor);
  }
}

TEST_F(TypedFieldTest, DateField_ClickOnADotLandsJustBeforeIt) {
  struct Case {
    int cell;
    uint8_t cursor;
  };
  // Cells 3 and 6 are the dots; a click there lands on 2 and 5, the last digit of the pair before.
  for (const Case c : {Case{1, 1}, Case{3, 2}, Case{4, 4}, Case{6, 5}, Case{8, 8}}) {
    SCOPED_TRACE(c.cell);
    int32_t date = vx::EncodeDayIndex(12, 5, 1996);
    auto box = MakeDialog([&](DialogBox& d) { return d.AddDateField(20, 40, date, 0, nullptr); });
    screen.Script(ui_test::HeldClick(field->CellX(c.cell) + 4, field->CellY() + 4));
    OwnerSees(*box);
    EXPECT_EQ(field->CursorPos, c.cursor);
    // After a click the next key must edit in place and not wipe the date.
    EXPECT_FALSE(field->FirstKeyClears);
  }
}

TEST_F(TypedFieldTest, DateField_StoresAnEditedDateAndHandsAnUntouchedOneBack) {
  struct Case {
    const char* name;
    int32_t start;
    const char* keys;
    bool accepted;
    int32_t expected;
  };
  const Case cases[] = {
      {"untouched 2078 stays 2078", kDay2078, "", true, kDay2078},
      {"moving about changes nothing", kDay2078, "Right Right End Home", true, kDay2078},
      {"retyping the same text changes nothing", kDay2078, "0 7 1 1 7 8", true, kDay2078},
      {"an edited two-digit year is 19yy", kDay2078, "0 8 1 1 7 8", true,
       vx::EncodeDayIndex(8, 11, 1978)},
      {"edited to a valid date", vx::EncodeDayIndex(12, 5, 1996), "0 1 0 3 9 6", true,
       vx::EncodeDayIndex(1, 3, 1996)},
      {"31.02.96 is refused", vx::EncodeDayIndex(12, 5, 1996), "3 1 0 2 9 6", false,
       vx::EncodeDayIndex(12, 5, 1996)},
      {"no date stays no date", -1, "", true, -1},
      {"high bits are kept while untouched", 0x10000 + 100, "", true, 0x10000 + 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    waits.Clear();
    int32_t date = c.start;
    auto box = MakeDialog(
        [&](DialogBox& d) { return d.AddDateField(20, 40, date, vx::vfSunken, nullptr); });
    EXPECT_EQ(TypeAndTab(*box, c.keys), c.accepted);
    EXPECT_EQ(date, c.expected);
    EXPECT_EQ(TimesFlashed(vx::kDateFormatError), c.accepted ? 0 : 1);
  }
}

TEST_F(TypedFieldTest, DateField_ShowsTwoYearDigitsAndEnterIsConsumedWhileInvalid) {
  int32_t date = kDay2078;
  auto box =
      MakeDialog([&](DialogBox& d) { return d.AddDateField(20, 40, date, vx::vfSunken, nullptr); });
  EXPECT_EQ(field->Text(), "07.11.78");
  screen.Key("3 1 0 2 9 6 Enter");
  EXPECT_FALSE(HasKey(OwnerSees(*box), vx::kbEnter));
  EXPECT_EQ(TimesFlashed(vx::kDateFormatError), 1);
  EXPECT_EQ(box->FocusIndex, 3);
  screen.Key("Esc");
  EXPECT_TRUE(HasKey(OwnerSees(*box), vx::kbEsc)) << "Esc still leaves";
  EXPECT_EQ(date, kDay2078) << "cancelled without storing";
  waits.Clear();
  screen.Key("Home 0 1 Enter");
  EXPECT_TRUE(HasKey(OwnerSees(*box), vx::kbEnter));
  EXPECT_EQ(date, vx::EncodeDayIndex(1, 2, 1996));
  EXPECT_EQ(ui_test::Flashes(waits).size(), 1u) << "a valid Enter flashes the default button";
}

// --- Time ---------------------------------------------------------------------------------------

TEST_F(TypedFieldTest, TimeField_StoresAnEditedTimeAndHandsAnUntouchedOneBack) {
  struct Case {
    const char* name;
    int32_t start;
    const char* keys;
    bool accepted;
    int32_t expected;
    const char* text;
  };
  const Case cases[] = {
      {"untouched", 12346, "", true, 12346, "03:25:46"},
      {"edited", 12346, "2 3 5 9 0 0", true, 86340, "23:59:00"},
      {"the 25th hour is refused", 12346, "2 5 0 0 0 0", false, 12346, "25:00:00"},
      {"61 minutes are refused", 12346, "Right Right 6 1", false, 12346, "03:61:46"},
      {"no time stays no time", -1, "", true, -1, "  :  :  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    waits.Clear();
    int32_t seconds = c.start;
    auto box = MakeDialog(
        [&](DialogBox& d) { return d.AddTimeField(20, 40, seconds, vx::vfSunken, nullptr); });
    EXPECT_EQ(TypeAndTab(*box, c.keys), c.accepted);
    EXPECT_EQ(seconds, c.expected);
    EXPECT_EQ(field->Text(), c.text);
    EXPECT_EQ(TimesFlashed(vx::kTimeFormatError), c.accepted ? 0 : 1);
  }
}

TEST_F(TypedFieldTest, TypedFields_AsDrawnFocusedUnfocusedAndDisabled) {
  int32_t integer = 12345, date = kDay2078, time = 12346, disabled = 99;
  double real = 123.45;
  ShortString text = "Hello world";
  DialogBox box(75, 70, 490, 220, "Expl. Fields", vx::DefaultColors, vx::vfNoSaveUnder);
  box.AddButton(400, 180, 0, 0, "~OK", vx::kbEnter, true, 0);
  box.AddIntegerField(70, 30, integer, 8, vx::vfSunken, nullptr);
  box.SetLastLabel(10, 31, "~Integer");
  box.AddRealField(70, 50, real, 8, 2, vx::vfSunken, nullptr);
  box.SetLastLabel(10, 51, "~Real");
  box.AddDateField(70, 70, date, vx::vfSunken, nullptr);
  box.SetLastLabel(10, 71, "~Date");
  box.AddTimeField(70, 90, time, vx::vfSunken, nullptr);
  box.SetLastLabel(10, 91, "~Time");
  box.AddStringField(70, 110, text, 21, vx::vfSunken, nullptr);
  box.SetLastLabel(10, 111, "~String");
  box.AddIntegerField(70, 130, disabled, 8, vx::vfSunken | vx::vfDisabled, nullptr);
  box.SetLastLabel(10, 131, "O~ff");
  // Item 4 is the date, after the button, the integer and the real field.
  box.SetFocusIndex(4);
  box.Draw();
  // Text starts 2 pixels inside a field: dialog at 75, 70 plus field at 70, 70 plus 2. The cursor
  // covers the first character, so that one is left out of the comparison.
  EXPECT_EQ(screen.TextAt(75 + 72, 70 + 72, 8, vx::DefaultColors[24]).substr(1), "7.11.78")
      << "the focused date, the first cell under the cursor";
  EXPECT_EQ(screen.TextAt(75 + 72, 70 + 92, 8, vx::DefaultColors[22]), "03:25:46");
  EXPECT_EQ(screen.TextAt(75 + 72, 70 + 132, 8, vx::DefaultColors[6]), "      99");
  EXPECT_TRUE(VX_SCREEN_MATCHES_GOLDEN(screen, "typed_fields"));
}

// --- Every way out while the text is invalid -----------------------------------------------------

// A date that is no date, and a string field whose caller's check refuses: the same for the dialog.
TEST_F(TypedFieldTest, InputField_InvalidTextKeepsTheFocusAgainstEveryWayButCancel) {
  struct Way {
    const char* name;
    std::string input;
    uint8_t focus;    // afterwards
    uint16_t result;  // the key the owner sees, 0 for none
  };
  // The clicks are screen positions that follow from MakeDialog: the dialog is at 60, 60, so 100,
  // 165 is in the string field placed at 20, 100, and 410, 270 is on OK at 320, 200. Esc leaves
  // the focus where it is; the Cancel hotkey moves it to item 2, and the owner sees kbEsc for
  // both.
  const Way ways[] = {
      {"Tab", "key Tab", 3, 0},
      {"Shift-Tab", "key Shift+Tab", 3, 0},
      {"Down", "key Down", 3, 0},
      {"Up", "key Up", 3, 0},
      {"Enter", "key Enter", 3, 0},
      {"the OK hotkey", "key Alt+O", 3, 0},
      {"the next field's hotkey", "key Alt+N", 3, 0},
      {"a click on the next field", ui_test::HeldClick(100, 165), 3, 0},
      {"a click on OK", ui_test::HeldClick(410, 270), 3, 0},
      {"Esc", "key Esc", 3, vx::kbEsc},
      {"the Cancel hotkey", "key Alt+C", 2, vx::kbEsc},
  };
  for (bool dateField : {true, false}) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(dateField ? "date field, " : "string field, ") + way.name);
      waits.Clear();
      const int32_t start = vx::EncodeDayIndex(12, 5, 1996);
      int32_t date = start;
      ShortString text;
      int refusals = 0;
      // The return type is spelled out so that both branches hand back an InputField*.
      auto box = MakeDialog([&](DialogBox& d) -> InputField* {
        if (dateField) return d.AddDateField(20, 40, date, 0, nullptr);
        return d.AddStringField(20, 40, text, 8, 0, [&refusals](ShortString&, uint16_t maxLength) {
          EXPECT_EQ(maxLength, 255);
          ++refusals;
          return false;
        });
      });
      // Makes 31.02.96 in the date field. The string field takes any text, but its check always
      // returns false.
      screen.Key("3 1 0 2 9 6");
      screen.Script(way.input);
      const std::vector<vx::Event> seen = OwnerSees(*box);
      EXPECT_EQ(box->FocusIndex, way.focus);
      EXPECT_EQ(date, start);
      // A date field complains with a flashed message, the string field by calling its check, so
      // each kind has its own count.
      const int complaints = dateField ? TimesFlashed(vx::kDateFormatError) : refusals;
      if (way.result != 0) {
        EXPECT_TRUE(HasKey(seen, way.result));
        EXPECT_EQ(complaints, 0) << "leaving by Cancel does not validate";
      } else {
        EXPECT_FALSE(HasKey(seen, vx::kbEnter));
        EXPECT_FALSE(HasKey(seen, vx::kbEsc));
        // Exactly one: a way out that tries the field twice, say on the click and again on the
        // change of focus, would complain twice.
        EXPECT_EQ(complaints, 1);
      }
    }
  }
}

}  // namespace
}  // namespace controls_test
