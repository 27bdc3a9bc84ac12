/*
 * Default behaviour for a dialog's controls: events pass untouched, and MoveBy shifts through the
 * virtual ShiftBy before it draws, so parts an override moves along are in place.
 */
#include "controls/dialog_control.h"

namespace vx {

void DialogControl::HandleEvent(Event& e) { (void)e; }

bool DialogControl::DialogHitTest(Event e) { return HitTest(e, true); }

void DialogControl::MoveBy(int16_t dx, int16_t dy) {
  ShiftBy(dx, dy);
  Draw();
}

void DialogControl::SetLabelColors(const ColorSet& colors) {
  SetColors(colors[crLabel], colors[crFocusedLabel], colors[crHotkey], colors[crDisabledLabel]);
}

void DialogControl::ShiftBy(int16_t dx, int16_t dy) {
  ShiftPoint(X, Y, dx, dy);
  ShiftPoint(LabelX, LabelY, dx, dy);
}

}  // namespace vx
