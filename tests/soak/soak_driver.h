#pragma once
// The demo program in this process on the headless backend, fed one step of input at a time
// whenever it waits for input, with the program's invariants checked at each of those moments:
// it is alive and polls; no pop-up is left on the pop-up stack; the mouse cursor's show counter
// is at its resting value; and whenever nothing covers the desktop (no dialog or message box
// exists, the menu is closed and not focused), the heap is back at its baseline, no swap file is
// left and the screen equals the desktop as it was first drawn in the colour set in force and with
// or without the status bar (the inside of the status bar, which shows the last hint, the clock and
// the key indicators, masked; the menu bar compared with the desktop first seen on the same current
// entry, since the menu keeps its entry when it closes). The exit question and the abort question
// are shown and then answered no, so the program keeps going; a plain Enter that ends its loop
// starts it again.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/soak/soak_input.h"

namespace soak {

struct SoakFigures {
  int64_t steps = 0;
  int64_t virtualMs = 0;
  int64_t awayFromDesktop = 0;  // times something opened over the bare desktop
  int64_t boxesAsked = 0;       // message boxes, the exit question among them
  int64_t restarts = 0;         // the command loop ended by a plain Enter and started again
  int64_t atRest = 0;           // checks made on the bare desktop
  int64_t saverRuns = 0;        // the screen saver started (its own screen and hidden cursor are
                                // not checked while it runs)
};

// Where the next step comes from; an empty step ends the run.
using StepSource = std::function<Step(bool longAwayFromDesktop)>;
// Called with each step before it is fed, to keep what reproduces a finding.
using StepRecorder = std::function<void(int64_t number, const Step& step)>;

struct SoakResult {
  bool ok = true;
  std::string finding;  // what was wrong, when not ok
  int64_t findingStep = 0;
  int64_t lastRestStep = 0;  // the last step after which the desktop was bare and correct
  SoakFigures figures;
};

// Runs the demo with its drive C: in work until source gives an empty step, virtualLimitMs of
// program time have passed or an invariant fails. Once per process: the program's state is not
// built to start twice.
SoakResult RunSoak(const std::filesystem::path& work, int64_t virtualLimitMs,
                   const StepSource& source, const StepRecorder& recorder);

}  // namespace soak
