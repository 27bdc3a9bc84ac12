#include "controls/dialog_control.h"

namespace vx {

void DialogControl::HandleEvent(Event& e) { (void)e; }

bool DialogControl::DialogHitTest(Event e) { return HitTest(e, true); }

void DialogControl::MoveBy(int16_t dx, int16_t dy) {
  ShiftBy(dx, dy);
  Draw();
}

void DialogControl::ShiftBy(int16_t dx, int16_t dy) {
  X = static_cast<int16_t>(X + dx);
  Y = static_cast<int16_t>(Y + dy);
  LabelX = static_cast<int16_t>(LabelX + dx);
  LabelY = static_cast<int16_t>(LabelY + dy);
}

}  // namespace vx
