#include "demo/info_box.h"

#include <array>
#include <string>

#include "demo/demo_globals.h"
#include "gfx/graphics.h"
#include "platform/rt/heap.h"
#include "veltix/version.h"
#include "views/event.h"
#include "views/status_bar.h"

namespace vx {

namespace {

constexpr uint8_t kWhite = graph::White;

// The strip the title and the centred lines are placed in: 240 wide from x = 155.
int CentredX(int textWidth) { return kInfoBoxX + (240 - textWidth) / 2 + 5; }

// A heap figure as the box shows it: the digits, without the blanks of a right-aligned column.
std::string MemoryText(int64_t bytes) { return std::to_string(bytes); }

void DrawPanels() {
  Panel(kInfoBoxX, kInfoBoxY, kInfoBoxWidth, kInfoBoxHeight,
        {.Style = psRaised, .Color = Colors[crDialogFill]});
  Panel(155, 105, 240, 15, {.Style = psSunken, .Color = Colors[crTitleBar]});
  Panel(155, 125, 240, 170, {.Style = psSunken, .Color = Colors[crDialogFill]});
}

void DrawTexts(const std::string& memAvail, const std::string& maxAvail) {
  graph::SetTextJustify(graph::LeftText, graph::TopText);
  graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
  graph::SetColor(kWhite);
  graph::OutTextXY(CentredX(graph::TextWidth("Information")), 110, "Information");
  graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 2);
  // The widths of these three lines are fixed numbers, not measured.
  graph::OutTextXY(CentredX(186), 140, "DEMO Veltix");
  graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
  graph::SetColor(Colors[crLabel]);
  graph::OutTextXY(CentredX(234), 167, "DEMO-Application with Veltix");
  graph::OutTextXY(CentredX(106), 179, "Version " VELTIX_VERSION_SHORT);
  graph::SetTextStyle(graph::SmallFont, graph::HorizDir, 4);
  graph::OutTextXY(245, 210, "Real Mode");
  graph::OutTextXY(185, 225, "Available Memory");
  graph::OutTextXY(185, 235, "Largest block");
  graph::OutTextXY(285, 225, ": " + memAvail + " Bytes");
  graph::OutTextXY(285, 235, ": " + maxAvail + " Bytes");
  graph::SetColor(kWhite);
  graph::OutTextXY(160, 258, std::string(kInfoNoticeLine1));
  graph::OutTextXY(160, 278, std::string(kInfoNoticeLine2));
}

void DrawLogo() {
  static constexpr std::array<graph::PointType, 11> kLogo{{{160, 270},
                                                           {320, 270},
                                                           {330, 268},
                                                           {340, 266},
                                                           {350, 261},
                                                           {360, 257},
                                                           {370, 254},
                                                           {380, 255},
                                                           {390, 259},
                                                           {390, 275},
                                                           {160, 275}}};
  graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
  const uint8_t colour = ColorChoice == 1 ? graph::LightGreen : kWhite;
  graph::SetColor(colour);
  graph::SetFillStyle(graph::SolidFill, colour);
  graph::FillPoly(static_cast<int>(kLogo.size()), kLogo.data());
}

// Key and mouse events only: the commands of the event source are let pass unserved. A button
// that closed the box is waited out, so its press does not reach the desktop as well.
void WaitForKeyOrButton() {
  Event e;
  do {
    GetRawEvent(e);
  } while (e.What != evKeyDown && e.What != evMouse);
  if (e.What == evMouse) WaitMouseRelease(e.Buttons, e);
}

}  // namespace

void ShowInfoBox() {
  HideMouse();
  const std::string memAvail = MemoryText(rt::MemAvail());
  const std::string maxAvail = MemoryText(rt::MaxAvail());
  GraphState saved;
  SaveGraphState(saved);
  UseWholeScreen(true);
  DrawPanels();
  DrawTexts(memAvail, maxAvail);
  DrawLogo();
  RestoreGraphState(saved);
  ShowMouse();
  WaitForKeyOrButton();
  HideMouse();
  FillArea(kInfoBoxX, kInfoBoxY, kInfoBoxWidth, kInfoBoxHeight, Colors[crAppFill]);
  ShowMouse();
  // The box let the keyboard-state and clock commands pass unserved.
  if (ActiveStatusBar != nullptr) ActiveStatusBar->Update(false);
}

}  // namespace vx
