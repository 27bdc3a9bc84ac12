/*
 * Registers display backends, looks them up by name and starts them through the host, then checks
 * how browser key codes map to keys. A registered entry carries a factory; starting the host with
 * that entry's name in the settings calls the factory and makes its result the current backend.
 * The table, the running backend and the clock are shared by the whole process. The fixture
 * therefore stops the host and resets everything after each test, and the tests that expect
 * exactly the built-in names depend on that.
 */
#include "platform/display/backend_table.h"
#include "platform/rt/test_reset.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/display/backend.h"
#include "platform/display/host.h"
#include "platform/display/web/web_keys.h"
#include "platform/rt/clock.h"

namespace {

// A backend of the program's own, which shows nothing.
class CountingBackend : public display::Backend {
 public:
  std::string_view Name() const override { return "counting"; }
  // Opening cannot fail, so the error text is left untouched.
  bool Open(std::string&) override {
    open_ = true;
    return true;
  }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  void PumpInput() override {}
  void Idle() override {}
  void Delay(int64_t) override {}
  void StartTone(int) override {}
  void StopTone() override {}
  void Bell() override {}

 private:
  bool open_ = false;
};

std::unique_ptr<display::Backend> MakeCounting(const host::Settings&, std::string&) {
  return std::make_unique<CountingBackend>();
}

// Returns null without writing a reason, so the message checked later has to come from the host's
// own handling.
std::unique_ptr<display::Backend> MakeNothing(const host::Settings&, std::string&) {
  return nullptr;
}

class BackendTable : public ::testing::Test {
 protected:
  // The host stops first, so no backend is running while the shared state is reset. This also runs
  // after tests that never started one.
  void TearDown() override {
    host::Stop();
    rt::ResetAllForTests();
  }
};

TEST_F(BackendTable, BuiltInBackendsWithTheWindowFirst) {
  EXPECT_EQ(display::DefaultBackendName(), "sdl");
  EXPECT_EQ(host::Settings().backend, "sdl");
  EXPECT_EQ(display::BackendNames(), "sdl, headless");
  // The lookup returns null for an unknown name, so this assertion guards the dereference below.
  ASSERT_NE(display::FindBackend("headless"), nullptr);
  EXPECT_TRUE(display::FindBackend("headless")->virtualClock);
  EXPECT_FALSE(display::FindBackend("sdl")->virtualClock);
  EXPECT_EQ(display::FindBackend("web"), nullptr);
}

TEST_F(BackendTable, ARegisteredBackendStartsByNameOnItsClock) {
  std::string error;
  // The two flags ask for a virtual clock and declare that the backend reads no script; the checks
  // below depend on both.
  ASSERT_TRUE(display::RegisterBackend({"counting", "counts", MakeCounting, true, false}, error));
  EXPECT_EQ(display::BackendNames(), "sdl, headless, counting");
  host::Settings settings;
  settings.backend = "counting";
  ASSERT_TRUE(host::TryStart(settings, error)) << error;
  EXPECT_EQ(host::CurrentBackend()->Name(), "counting");
  EXPECT_TRUE(host::Clock::IsVirtual());
  // A script is for the backends that read one.
  setenv("VELTIX_BACKEND", "counting", 1);
  setenv("VELTIX_SCRIPT", "/tmp/keys.txt", 1);
  EXPECT_FALSE(host::SettingsFromEnvironment(settings, error));
  EXPECT_NE(error.find("VELTIX_SCRIPT is read only"), std::string::npos) << error;
  // The environment outlives the test, so both variables are removed again for the tests that
  // follow.
  unsetenv("VELTIX_SCRIPT");
  unsetenv("VELTIX_BACKEND");
}

TEST_F(BackendTable, RegistrationRefusesTakenNamesAndMissingParts) {
  std::string error;
  // Each entry has one fault: a taken name, an empty name or a null factory. A refusal leaves the
  // table as it was, which the last check confirms.
  EXPECT_FALSE(display::RegisterBackend({"headless", "again", MakeCounting, true, true}, error));
  EXPECT_EQ(error, "a backend named headless exists already");
  EXPECT_FALSE(display::RegisterBackend({"", "no name", MakeCounting}, error));
  EXPECT_FALSE(display::RegisterBackend({"nofactory", "no factory", nullptr}, error));
  EXPECT_EQ(display::BackendNames(), "sdl, headless");
}

TEST_F(BackendTable, AFactoryThatGivesNothingIsAFailureWithAReason) {
  std::string error;
  // Registration succeeds because the factory is not called until the start, where its null result
  // becomes a failure that begins with the backend's name.
  ASSERT_TRUE(display::RegisterBackend({"broken", "never starts", MakeNothing}, error));
  host::Settings settings;
  settings.backend = "broken";
  EXPECT_FALSE(host::TryStart(settings, error));
  EXPECT_EQ(error, "broken: the backend cannot start");
  EXPECT_EQ(host::CurrentBackend(), nullptr);
}

// The page's key codes name places on the keyboard, as the BIOS scan codes do.
TEST(WebKeys, DomCodesMapToPhysicalKeys) {
  using bios::Key;
  // The unknown codes probe the edges of each pattern: "F0" and "F13" lie just outside the range,
  // "Key" and "Digit" lack their last character, "KeyAA" has one too many, and "Fn" has no number.
  // All give Key::Unknown.
  const std::pair<const char*, Key> cases[] = {
      {"KeyA", Key::A},
      {"KeyZ", Key::Z},
      {"Digit1", Key::D1},
      {"Digit9", Key::D9},
      {"Digit0", Key::D0},
      {"F1", Key::F1},
      {"F10", Key::F10},
      {"F12", Key::F12},
      {"Numpad0", Key::Kp0},
      {"Numpad7", Key::Kp7},
      {"NumpadEnter", Key::KpEnter},
      {"ArrowUp", Key::Up},
      {"AltRight", Key::RightAlt},
      {"IntlBackslash", Key::NonUsBackslash},
      {"Quote", Key::Apostrophe},
      {"F13", Key::Unknown},
      {"F0", Key::Unknown},
      {"Key", Key::Unknown},
      {"KeyAA", Key::Unknown},
      {"Fn", Key::Unknown},
      {"", Key::Unknown},
      {"PrintScreen", Key::Unknown},
      {"Digit", Key::Unknown},
  };
  for (const auto& [code, key] : cases) EXPECT_EQ(display::KeyFromDomCode(code), key) << code;
}

}  // namespace
