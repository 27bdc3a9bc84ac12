/*
 * Checks how VELTIX_* environment variables turn into host settings, and which message a bad value
 * gives. Each parsing test builds an Environment first, which clears known variables and applies
 * the values of the case, then calls SettingsFromEnvironment and inspects either the settings or
 * the error. The process environment is shared by the whole test program, so Environment puts the
 * old values back when it goes out of scope. Starting a host from ready-made settings and parsing
 * the clock text are tested directly, without variables.
 */
#include "platform/display/host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// Sets the variables of one case over a clean slate (no VELTIX_* setting, drive C: in a folder of
// the test's own) and puts every variable back afterwards.
class Environment {
 public:
  // The order matters: known variables are cleared first, the data folder is set next, and the
  // values of the case come last, so a case can override XDG_DATA_HOME or blank it.
  explicit Environment(const Values& values) {
    for (const char* name :
         {"VELTIX_BACKEND", "VELTIX_SCALE", "VELTIX_MOUSE", "VELTIX_SCRIPT", "VELTIX_KEYBOARD",
          "VELTIX_CLOCK", "VELTIX_HEAP", "VELTIX_PROGRAM", "VELTIX_DRIVE_C", "VELTIX_LABEL_C"}) {
      Set(name, nullptr);
    }
    Set("XDG_DATA_HOME", std::filesystem::temp_directory_path().c_str());
    for (const auto& [name, value] : values) Set(name, value.c_str());
  }
  ~Environment() {
    // Undoes the changes from last to first. A variable set twice has two entries, for example the
    // user's value and then "not set", and only the reverse order ends with the user's value.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }
  // A copy would restore the same variables a second time, possibly after another test has changed
  // them.
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  void Set(const std::string& name, const char* value) {
    const char* old = std::getenv(name.c_str());
    // Copies the old value before the variable changes, because the pointer from getenv may not
    // stay valid after setenv. A null value means the variable is to be removed.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name.c_str(), value, 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  // One entry per change, oldest first. An empty optional records that the variable was not set,
  // which differs from being set to an empty string.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// "AAAAAAA\AAAAAAA...": count folder names of seven letters, 8 * count - 1 characters.
std::string SevenLetterFolders(int count) {
  std::string folders;
  // The separator goes before each name but the first, so 8 folders give 8 * 7 + 7 = 63
  // characters.
  for (int i = 0; i < count; ++i) folders += (i > 0 ? "\\" : "") + std::string(7, 'A');
  return folders;
}

TEST(HostSettings, DefaultsWithoutAnyVariable) {
  Environment env({});
  host::Settings settings;
  std::string error;
  ASSERT_TRUE(host::SettingsFromEnvironment(settings, error)) << error;
  EXPECT_EQ(settings.backend, "sdl");
  EXPECT_EQ(settings.scale, 0) << "the window's scale fits the screen";
  EXPECT_TRUE(settings.mouse);
  EXPECT_EQ(settings.layout, bios::Layout::Us);
  EXPECT_FALSE(settings.clockStart.has_value());
}

TEST(HostSettings, ValidValuesAreTaken) {
  const std::string driveD = std::filesystem::temp_directory_path().string();
  // The label in the last entry is 10 characters but 13 bytes of UTF-8, so it passes only if the
  // limit of 11 counts characters and not bytes.
  Environment env({{"VELTIX_BACKEND", "headless"},
                   {"VELTIX_SCALE", "3"},
                   {"VELTIX_MOUSE", "0"},
                   {"VELTIX_KEYBOARD", "de"},
                   {"VELTIX_CLOCK", "1995-03-14 09:30:15"},
                   {"VELTIX_HEAP", "200K"},
                   {"VELTIX_PROGRAM", "D:\\APP\\RUN.EXE"},
                   {"VELTIX_DRIVE_D", driveD},
                   {"VELTIX_LABEL_D", "\xC3\x84RGER GR\xC3\xBC\xC3\x9F"}});
  host::Settings settings;
  std::string error;
  ASSERT_TRUE(host::SettingsFromEnvironment(settings, error)) << error;
  EXPECT_EQ(settings.scale, 3);
  EXPECT_FALSE(settings.mouse);
  EXPECT_EQ(settings.layout, bios::Layout::German);
  // Stops the test if no start time was parsed, since the next lines dereference the optional.
  ASSERT_TRUE(settings.clockStart.has_value());
  EXPECT_EQ(settings.clockStart->second, 15);
  EXPECT_EQ(settings.clockStart->dayOfWeek, 2);  // a Tuesday
  EXPECT_EQ(settings.heapBytes, 200 * 1024);
  EXPECT_EQ(settings.programPath, "D:\\APP\\RUN.EXE");
  // At the limits: eleven characters of label, 63 of folder, a drive letter in either case.
  for (const std::string& program : std::vector<std::string>{
           "C:\\X.EXE", "c:\\veltix\\vxdemo.exe", "C:\\" + SevenLetterFolders(8) + "\\X.EXE"}) {
    // Lives for one round inside the outer environment; its destructor restores the outer values
    // before the next program path is tried.
    Environment limits({{"VELTIX_PROGRAM", program}, {"VELTIX_LABEL_C", "ABCDEFGHIJK"}});
    EXPECT_TRUE(host::SettingsFromEnvironment(settings, error)) << program << ": " << error;
  }
}

TEST(HostSettings, InvalidValuesAreRefusedNamingTheVariable) {
  // Seven folders take 55 characters, and a separator with an eight-letter name adds 9. That makes
  // 64, one more than the longest folder part accepted above.
  const std::string longFolders =
      "C:\\" + SevenLetterFolders(7) + "\\AAAAAAAA\\X.EXE";  // 64 characters
  struct Case {
    Values values;
    std::string messageStart;
  };
  // Some rows depend on details: 1995 is no leap year, so February 29 is refused. A blank
  // XDG_DATA_HOME makes drive C: fall back to HOME, and /proc/self is a home that exists but in
  // which no folder can be created. Messages that end early here leave the rest of the wording
  // open.
  const Case cases[] = {
      {{{"VELTIX_SCALE", "0"}}, "VELTIX_SCALE=0:"},
      {{{"VELTIX_SCALE", "2x"}}, "VELTIX_SCALE=2x:"},
      {{{"VELTIX_MOUSE", "no"}}, "VELTIX_MOUSE=no:"},
      {{{"VELTIX_KEYBOARD", "fr"}}, "VELTIX_KEYBOARD=fr:"},
      {{{"VELTIX_CLOCK", "1995-02-29 10:00"}}, "VELTIX_CLOCK=1995-02-29 10:00:"},
      {{{"VELTIX_CLOCK", "1995-03-14 25:00"}}, "VELTIX_CLOCK="},
      {{{"VELTIX_HEAP", "lots"}}, "VELTIX_HEAP=lots:"},
      {{{"VELTIX_SCRIPT", "a.txt"}}, "VELTIX_SCRIPT is read only by the headless backend"},
      // Named before the settings that follow from it.
      {{{"VELTIX_BACKEND", "foo"}, {"VELTIX_SCRIPT", "a.txt"}, {"VELTIX_HEAP", "lots"}},
       "VELTIX_BACKEND=foo: unknown backend (sdl, headless)"},
      {{{"VELTIX_PROGRAM", "Z:\\X.EXE"}},
       "VELTIX_PROGRAM=Z:\\X.EXE: drive Z: is not mapped (VELTIX_DRIVE_Z is not set)"},
      {{{"VELTIX_PROGRAM", "VXDEMO.EXE"}}, "VELTIX_PROGRAM=VXDEMO.EXE: must be a full DOS path"},
      {{{"VELTIX_PROGRAM", "C:VXDEMO.EXE"}},
       "VELTIX_PROGRAM=C:VXDEMO.EXE: must be a full DOS path"},
      {{{"VELTIX_PROGRAM", "C:\\MY PROGS\\X.EXE"}},
       "VELTIX_PROGRAM=C:\\MY PROGS\\X.EXE: 'MY PROGS' is no DOS file name"},
      {{{"VELTIX_PROGRAM", "C:\\VELTIX\\"}}, "VELTIX_PROGRAM=C:\\VELTIX\\: holds an empty name"},
      {{{"VELTIX_PROGRAM", "C:\\VELTIX\\CON"}},
       "VELTIX_PROGRAM=C:\\VELTIX\\CON: 'CON' is no DOS file name"},
      {{{"VELTIX_PROGRAM", longFolders}},
       "VELTIX_PROGRAM=" + longFolders + ": the folder part is longer"},
      {{{"VELTIX_DRIVE_1", "/tmp"}},
       "VELTIX_DRIVE_1=/tmp: names no drive (VELTIX_DRIVE_A to VELTIX_DRIVE_Z)"},
      {{{"VELTIX_DRIVE_c", "/tmp"}}, "VELTIX_DRIVE_c=/tmp: names no drive"},
      {{{"VELTIX_LABEL_CD", "DATA"}},
       "VELTIX_LABEL_CD=DATA: names no drive (VELTIX_LABEL_A to VELTIX_LABEL_Z)"},
      {{{"VELTIX_LABEL_C", "ABCDEFGHIJKLMNO"}},
       "VELTIX_LABEL_C=ABCDEFGHIJKLMNO: a volume label has at most 11 characters, not 15"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", ""}},
       "HOME is not set, and drive C: is the folder .local/share/veltix/C in it"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/no/such/home"}},
       "HOME=/no/such/home: does not exist (drive C: lies in it)"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/proc/self"}},
       "HOME=/proc/self: cannot create /proc/self/.local/share/veltix/C for drive C:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.messageStart);
    Environment env(c.values);
    host::Settings settings;
    std::string error;
    EXPECT_FALSE(host::SettingsFromEnvironment(settings, error));
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(error.rfind(c.messageStart, 0), 0u) << error;
  }
}

TEST(HostSettings, UnknownBackendAndUnreadableScriptFailToStart) {
  host::Settings settings;
  settings.backend = "vga";
  std::string error;
  // The settings are filled in by hand, so the backend name and the script file have to be checked
  // again at start, with messages that still name the variable.
  EXPECT_FALSE(host::TryStart(settings, error));
  EXPECT_EQ(error, "VELTIX_BACKEND=vga: unknown backend (sdl, headless)");
  settings.backend = "headless";
  settings.scriptPath = "/no/such/script.txt";
  EXPECT_FALSE(host::TryStart(settings, error));
  EXPECT_EQ(error, "VELTIX_SCRIPT=/no/such/script.txt: does not exist");
  // A failed start must leave no backend behind, or later code would take the host for running.
  EXPECT_EQ(host::CurrentBackend(), nullptr);
}

TEST(HostSettings, ClockStartFormats) {
  struct Case {
    const char* text;
    bool ok;
  };
  // The seconds may be left out but the time may not, and text after a complete time is refused.
  // 2000 is a leap year because it divides by 400, April has 30 days, and 1980-01-01 is accepted
  // while the day before is not.
  for (Case c :
       {Case{"2000-02-29 00:00", true}, Case{"1980-01-01 00:00:00", true},
        Case{"2099-12-31 23:59:59", true}, Case{"1979-12-31 23:59", false},
        Case{"2000-13-01 00:00", false}, Case{"2000-04-31 00:00", false}, Case{"2000-01-01", false},
        Case{"2000-01-01 10:00:60", false}, Case{"2000-01-01 10:00:00x", false}}) {
    host::LocalDateTime t;
    EXPECT_EQ(host::ParseClockStart(c.text, t), c.ok) << c.text;
  }
}

}  // namespace
