// The beep where no sound device opens: silent, and said in one line at most, once, however often
// the sound is tried; the audio library's own messages stay off the terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/sdl/sdl_tone.h"
#include "tests/platform/display/temp_path.h"

namespace {

// Runs the sound in a child whose standard error goes to a file, and returns its lines.
std::vector<std::string> LinesOnStandardErrorOf(void (*body)()) {
  const std::string file = test_files::TempPath("sound_stderr.txt").string();
  const pid_t child = fork();
  if (child == 0) {
    if (!std::freopen(file.c_str(), "w", stderr)) _exit(2);
    body();
    std::fflush(stderr);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::remove(file.c_str());
  return lines;
}

TEST(SdlSound, WithoutADeviceBeepsAreSilentAndSaidInOneLineOnce) {
  const std::vector<std::string> lines = LinesOnStandardErrorOf([] {
    // ALSA asked for a device that exists nowhere: the open fails as on a machine without a
    // sound card, whatever this machine has.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "veltix_no_such_device", 1);
    for (int i = 0; i < 3; ++i) {
      display::SdlTone tone;
      if (tone.Audible()) _exit(0);  // ALSA found the name after all: nothing to see
      tone.Start(2000);
      tone.Bell();
      tone.Stop();
    }
  });
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  ASSERT_LE(lines.size(), 1u) << all;
  if (!lines.empty()) {
    EXPECT_EQ(lines[0].rfind("veltix: no sound (", 0), 0u) << all;
    EXPECT_NE(lines[0].find("); beeps stay silent"), std::string::npos) << all;
  }
}

}  // namespace
