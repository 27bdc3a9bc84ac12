/*
 * Turns two environment variables into checked start-up values, falling back to built-in defaults.
 * The heap size text passes through one parser, which writes its result only on success, so a
 * caller can preset a default and keep it.
 */
#include "platform/rt/settings.h"

#include <charconv>
#include <cstdlib>

#include "platform/rt/heap.h"

namespace rt {
namespace {

constexpr int64_t kMinHeapSize = 1024;
constexpr int64_t kMaxHeapSize = 16 * 1024 * 1024;
constexpr const char* kDefaultProgramPath = "C:\\VELTIX\\VXDEMO.EXE";

}  // namespace

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

bool ParseHeapSize(std::string_view text, int64_t& bytes) {
  int64_t unit = 1;
  if (!text.empty() && (text.back() == 'K' || text.back() == 'k')) {
    unit = 1024;
    text.remove_suffix(1);
  }
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A lone "K" is empty by now and is refused, as is trailing text such as "4KB".
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
  // Dividing the limit avoids overflow in the multiplication below: with K it is 16777216 / 1024 =
  // 16384, so 16385K stops here.
  if (value <= 0 || value > kMaxHeapSize / unit) return false;
  value *= unit;
  if (value < kMinHeapSize) return false;
  bytes = value;
  return true;
}

bool HeapSettingFromEnvironment(int64_t& bytes, std::string& problem) {
  const std::string text = EnvironmentValue("VELTIX_HEAP");
  if (text.empty() || ParseHeapSize(text, bytes)) return true;
  problem = "VELTIX_HEAP=" + text + ": must be bytes or kilobytes with K, from 1K to 16384K";
  return false;
}

// A bad setting is refused before this is asked (HeapSettingFromEnvironment); here it leaves the
// default.
int64_t StartupHeapBudget() {
  int64_t bytes = kDefaultHeapBudget;
  std::string ignored;
  HeapSettingFromEnvironment(bytes, ignored);
  return bytes;
}

std::string StartupProgramPath() {
  std::string path = EnvironmentValue("VELTIX_PROGRAM");
  // A variable set to empty text counts as unset.
  return path.empty() ? std::string(kDefaultProgramPath) : path;
}

}  // namespace rt
