#include "services/screen_saver.h"

#include <array>

#include "gfx/graphics.h"
#include "gfx/screen_store.h"
#include "platform/bios/keyboard.h"
#include "platform/graph/graph.h"
#include "platform/rt/crt.h"
#include "platform/rt/random.h"
#include "services/logo_motion.h"
#include "views/event.h"
#include "views/service_hooks.h"

namespace vx {

namespace {

// The sprinkled area is that of the 640 x 480 mode, whatever the driver reports.
constexpr uint16_t kSprinkleWidth = 640;
constexpr uint16_t kSprinkleHeight = 480;
// The random start puts the box at least 5 pixels from the left and top edges and keeps its ring
// on the screen.
constexpr int kStartMargin = 5;

constexpr uint8_t kLogoFace = graph::LightGray;
constexpr uint8_t kSwooshColor = graph::LightGreen;
constexpr uint8_t kLogoText = graph::White;
constexpr const char* kLogoName = "ORVANTEK";
constexpr const char* kLogoTagline = "Werkstatt-Software";

// Left undestroyed at the program's end: it is empty between runs, and no destructor should
// reach the run-time heap after that has gone.
ScreenStore& LogoStore() {
  static ScreenStore& store = *new ScreenStore;
  return store;
}

void DrawSwoosh(int x, int y) {
  static constexpr std::array<graph::PointType, 11> kCorners{{{5, 21},
                                                              {65, 21},
                                                              {75, 19},
                                                              {85, 18},
                                                              {95, 14},
                                                              {105, 10},
                                                              {115, 7},
                                                              {125, 8},
                                                              {135, 12},
                                                              {135, 24},
                                                              {5, 24}}};
  std::array<graph::PointType, kCorners.size()> points;
  for (std::size_t i = 0; i < kCorners.size(); ++i)
    points[i] = {x + kCorners[i].X, y + kCorners[i].Y};
  graph::SetColor(kSwooshColor);
  graph::SetFillStyle(graph::SolidFill, kSwooshColor);
  graph::FillPoly(static_cast<int>(points.size()), points.data());
}

// The box from its primitives: panel, swoosh, name, tagline.
void DrawLogoBox(int x, int y) {
  Panel(x, y, kLogoWidth, kLogoHeight, {.Style = psRaised, .Color = kLogoFace});
  DrawSwoosh(x, y);
  graph::SetColor(kLogoText);
  graph::SetTextJustify(graph::LeftText, graph::TopText);
  graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
  graph::OutTextXY(x + 6, y + 6, kLogoName);
  graph::SetTextStyle(graph::SmallFont, graph::HorizDir, 4);
  graph::OutTextXY(x + 17, y + 25, kLogoTagline);
}

// Frees the logo's image however the run ends.
class LogoStoreRelease {
 public:
  LogoStoreRelease() = default;
  ~LogoStoreRelease() { FreeRegion(LogoStore()); }
  LogoStoreRelease(const LogoStoreRelease&) = delete;
  LogoStoreRelease& operator=(const LogoStoreRelease&) = delete;
};

// The saver draws on the whole screen with solid lines, whatever the caller left set; both are
// part of the settings put back at the end.
void TakeWholeScreen() {
  UseWholeScreen(true);
  graph::SetLineStyle(graph::SolidLn, 0xFFFF, graph::NormWidth);
}

void SprinklePixels() {
  const auto colors = static_cast<uint16_t>(graph::GetMaxColor());
  for (int i = 0; i < kSaverPixelCount; ++i) {
    const int x = rt::Random(kSprinkleWidth);
    const int y = rt::Random(kSprinkleHeight);
    graph::PutPixel(x, y, rt::Random(colors) + 1);
  }
}

LogoMotion PlaceLogo() {
  const auto spanX = static_cast<uint16_t>(graph::GetMaxX() - kLogoWidth - kStartMargin);
  const auto spanY = static_cast<uint16_t>(graph::GetMaxY() - kLogoHeight - kStartMargin);
  const auto x = static_cast<int16_t>(rt::Random(spanX) + kStartMargin);
  const auto y = static_cast<int16_t>(rt::Random(spanY) + kStartMargin);
  DrawLogo(x, y);
  return LogoMotion(x, y, static_cast<uint8_t>(rt::Random(3) + 1));
}

// The one-pixel ring just outside the box. Drawn at every step, it blackens the row and the
// column the box left the step before, which leaves the trail.
void DrawRing(const LogoMotion& logo) {
  graph::SetColor(graph::Black);
  graph::Rectangle(logo.X - 1, logo.Y - 1, logo.X + kLogoWidth + 1, logo.Y + kLogoHeight + 1);
}

// A waiting key is read (and so consumed); otherwise a held button makes a mouse event.
bool WokenUp() {
  Event e;
  uint16_t code = 0;
  if (bios::GetKeyEvent(code)) return true;
  GetMouseEvent(e);
  return e.What == evMouse;
}

void MoveLogoUntilWoken(LogoMotion logo) {
  const auto maxX = static_cast<int16_t>(graph::GetMaxX());
  const auto maxY = static_cast<int16_t>(graph::GetMaxY());
  do {
    logo.TurnAtEdges(maxX, maxY);
    RestoreRegion(logo.X, logo.Y, LogoStore());
    rt::Delay(kSaverStepMs);
    DrawRing(logo);
    logo.Advance();
  } while (!WokenUp());
}

}  // namespace

// The whole-screen copy has just needed more heap than this image in one piece (or a strip
// buffer larger than it, when it went to the swap file), so the image always fits.
void DrawLogo(int16_t x, int16_t y) {
  DrawLogoBox(x, y);
  SaveRegionInMemory(x, y, kLogoWidth, kLogoHeight, LogoStore());
}

namespace {

bool& RunningFlag() {
  static bool running = false;
  return running;
}

}  // namespace

bool ScreenSaverRunning() { return RunningFlag(); }

void ScreenSaver() {
  RunningFlag() = true;
  GraphState saved;
  SaveGraphState(saved);
  HideMouse();
  ScreenStore screenCopy;
  SaveRegion(0, 0, graph::GetMaxX(), graph::GetMaxY(), screenCopy);
  if (screenCopy.Mode != smEmpty) {
    LogoStoreRelease releaseLogo;
    TakeWholeScreen();
    rt::Randomize();
    SprinklePixels();
    MoveLogoUntilWoken(PlaceLogo());
    RestoreRegion(0, 0, screenCopy);
  }
  RestoreGraphState(saved);
  ShowMouse();
  RunningFlag() = false;
}

void InstallScreenSaver() { SetScreenSaverProc(&ScreenSaver); }

}  // namespace vx
