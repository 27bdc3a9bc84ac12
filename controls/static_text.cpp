/*
 * Draws one line of text on a filled strip whose size is fixed at construction by measuring blanks
 * and text in the default font. Drawing changes the colour and font, so it runs between a save and
 * a restore of the graphics state.
 */
#include "controls/static_text.h"

#include <string>

#include "base/strings.h"
#include "controls/dialog_control.h"

namespace vx {

namespace {

int16_t BlanksWidth(uint8_t count) {
  UseDefaultFont();
  return static_cast<int16_t>(TextWidthOf(RepeatChar(' ', count)));
}

int16_t LineHeight(std::string_view text) {
  UseDefaultFont();
  return static_cast<int16_t>(TextHeightOf(text) + 4);
}

}  // namespace

StaticText::StaticText(int16_t x, int16_t y, uint8_t widthInChars, std::string_view text,
                       uint8_t textColor, uint8_t backColor, uint32_t flags)
    : View(x, y, BlanksWidth(widthInChars), LineHeight(text), backColor, flags),
      Text(text),
      TextColor(textColor) {}

void StaticText::Draw() {
  GraphState saved;
  SaveGraphState(saved);
  View::Draw();
  HideMouse();
  graph::SetColor((Flags & vfDisabled) ? graph::DarkGray : TextColor);
  UseLabelFont((Flags & vfSmallFont) != 0);
  graph::OutTextXY(X + 1, Y + 2, Text.str());
  RestoreGraphState(saved);
  ShowMouse();
}

// Draws at the new place without wiping the old one, which is left to the caller.
void StaticText::MoveBy(int16_t dx, int16_t dy) {
  ShiftPoint(X, Y, dx, dy);
  Draw();
}

}  // namespace vx
