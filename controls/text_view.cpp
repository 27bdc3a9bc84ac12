/*
 * Shows a window of text lines fetched one by one from the caller's line source and moves it by
 * keys or by a linked scroll bar. A key becomes a new top line, which ScrollTo stores before the
 * rows are drawn again and the bar is set from it; a press on the bar runs the other way, from the
 * bar's position to the top line. The handlers keep TopLine between 1 and LastTop. Drawing first
 * splits a raw line into its visible characters and their highlight flags.
 */
#include "controls/text_view.h"

#include <algorithm>
#include <string>

namespace vx {

namespace {

constexpr int kCharWidth = 8;

// Codes a line may carry for the highlighting, never drawn themselves.
bool IsLineMark(char c) { return c == 1 || c == 2 || c == 19 || c == 25; }

// The text of a line as drawn, each character with whether it lies inside a highlighted run.
struct ShownLine {
  ShortString text;
  std::array<bool, kShortStringMax> highlighted{};
};

// A highlight mark flips the state and is then dropped like the other marks, so maxChars counts
// drawn characters only. With | standing for code 1, "ab|cd|e" gives "abcde" with flags set at 2
// and 3.
ShownLine Shown(std::string_view line, std::size_t maxChars) {
  ShownLine shown;
  bool inRun = false;
  for (char c : line) {
    if (c == kHighlightMark) inRun = !inRun;
    if (IsLineMark(c)) continue;
    if (shown.text.size() >= maxChars) break;
    shown.highlighted[shown.text.size()] = inRun;
    shown.text.push_back(c);
  }
  return shown;
}

}  // namespace

TextView::TextView(int16_t x, int16_t y, uint8_t rows, uint8_t cols, uint16_t count,
                   const ColorSet& colors, ItemSource getLine, uint16_t flags)
    : DialogControl(x, y, static_cast<int16_t>(kCharWidth * cols),
                    static_cast<int16_t>(kTextLineHeight * rows), colors[crFieldBack], flags),
      Rows(rows == 0 ? 1 : rows),
      Cols(cols),
      Count(count),
      Colors(colors),
      GetLine(std::move(getLine)) {
  SetLabelColors(Colors);
  HasScrollBar = ScrollBarWanted(Flags, Rows, Count);
  // The bar gets one position per possible top line: 50 lines in 20 rows give 50 - 20 + 1 = 31,
  // the same number LastTop returns. The two must agree if the bar's end is to show the last page.
  if (HasScrollBar) {
    Bar =
        std::make_unique<ScrollBar>(static_cast<int16_t>(X + kCharWidth * Cols + 5), Y,
                                    static_cast<int16_t>(kTextLineHeight * Rows),
                                    static_cast<uint16_t>(Count - Rows + 1), Colors, vfNoSaveUnder);
    Bar->PageSize = Rows;
  }
}

// 50 lines in 20 rows give 31; 5 lines in 20 rows give 5 - 5 + 1 = 1, so a short or empty text
// cannot scroll.
int32_t TextView::LastTop() const {
  const int32_t visible = std::min<int32_t>(Rows, Count);
  return std::max<int32_t>(Count - visible + 1, 1);
}

// --- Drawing -------------------------------------------------------------------------------------

void TextView::Draw() {
  DrawFramed();
  DrawLines();
  if (HasScrollBar) Bar->Draw();
}

void TextView::Erase() {
  DialogControl::Erase();
  if (HasScrollBar) Bar->Erase();
}

void TextView::DrawLines() {
  HideMouse();
  for (int row = 1; row <= Rows; ++row) DrawLine(static_cast<uint8_t>(row));
  // Set on each redraw, so the bar also follows moves made by keys.
  if (HasScrollBar) Bar->SetPosition(static_cast<uint16_t>(TopLine));
  ShowMouse();
}

// The whole line first, then its highlighted runs once more in their colour at the pixel offset
// of the text before them, so a run covers exactly its own characters. A line of the full width
// reaches two pixels past the view, so drawing is clipped to the inside of the frame.
void TextView::DrawLine(uint8_t row) {
  if (row < 1 || row > Rows) return;
  const int32_t index = TopLine + row - 1;
  ShortString line;
  // Lines count from 1. A row past the last line still runs through the fill below, which wipes
  // what it showed before.
  if (index > Count) {
    line.clear();
  } else if (GetLine) {
    GetLine(static_cast<uint16_t>(index), line, kItemTextMax);
  } else {
    line = "No Item Found";
  }
  const ShownLine shown = Shown(line.view(), Cols);
  // Inside the viewport the view's corner is (-1, -1).
  const int y = kTextLineHeight * (row - 1) - 1;
  const int textX = 1;

  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  graph::SetViewPort(X + 1, Y + 1, X + Width - 1, Y + Height - 1, true);
  graph::SetFillStyle(graph::SolidFill, Colors[crFieldBack]);
  // Row 1 (y = -1) is filled from 0 to 8, row 2 (y = 11) from 12 to 20.
  graph::Bar(0, y + 1, Width - 3, y + 9);
  graph::SetTextJustify(graph::LeftText, graph::TopText);
  graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
  graph::SetColor(Colors[crFieldText]);
  graph::OutTextXY(textX, y + 1, shown.text.str());
  graph::SetColor(Colors[crViewHighlight]);
  for (std::size_t start = 0; start < shown.text.size();) {
    if (!shown.highlighted[start]) {
      ++start;
      continue;
    }
    // The flag at start is set, so end moves at least one character on and the outer loop cannot
    // stall.
    std::size_t end = start;
    while (end < shown.text.size() && shown.highlighted[end]) ++end;
    const std::string before = shown.text.substr(0, start).str();
    graph::OutTextXY(textX + graph::TextWidth(before), y + 1,
                     shown.text.substr(start, end - start).str());
    start = end;
  }
  RestoreGraphState(saved);
  ShowMouse();
}

// --- Events --------------------------------------------------------------------------------------

bool TextView::DialogHitTest(Event e) {
  // The bar stands five pixels to the right of the text columns and has to be asked separately.
  return HitTest(e, true) || (HasScrollBar && Bar->HitTest(e, false));
}

void TextView::ShiftBy(int16_t dx, int16_t dy) {
  DialogControl::ShiftBy(dx, dy);
  // The bar holds screen coordinates of its own and would stay behind.
  if (Bar) Bar->ShiftBy(dx, dy);
}

void TextView::ScrollTo(int32_t top) {
  TopLine = top;
  DrawLines();
}

void TextView::HandleEvent(Event& e) {
  if (e.What == evKeyDown) {
    HandleKey(e);
  } else if (e.IsMouse(mbLeft)) {
    if (HasScrollBar && Bar->HitTest(e, false)) {
      Bar->HandleClick(e);
      // HandleClick has to run first, as it is the bar's updated position that is read here. The
      // press is consumed even when the top line stays the same.
      const int32_t top = std::clamp<int32_t>(Bar->Position, 1, LastTop());
      if (top != TopLine) ScrollTo(top);
      ClearEvent(e);
    } else if (HitTest(e, true)) {
      ClearEvent(e);
    }
  }
}

void TextView::HandleKey(Event& e) {
  const int32_t visible = std::min<int32_t>(Rows, Count);
  const int32_t lastTop = LastTop();
  int32_t top = TopLine;
  switch (e.KeyCode) {
    case kbHome: top = 1; break;
    case kbEnd: top = lastTop; break;
    case kbUp: top = TopLine - 1; break;
    case kbDown: top = TopLine + Rows - 1 < Count ? TopLine + 1 : TopLine; break;
    case kbPgUp: top = std::max<int32_t>(TopLine - visible, 1); break;
    case kbPgDn: top = std::min<int32_t>(TopLine + visible, lastTop); break;
    // Returns before the event is cleared, so other keys remain for the dialog.
    default: return;
  }
  ClearEvent(e);
  // Moving past either end changes nothing.
  if (top < 1 || top == TopLine) {
    Beep();
    return;
  }
  ScrollTo(top);
}

}  // namespace vx
