/*
 * Switches graphics mode on and off and supplies the drawing helpers for views. Panel and FillArea
 * save the graphics settings, change them freely and restore them, so callers keep their own
 * colours and styles. Start-up errors end in one routine that prints a line and halts. The mouse
 * functions only pass calls on to the mouse module, which keeps the state.
 */
#include "gfx/graphics.h"

#include <cstdio>
#include <string>

#include "base/strings.h"
#include "gfx/mouse.h"
#include "platform/rt/crt.h"
#include "platform/rt/heap.h"
#include "platform/rt/program_end.h"

namespace vx {
namespace {

constexpr uint8_t kOutlineColor = graph::DarkGray;

// Graphics could not start: the program has nothing to show, so it says why in text and stops.
[[noreturn]] void StopWithGraphicsError(const char* what, int code) {
  const std::string line = std::string(what) + graph::GraphErrorMsg(code) + "\n";
  std::fputs(line.c_str(), stdout);
  // Flushed before Halt so that the message does not depend on how the program end treats open
  // streams.
  std::fflush(stdout);
  rt::Halt(1);
}

// White on a white fill would not show, so that one case gets light grey.
uint8_t HighlightFor(uint8_t fillColor) {
  return fillColor == graph::White ? graph::LightGray : graph::White;
}

// The whole outline is drawn dark first, then two sides are drawn over it in the highlight colour:
// bottom and right for sunken, top and left for raised. A flat panel matches neither branch and
// keeps the plain outline.
void DrawBevel(int x, int y, int w, int h, uint8_t style, uint8_t highlight) {
  const int x2 = x + w;
  const int y2 = y + h;
  graph::SetColor(kOutlineColor);
  graph::Rectangle(x, y, x2, y2);
  graph::SetColor(highlight);
  if (style == psSunken) {
    graph::Line(x + 1, y2, x2, y2);
    graph::Line(x2, y, x2, y2);
  } else if (style == psRaised) {
    graph::Line(x, y, x2 - 1, y);
    graph::Line(x, y, x, y2);
  }
}

}  // namespace

void OpenGraphics(const void* driver, const void* font) {
  const int registered = graph::RegisterBGIdriver(driver);
  if (registered < 0) StopWithGraphicsError("Error registering driver: ", registered);

  int driverNumber = graph::VGA;
  int mode = graph::VGAHi;
  graph::InitGraph(driverNumber, mode, "");
  const int started = graph::GraphResult();
  // The display layer has already said on standard error why its device did not open.
  if (started != graph::grOk) StopWithGraphicsError("Error Initialize Graphics: ", started);

  const int fontNumber = graph::RegisterBGIfont(font);
  // Graphics mode is already on here, unlike in the two failures above, so it is closed before the
  // message is written as text.
  if (fontNumber < 0) {
    graph::CloseGraph();
    StopWithGraphicsError("Error registering font: ", fontNumber);
  }
  graph::SetBkColor(graph::Black);
}

void CloseGraphics() { graph::CloseGraph(); }

void SaveGraphState(GraphState& state) {
  state.Color = static_cast<uint8_t>(graph::GetColor());
  state.BkColor = static_cast<uint8_t>(graph::GetBkColor());
  graph::GetViewSettings(state.ViewPort);
  graph::GetTextSettings(state.Text);
  graph::GetFillSettings(state.Fill);
  graph::GetFillPattern(state.FillPattern);
  graph::GetLineSettings(state.Line);
}

void RestoreGraphState(const GraphState& state) {
  graph::SetColor(state.Color);
  graph::SetBkColor(state.BkColor);
  const graph::ViewPortType& v = state.ViewPort;
  graph::SetViewPort(v.X1, v.Y1, v.X2, v.Y2, v.Clip);
  graph::SetTextStyle(state.Text.Font, state.Text.Direction, state.Text.CharSize);
  graph::SetTextJustify(state.Text.Horiz, state.Text.Vert);
  // A user pattern cannot be selected by number; it is given again.
  if (state.Fill.Pattern == graph::UserFill) {
    graph::SetFillPattern(state.FillPattern, state.Fill.Color);
  } else {
    graph::SetFillStyle(state.Fill.Pattern, state.Fill.Color);
  }
  graph::SetLineStyle(state.Line.LineStyle, state.Line.Pattern, state.Line.Thickness);
}

void UseWholeScreen(bool clip) {
  graph::SetViewPort(0, 0, graph::GetMaxX(), graph::GetMaxY(), clip);
}

void Panel(int x, int y, int w, int h, uint8_t style, bool fill, uint8_t color) {
  GraphState saved;
  SaveGraphState(saved);
  // Keeps the fill off the outline: with x = 10 and w = 100 the outline runs from 10 to 110 and
  // the fill from 11 to 109. Without an outline the fill covers 10 to 110.
  const int inset = style == psNone ? 0 : 1;
  if (fill) {
    graph::SetFillStyle(graph::SolidFill, color);
    graph::Bar(x + inset, y + inset, x + w - inset, y + h - inset);
  }
  if (style != psNone) {
    graph::SetLineStyle(graph::SolidLn, 0xFFFF, graph::NormWidth);
    DrawBevel(x, y, w, h, style, HighlightFor(color));
  }
  RestoreGraphState(saved);
}

void OutTextNoTilde(int x, int y, std::string_view s) {
  graph::OutTextXY(x, y, RemoveChar(s, '~').str());
}

void FillArea(int x, int y, int w, int h, uint8_t color) {
  // The hide and show calls are counted, so they must stay paired; a cursor the caller had already
  // hidden remains hidden afterwards.
  HideMouse();
  GraphState saved;
  SaveGraphState(saved);
  graph::SetFillStyle(graph::SolidFill, color);
  graph::Bar(x, y, x + w, y + h);
  RestoreGraphState(saved);
  ShowMouse();
}

void Beep() {
  rt::Sound(2000);
  rt::Delay(50);
  rt::NoSound();
}

void CheckMemory(uint16_t size) {
  if (rt::MaxAvail() < size) rt::RunError(kOutOfListMemoryError);
}

bool InitMouse() {
  MouseReset();
  MouseShow();
  return Mouse().DriverPresent;
}

bool MousePresent() { return Mouse().DriverPresent; }

void ShowMouse() { MouseShow(); }

void HideMouse() { MouseHide(); }

void SetMousePos(int x, int y) { MouseSetPos(x, y); }

void SetBusyCursor(bool on) { MouseSetShape(on ? kBusyShape : kArrowShape); }

}  // namespace vx
