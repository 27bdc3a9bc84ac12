#pragma once
// The vertical bar beside list boxes and text views: an arrow button at each end, a track, and a
// thumb whose place in the track shows Position out of Count. The bar only keeps and shows the
// position; its owner reads Position after HandleClick and moves its own window to match.
//
// The bar is Height + 2 pixels high and 14 wide: the up button's square at the top, the down
// button's at the bottom, the track of TrackLength + 12 pixels between them, in which the 12-pixel
// thumb travels TrackLength.
#include <cstdint>

#include "controls/arrow_button.h"
#include "controls/dialog_control.h"
#include "gfx/color_set.h"

namespace vx {

inline constexpr int16_t kScrollBarWidth = 14;
// How long an arrow button shows itself pressed, and the pause after a page step, so a held button
// repeats at a pace the eye can follow.
inline constexpr uint32_t kScrollArrowMs = 100;
inline constexpr uint32_t kScrollPageMs = 125;
inline constexpr uint32_t kThumbDragMs = 20;

// Whether a list or text view of rows rows on count entries shows its bar: only when the entries
// do not fit, and not below four rows, where the bar would have no room for its thumb.
constexpr bool ScrollBarWanted(uint32_t flags, int rows, int count) {
  return !(flags & vfNoScrollBar) && rows < count && rows >= 4;
}

class ScrollBar : public DialogControl {
 public:
  // Buttons, track and thumb in colors[crButtonFace], arrows in colors[crLabel]; always with a flat
  // outline.
  ScrollBar(int16_t x, int16_t y, int16_t height, uint32_t count, const ColorSet& colors,
            uint16_t flags);

  // Frame, both arrow buttons released, and the thumb at Position.
  void Draw() override;
  // Moves the thumb to p (kept within 1..Count) and draws the track with it; nothing when there
  // are fewer than two positions.
  void SetPosition(uint32_t p);
  // A left press on the bar: an arrow steps one position, the thumb is dragged until the button
  // is released, the track pages by PageSize towards the pointer. Position is the result.
  void HandleClick(Event& e);
  void ShiftBy(int16_t dx, int16_t dy) override;

  // The position a thumb top at y stands for, 1..Count.
  uint32_t PositionAt(int y) const;
  // The screen y of the thumb's top for position p.
  int ThumbTopFor(uint32_t p) const;

  // 32 bits: a browsed table may have more rows than 16 bits count.
  uint32_t Count;
  int16_t TrackLength;
  int16_t TrackTop;
  ColorSet Colors;
  uint32_t Position = 1;
  // How far a click in the track moves: one window of the owner's rows. A list row is 10 pixels,
  // so for a list this is the bar's height div 10; a text view, whose rows are higher, sets it.
  uint16_t PageSize;

 private:
  void DrawArrowButton(ArrowLook look);
  void PressArrow(bool up);
  void DrawThumb(int top);
  void PaintTrack();
  void DragThumb(Event& e);
  void PageTowards(int y);
  bool OnUpButton(Event e) const;
  bool OnDownButton(Event e) const;
  bool OnThumb(Event e) const;
  bool OnTrack(Event e) const;
  int ClampToTrack(int top) const;
};

}  // namespace vx
