#pragma once
// The framed box of items that drops below a menu-bar entry. Only the menu bar creates and drives
// it: it forwards events while the menu is open and lays out the items it is given.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "gfx/color_set.h"
#include "views/control.h"
#include "views/menu_item.h"

namespace vx {

// What an entry or item has beside its text and command, by name:
// AddItem("~Open", cmOpen, {.Hint = "Opens a file", .HelpContext = 12}).
struct MenuItemOptions {
  bool Disabled = false;
  std::string_view Hint;
  uint16_t HelpContext = 0;
};

class PullDownMenu : public Control {
 public:
  PullDownMenu(int16_t x, int16_t y, const ColorSet& colors, uint32_t flags);

  // Plain letter keys: the letter after an item's first "~", either case, selects that item.
  bool MatchesHotkey(Event e) override;
  // Arrows step through the selectable items; Enter, a hotkey letter or a release on an item turn
  // e into the item's command; a press inside the box is consumed.
  virtual void HandleEvent(Event& e);
  void Draw() override;

  // Items beyond kMaxMenuItems are not added.
  void AddItem(std::string_view text, bool disabled, uint16_t command, std::string_view hint,
               uint16_t helpContext);
  void AddItem(std::string_view text, uint16_t command, const MenuItemOptions& options = {}) {
    AddItem(text, options.Disabled, command, options.Hint, options.HelpContext);
  }
  void AddSeparator();
  // Moves the box and its items; does not draw.
  void MoveBy(int16_t dx, int16_t dy);

  // Item 1..ItemCount; nullptr outside.
  const MenuItem* ItemAt(int index) const;
  const MenuItem* CurrentItem() const { return ItemAt(Current); }

  ColorSet Colors;
  uint8_t ItemCount = 0;
  std::array<std::unique_ptr<MenuItem>, kMaxMenuItems + 1> Items;  // 1-based; [0] unused
  uint8_t Current = 1;

 private:
  void DrawItem(bool highlighted);
  void StepItem(bool forward);
  // The selectable item whose band holds my (the upper one where two touch), 0 for none.
  int ItemAtY(int my) const;
  bool TrackItems(Event& e);
  bool Selectable(int index) const;
  MenuItem& Append();
  int LineHeight() const;
};

}  // namespace vx
