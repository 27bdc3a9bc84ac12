/*
 * Draws small square arrow buttons as a panel with one character of the default font on top. The
 * framed variant calls the plain one first and then adds its outline. Each function saves the
 * graphics state and restores it at the end, so the caller's drawing settings survive.
 */
#include "controls/arrow_button.h"

#include <string>

#include "gfx/graphics.h"
#include "views/control.h"

namespace vx {

namespace {

constexpr char kArrowUp = 30;
constexpr char kArrowDown = 31;

}  // namespace

void DrawArrowButton(int16_t x, int16_t y, ArrowLook look, const ColorSet& colors) {
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  Panel(x, y, kArrowButtonSize, kArrowButtonSize, look.Pressed ? psSunken : psRaised, true,
        colors[crButtonFace]);
  UseDefaultFont();
  graph::SetTextJustify(graph::LeftText, graph::TopText);
  graph::SetColor(colors[crLabel]);
  graph::OutTextXY(x + 3, y + 3, std::string(1, look.ArrowUp ? kArrowUp : kArrowDown));
  ShowMouse();
  RestoreGraphState(saved);
}

void DrawDropButton(int16_t x, int16_t y, ArrowLook look, const ColorSet& colors) {
  DrawArrowButton(x, y, look, colors);
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
  graph::SetColor(graph::DarkGray);
  // With x = 10 the frame's sides lie at 9 and 23.
  graph::Rectangle(x - 1, y - 1, x + kArrowButtonSize + 1, y + kArrowButtonSize + 1);
  ShowMouse();
  RestoreGraphState(saved);
}

}  // namespace vx
