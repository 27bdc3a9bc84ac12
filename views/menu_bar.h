#pragma once
// The strip of menu entries under the application's title bar. Each entry may own a pull-down
// menu (the k-th pull-down created belongs to the k-th entry). Choosing an item, or an entry
// without a pull-down, turns the event into a command event that travels on to the program's
// command loop; the pull-down stays open after a choice and closes only with Esc. While the user
// moves through the menu the status bar shows the hint of what is selected.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "gfx/color_set.h"
#include "views/control.h"
#include "views/menu_item.h"
#include "views/pull_down_menu.h"

namespace vx {

class MenuBar : public Control {
 public:
  MenuBar(int16_t x, int16_t y, int16_t width, int16_t height, const ColorSet& colors,
          uint32_t flags);

  void Draw() override;
  void Erase() override;
  // Selects the current entry (and shows its hint) or drops the selection; an open pull-down is
  // shown or hidden with it.
  bool SetFocus(bool value) override;
  // On return e is cleared (consumed), a command event, or unchanged.
  virtual void HandleEvent(Event& e);

  // Entries beyond kMaxMenuEntries are not added. The entry's text is placed at x from the bar's
  // left edge.
  void AddEntry(int16_t x, std::string_view text, bool disabled, uint16_t command,
                std::string_view hint, uint16_t helpContext);
  void AddEntry(int16_t x, std::string_view text, uint16_t command,
                const MenuItemOptions& options = {}) {
    AddEntry(x, text, options.Disabled, command, options.Hint, options.HelpContext);
  }
  // The pull-down of the next entry without one, at (x, y) from the bar's corner.
  void AddPullDown(int16_t x, int16_t y, uint32_t flags);
  // Add to the pull-down created last; nothing before the first AddPullDown.
  void AddItem(std::string_view text, bool disabled, uint16_t command, std::string_view hint,
               uint16_t helpContext);
  void AddItem(std::string_view text, uint16_t command, const MenuItemOptions& options = {}) {
    AddItem(text, options.Disabled, command, options.Hint, options.HelpContext);
  }
  void AddSeparator();

  // Selects and opens the entry whose Alt hotkey is e's key (disabled entries too); the last
  // matching entry wins.
  bool OpenByHotkey(Event e);
  // The topic of the open pull-down's current item, otherwise of the current entry.
  uint16_t GetHelpContext() const;
  // New colours for the bar and its pull-downs, then a redraw.
  void ApplyColors(const ColorSet& colors);
  // Moves the bar with its entries and pull-downs, then redraws.
  void MoveBy(int16_t dx, int16_t dy);

  // Entry 1..EntryCount, and its pull-down menu; nullptr outside or when it has none.
  const MenuItem* EntryAt(int index) const;
  PullDownMenu* PullDownOf(int index) const;
  PullDownMenu* CurrentPullDown() const { return PullDownOf(Current); }

  ColorSet Colors;
  uint8_t EntryCount = 0;
  uint8_t PullDownCount = 0;
  std::array<std::unique_ptr<MenuItem>, kMaxMenuEntries + 1> Entries;        // 1-based
  std::array<std::unique_ptr<PullDownMenu>, kMaxMenuEntries + 1> PullDowns;  // 1-based
  uint8_t Current = 1;
  bool IsOpen = false;

 private:
  void DrawEntry(int index, bool highlighted);
  void StepEntry(bool forward);
  // The enabled entry under the x coordinate, 0 for none.
  int EntryAtX(int mx) const;
  bool TrackEntries(Event& e);
  // Selects entry index, closing the pull-down of the old one and opening the new one.
  void SwitchTo(int index);
  bool IsItemCommand(uint16_t code) const;
  void ShowEntryHint();
};

}  // namespace vx
