/*
 * Keeps a process-wide list of reset procedures, filled by registration and run from the highest
 * level to the lowest.
 */
#include "platform/rt/test_reset.h"

#include <algorithm>
#include <vector>

namespace rt {

namespace {

struct Registered {
  ResetLevel level;
  void (*reset)();
};

// Built on first use: registrations run during static initialisation, in any order of files.
std::vector<Registered>& Resets() {
  static std::vector<Registered> resets;
  return resets;
}

}  // namespace

void RegisterTestReset(ResetLevel level, void (*reset)()) {
  std::vector<Registered>& resets = Resets();
  // The procedure alone decides: registering it again with another level changes nothing.
  const bool known = std::any_of(resets.begin(), resets.end(),
                                 [reset](const Registered& r) { return r.reset == reset; });
  if (!known) resets.push_back({level, reset});
}

void ResetAllForTests() {
  // Sorting a copy leaves the registry in registration order, and a reset that registers another
  // cannot disturb the loop.
  std::vector<Registered> order = Resets();
  std::stable_sort(order.begin(), order.end(),
                   [](const Registered& a, const Registered& b) { return a.level > b.level; });
  for (const Registered& r : order) r.reset();
}

}  // namespace rt
