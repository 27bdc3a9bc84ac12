/*
 * Draws a captioned frame and a plain line, each saving the graphics state first and restoring it
 * last. A move shifts the coordinates and draws at the new place, without erasing the old picture
 * here.
 */
#include "controls/frame_box.h"

#include <string>

#include "controls/dialog_control.h"

namespace vx {

FrameBox::FrameBox(int16_t x, int16_t y, int16_t width, int16_t height, std::string_view caption,
                   uint8_t captionColor, uint8_t backColor, uint32_t flags)
    : View(x, y, width, height, backColor, flags), Caption(caption), CaptionColor(captionColor) {}

void FrameBox::Draw() {
  GraphState saved;
  SaveGraphState(saved);
  View::Draw();
  if (!Caption.empty()) {
    HideMouse();
    UseDefaultFont();
    graph::SetTextJustify(graph::LeftText, graph::CenterText);
    // Measured after UseDefaultFont, since the sizes depend on the current font.
    const int w = TextWidthOf(Caption);
    const int h = TextHeightOf(Caption);
    // The patch interrupts the top edge with 5 pixels to spare on each side: a 40-pixel caption
    // gets a width of 50.
    Panel(X + 5, Y - h / 2, w + 10, h, psNone, true, Color);
    graph::SetColor(CaptionColor);
    graph::OutTextXY(X + 10, Y, Caption.str());
    ShowMouse();
  }
  RestoreGraphState(saved);
}

void FrameBox::MoveBy(int16_t dx, int16_t dy) {
  ShiftPoint(X, Y, dx, dy);
  Draw();
}

void SeparatorLine::Draw() const {
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
  graph::SetColor(graph::DarkGray);
  graph::Line(X1, Y1, X2, Y2);
  ShowMouse();
  RestoreGraphState(saved);
}

void SeparatorLine::MoveBy(int16_t dx, int16_t dy) {
  ShiftPoint(X1, Y1, dx, dy);
  ShiftPoint(X2, Y2, dx, dy);
  Draw();
}

}  // namespace vx
