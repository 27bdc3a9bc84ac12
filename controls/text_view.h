#pragma once
// A read-only window of Rows lines on Count text lines from the caller's line source (the help
// viewer's topic text). Keys and the scroll bar move the window; nothing in it is selected.
//
// A line may carry marks that are never shown: the text between two characters of code 1 (or
// from an unpaired last one to the end) is drawn in the highlight colour, and the codes 2, 19
// and 25 are left out of the text drawn.
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/short_string.h"
#include "controls/list_box.h"
#include "controls/scroll_bar.h"
#include "gfx/color_set.h"

namespace vx {

inline constexpr int16_t kTextLineHeight = 12;
inline constexpr char kHighlightMark = 1;

class TextView : public DialogControl {
 public:
  // Background colors[crFieldBack], text colors[crFieldText], highlighted runs
  // colors[crViewHighlight].
  TextView(int16_t x, int16_t y, uint8_t rows, uint8_t cols, uint16_t count, const ColorSet& colors,
           ItemSource getLine, uint16_t flags);

  // Panel and label, every line, and the scroll bar when it is shown.
  void Draw() override;
  void Erase() override;
  // Home, End, Up, Down, PgUp and PgDn move the window; a press on the scroll bar moves it to
  // the bar's position; a press on the view or its label is taken without effect.
  void HandleEvent(Event& e) override;
  // The rectangle, the label, or the scroll bar while it is shown.
  bool DialogHitTest(Event e) override;
  void ShiftBy(int16_t dx, int16_t dy) override;

  // Row 1..Rows, from line TopLine + row - 1; rows past the last line are left empty.
  void DrawLine(uint8_t row);
  void DrawLines();

  uint8_t Rows;
  uint8_t Cols;
  uint16_t Count;
  ColorSet Colors;
  ItemSource GetLine;
  bool HasScrollBar = false;
  std::unique_ptr<ScrollBar> Bar;  // only while HasScrollBar
  int32_t TopLine = 1;

 private:
  // The top line that shows the last page.
  int32_t LastTop() const;
  void HandleKey(Event& e);
  void ScrollTo(int32_t top);
};

}  // namespace vx
