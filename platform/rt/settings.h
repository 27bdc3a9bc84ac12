#pragma once
// The run time's own VELTIX_* settings, read once at start-up.
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// "409600", "400K" or "400k"; false for anything else or a value outside 1 KB..16 MB.
bool ParseHeapSize(std::string_view text, int64_t& bytes);
// VELTIX_HEAP as every program of the host layer takes it: true with bytes left alone when it is
// unset, true with the size when it is valid, otherwise false with a one-line message naming it.
bool HeapSettingFromEnvironment(int64_t& bytes, std::string& problem);
// VELTIX_HEAP when set and valid, else kDefaultHeapBudget: for the heap's first use, after the
// program has refused a bad value (HeapSettingFromEnvironment) or chosen to run on the default.
int64_t StartupHeapBudget();
// VELTIX_PROGRAM when set, else the default program path.
std::string StartupProgramPath();

// The environment variable's value, empty when unset.
std::string EnvironmentValue(const char* name);

}  // namespace rt
