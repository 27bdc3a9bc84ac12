/*
 * Draws one round knob with its label and keeps an optional text field in step with it. Drawing,
 * hit tests, events, moves and hints all reach the field through the button. SetSelected changes
 * the state and then calls Draw, which is also what runs the action.
 */
#include "controls/radio_button.h"

#include <utility>

namespace vx {

namespace {

constexpr int kKnobRadius = 5;
constexpr int kDotRadius = 2;

}  // namespace

RadioButton::RadioButton(int16_t x, int16_t y, RadioAction action, const ColorSet& colors,
                         uint16_t flags)
    : DialogControl(x, y, kRadioButtonSize, kRadioButtonSize, colors[crButtonFace], flags),
      Action(std::move(action)),
      Colors(colors) {
  SetLabelColors(Colors);
}

void RadioButton::Draw() {
  if (EditField) EditField->Draw();
  DrawKnob();
  // The action follows Selected alone, so it runs for a disabled button too, although DrawKnob
  // then leaves out the dot.
  if (Selected && Action) Action();
  DrawLabel();
}

// A sunken-looking disc: a dark outline, a grey face, a white rim on the upper left.
void RadioButton::DrawKnob() {
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  const int cx = X + kKnobRadius;
  const int cy = Y + kKnobRadius;
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
  graph::SetColor(graph::DarkGray);
  graph::Circle(cx, cy, kKnobRadius);
  graph::SetFillStyle(graph::SolidFill, graph::LightGray);
  // The fill needs the unbroken dark outline as its border, so it comes before the white arc that
  // replaces part of it.
  graph::FloodFill(cx, cy, graph::DarkGray);
  graph::SetColor(graph::White);
  graph::Arc(cx, cy, 245, 35, kKnobRadius);
  if (Selected && !Disabled) {
    graph::SetColor(graph::Black);
    graph::Circle(cx, cy, kDotRadius);
    graph::SetFillStyle(graph::SolidFill, graph::Black);
    graph::FloodFill(cx, cy, graph::Black);
  }
  RestoreGraphState(saved);
  ShowMouse();
}

bool RadioButton::HitTest(Event e, bool withLabel) {
  if (Disabled) return false;
  if (DialogControl::HitTest(e, withLabel)) return true;
  // The field counts without its label. A disabled button has returned already, so its field takes
  // no clicks either.
  return EditField && EditField->HitTest(e, false);
}

void RadioButton::HandleEvent(Event& e) {
  if (EditField) EditField->HandleEvent(e);
}

void RadioButton::ShiftBy(int16_t dx, int16_t dy) {
  DialogControl::ShiftBy(dx, dy);
  if (EditField) EditField->ShiftBy(dx, dy);
}

void RadioButton::SetSelected(bool value) {
  // Draw reads Selected for the dot and the action, so it is set first. The field gets the focus
  // only after Draw has painted it.
  Selected = value;
  DialogControl::SetFocus(value);
  Draw();
  if (EditField) EditField->SetFocus(value);
}

void RadioButton::SetHint(std::string_view text) {
  DialogControl::SetHint(text);
  if (EditField) EditField->SetHint(text);
}

}  // namespace vx
