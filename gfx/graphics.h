#pragma once
// Graphics mode and the drawing primitives every view shares: the three-dimensional panel, text
// without hotkey marks, saving and restoring the graphics settings around drawing code, the beep,
// the heap check before large allocations, and the thin wrappers over the mouse module.
//
// Coordinates are those of the current viewport, as for the graphics library itself.
#include <cstdint>
#include <string_view>

#include "platform/graph/graph.h"

namespace vx {

// --- Graphics mode -------------------------------------------------------------------------------

// Registers the driver and the small stroked font linked into the program and enters the
// 640 x 480 x 16 mode with a black background. A failure ends the program with exit code 1 after
// one line on standard output: "Error registering driver: ", "Error Initialize Graphics: " or
// "Error registering font: " followed by the library's message. The default arguments are the
// linked ones; another driver or font is for a program that links its own.
void OpenGraphics(const void* driver = graph::LinkedEgaVgaDriver(),
                  const void* font = graph::LinkedSmallFont());
void CloseGraphics();

// --- Graphics settings ---------------------------------------------------------------------------

// What drawing code changes and must put back: colour, background colour, viewport, text, fill
// and line settings (the write mode and the current position are not part of it).
struct GraphState {
  uint8_t Color = graph::White;
  uint8_t BkColor = graph::Black;
  graph::ViewPortType ViewPort{};
  graph::TextSettingsType Text{};
  graph::FillSettingsType Fill{};
  graph::FillPatternType FillPattern{};  // meaningful for a user fill pattern only
  graph::LineSettingsType Line{};
};

void SaveGraphState(GraphState& state);
// Applies colour, background, viewport, text style and justification, fill, line style in turn.
void RestoreGraphState(const GraphState& state);

// Viewport = the whole screen (with or without clipping).
void UseWholeScreen(bool clip);

// --- Primitives ----------------------------------------------------------------------------------

enum PanelStyle : uint8_t { psFlat = 0, psSunken = 1, psRaised = 2, psNone = 3 };

// A box over x..x+w by y..y+h with a one-pixel bevel: the dark line is dark grey, the light one
// white (light grey on a white fill). psNone draws no outline and fills the outline pixels too;
// the other styles fill only the inside. The graphics settings are left as they were.
void Panel(int x, int y, int w, int h, uint8_t style, bool fill, uint8_t color);
// How a panel looks, by name: Panel(x, y, w, h, {.Style = psRaised, .Color = face}); filled
// unless Fill is false.
struct PanelLook {
  uint8_t Style = psFlat;
  bool Fill = true;
  uint8_t Color = 0;
};
inline void Panel(int x, int y, int w, int h, const PanelLook& look) {
  Panel(x, y, w, h, look.Style, look.Fill, look.Color);
}

// Draws s with every "~" removed, in the current colour and text settings.
void OutTextNoTilde(int x, int y, std::string_view s);

// Solid fill of x..x+w by y..y+h with the mouse cursor hidden; the settings stay as they were.
void FillArea(int x, int y, int w, int h, uint8_t color);

// 2000 Hz for 50 ms.
void Beep();

// Ends the program with run-time error 9999 when the largest free heap block is below size.
inline constexpr int kOutOfListMemoryError = 9999;
void CheckMemory(uint16_t size);

// --- Mouse ---------------------------------------------------------------------------------------

// Resets the mouse module for the graphics mode now active and shows the cursor; true when a
// mouse driver answered.
bool InitMouse();
bool MousePresent();
// Counted: every HideMouse needs one ShowMouse.
void ShowMouse();
void HideMouse();
void SetMousePos(int x, int y);
// The hourglass while on, the arrow otherwise.
void SetBusyCursor(bool on);

}  // namespace vx
