/*
 * Produces random input as short lists of script lines, one list per step. NextStep draws a number
 * below 100 to choose the kind of step, then the helpers draw its keys, positions, buttons or
 * text. These draws share one generator, so adding, removing or reordering one changes what a
 * given seed produces from there on.
 */
#include "tests/soak/soak_input.h"

#include <string_view>

#include "platform/bios/keys.h"

namespace soak {

namespace {

// The character keys, named by the character they print on the US layout.
constexpr std::string_view kCharacterKeys = "abcdefghijklmnopqrstuvwxyz0123456789-=[];',./\\` ";
// What typing uses besides them: capitals, shifted signs and the umlauts of the program's texts.
const char* const kTypedExtras[] = {"A", "Z", "!", "?", "#",   "%",     "ä",       "ö",
                                    "ü", "Ä", "ß", "é", "1.5", "12:30", "24.12.95"};

std::vector<std::string> EveryKeyName() {
  std::vector<std::string> names;
  for (int k = 1; k < static_cast<int>(bios::Key::Count); ++k) {
    const auto key = static_cast<bios::Key>(k);
    if (bios::IsModifierKey(key)) continue;
    const std::string_view name = bios::KeyName(key);
    if (!name.empty() && bios::KeyFromName(name)) names.emplace_back(name);
  }
  for (char c : kCharacterKeys) {
    // As a name, the space would leave the script line with nothing but blanks after "key".
    if (c != ' ') names.emplace_back(1, c);
  }
  return names;
}

}  // namespace

SoakInput::SoakInput(uint64_t seed) : random_(seed), keys_(EveryKeyName()) {}

// Gives 0 to n - 1; n must be positive, since the remainder by zero is undefined.
int SoakInput::Below(int n) { return static_cast<int>(random_() % static_cast<uint64_t>(n)); }
bool SoakInput::Chance(int percent) { return Below(100) < percent; }

// The modifiers are drawn independently, so they can combine, as in Shift+Ctrl+a, and about 69% of
// keys come bare (0.85 * 0.9 * 0.9).
std::string SoakInput::AnyKey() {
  std::string modifiers;
  if (Chance(15)) modifiers += "Shift+";
  if (Chance(10)) modifiers += "Ctrl+";
  if (Chance(10)) modifiers += "Alt+";
  return modifiers + keys_[static_cast<std::size_t>(Below(static_cast<int>(keys_.size())))];
}

std::string SoakInput::Position() {
  return std::to_string(Below(640)) + " " + std::to_string(Below(480));
}

std::string SoakInput::Button() {
  const int b = Below(10);
  return b < 7 ? "left" : b < 9 ? "right" : "middle";
}

std::string SoakInput::Text() {
  std::string text;
  const int length = 1 + Below(12);
  for (int i = 0; i < length; ++i) {
    if (Chance(20)) {
      text += kTypedExtras[Below(static_cast<int>(std::size(kTypedExtras)))];
    } else {
      // The minus one keeps out the space, which must therefore stay last in kCharacterKeys.
      text += kCharacterKeys[static_cast<std::size_t>(
          Below(static_cast<int>(kCharacterKeys.size()) - 1))];
    }
  }
  return text;
}

// The limits are cumulative, so a kind's share is the gap to the limit before: 25 to 36 gives Alt
// hotkeys 12%.
Step SoakInput::NextStep() {
  const int kind = Below(100);
  if (kind < 25) return {"key " + AnyKey()};
  if (kind < 37) {
    // The hotkeys of menu entries, items and dialog controls.
    const std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    return {std::string("key Alt+") +
            letters[static_cast<std::size_t>(Below(static_cast<int>(letters.size())))]};
  }
  if (kind < 42) return {"key F1"};
  if (kind < 52) {
    const char* const storm[] = {"Esc", "Enter", "Tab", "Shift+Tab"};
    Step step;
    const bool mixed = Chance(30);
    const char* one = storm[Below(4)];
    // 3 to 12 presses, drawn afresh each time when mixed, otherwise one key repeated.
    for (int i = 3 + Below(10); i > 0; --i)
      step.push_back(std::string("key ") + (mixed ? storm[Below(4)] : one));
    return step;
  }
  if (kind < 64) return {"click " + Position() + " " + Button()};
  if (kind < 69) return {"doubleclick " + Position()};
  if (kind < 76) {
    Step drag = {"move " + Position(), "press left"};
    for (int i = 1 + Below(4); i > 0; --i) drag.push_back("move " + Position());
    drag.push_back("release left");
    return drag;
  }
  if (kind < 90) return {"text " + Text()};
  if (kind < 92) {
    const char* const locks[] = {"caps", "num", "scroll"};
    return {std::string("lock ") + locks[Below(3)] + (Chance(50) ? " on" : " off")};
  }
  // Only 99 with a failed coin toss falls through, so about one step in 200 is a long wait.
  if (kind < 99 || Chance(50)) return {"wait " + std::to_string(100 + Below(4900))};
  return {"wait " + std::to_string(60000 + Below(240000))};  // long enough for the screen saver
}

// Draws nothing, so using it leaves the random sequence where it was.
Step SoakInput::EscStorm() { return Step(8, "key Esc"); }

}  // namespace soak
