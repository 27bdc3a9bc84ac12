#pragma once
// Random but reproducible input for the whole demo, a step at a time: each step is a few lines
// of the headless script format (so a finding replays through VELTIX_SCRIPT as well). Keys come
// from the whole key map with random modifiers, with Alt hotkeys and F1 favoured, Esc, Enter and
// Tab come in storms, the mouse presses, drags and double-clicks anywhere, and text is typed.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace soak {

using Step = std::vector<std::string>;

class SoakInput {
 public:
  explicit SoakInput(uint64_t seed);

  Step NextStep();
  // Esc pressed until whatever is open has closed, and the exit question it may ask declined.
  static Step EscStorm();

 private:
  int Below(int n);
  bool Chance(int percent);
  std::string AnyKey();
  std::string Position();
  std::string Button();
  std::string Text();

  std::mt19937_64 random_;
  std::vector<std::string> keys_;  // every key of the map by its script name
};

}  // namespace soak
