// Colours, viewport, text, fill and line settings, write mode and the current pointer.
#include <algorithm>
#include <cstdint>

#include "platform/graph/canvas.h"
#include "platform/graph/framebuffer.h"
#include "platform/graph/graph.h"
#include "platform/graph/graph_state.h"

namespace graph {
namespace {

constexpr int kLastStrokedFontNumber = 10;
// Equals the number of entries in kStrokedScales in text.cpp, which is indexed by character size
// minus 1; a larger limit needs more entries there.
constexpr int kLargestCharSize = 10;

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A font number that SetTextStyle can switch to now, or the error code that it records.
int FontProblem(int font) {
  // Numbers outside the range give grInvalidFontNum; a number in range whose font isn't registered
  // gives grFontNotFound. The default font needs no registration.
  if (!InRange(font, DefaultFont, kLastStrokedFontNumber)) return grInvalidFontNum;
  if (font == DefaultFont) return grOk;
  if (font == SmallFont && State().smallFontRegistered) return grOk;
  return grFontNotFound;
}

}  // namespace

void SetColor(int color) {
  if (!RequireGraphics()) return;
  // As in the other setters here, a rejected value records an error and leaves the previous
  // setting in force.
  if (!ValidColor(color)) return Fail(grError);
  State().color = color;
}

int GetColor() { return State().color; }

void SetBkColor(int color) {
  if (!RequireGraphics()) return;
  if (!ValidColor(color)) return Fail(grError);
  State().bkColor = color;
  // Pixels of colour 0 are shown through register 0, so background n is shown by copying register
  // n there. Zero is handled apart because register 0 may already be overwritten: after
  // SetBkColor(1) it holds 1, and reading it back for SetBkColor(0) would keep the old background.
  const auto shown = static_cast<uint8_t>(color == 0 ? 0 : PaletteRegisters()[color]);
  if (PaletteRegisters()[0] == shown) return;
  PaletteRegisters()[0] = shown;
  // No pixel changes, but every background pixel looks different: the picture must be shown anew.
  Screen().MarkChanged();
}

int GetBkColor() { return State().bkColor; }

void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  if (!RequireGraphics()) return;
  // Corners are absolute and inclusive, so x2 may be at most kScreenWidth - 1, and x1 == x2 gives
  // a viewport one pixel wide.
  const bool inside = x1 >= 0 && y1 >= 0 && x2 < kScreenWidth && y2 < kScreenHeight;
  if (!inside || x1 > x2 || y1 > y2) return Fail(grError);
  State().viewPort = ViewPortType{x1, y1, x2, y2, clip};
  // The current pointer is relative to the viewport, so zero means the new top left corner.
  State().cpX = 0;
  State().cpY = 0;
}

void GetViewSettings(ViewPortType& viewPort) { viewPort = State().viewPort; }

void ClearDevice() {
  if (!RequireGraphics()) return;
  Screen().Fill(0);
  State().cpX = 0;
  State().cpY = 0;
}

void ClearViewPort() {
  if (!RequireGraphics()) return;
  // Uses the viewport's own rectangle, not ActiveClip, which with clipping off would be the whole
  // screen.
  const ClipRect rect = ViewPortRect();
  Canvas canvas(rect);
  for (int y = rect.y1; y <= rect.y2; ++y) canvas.Span(y, rect.x1, rect.x2, 0);
  State().cpX = 0;
  State().cpY = 0;
}

void SetTextStyle(int font, int direction, int charSize) {
  if (!RequireGraphics()) return;
  // Everything is checked before the first write, so a failing call changes no part of the text
  // style.
  if (const int problem = FontProblem(font); problem != grOk) return Fail(problem);
  if (!InRange(direction, HorizDir, VertDir) || !InRange(charSize, 0, kLargestCharSize)) {
    return Fail(grError);
  }
  TextSettingsType& text = State().text;
  text.Font = font;
  text.Direction = direction;
  text.CharSize = charSize;
}

void SetUserCharSize(int multX, int divX, int multY, int divY) {
  if (!RequireGraphics()) return;
  // The lower bound of 1 keeps the divisors from being zero when text.cpp divides by them. A call
  // with 3, 2, 1, 1 makes stroked text one and a half times as wide and leaves its height natural.
  const bool valid = InRange(multX, 1, 1000) && InRange(divX, 1, 1000) && InRange(multY, 1, 1000) &&
                     InRange(divY, 1, 1000);
  if (!valid) return Fail(grError);
  State().userScale = UserCharScale{multX, divX, multY, divY};
  State().text.CharSize = UserCharSize;
}

void GetTextSettings(TextSettingsType& textInfo) { textInfo = State().text; }

void SetTextJustify(int horiz, int vert) {
  if (!RequireGraphics()) return;
  if (!InRange(horiz, LeftText, RightText) || !InRange(vert, BottomText, TopText)) {
    return Fail(grError);
  }
  State().text.Horiz = horiz;
  State().text.Vert = vert;
}

void SetFillStyle(int pattern, int color) {
  if (!RequireGraphics()) return;
  // The pattern range matches the rows of kFillPatterns, which ActiveFillPattern indexes without a
  // check of its own.
  if (!InRange(pattern, EmptyFill, CloseDotFill) || !ValidColor(color)) return Fail(grError);
  State().fill = FillSettingsType{pattern, color};
}

void SetFillPattern(const FillPatternType& pattern, int color) {
  if (!RequireGraphics()) return;
  if (!ValidColor(color)) return Fail(grError);
  // Kept apart from the fill style, so GetFillPattern still returns it after SetFillStyle selects
  // another pattern.
  State().userPattern = pattern;
  State().fill = FillSettingsType{UserFill, color};
}

void GetFillSettings(FillSettingsType& fillInfo) { fillInfo = State().fill; }

void GetFillPattern(FillPatternType& pattern) { pattern = State().userPattern; }

void SetLineStyle(int lineStyle, uint16_t pattern, int thickness) {
  if (!RequireGraphics()) return;
  if (!InRange(lineStyle, SolidLn, UserBitLn) ||
      (thickness != NormWidth && thickness != ThickWidth)) {
    return Fail(grError);
  }
  // The pattern is stored for every style, but ActiveLinePattern uses it only with UserBitLn.
  State().line = LineSettingsType{lineStyle, pattern, thickness};
}

void GetLineSettings(LineSettingsType& lineInfo) { lineInfo = State().line; }

void SetWriteMode(int mode) {
  if (!RequireGraphics()) return;
  if (mode != CopyPut && mode != XORPut) return Fail(grError);
  State().writeMode = mode;
}

void MoveTo(int x, int y) {
  if (!RequireGraphics()) return;
  // Positions outside the viewport or the screen are accepted; limits are applied when something
  // is drawn.
  State().cpX = x;
  State().cpY = y;
}

void MoveRel(int dx, int dy) {
  if (!RequireGraphics()) return;
  MoveTo(AddSaturated(State().cpX, dx), AddSaturated(State().cpY, dy));
}

int GetX() { return State().cpX; }
int GetY() { return State().cpY; }

}  // namespace graph
