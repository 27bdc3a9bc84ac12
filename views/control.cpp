/*
 * Draws control labels with their hotkey letters, tests mouse and key events against them, and
 * writes hints into the status bar. A focus change updates the state that selects the label
 * colour, repaints the label and, on gaining focus, sends the hint through ShowStatusHint, which
 * also remembers it for pop-ups to restore. Text is measured in whatever font is current, so the
 * drawing routines select their font before measuring and leave the default font behind.
 */
#include "views/control.h"

#include <string>

#include "base/strings.h"
#include "views/status_bar.h"

namespace vx {

void UseLabelFont(bool small) {
  graph::SetTextJustify(graph::LeftText, graph::TopText);
  if (small) {
    graph::SetTextStyle(graph::SmallFont, graph::HorizDir, 4);
  } else {
    UseDefaultFont();
  }
}

void UseDefaultFont() { graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1); }

int TextWidthOf(std::string_view s) { return graph::TextWidth(std::string(s)); }

int TextHeightOf(std::string_view s) { return graph::TextHeight(std::string(s)); }

namespace {

// Paints each marked letter over the label already drawn. A "~" as the last character marks
// nothing.
void DrawMarkedLetters(int x, int y, std::string_view label) {
  ShortString work(label);
  for (std::size_t pos = work.find('~'); pos != ShortString::npos; pos = work.find('~', pos)) {
    // Erasing the mark makes pos the index of the marked letter in the text as drawn. For "E~xit",
    // pos is 1, work becomes "Exit", and "x" is painted again at x plus the width of "E".
    work.erase(pos, 1);
    if (pos >= work.size()) break;
    const int letterX = x + TextWidthOf(work.substr(0, pos).view());
    graph::OutTextXY(letterX, y, std::string(1, work[pos]));
  }
}

}  // namespace

Control::Control(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t color, uint32_t flags)
    : View(x, y, width, height, color, flags), Disabled((flags & vfDisabled) != 0) {}

void Control::SetLabel(int16_t x, int16_t y, std::string_view text) {
  Label = text;
  LabelX = x;
  LabelY = y;
}

void Control::DrawLabel() {
  if (Label.empty()) return;
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  graph::SetColor(LabelColor());
  UseLabelFont((Flags & vfSmallFont) != 0);
  OutTextNoTilde(LabelX, LabelY, Label.view());
  if (Label.contains('~') && !Disabled) {
    graph::SetColor(HotkeyColor);
    DrawMarkedLetters(LabelX, LabelY, Label.view());
  }
  UseLabelFont(false);
  RestoreGraphState(saved);
  ShowMouse();
}

uint8_t Control::LabelColor() const {
  if (Disabled) return DisabledColor;
  return Focused ? FocusColor : NormalColor;
}

void Control::SetHint(std::string_view text) { Hint = text; }

bool Control::HitTest(Event e, bool withLabel) {
  if (Disabled) return false;
  if (ContainsMouse(e)) return true;
  if (!withLabel || Label.empty()) return false;
  // Measured as drawn: counting "~" would stretch the clickable area past the visible text.
  const ShortString shown = RemoveChar(Label.view(), '~');
  return PointInRect(e.Where.X, e.Where.Y, LabelX, LabelY, LabelX + TextWidthOf(shown.view()),
                     LabelY + TextHeightOf(Label.view()));
}

bool Control::MatchesHotkey(Event e) {
  if (Disabled) return false;
  const Hotkey key = GetHotkey(Label.view());
  // Mouse events carry KeyCode 0, so without the zero test they would match a label that yields no
  // hotkey.
  return key.KeyCode != 0 && key.KeyCode == e.KeyCode;
}

bool Control::SetFocus(bool value) {
  if (Disabled) return true;
  // Set before DrawLabel, which picks its colour from Focused. Losing the focus leaves the old
  // hint on the bar until another is shown.
  Focused = value;
  DrawLabel();
  if (value) ShowHint(Hint.view());
  return true;
}

void Control::SetColors(uint8_t normal, uint8_t focus, uint8_t hotkey, uint8_t disabled) {
  NormalColor = normal;
  FocusColor = focus;
  HotkeyColor = hotkey;
  DisabledColor = disabled;
}

void Control::DrawFramed() {
  // The qualified call bypasses overrides, so a derived Draw can call DrawFramed without
  // recursing.
  View::Draw();
  DrawLabel();
}

void Control::ShowHint(std::string_view text) {
  ShowStatusHint(text.empty() ? Label.view() : text);
}

namespace {

LabelText& HintOnBar() {
  static LabelText shown;
  return shown;
}

}  // namespace

const LabelText& ShownStatusHint() { return HintOnBar(); }

void ForgetStatusHint() { HintOnBar().clear(); }

void ShowStatusHint(std::string_view text) {
  // Returns before the text is stored, so the remembered hint stays as it was.
  if (ActiveStatusBar == nullptr) return;
  HintOnBar() = text;
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  graph::SetTextJustify(graph::LeftText, graph::TopText);
  graph::SetTextStyle(graph::SmallFont, graph::HorizDir, 4);
  graph::SetColor(graph::Black);
  const int maxX = graph::GetMaxX();
  const int top = graph::GetMaxY() - 16 + 1;
  Panel(4, top, maxX - 250, 12, psNone, true, graph::LightGray);
  // Marks are removed before measuring, then characters drop off the end until the text is at most
  // maxX - 238 wide, 401 when maxX is 639. The small font must already be selected for this width
  // to hold.
  ShortString shown = RemoveChar(text, '~');
  while (!shown.empty() && TextWidthOf(shown.view()) > maxX - 238) shown.pop_back();
  graph::OutTextXY(10, top, shown.str());
  graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
  RestoreGraphState(saved);
  ShowMouse();
}

}  // namespace vx
