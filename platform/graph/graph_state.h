#pragma once
// The library's program-wide state: what the settings calls change and the drawing calls read.
// Internal to platform/graph; callers use graph.h.
#include <cstdint>
#include <string>

#include "platform/graph/device.h"
#include "platform/graph/framebuffer.h"
#include "platform/graph/graph.h"

namespace graph {

// An inclusive rectangle in absolute screen coordinates.
struct ClipRect {
  int x1 = 0;
  int y1 = 0;
  int x2 = kScreenWidth - 1;
  int y2 = kScreenHeight - 1;
};

struct UserCharScale {
  int multX = 1;
  int divX = 1;
  int multY = 1;
  int divY = 1;
};

struct GraphState {
  bool open = false;
  bool driverRegistered = false;
  bool smallFontRegistered = false;
  Device* openDevice = nullptr;
  int result = grOk;
  std::string deviceFailure;

  int color = White;
  int bkColor = Black;
  ViewPortType viewPort{0, 0, kScreenWidth - 1, kScreenHeight - 1, ClipOn};
  int cpX = 0;
  int cpY = 0;
  LineSettingsType line;
  int writeMode = CopyPut;
  FillSettingsType fill;
  FillPatternType userPattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  TextSettingsType text;
  UserCharScale userScale;
};

GraphState& State();

// Records an error for GraphResult.
void Fail(int code);
// True in graphics mode; otherwise records grNoInitGraph.
bool RequireGraphics();
bool ValidColor(int color);

// Where output may go: the viewport with clipping on, the whole screen with clipping off.
ClipRect ActiveClip();
// Screen rectangle of the viewport itself.
ClipRect ViewPortRect();

// User coordinates are viewport-relative ints; drawing works on absolute coordinates in 64 bits
// so that no offset or difference can overflow. Inputs beyond +-2^29 are pulled in to that
// bound (2^29), far outside any screen, so the products of the rasterisers stay in range as well.
int64_t ToScreenX(int x);
int64_t ToScreenY(int y);

// a + b, held inside the int range (relative moves must not overflow).
int AddSaturated(int a, int b);

// The 16-bit pattern of the current line style, most significant bit first.
uint16_t ActiveLinePattern();
// The 8 x 8 pattern of the current fill style.
const FillPatternType& ActiveFillPattern();

}  // namespace graph
