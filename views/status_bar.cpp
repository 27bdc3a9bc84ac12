/*
 * Draws the status bar's indicator boxes and clock, repainting only what changed. Update reads the
 * keyboard flags and the time and compares them with one record shared by all bars. Draw paints
 * the bar and empty boxes, then calls Update(true), which ignores that comparison.
 */
#include "views/status_bar.h"

#include <string>

#include "base/date_time.h"
#include "platform/bios/keyboard.h"
#include "platform/rt/test_reset.h"
#include "views/control.h"

namespace vx {

StatusBar* ActiveStatusBar = nullptr;

namespace {

// What the indicators last showed. It outlives a bar: a new bar starts with the states the old
// one drew, which is why Draw always refreshes fully.
struct Shown {
  bool numLock = false;
  bool capsLock = false;
  bool insert = false;
  int32_t clockSecond = 0;
};

Shown& LastShown() {
  static Shown shown;
  return shown;
}

// Boxes, left edge relative to the bar's right end, and where their text starts.
struct Indicator {
  // Offsets count back from X + Width, so the boxes follow the right end: with X 0 and Width 639
  // the clock box starts at 459 and its text at 463.
  int boxFromRight;
  int boxWidth;
  int textFromRight;
};
constexpr Indicator kClock{180, 70, 176};
constexpr Indicator kInsert{104, 30, 100};
constexpr Indicator kCaps{68, 30, 64};
constexpr Indicator kNum{32, 30, 29};

constexpr std::size_t kClockTextMax = 11;

}  // namespace

StatusBar::StatusBar(int16_t x, int16_t y, int16_t width, int16_t height)
    : View(x, y, width, height, graph::LightGray, vfNoSaveUnder | vfFlat) {}

namespace {

void DrawBox(const StatusBar& bar, const Indicator& at) {
  Panel(bar.X + bar.Width - at.boxFromRight, bar.Y + 2, at.boxWidth, bar.Height - 4, psSunken, true,
        graph::LightGray);
}

// Empty text leaves the freshly painted box blank, which is how Num and Caps show that they are
// off.
void DrawText(const StatusBar& bar, const Indicator& at, std::string_view text) {
  if (!text.empty())
    graph::OutTextXY(bar.X + bar.Width - at.textFromRight, bar.Y + 1, std::string(text));
}

}  // namespace

void StatusBar::Draw() {
  View::Draw();
  ForgetStatusHint();
  HideMouse();
  DrawBox(*this, kInsert);
  DrawBox(*this, kCaps);
  DrawBox(*this, kNum);
  ShowMouse();
  Update(true);
}

void StatusBar::Update(bool full) {
  // The font, colour and justification set below are put back at the end, so callers keep their
  // own drawing settings.
  GraphState saved;
  SaveGraphState(saved);
  graph::SetTextJustify(graph::LeftText, graph::TopText);
  graph::SetTextStyle(graph::SmallFont, graph::HorizDir, 4);
  graph::SetColor(graph::Black);
  HideMouse();
  Shown& shown = LastShown();
  const uint8_t flags = bios::ShiftFlags();
  const bool num = (flags & kNumLockFlag) != 0;
  if (full || num != shown.numLock) {
    shown.numLock = num;
    // Repainting the box first wipes the old word; the new one would otherwise be drawn over it.
    DrawBox(*this, kNum);
    DrawText(*this, kNum, num ? "Num" : "");
  }
  const bool caps = (flags & kCapsLockFlag) != 0;
  if (full || caps != shown.capsLock) {
    shown.capsLock = caps;
    DrawBox(*this, kCaps);
    DrawText(*this, kCaps, caps ? "Caps" : "");
  }
  const bool insert = (flags & kInsertFlag) != 0;
  if (full || insert != shown.insert) {
    shown.insert = insert;
    DrawBox(*this, kInsert);
    DrawText(*this, kInsert, insert ? "Ins" : "Ovr");
  }
  const int32_t now = NowSeconds();
  // Compares whole minutes: 3599 / 60 is 59 and 3600 / 60 is 60, so that second redraws the clock,
  // while 3601 does not.
  if (full || shown.clockSecond / 60 != now / 60) {
    shown.clockSecond = now;
    DrawBox(*this, kClock);
    DrawText(*this, kClock, StatusClockText(now).view());
  }
  RestoreGraphState(saved);
  ShowMouse();
}

ShortString StatusClockText(int32_t seconds) {
  ShortString text = FormatDayIndex("dd.mm", TodayIndex());
  text += "-";
  text += FormatSeconds("hh:mm", seconds).view();
  if (text.size() > kClockTextMax) text.resize(kClockTextMax);
  return text;
}

void ResetStatusBarStateForTests() {
  LastShown() = Shown{};
  ActiveStatusBar = nullptr;
}

const rt::TestReset kTestReset(rt::kViewsLevel, &ResetStatusBarStateForTests);

}  // namespace vx
