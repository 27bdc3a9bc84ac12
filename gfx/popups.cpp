#include "gfx/popups.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/short_string.h"
#include "base/strings.h"
#include "gfx/graphics.h"
#include "platform/graph/graph.h"
#include "platform/rt/crt.h"
#include "platform/rt/heap.h"
#include "platform/rt/program_end.h"
#include "platform/rt/test_reset.h"

namespace vx {
namespace {

struct SavedArea {
  rt::HeapBlock image;  // empty when the area lay wholly off the screen
  int x = 0;
  int y = 0;
};

struct PopupStack {
  std::array<SavedArea, kMaxPopupAreas> areas;
  int depth = 0;
};

struct ProgressState {
  uint8_t lastPercent = 0;  // 0 = none shown yet
  int boxX = 0;
  int boxW = 0;
  bool open = false;
};

// Never destroyed: the program may end while pop-ups are shown, and the heap their images came
// from may already be gone by the time static objects are destroyed.
PopupStack& Stack() {
  static PopupStack& stack = *new PopupStack;
  return stack;
}

ProgressState& Progress() {
  static ProgressState state;
  return state;
}

constexpr int kScreenWidth = 640;  // the progress box centres on this, whatever the mode says
constexpr int kFlashMs = 300;
constexpr int kProgressCloseMs = 500;
constexpr uint8_t kEsc = 27;

[[noreturn]] void StopForLackOfMemory() {
  graph::CloseGraph();
  rt::TextMode(rt::LastMode());
  std::fputs("Not enough memory !\a\n", stdout);
  std::fflush(stdout);
  // The heap's own run-time error code: the program failed for lack of heap, whichever way it
  // noticed, and a caller must not read the end as success.
  rt::Halt(rt::kHeapOverflowError);
}

// The pop-ups measure their boxes at 8 pixels a character, which only the default font at size 1
// gives; the caller's settings come back with its GraphState.
void UsePopupText() {
  graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
  graph::SetTextJustify(graph::LeftText, graph::TopText);
}

void BeginPopupDrawing(GraphState& saved) {
  SaveGraphState(saved);
  UseWholeScreen(true);
  UsePopupText();
}

int TextBoxWidth(std::string_view s, int margin) {
  return 8 * static_cast<int>(std::min(s.size(), kShortStringMax)) + margin;
}

void DrawPercentText(const ProgressState& p, uint8_t percent) {
  graph::SetColor(graph::White);
  const ShortString label = RealToStr6(percent) + "%";
  graph::OutTextXY(p.boxX + p.boxW / 2 - 40, 230, label.str());
}

void CloseProgressBox(ProgressState& p) {
  PopScreenArea();
  p.open = false;
  p.lastPercent = 0;
}

void OpenProgressBox(ProgressState& p, uint8_t percent, std::string_view text,
                     const ColorSet& colors) {
  // A second start without the first box closed replaces it instead of stranding its area.
  if (p.open) CloseProgressBox(p);
  p.boxW = TextBoxWidth(text, 30);
  p.boxX = (kScreenWidth - p.boxW) / 2;
  p.lastPercent = percent;
  p.open = true;
  const int x = p.boxX;
  const int w = p.boxW;
  PushScreenArea(x, 150, w, 100);
  Panel(x, 150, w, 100, {.Style = psRaised, .Color = colors[crDialogFill]});
  Panel(x + 10, 225, w - 20, 15, {.Style = psSunken, .Color = colors[crProgressTrack]});
  graph::SetColor(colors[crProgressText]);
  OutTextNoTilde(x + 15, 170, ShortString(text));
  DrawPercentText(p, percent);
}

void AdvanceProgressBar(ProgressState& p, uint8_t percent, const ColorSet& colors) {
  const int x = p.boxX;
  const int w = p.boxW;
  const int barLength = percent * (w - 20) / 100;
  if (w / 2 > barLength)
    Panel(x + w / 2 - 20, 226, 40, 13, {.Style = psNone, .Color = colors[crProgressTrack]});
  Panel((kScreenWidth - w) / 2 + 10, 225, barLength, 15,
        {.Style = psRaised, .Color = colors[crProgressText]});
  DrawPercentText(p, percent);
  if (percent >= 100) {
    rt::Delay(kProgressCloseMs);
    CloseProgressBox(p);
  }
}

// Esc cancels when allowed; any other key is swallowed so it does not reach the next dialog.
bool CancelRequested(bool allowCancel) {
  if (!rt::KeyPressed()) return false;
  const uint8_t key = rt::ReadKey();
  if (key == 0) rt::ReadKey();  // the scan code of an extended key
  return key == kEsc && allowCancel;
}

}  // namespace

void PushScreenArea(int x, int y, int w, int h) {
  PopupStack& stack = Stack();
  // Callers nest at most a few pop-ups; more than the stack holds is treated like running out of
  // memory rather than silently losing what the screen showed.
  if (stack.depth >= kMaxPopupAreas) StopForLackOfMemory();
  const int x1 = std::max(x, 0);
  const int y1 = std::max(y, 0);
  const int x2 = std::min(x + w, graph::GetMaxX());
  const int y2 = std::min(y + h, graph::GetMaxY());
  SavedArea area;
  area.x = x1;
  area.y = y1;
  if (x1 <= x2 && y1 <= y2) {
    const unsigned size = graph::ImageSize(x1, y1, x2, y2);
    if (size == 0 || static_cast<int64_t>(size) >= rt::MaxAvail()) StopForLackOfMemory();
    area.image = rt::HeapBlock::Allocate(size);
    if (!area.image) StopForLackOfMemory();
    graph::ViewPortType view;
    graph::GetViewSettings(view);
    UseWholeScreen(false);
    graph::GetImage(x1, y1, x2, y2, area.image.data());
    graph::SetViewPort(view.X1, view.Y1, view.X2, view.Y2, view.Clip);
  }
  stack.areas[static_cast<std::size_t>(stack.depth)] = std::move(area);
  ++stack.depth;
}

void PopScreenArea() {
  PopupStack& stack = Stack();
  if (stack.depth == 0) return;
  --stack.depth;
  SavedArea& area = stack.areas[static_cast<std::size_t>(stack.depth)];
  if (area.image) {
    graph::ViewPortType view;
    graph::GetViewSettings(view);
    UseWholeScreen(false);
    graph::PutImage(area.x, area.y, area.image.data(), graph::NormalPut);
    graph::SetViewPort(view.X1, view.Y1, view.X2, view.Y2, view.Clip);
  }
  area.image.Release();
}

int PopupDepth() { return Stack().depth; }

void FlashMessage(std::string_view s) {
  const ShortString text(s);
  GraphState saved;
  BeginPopupDrawing(saved);
  const int x = 0;
  const int y = graph::GetMaxY() - 45;
  const int w = TextBoxWidth(text, 20);
  const int h = 18;
  PushScreenArea(x, y, w, h);
  Beep();
  Panel(x, y, w, h, {.Style = psRaised, .Color = graph::Red});
  graph::SetColor(graph::White);
  graph::OutTextXY(x + 10, y + 7, text.str());
  rt::Delay(kFlashMs);
  PopScreenArea();
  RestoreGraphState(saved);
}

void BusyBox(std::string_view s, bool show, const ColorSet& colors) {
  HideMouse();
  GraphState saved;
  BeginPopupDrawing(saved);
  if (show) {
    const ShortString text(s);
    const int w = TextBoxWidth(text, 20);
    const int h = 18;
    const int x = (graph::GetMaxX() - w) / 2;
    const int y = graph::GetMaxY() / 2 - 30;
    PushScreenArea(x, y, w, h);
    Panel(x, y, w, h, {.Style = psRaised, .Color = colors[crBusyFill]});
    graph::SetColor(colors[crBusyText]);
    graph::OutTextXY(x + 10, y + 7, text.str());
  } else {
    PopScreenArea();
  }
  RestoreGraphState(saved);
  ShowMouse();
}

void ShowBusy(bool show, const ColorSet& colors) {
  if (MousePresent()) {
    SetBusyCursor(show);
  } else {
    BusyBox(kBusyText, show, colors);
  }
}

bool ProgressBox(bool start, bool allowCancel, uint8_t percent, std::string_view text,
                 const ColorSet& colors) {
  ProgressState& p = Progress();
  // A bar past 100 would spill beyond the box and stay on the screen when the box goes.
  percent = std::min<uint8_t>(percent, 100);
  if (p.lastPercent > 0 && percent == p.lastPercent) return true;
  if (!start && !p.open) return true;  // nothing on the screen to update

  GraphState saved;
  BeginPopupDrawing(saved);
  graph::SetColor(colors[crProgressText]);
  HideMouse();
  bool result = true;
  if (percent > 0 && CancelRequested(allowCancel)) {
    start = false;
    percent = 100;
    result = false;
  }
  if (start) {
    OpenProgressBox(p, percent, text, colors);
  } else if (p.open) {
    p.lastPercent = percent;
    AdvanceProgressBar(p, percent, colors);
  }
  RestoreGraphState(saved);
  ShowMouse();
  return result;
}

void ResetPopupsForTests() {
  PopupStack& stack = Stack();
  for (SavedArea& area : stack.areas) area.image.Release();
  stack.depth = 0;
  Progress() = ProgressState();
}

const rt::TestReset kTestReset(rt::kGfxLevel, &ResetPopupsForTests);

}  // namespace vx
