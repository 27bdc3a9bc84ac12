#include "controls/dialog_control.h"

#include <string>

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

void UseLabelFont(bool small) {
  graph::SetTextJustify(graph::LeftText, graph::TopText);
  if (small) {
    graph::SetTextStyle(graph::SmallFont, graph::HorizDir, 4);
  } else {
    graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
  }
}

void UseDefaultFont() { graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1); }

int TextWidthOf(std::string_view s) { return graph::TextWidth(std::string(s)); }

int TextHeightOf(std::string_view s) { return graph::TextHeight(std::string(s)); }

}  // namespace vx
