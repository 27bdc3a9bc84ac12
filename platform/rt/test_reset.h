#pragma once
// One reset for tests: every module that keeps state between calls registers the procedure that
// puts it back to its start-up values, and a test fixture calls ResetAllForTests between cases.
// A module registers from its own source file (through a namespace-scope TestReset object), so a
// program holds exactly the resets of the modules it links, and a new module's state cannot leak
// from one test into the next because its fixture forgot it.
//
// The resets run from the highest layer down: a module may still use the ones below it while it
// lets go (open tables close while their files are still open), never the ones above.

namespace rt {

// Where a reset runs: the higher, the earlier. Within one level the order is not defined, so the
// resets of one level must not depend on each other.
enum ResetLevel : int {
  kRunTimeLevel = 0,
  kDosLevel = 10,
  kGraphLevel = 20,
  kBiosLevel = 30,
  kMouseLevel = 40,
  kDisplayLevel = 50,
  kBaseLevel = 60,
  kDbLevel = 70,
  kWorkAreaLevel = 75,  // tables close before the file module forgets its locks
  kGfxLevel = 80,
  kViewsLevel = 90,
  kControlsLevel = 100,
  kServicesLevel = 110,
};

// Adds a reset; registering one procedure twice keeps the first.
void RegisterTestReset(ResetLevel level, void (*reset)());

// Every registered reset, highest level first.
void ResetAllForTests();

// Registers its reset when constructed: `const rt::TestReset kReset(rt::kDbLevel, &Reset);` at
// namespace scope in the module's source file.
struct TestReset {
  TestReset(ResetLevel level, void (*reset)()) { RegisterTestReset(level, reset); }
};

}  // namespace rt
