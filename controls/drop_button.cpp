/*
 * Paints the button from its arguments alone and restores the graphics state, so the caller keeps
 * track of pressed and open.
 */
#include "controls/drop_button.h"

#include <string>

#include "gfx/graphics.h"
#include "views/control.h"

namespace vx {

namespace {

// Codes 30 and 31 are the up and down triangles of the PC character set.
constexpr char kArrowUp = 30;
constexpr char kArrowDown = 31;

}  // namespace

void DrawDropButton(int16_t x, int16_t y, bool pressed, bool arrowUp, const ColorSet& colors) {
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  Panel(x, y, kDropButtonSize, kDropButtonSize, pressed ? psSunken : psRaised, true, colors[20]);
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
  graph::SetColor(graph::DarkGray);
  // The frame lies outside the face: x = 100 gives 99 to 113.
  graph::Rectangle(x - 1, y - 1, x + kDropButtonSize + 1, y + kDropButtonSize + 1);
  UseDefaultFont();
  graph::SetTextJustify(graph::LeftText, graph::TopText);
  graph::SetColor(colors[3]);
  graph::OutTextXY(x + 3, y + 3, std::string(1, arrowUp ? kArrowUp : kArrowDown));
  ShowMouse();
  RestoreGraphState(saved);
}

}  // namespace vx
