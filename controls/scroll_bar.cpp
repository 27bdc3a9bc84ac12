/*
 * Turns clicks on a vertical bar into a position from 1 to Count and paints the thumb to match.
 * HandleClick finds the part that was hit and hands over to an arrow step, a drag or a page step,
 * which change Position only through SetPosition, where it is clamped and repainted. ThumbTopFor
 * maps a position to a screen row and PositionAt maps a row back, but they round differently and
 * are not exact inverses.
 */
#include "controls/scroll_bar.h"

#include <algorithm>

#include "base/strings.h"
#include "base/timing.h"
#include "controls/arrow_button.h"

namespace vx {

namespace {

constexpr int kButtonSize = 12;  // the arrow buttons and the thumb are squares of this side
constexpr int kThumbGrip = 6;    // the pointer holds the thumb by its middle

}  // namespace

// The 40 pixels taken off the full height are 14 above the track, 14 below it and the thumb's own
// 12. With height 100 the bar is 102 high and the thumb travels 62.
ScrollBar::ScrollBar(int16_t x, int16_t y, int16_t height, uint32_t count, const ColorSet& colors,
                     uint16_t flags)
    : DialogControl(x, y, kScrollBarWidth, static_cast<int16_t>(height + 2), colors[crButtonFace],
                    flags | vfFlat),
      Count(count),
      TrackLength(static_cast<int16_t>(height + 2 - 40)),
      TrackTop(static_cast<int16_t>(y + 14)),
      Colors(colors),
      PageSize(static_cast<uint16_t>(Height / 10)) {
  SetLabelColors(Colors);
}

void ScrollBar::Draw() {
  DrawFramed();
  DrawArrowButton({.ArrowUp = true});
  DrawArrowButton({.ArrowUp = false});
  SetPosition(Position);
}

void ScrollBar::ShiftBy(int16_t dx, int16_t dy) {
  DialogControl::ShiftBy(dx, dy);
  // A screen row kept apart from Y: without this the thumb would be drawn and hit at its old
  // place.
  TrackTop = static_cast<int16_t>(TrackTop + dy);
}

// --- Geometry ------------------------------------------------------------------------------------

int ScrollBar::ThumbTopFor(uint32_t p) const {
  if (Count < 2 || TrackLength <= 0 || p <= 1) return TrackTop;
  // Count - 1 steps span the track, so the last position lands on its end. With 101 positions over
  // 62 pixels, p = 51 gives 50 * 62 / 100 = 31. The product is 64-bit because a large Count would
  // overflow 32.
  const int64_t offset = int64_t{p - 1} * TrackLength / (Count - 1);
  return TrackTop + static_cast<int>(std::min<int64_t>(offset, TrackLength));
}

uint32_t ScrollBar::PositionAt(int y) const {
  if (TrackLength <= 0) return 1;
  // Scales by Count, so row offset 31 of 62 with 101 positions reads as 50, although position 51
  // is drawn there.
  const int64_t p = int64_t{Count} * (y - TrackTop) / TrackLength;
  return static_cast<uint32_t>(std::clamp<int64_t>(p, 1, std::max<uint32_t>(Count, 1)));
}

int ScrollBar::ClampToTrack(int top) const {
  // std::clamp needs its low bound no higher than its high one, hence the floor of 0 for a bar too
  // short to have a track.
  return std::clamp(top, static_cast<int>(TrackTop), TrackTop + std::max<int>(TrackLength, 0));
}

bool ScrollBar::OnUpButton(Event e) const {
  return PointInRect(e.Where.X, e.Where.Y, X, Y, X + kButtonSize, Y + kButtonSize);
}

bool ScrollBar::OnDownButton(Event e) const {
  return PointInRect(e.Where.X, e.Where.Y, X, Y + Height - kButtonSize, X + kButtonSize,
                     Y + Height);
}

bool ScrollBar::OnThumb(Event e) const {
  const int top = ThumbTopFor(Position);
  return Count > 1 &&
         PointInRect(e.Where.X, e.Where.Y, X + 1, top, X + 1 + kButtonSize, top + kButtonSize);
}

bool ScrollBar::OnTrack(Event e) const {
  return PointInRect(e.Where.X, e.Where.Y, X, TrackTop, X + kButtonSize,
                     TrackTop + TrackLength + kButtonSize);
}

// --- Drawing -------------------------------------------------------------------------------------

void ScrollBar::DrawArrowButton(ArrowLook look) {
  const auto top = static_cast<int16_t>(look.ArrowUp ? Y + 1 : Y + Height - 13);
  vx::DrawArrowButton(static_cast<int16_t>(X + 1), top, look, Colors);
}

void ScrollBar::PaintTrack() {
  HideMouse();
  Panel(X + 1, TrackTop, kButtonSize, TrackLength + kButtonSize, psNone, true,
        Colors[crButtonFace]);
  ShowMouse();
}

void ScrollBar::DrawThumb(int top) {
  HideMouse();
  Panel(X + 1, top, kButtonSize, kButtonSize, psRaised, true, Colors[crButtonFace]);
  ShowMouse();
}

void ScrollBar::SetPosition(uint32_t p) {
  if (Count < 2) return;
  Position = std::clamp<uint32_t>(p, 1, Count);
  // The whole track is repainted, which wipes the thumb wherever it stood.
  PaintTrack();
  DrawThumb(ThumbTopFor(Position));
}

// --- Clicks --------------------------------------------------------------------------------------

void ScrollBar::HandleClick(Event& e) {
  if (OnUpButton(e)) {
    PressArrow(true);
  } else if (OnDownButton(e)) {
    PressArrow(false);
  } else if (OnThumb(e)) {
    // Tested before the track, because the thumb lies inside the track's rectangle.
    DragThumb(e);
  } else if (OnTrack(e)) {
    PageTowards(e.Where.Y);
  }
}

void ScrollBar::PressArrow(bool up) {
  DrawArrowButton({.ArrowUp = up, .Pressed = true});
  DelayMs(kScrollArrowMs);
  DrawArrowButton({.ArrowUp = up});
  if (up ? Position > 1 : Position < Count) {
    SetPosition(up ? Position - 1 : Position + 1);
  } else {
    Beep();
  }
}

// The thumb follows the pointer while it is inside the track; the position is taken from where
// the thumb was let go. A thumb that was not moved keeps its position: reading it back from the
// thumb's pixel row would land on a neighbouring position.
void ScrollBar::DragThumb(Event& e) {
  const int start = ThumbTopFor(Position);
  int top = start;
  int lastY = e.Where.Y;
  while (MouseDown(mbLeft, e)) {
    const int y = e.Where.Y;
    if (y == lastY || y < TrackTop || y > TrackTop + TrackLength + kButtonSize) continue;
    lastY = y;
    HideMouse();
    Panel(X + 1, top, kButtonSize, kButtonSize, psNone, true, Colors[crButtonFace]);
    ShowMouse();
    top = ClampToTrack(y - kThumbGrip);
    DrawThumb(top);
    DelayMs(kThumbDragMs);
  }
  SetPosition(top == start ? Position : PositionAt(top));
}

void ScrollBar::PageTowards(int y) {
  const int64_t window = PageSize;
  const int64_t target = PositionAt(ClampToTrack(y - kThumbGrip));
  // Signed 64-bit, so a step past the start goes negative instead of wrapping: from position 5
  // with a page of 10 it is -5, clamped to 1.
  const int64_t next = target > Position ? Position + window : Position - window;
  SetPosition(static_cast<uint32_t>(std::clamp<int64_t>(next, 1, std::max<uint32_t>(Count, 1))));
  DelayMs(kScrollPageMs);
}

}  // namespace vx
