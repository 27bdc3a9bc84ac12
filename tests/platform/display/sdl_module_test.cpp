// The window backend is a module the host opens only when a window is wanted: a headless program
// never has SDL in its address space, and a module that is missing, broken or of another Veltix
// stops the program with one clear line and the bad-settings status instead of a crash.
#include "platform/display/sdl_module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/display/host.h"
#include "tests/platform/display/temp_path.h"
#include "tests/ui/child_process.h"
#include "tests/ui/screen_harness.h"

namespace {

std::string MappedFiles() {
  std::ifstream maps("/proc/self/maps");
  std::ostringstream text;
  text << maps.rdbuf();
  return text.str();
}

// Points VELTIX_SDL_MODULE at a file for one test.
class ModuleOverride {
 public:
  explicit ModuleOverride(const std::string& path) { setenv("VELTIX_SDL_MODULE", path.c_str(), 1); }
  ~ModuleOverride() { unsetenv("VELTIX_SDL_MODULE"); }
};

std::string StartError(bool backendChosen) {
  host::Settings settings;
  settings.backend = "sdl";
  settings.backendChosen = backendChosen;
  std::string error;
  EXPECT_FALSE(host::TryStart(settings, error));
  EXPECT_EQ(host::CurrentBackend(), nullptr);
  return error;
}

TEST(SdlModule, AHeadlessProgramWithGraphicsOnHasNoSdlMapped) {
  ui_test::ScreenHarness screen;  // the headless backend, graphics started
  const std::string maps = MappedFiles();
  EXPECT_EQ(maps.find("libSDL2"), std::string::npos);
  EXPECT_EQ(maps.find(display::kSdlModuleFile), std::string::npos);
}

TEST(SdlModule, AMissingBrokenOrStaleModuleIsRefusedNamingTheFile) {
  const std::string notALibrary = test_files::TempPath("libveltix-sdl.so");
  std::ofstream(notALibrary) << "not a shared object\n";
  struct Case {
    std::string path;
    std::string reason;  // what follows "VELTIX_SDL_MODULE=<path>: "
  };
  for (const Case& c : {Case{"/no/such/libveltix-sdl.so", "no such file"},
                        Case{notALibrary, "cannot be loaded: " + notALibrary + ": "},
                        Case{VX_STALE_MODULE_PATH,
                             "a window module of another Veltix (0.9.0 r1, this program needs "}}) {
    SCOPED_TRACE(c.path);
    ModuleOverride module(c.path);
    const std::string error = StartError(true);
    EXPECT_EQ(error.rfind("VELTIX_SDL_MODULE=" + c.path + ": " + c.reason, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
  // A bare name is the file in the current folder, not one the loader finds on its own path.
  const std::filesystem::path before = std::filesystem::current_path();
  const std::filesystem::path folder = test_files::TempPath("module_folder");
  std::filesystem::create_directories(folder);
  std::filesystem::rename(notALibrary, folder / display::kSdlModuleFile);
  std::filesystem::current_path(folder);
  {
    ModuleOverride module(display::kSdlModuleFile);
    const std::string error = StartError(true);
    EXPECT_NE(error.find(": cannot be loaded: " + (folder / display::kSdlModuleFile).string()),
              std::string::npos)
        << error;
  }
  std::filesystem::current_path(before);
  std::filesystem::remove_all(folder);
}

TEST(SdlModule, WhenTheWindowIsOnlyTheDefaultTheMessageSaysHowToRunWithoutIt) {
  ModuleOverride module("/no/such/libveltix-sdl.so");
  EXPECT_EQ(StartError(true).find("VELTIX_BACKEND=headless"), std::string::npos);
  EXPECT_NE(StartError(false).find(
                "(the window is the default; VELTIX_BACKEND=headless runs without one)"),
            std::string::npos);
}

TEST(SdlModule, StartingWithoutTheModuleEndsWithTheBadSettingsStatusAndOneLine) {
  ui_test::ChildResult child = ui_test::RunInChild([] {
    unsetenv("VELTIX_BACKEND");
    setenv("VELTIX_SDL_MODULE", "/no/such/libveltix-sdl.so", 1);
    host::Start();
  });
  EXPECT_EQ(child.exitCode, host::kBadSettingsStatus);
  EXPECT_EQ(child.errors,
            "veltix: VELTIX_SDL_MODULE=/no/such/libveltix-sdl.so: no such file (the window is the "
            "default; "
            "VELTIX_BACKEND=headless runs without one)\n");
}

TEST(SdlModule, WithoutAnOverrideTheProgramsFolderComesFirstAndEveryPlaceIsAbsolute) {
  const auto candidates = display::SdlModuleCandidates("");
  ASSERT_GE(candidates.size(), 2u);
  EXPECT_EQ(candidates.front().parent_path(),
            std::filesystem::canonical("/proc/self/exe").parent_path());
  for (const auto& path : candidates) {
    EXPECT_TRUE(path.is_absolute()) << path;
    EXPECT_EQ(path.filename(), display::kSdlModuleFile) << path;
  }
  EXPECT_EQ(display::SdlModuleCandidates("/opt/x.so"),
            std::vector<std::filesystem::path>{"/opt/x.so"});
}

}  // namespace
