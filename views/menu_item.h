#pragma once
// One entry of the menu bar or one item of a pull-down menu, and the drawing both share.
#include <cstdint>
#include <string_view>

#include "base/short_string.h"
#include "gfx/color_set.h"
#include "gfx/graphics.h"

namespace vx {

inline constexpr int kMaxMenuEntries = 20;
inline constexpr int kMaxMenuItems = 20;

struct MenuItem {
  int16_t X = 0;  // top-left corner of the text on the screen
  int16_t Y = 0;
  bool Separator = false;
  BoundedString<40> Text;  // "~" before the hotkey letter
  uint16_t Command = 0;
  uint16_t HelpContext = 0;
  BoundedString<80> Hint;  // empty: the text without "~" is shown instead
  bool Disabled = false;   // separators always are
};

// The hint shown while the entry or item is selected.
ShortString CurrentHint(const MenuItem& item);

// Paints the letter after the first "~" in the hotkey colour over the text drawn at (x, y);
// nothing for a disabled entry or item.
void DrawMenuHotkey(const MenuItem& item, int x, int y, const ColorSet& colors);

// Menus draw in the default 8 x 8 font with the mouse cursor hidden; the graphics settings are
// put back when the scope ends.
class MenuDrawing {
 public:
  MenuDrawing();
  ~MenuDrawing();
  MenuDrawing(const MenuDrawing&) = delete;
  MenuDrawing& operator=(const MenuDrawing&) = delete;

 private:
  GraphState saved_;
};

// Width and height of a text in the current font.
int MenuTextWidth(std::string_view text);
int MenuTextHeight(std::string_view text);

}  // namespace vx
