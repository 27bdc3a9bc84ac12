#pragma once
// Push buttons and tool buttons. A button does nothing by itself: pressing it (Enter while it has
// the focus, its hotkey, a click released on it) turns the current event into a key event with
// the button's key code, and the dialog's owner reacts to that key (kbEnter accepts, kbEsc
// cancels, kbF1 asks for help, any other code means what the owner gave it).
//
// A push button has a bevel that flips while it is pressed; a tool button (vfToolButton) has
// none and is a raised panel that sinks. The default button carries a dotted frame round its
// label.
#include <cstdint>
#include <optional>
#include <string_view>

#include "controls/dialog_control.h"
#include "gfx/color_set.h"

namespace vx {

inline constexpr int16_t kDefaultButtonWidth = 70;
inline constexpr int16_t kDefaultButtonHeight = 20;
// How long a button shows itself pressed when it is operated from the keyboard.
inline constexpr uint32_t kButtonFlashMs = 150;

class Button : public DialogControl {
 public:
  // Width 0 means kDefaultButtonWidth, height 0 kDefaultButtonHeight. The label is centred.
  Button(int16_t x, int16_t y, int16_t width, int16_t height, std::string_view label,
         uint16_t commandKey, bool isDefault, const ColorSet& colors, uint32_t flags);

  void Draw() override;
  // The label, and for the default button the dotted frame round it in the label's colour.
  void DrawLabel() override;
  // The label's hotkey; a match flashes the button.
  bool MatchesHotkey(Event e) override;
  // Enter or the hotkey give CommandKey after a flash; the arrows move the focus (Tab, Shift-Tab)
  // unless vfNoArrowKeys; a click gives CommandKey only when released on the button.
  void HandleEvent(Event& e) override;
  // Redraws the button pressed or released; a tool button sinks or rises.
  void SetPressed(bool pressed);
  // Pressed for kButtonFlashMs, then released.
  void Flash();

  // A button's hotkey is its command, as if the button were pressed.
  std::optional<uint16_t> HotkeyCommand() const override { return CommandKey; }
  // The label is given at construction.
  bool TakesLaterLabel() const override { return false; }
  void ShowChosenAsDefault() override { Flash(); }

  uint16_t CommandKey;
  bool IsDefault;
  bool Pressed = false;
  ColorSet Colors;

 private:
  void DrawBevel();
  void TrackPress(Event& e);
};

}  // namespace vx
