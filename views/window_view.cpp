#include "views/window_view.h"

#include <algorithm>
#include <string>

#include "base/strings.h"

namespace vx {

namespace {

constexpr int kTitleBarHeight = 13;
constexpr int kCloseBoxSize = 9;
// The bottom rows belong to the status bar; a dragged window stays above them.
constexpr int kStatusRows = 16;

struct EdgeRect {
  int x1, y1, x2, y2;
};

// Top, left, right and bottom edge of the rectangle (x, y)-(x + w, y + h).
std::array<EdgeRect, 4> EdgesOf(int x, int y, int w, int h) {
  // The order matters: saved images are matched to these edges by index when they are restored.
  return {EdgeRect{x, y, x + w, y}, EdgeRect{x, y, x, y + h}, EdgeRect{x + w, y, x + w, y + h},
          EdgeRect{x, y + h, x + w, y + h}};
}

void UseTitleFont() {
  graph::SetTextJustify(graph::LeftText, graph::TopText);
  graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
}

}  // namespace

WindowView::WindowView(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t frameColor,
                       uint8_t fillColor, uint8_t titleBarColor, uint8_t titleTextColor,
                       std::string_view title, uint32_t flags)
    : View(x, y, width, height, fillColor, flags),
      Title(title),
      FrameColor(frameColor),
      TitleBarColor(titleBarColor),
      TitleTextColor(titleTextColor) {}

bool WindowView::TitleBarHit(Event e) {
  return !Title.empty() && ContainsMouse(e) &&
         PointInRect(e.Where.X, e.Where.Y, X + 13, Y + 2, X + Width - 4, Y + 15);
}

void WindowView::DrawWindow() {
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  if (!(Flags & vfNoSaveUnder)) SaveBackground();
  const bool plain = (Flags & vfPlain) != 0;
  if (plain) {
    Panel(X, Y, Width, Height, psNone, true, Color);
  } else {
    graph::SetColor(graph::Black);
    graph::Rectangle(X, Y, X + Width, Y + Height);
    graph::SetColor(FrameColor);
    graph::Rectangle(X + 1, Y + 1, X + Width - 1, Y + Height - 1);
    Panel(X + 2, Y + 2, Width - 4, Height - 4, psFlat, true, Color);
  }
  if (!Title.empty()) {
    const int inset = plain ? 0 : 2;
    Panel(X + inset, Y + inset, Width - 2 * inset, kTitleBarHeight, psFlat, true, TitleBarColor);
    DrawTitleText(inset);
  }
  RestoreGraphState(saved);
  ShowMouse();
  DrawCloseBox(false);
}

// Centred on the width with the "~" counted, as the title has always been placed. A title wider
// than the bar is cut at the bar's ends: the window saves and restores only its own rectangle,
// so a character beyond it would stay on the screen after the window closed. Characters that
// would cross an end are left out whole.
// A window larger than the screen keeps its bar's part on the screen: the library takes no
// viewport beyond it.
void WindowView::DrawTitleText(int inset) {
  const int left = std::max(X + inset, 0);
  const int top = std::max(Y + inset, 0);
  const int right = std::min(X + Width - inset, graph::GetMaxX());
  const int bottom = std::min(Y + inset + kTitleBarHeight, graph::GetMaxY());
  if (left > right || top > bottom) return;
  graph::SetViewPort(left, top, right, bottom, graph::ClipOn);
  UseTitleFont();
  graph::SetColor(TitleTextColor);
  const int titleX = X + (Width - graph::TextWidth(Title.str())) / 2;
  OutTextNoTilde(titleX - left, Y + 6 - top, Title.view());
}

void WindowView::DrawCloseBox(bool pressed) {
  if (Title.empty()) return;
  const int corner = (Flags & vfPlain) ? 2 : 4;
  const int cx = X + corner;
  const int cy = Y + corner;
  HideMouse();
  Panel(cx, cy, kCloseBoxSize, kCloseBoxSize, pressed ? psSunken : psRaised, true,
        graph::LightGray);
  Panel(cx + 2, cy + 3, 5, 3, psSunken, true, graph::Black);
  ShowMouse();
}

// DrawWindow saves the background at the new place, so if the old window were still on screen, an
// overlapping part of it would be saved too.
void WindowView::MoveBy(int16_t dx, int16_t dy) {
  ShiftPoint(X, Y, dx, dy);
  DrawWindow();
}

// The box is tested at offset 4 also for vfPlain windows, whose box is drawn at 2.
bool WindowView::CloseBoxClicked(Event e) {
  if (Title.empty()) return false;
  // The far corner is the offset 4 plus the box size 9.
  if (!PointInRect(e.Where.X, e.Where.Y, X + 4, Y + 4, X + 13, Y + 13)) return false;
  DrawCloseBox(true);
  Event last = e;
  WaitMouseRelease(mbLeft, last);
  DrawCloseBox(false);
  return PointInRect(last.Where.X, last.Where.Y, X + 4, Y + 4, X + 13, Y + 13);
}

// Call this while the outline is not on screen. Neighbouring edges share a corner pixel, and both
// copies then hold the same value, so the order of restoring is free. An edge whose image size is
// 0 stays empty and is skipped in both directions.
void WindowView::SaveEdges(Edges& edges, int x, int y) const {
  const auto rects = EdgesOf(x, y, Width, Height);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const EdgeRect& r = rects[i];
    edges.images[i].assign(graph::ImageSize(r.x1, r.y1, r.x2, r.y2), 0);
    if (!edges.images[i].empty()) graph::GetImage(r.x1, r.y1, r.x2, r.y2, edges.images[i].data());
  }
}

void WindowView::RestoreEdges(const Edges& edges, int x, int y) const {
  const auto rects = EdgesOf(x, y, Width, Height);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (edges.images[i].empty()) continue;
    graph::PutImage(rects[i].x1, rects[i].y1, edges.images[i].data(), graph::NormalPut);
  }
}

void WindowView::DragOutline(Event e, int16_t& newX, int16_t& newY) {
  if (Flags & vfFixed) return;
  newX = 0;
  newY = 0;
  const int maxX = graph::GetMaxX();
  const int maxY = graph::GetMaxY();
  if (X == 0 && Y == 0 && Width == maxX && Height == maxY) return;

  GraphState saved;
  SaveGraphState(saved);
  UseWholeScreen(false);
  // Drawing white in XOR mode inverts the pixels, so the outline shows on light and dark ground
  // alike. It is removed by putting the saved edges back, not by drawing it twice.
  graph::SetWriteMode(graph::XORPut);
  MouseDown(mbLeft, e);
  // The grab point inside the window stays fixed during the drag: a window at X 100 pressed at 130
  // gives offset 30, so the mouse at 150 puts the outline at 120.
  const int offX = e.Where.X - X;
  const int offY = e.Where.Y - Y;
  int curX = e.Where.X - offX;
  int curY = e.Where.Y - offY;
  Edges edges;
  // Saved before any outline exists, so the first restore, or a release without movement, puts
  // back unchanged pixels.
  SaveEdges(edges, curX, curY);
  graph::SetColor(graph::White);
  while (MouseDown(mbLeft, e)) {
    if (e.Where.X - offX == curX && e.Where.Y - offY == curY) continue;
    HideMouse();
    // Must use the old position, so it runs before curX and curY change.
    RestoreEdges(edges, curX, curY);
    curX = e.Where.X - offX;
    curY = e.Where.Y - offY;
    if (curX < 0 || curY < 0) {
      if (curX < 0) curX = 0;
      if (curY < 0) curY = 0;
      // The pointer is pulled back along with the outline; otherwise it would drift away from the
      // grab point.
      SetMousePos(curX + offX, curY + offY);
    }
    const bool pastRight = curX + Width >= maxX;
    const bool pastBottom = curY + Height >= maxY - kStatusRows;
    if (pastRight || pastBottom) {
      if (pastRight) curX = maxX - Width;
      // With maxY 479 and a height of 200, curY is held at 479 - 16 - 200 = 263, which puts the
      // bottom edge at 463.
      if (pastBottom) curY = maxY - kStatusRows - Height;
      SetMousePos(curX + offX, curY + offY);
    }
    // Follows the clamping, so the final position is saved, and precedes the outline, so the
    // outline is not saved with it.
    SaveEdges(edges, curX, curY);
    graph::Rectangle(curX, curY, curX + Width, curY + Height);
    ShowMouse();
  }
  HideMouse();
  RestoreEdges(edges, curX, curY);
  ShowMouse();
  // These are absolute positions, while MoveBy takes a distance, so X and Y must be subtracted
  // before passing them on.
  newX = static_cast<int16_t>(curX);
  newY = static_cast<int16_t>(curY);
  graph::SetWriteMode(graph::CopyPut);
  RestoreGraphState(saved);
}

}  // namespace vx
