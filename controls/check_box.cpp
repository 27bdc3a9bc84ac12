/*
 * Flips a Boolean that belongs to the caller and paints it as an x in a sunken square. Space,
 * hotkey and mouse each write Value directly, and Draw reads it back to decide on the mark.
 */
#include "controls/check_box.h"

namespace vx {

CheckBox::CheckBox(int16_t x, int16_t y, bool& value, const ColorSet& colors, uint32_t flags)
    : DialogControl(x, y, kCheckBoxSize, kCheckBoxSize, colors[crCheckSquare], flags | vfSunken),
      Value(value),
      Colors(colors) {
  SetLabelColors(Colors);
}

void CheckBox::Draw() {
  DrawFramed();
  if (Value) {
    GraphState saved;
    SaveGraphState(saved);
    HideMouse();
    graph::SetColor(Colors[crCheckMark]);
    graph::SetTextJustify(graph::LeftText, graph::TopText);
    graph::OutTextXY(X + 2, Y + 1, "x");
    RestoreGraphState(saved);
    ShowMouse();
  }
  DrawLabel();
}

void CheckBox::Toggle() {
  Value = !Value;
  Draw();
}

bool CheckBox::MatchesHotkey(Event e) {
  // The match has a side effect: the value is already flipped when true is returned, so ask only
  // once per key event.
  if (!DialogControl::MatchesHotkey(e)) return false;
  Toggle();
  return true;
}

void CheckBox::HandleEvent(Event& e) {
  if (e.What == evKeyDown) {
    if (e.KeyCode == kbSpace) {
      Toggle();
      ClearEvent(e);
    } else if (e.KeyCode == kbDown || e.KeyCode == kbRight) {
      // The event is rewritten, not cleared, so the dialog finds Tab after this control and moves
      // the focus in the same cycle.
      e.KeyCode = kbTab;
    } else if (e.KeyCode == kbUp || e.KeyCode == kbLeft) {
      e.KeyCode = kbShiftTab;
    }
  } else if (e.IsMouse(mbLeft) && HitTest(e, true)) {
    // The value changes with the press; the box shows it once the button is up.
    Value = !Value;
    WaitMouseRelease(mbLeft, e);
    Draw();
    ClearEvent(e);
  }
}

}  // namespace vx
