/*
 * Checks how the VELTIX_* environment variables become host::Settings and how bad values are
 * refused with a message that says which variable is at fault. An Environment object gives each
 * case a known set of variables, whatever the shell had set. SettingsFromEnvironment then fills
 * the settings or an error text. An unknown backend and a missing script file are tested one step
 * later, by passing settings straight to TryStart.
 */
#include "platform/display/host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets the VELTIX_* variables of one case and clears them afterwards.
class Environment {
 public:
  // Clears first, so a case sees only the variables it lists and gets the defaults for the others.
  // An empty list therefore tests the pure defaults.
  Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
    Clear();
    for (auto [name, value] : values) setenv(name, value, 1);
  }
  ~Environment() { Clear(); }

 private:
  static void Clear() {
    // A variable that a case sets must be in this list, or its value stays in the process for the
    // tests that follow.
    for (const char* name : {"VELTIX_BACKEND", "VELTIX_SCALE", "VELTIX_MOUSE", "VELTIX_SCRIPT", "VELTIX_KEYBOARD",
                             "VELTIX_CLOCK", "VELTIX_HEAP", "VELTIX_PROGRAM"}) {
      unsetenv(name);
    }
  }
};

TEST(HostSettings, DefaultsWithoutAnyVariable) {
  Environment env({});
  host::Settings settings;
  std::string error;
  ASSERT_TRUE(host::SettingsFromEnvironment(settings, error)) << error;
  EXPECT_EQ(settings.backend, "sdl");
  // 0 stands for "not chosen"; it is no valid input, as VELTIX_SCALE=0 is refused below.
  EXPECT_EQ(settings.scale, 0) << "the window's scale fits the screen";
  EXPECT_TRUE(settings.mouse);
  EXPECT_EQ(settings.layout, bios::Layout::Us);
  EXPECT_FALSE(settings.clockStart.has_value());
}

TEST(HostSettings, ValidValuesAreTaken) {
  Environment env({{"VELTIX_BACKEND", "headless"}, {"VELTIX_SCALE", "3"}, {"VELTIX_MOUSE", "0"},
                   {"VELTIX_KEYBOARD", "de"}, {"VELTIX_CLOCK", "1995-03-14 09:30:15"},
                   {"VELTIX_HEAP", "200K"}, {"VELTIX_PROGRAM", "D:\\APP\\RUN.EXE"}});
  host::Settings settings;
  std::string error;
  ASSERT_TRUE(host::SettingsFromEnvironment(settings, error)) << error;
  EXPECT_EQ(settings.scale, 3);
  EXPECT_FALSE(settings.mouse);
  EXPECT_EQ(settings.layout, bios::Layout::German);
  ASSERT_TRUE(settings.clockStart.has_value());
  EXPECT_EQ(settings.clockStart->second, 15);
  // Days count from Sunday as 0. The weekday is not in the text, so it has to be worked out from
  // the date.
  EXPECT_EQ(settings.clockStart->dayOfWeek, 2);  // a Tuesday
  // The K suffix multiplies by 1024: 200K is 204800 bytes.
  EXPECT_EQ(settings.heapBytes, 200 * 1024);
  EXPECT_EQ(settings.programPath, "D:\\APP\\RUN.EXE");
}

TEST(HostSettings, InvalidValuesAreRefusedNamingTheVariable) {
  struct Case {
    const char* name;
    const char* value;
    const char* messageStart;
  };
  // 1995 is no leap year, so 29 February is refused, and "2x" shows that trailing characters count
  // as an error. The script case sets no backend, so the default "sdl" applies, which does not
  // take a script.
  for (Case c : {Case{"VELTIX_SCALE", "0", "VELTIX_SCALE=0:"}, Case{"VELTIX_SCALE", "2x", "VELTIX_SCALE=2x:"},
                 Case{"VELTIX_MOUSE", "no", "VELTIX_MOUSE=no:"}, Case{"VELTIX_KEYBOARD", "fr", "VELTIX_KEYBOARD=fr:"},
                 Case{"VELTIX_CLOCK", "1995-02-29 10:00", "VELTIX_CLOCK=1995-02-29 10:00:"},
                 Case{"VELTIX_CLOCK", "1995-03-14 25:00", "VELTIX_CLOCK="},
                 Case{"VELTIX_HEAP", "lots", "VELTIX_HEAP=lots:"},
                 Case{"VELTIX_SCRIPT", "a.txt", "VELTIX_SCRIPT is read only by the headless backend"}}) {
    SCOPED_TRACE(c.name);
    Environment env({{c.name, c.value}});
    host::Settings settings;
    std::string error;
    EXPECT_FALSE(host::SettingsFromEnvironment(settings, error));
    // Searching backwards from position 0 can match only at the start, so this means "begins
    // with". The wording after the prefix is left open.
    EXPECT_EQ(error.rfind(c.messageStart, 0), 0u) << error;
  }
}

TEST(HostSettings, UnknownBackendAndUnreadableScriptFailToStart) {
  host::Settings settings;
  settings.backend = "vga";
  std::string error;
  EXPECT_FALSE(host::TryStart(settings, error));
  EXPECT_EQ(error, "VELTIX_BACKEND=vga: unknown backend (sdl, headless)");
  settings.backend = "headless";
  settings.scriptPath = "/no/such/script.txt";
  EXPECT_FALSE(host::TryStart(settings, error));
  EXPECT_EQ(error, "VELTIX_SCRIPT=/no/such/script.txt: cannot be read");
  // A failed start must not leave a half-started backend behind as the current one.
  EXPECT_EQ(host::CurrentBackend(), nullptr);
}

TEST(HostSettings, ClockStartFormats) {
  struct Case {
    const char* text;
    bool ok;
  };
  // The accepted years run from 1980 to 2099, with both ends tested. 2000 is a leap year, since it
  // divides by 400, so its 29 February is valid. Seconds may be left out but the time may not, and
  // second 60 or a trailing character is refused.
  for (Case c : {Case{"2000-02-29 00:00", true}, Case{"1980-01-01 00:00:00", true}, Case{"2099-12-31 23:59:59", true},
                 Case{"1979-12-31 23:59", false}, Case{"2000-13-01 00:00", false}, Case{"2000-04-31 00:00", false},
                 Case{"2000-01-01", false}, Case{"2000-01-01 10:00:60", false}, Case{"2000-01-01 10:00:00x", false}}) {
    host::LocalDateTime t;
    EXPECT_EQ(host::ParseClockStart(c.text, t), c.ok) << c.text;
  }
}

}  // namespace
