#include "views/menu_item.h"

#include <string>

#include "base/strings.h"
#include "gfx/graphics.h"

namespace vx {

ShortString CurrentHint(const MenuItem& item) {
  if (!item.Hint.empty()) return ShortString(item.Hint.view());
  return RemoveChar(item.Text.view(), '~');
}

void DrawMenuHotkey(const MenuItem& item, int x, int y, const ColorSet& colors) {
  const std::size_t tilde = item.Text.find('~');
  if (tilde == BoundedString<40>::npos || item.Disabled || tilde + 1 >= item.Text.size()) return;
  graph::SetColor(colors[crMenuHotkey]);
  const int letterX = x + MenuTextWidth(item.Text.view().substr(0, tilde));
  graph::OutTextXY(letterX, y, std::string(1, item.Text[tilde + 1]));
}

MenuDrawing::MenuDrawing() {
  // Saved before the text settings change, so the destructor restores the caller's.
  SaveGraphState(saved_);
  graph::SetTextJustify(graph::LeftText, graph::TopText);
  graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
  HideMouse();
}

MenuDrawing::~MenuDrawing() {
  RestoreGraphState(saved_);
  ShowMouse();
}

int MenuTextWidth(std::string_view text) { return graph::TextWidth(std::string(text)); }
int MenuTextHeight(std::string_view text) { return graph::TextHeight(std::string(text)); }

}  // namespace vx
