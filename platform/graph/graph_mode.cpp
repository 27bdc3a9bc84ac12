// Registering the linked driver and font, entering and leaving graphics mode, error reporting.
#include <string>

#include "platform/graph/framebuffer.h"
#include "platform/graph/graph.h"
#include "platform/graph/graph_state.h"
#include "platform/rt/test_reset.h"

namespace graph {
namespace {

// The linked driver and font are identified by address only; their contents never matter.
struct LinkedItem {
  const char* name;
};
constexpr LinkedItem kEgaVgaDriver{"EGAVGA"};
constexpr LinkedItem kSmallFont{"LITT"};

// What a successful RegisterBGIdriver returns. It differs from VGA (9), the number StartProblem
// expects in InitGraph.
constexpr int kEgaVgaDriverNumber = 0;

void ResetPalette() {
  auto& registers = PaletteRegisters();
  // Identity mapping, pixel value 5 showing colour 5; this also undoes a background set through
  // entry 0.
  for (size_t i = 0; i < registers.size(); ++i) registers[i] = static_cast<uint8_t>(i);
}

// Checks everything InitGraph needs before the device is asked; grOk when all is in place.
int StartProblem(int driver, int mode) {
  // The order decides which error is reported: CGA gives grInvalidDriver even with nothing
  // registered, and VGA in a wrong mode gives grFileNotFound until the driver is registered.
  if (driver != VGA) return grInvalidDriver;
  if (!State().driverRegistered) return grFileNotFound;
  if (mode != VGAHi) return grInvalidMode;
  return grOk;
}

}  // namespace

const void* LinkedEgaVgaDriver() { return &kEgaVgaDriver; }
const void* LinkedSmallFont() { return &kSmallFont; }

int RegisterBGIdriver(const void* driver) {
  // A rejected pointer leaves an earlier successful registration in force.
  if (driver != LinkedEgaVgaDriver()) {
    Fail(grInvalidDriver);
    return grInvalidDriver;
  }
  State().driverRegistered = true;
  return kEgaVgaDriverNumber;
}

int RegisterBGIfont(const void* font) {
  if (font != LinkedSmallFont()) {
    Fail(grInvalidFont);
    return grInvalidFont;
  }
  State().smallFontRegistered = true;
  return SmallFont;
}

void InitGraph(int& driver, int& mode, const std::string& /*path*/) {
  GraphState& state = State();
  // Cleared first so that the reason of an earlier failure cannot outlive this call.
  state.deviceFailure.clear();
  // Detect overwrites the caller's mode too, whatever it held, and does so before the checks.
  if (driver == Detect) {
    driver = VGA;
    mode = VGAHi;
  }
  int problem = StartProblem(driver, mode);
  // When graphics mode is already on, the device is not opened again; the call then only resets
  // the settings and clears the screen.
  if (problem == grOk && !state.open) {
    Device* device = CurrentDevice();
    if (device == nullptr) {
      state.deviceFailure = "no display device is installed";
      problem = grNotDetected;
    } else if (!device->Open(state.deviceFailure)) {
      // Open may refuse without giving a reason, and DeviceFailureReason should still have
      // something to say.
      if (state.deviceFailure.empty()) state.deviceFailure = "the display device did not open";
      problem = grNotDetected;
    } else {
      // Remembered so that CloseGraph closes the device opened here, even if SetDevice has
      // installed another since.
      state.openDevice = device;
    }
  }
  // A failed call does not touch state.open, so a session that was already running goes on.
  if (problem != grOk) {
    Fail(problem);
    driver = problem;
    return;
  }
  // Must come before GraphDefaults, which returns early through RequireGraphics while graphics
  // mode is off.
  state.open = true;
  state.result = grOk;
  GraphDefaults();
  ClearDevice();
}

void CloseGraph() {
  GraphState& state = State();
  if (!state.open) return;
  if (state.openDevice != nullptr) state.openDevice->Close();
  state.openDevice = nullptr;
  state.open = false;
}

void GraphDefaults() {
  if (!RequireGraphics()) return;
  GraphState& state = State();
  // A freshly constructed state supplies the defaults. They are copied field by field because
  // assigning the whole object would also wipe the open flag, the open device, the registrations
  // and the pending error code.
  const GraphState defaults;
  state.color = defaults.color;
  state.bkColor = defaults.bkColor;
  state.viewPort = defaults.viewPort;
  state.cpX = 0;
  state.cpY = 0;
  state.line = defaults.line;
  state.writeMode = defaults.writeMode;
  state.fill = defaults.fill;
  state.userPattern = defaults.userPattern;
  state.text = defaults.text;
  state.userScale = defaults.userScale;
  ResetPalette();
  // Resetting the palette changes no pixel, so the generation is bumped by hand; otherwise a
  // backend would not present the new colours.
  Screen().MarkChanged();
}

int GraphResult() {
  // Saved before the clear, so a second call in a row returns grOk.
  const int result = State().result;
  State().result = grOk;
  return result;
}

std::string GraphErrorMsg(int errorCode) {
  struct Message {
    int code;
    const char* text;
  };
  static constexpr Message kMessages[] = {
      {grOk, "No error"},
      {grNoInitGraph, "(BGI) Graphics not installed (use InitGraph)"},
      {grNotDetected, "Graphics hardware not detected"},
      {grFileNotFound, "Device driver file not found"},
      {grInvalidDriver, "Invalid device driver file"},
      {grNoLoadMem, "Not enough memory to load driver"},
      {grNoScanMem, "Out of memory in scan fill"},
      {grNoFloodMem, "Out of memory in flood fill"},
      {grFontNotFound, "Font file not found"},
      {grNoFontMem, "Not enough memory to load font"},
      {grInvalidMode, "Invalid graphics mode for selected driver"},
      {grError, "Graphics error"},
      {grIOerror, "Graphics I/O error"},
      {grInvalidFont, "Invalid font file"},
      {grInvalidFontNum, "Invalid font number"},
      {grInvalidDeviceNum, "Invalid device number"},
      {grInvalidVersion, "Invalid version number"},
  };
  for (const Message& message : kMessages) {
    if (message.code == errorCode) return message.text;
  }
  // Codes without a table entry end up here: -16 gives "Graphics error #-16".
  return "Graphics error #" + std::to_string(errorCode);
}

const std::string& DeviceFailureReason() { return State().deviceFailure; }

void ResetForTests() {
  // Has to run before the state is replaced, which would lose openDevice and leave the device
  // open.
  CloseGraph();
  State() = GraphState{};
  ResetPalette();
  Screen().Fill(0);
}

// The highest coordinate, not the width: 639.
int GetMaxX() { return kScreenWidth - 1; }
int GetMaxY() { return kScreenHeight - 1; }
int GetMaxColor() { return MaxColors; }

const rt::TestReset kTestReset(rt::kGraphLevel, &ResetForTests);

}  // namespace graph
