#pragma once
// A window: a two-line border, a title bar with a close box, and an outline the user can drag with
// the mouse. The application and every dialog are windows. An empty title means no title bar
// and no close box; vfPlain drops the border and moves both to the edge.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "views/control.h"
#include "views/view.h"

namespace vx {

class WindowView : public View {
 public:
  WindowView(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t frameColor,
             uint8_t fillColor, uint8_t titleBarColor, uint8_t titleTextColor,
             std::string_view title, uint32_t flags);

  // The title bar right of the close box.
  virtual bool TitleBarHit(Event e);

  void DrawWindow();
  void DrawCloseBox(bool pressed);
  // Moves by (dx, dy) and redraws at the new place; the caller erased the old one.
  void MoveBy(int16_t dx, int16_t dy);
  // Lets the user drag an outline of the window while exactly the left button is held; newX and
  // newY receive where it was let go (0, 0 for the full-screen window; untouched with vfFixed).
  // The window itself does not move. The outline never enters the bottom 16 rows (the status
  // bar) nor leaves the screen.
  void DragOutline(Event e, int16_t& newX, int16_t& newY);
  // Press on the close box, shown pressed until the left button is released; true when the
  // release happened on the box.
  bool CloseBoxClicked(Event e);
  void SetTitleBarColor(uint8_t c) { TitleBarColor = c; }
  void SetTitleTextColor(uint8_t c) { TitleTextColor = c; }

  LabelText Title;
  uint8_t FrameColor;
  uint8_t TitleBarColor;
  uint8_t TitleTextColor;

 private:
  void DrawTitleText(int inset);
  // The screen under the four one-pixel edges of the drag outline: top, left, right, bottom.
  struct Edges {
    std::array<std::vector<uint8_t>, 4> images;
  };
  void SaveEdges(Edges& edges, int x, int y) const;
  void RestoreEdges(const Edges& edges, int x, int y) const;
};

}  // namespace vx
