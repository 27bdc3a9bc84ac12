/*
 * Draws a push button and turns keys and clicks into its command. HandleEvent rewrites the event
 * in place, so its caller finds CommandKey, Tab or Shift-Tab there as if that key had been typed.
 * SetPressed is the one place that changes the pressed look, and it redraws at once; the flash and
 * the mouse tracking both go through it.
 */
#include "controls/button.h"

#include "base/strings.h"
#include "base/timing.h"

namespace vx {

namespace {

// Zero stands for "use the default", so a size of 0 cannot be asked for.
int16_t OrDefault(int16_t value, int16_t fallback) { return value == 0 ? fallback : value; }

uint32_t ButtonFlags(uint32_t flags) { return (flags & vfToolButton) ? flags | vfRaised : flags; }

}  // namespace

Button::Button(int16_t x, int16_t y, int16_t width, int16_t height, std::string_view label,
               uint16_t commandKey, bool isDefault, const ColorSet& colors, uint32_t flags)
    : DialogControl(x, y, OrDefault(width, kDefaultButtonWidth),
                    OrDefault(height, kDefaultButtonHeight), colors[crButtonFace],
                    ButtonFlags(flags)),
      CommandKey(commandKey),
      IsDefault(isDefault),
      Colors(colors) {
  // Centred in the font it is drawn in; the small font sits one row higher, the default one a
  // row lower, which looks centred for either.
  const bool small = (Flags & vfSmallFont) != 0;
  // Measured without the '~' marks, which would otherwise shift the text off centre; SetLabel
  // still gets the label with them. A text 40 wide on a button 80 wide starts 20 from its left
  // edge.
  const ShortString shown = RemoveChar(label, '~');
  UseLabelFont(small);
  const int labelX = X + (Width - TextWidthOf(shown)) / 2;
  const int offset = (Height - TextHeightOf(shown)) / 2;
  UseDefaultFont();
  SetLabel(static_cast<int16_t>(labelX), static_cast<int16_t>(Y + offset + (small ? -1 : 1)),
           label);
  SetLabelColors(Colors);
}

void Button::Draw() {
  DrawFramed();
  // A tool button shows its state through the raised and sunken flags instead of a bevel.
  if (!(Flags & vfToolButton)) DrawBevel();
}

void Button::DrawBevel() {
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
  const int x1 = X, y1 = Y, x2 = X + Width, y2 = Y + Height;
  // The dark rectangles must come first: the white lines then cover two of their sides, top and
  // left when released, bottom and right when pressed.
  graph::SetColor(graph::DarkGray);
  graph::Rectangle(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
  graph::Rectangle(x1, y1, x2, y2);
  graph::Rectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  graph::SetColor(graph::White);
  if (!Pressed) {
    graph::Line(x1, y1, x2, y1);
    graph::Line(x1, y1 + 1, x2 - 1, y1 + 1);
    graph::Line(x1, y1, x1, y2);
    graph::Line(x1 + 1, y1, x1 + 1, y2 - 1);
  } else {
    graph::Line(x1, y2, x2, y2);
    graph::Line(x1 + 1, y2 - 1, x2, y2 - 1);
    graph::Line(x2, y1, x2, y2);
    graph::Line(x2 - 1, y1 + 1, x2 - 1, y2);
  }
  RestoreGraphState(saved);
  ShowMouse();
}

void Button::DrawLabel() {
  DialogControl::DrawLabel();
  if (!IsDefault || Label.empty()) return;
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  graph::SetColor(LabelColor());
  graph::SetLineStyle(graph::DottedLn, 0, graph::NormWidth);
  UseDefaultFont();
  const ShortString shown = RemoveChar(Label.view(), '~');
  const int w = TextWidthOf(shown);
  const int h = TextHeightOf(shown);
  if (Flags & vfSmallFont) {
    graph::Rectangle(LabelX - 3, LabelY + 1, LabelX + w + 1, LabelY + h + 2);
  } else {
    graph::Rectangle(LabelX - 3, LabelY - 3, LabelX + w + 1, LabelY + h + 1);
  }
  RestoreGraphState(saved);
  ShowMouse();
}

void Button::SetPressed(bool pressed) {
  Pressed = pressed;
  if (Flags & vfToolButton) {
    // Each way clears one flag as it sets the other, so the frame is never asked to be raised and
    // sunken at once.
    Flags = pressed ? (Flags & ~vfRaised) | vfSunken : (Flags & ~vfSunken) | vfRaised;
  }
  Draw();
}

void Button::Flash() {
  SetPressed(true);
  DelayMs(kButtonFlashMs);
  SetPressed(false);
}

bool Button::MatchesHotkey(Event e) {
  if (!DialogControl::MatchesHotkey(e)) return false;
  // A match has already flashed the button when this returns true, which is why the hotkey branch
  // of HandleEvent does not call Flash itself.
  Flash();
  return true;
}

void Button::HandleEvent(Event& e) {
  if (e.What == evKeyDown) {
    // With vfNoArrowKeys set, arrow keys are not turned into Tab and go on to the hotkey test like
    // other keys.
    const bool arrows = !(Flags & vfNoArrowKeys);
    if (e.KeyCode == kbEnter) {
      Flash();
      e.KeyCode = CommandKey;
    } else if (arrows && (e.KeyCode == kbDown || e.KeyCode == kbRight)) {
      e.KeyCode = kbTab;
    } else if (arrows && (e.KeyCode == kbUp || e.KeyCode == kbLeft)) {
      e.KeyCode = kbShiftTab;
    } else if (MatchesHotkey(e)) {
      e.KeyCode = CommandKey;
    }
  } else if (e.IsMouse(mbLeft) && HitTest(e, false)) {
    TrackPress(e);
  }
}

// The button stays pressed while the left button is held, wherever the pointer goes; only a
// release on the button counts.
void Button::TrackPress(Event& e) {
  SetPressed(true);
  // Waits here until the release and leaves it in e, so the test below uses the pointer's position
  // at release, not at the press.
  WaitMouseRelease(mbLeft, e);
  SetPressed(false);
  if (ContainsMouse(e)) {
    MakeKeyEvent(e, CommandKey);
  } else {
    ClearEvent(e);
  }
}

}  // namespace vx
