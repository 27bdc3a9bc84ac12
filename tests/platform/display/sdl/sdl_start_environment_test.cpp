// What the window sets in the environment for its start: only what is unset, only for the start.
#include "platform/display/sdl/sdl_start_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace display {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Sets (or unsets) a variable for a test and puts the old value back.
class Setting {
 public:
  Setting(const char* name, std::optional<std::string> value) : name_(name), old_(Variable(name)) {
    Put(value);
  }
  ~Setting() { Put(old_); }

 private:
  void Put(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

constexpr const char* kBus = "DBUS_SESSION_BUS_ADDRESS";

TEST(StartEnvironmentTest, NoSessionBusIsStartedWhereNoneIsNamedOrAtHand) {
  const fs::path runtime = fs::temp_directory_path() / ("vx-start-env-" + std::to_string(getpid()));
  fs::create_directories(runtime);
  const Setting runtimeFolder("XDG_RUNTIME_DIR", runtime.string());
  const Setting noBus(kBus, std::nullopt);
  {
    const StartEnvironment start;
    EXPECT_EQ(Variable(kBus), "disabled:");
  }
  EXPECT_EQ(Variable(kBus), std::nullopt);  // put back
  {
    std::ofstream(runtime / "bus").put(' ');  // the usual place of a session bus
    const StartEnvironment start;
    EXPECT_EQ(Variable(kBus), std::nullopt);
  }
  {
    const Setting named(kBus, "unix:path=/run/elsewhere");
    const StartEnvironment start;
    EXPECT_EQ(Variable(kBus), "unix:path=/run/elsewhere");
  }
  fs::remove_all(runtime);
}

}  // namespace
}  // namespace display
