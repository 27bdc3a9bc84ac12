#pragma once
// The window backend lives in a module of its own (libveltix-sdl.so), opened only when a program
// asks for a window, so that a program on the headless backend never loads SDL and its many
// libraries. The module's whole interface is the two C functions below; everything else it needs
// (keyboard, mouse driver, framebuffer) it takes from the program that loaded it.
//
// Where the module is looked for, first found wins:
//   1. VELTIX_SDL_MODULE, the module's path, when set (then nowhere else);
//   2. the program's own folder (programs in a build tree);
//   3. lib/veltix/ beside the library that holds the host layer (a shared install);
//   4. ../lib/veltix/ from the program's folder (a program installed into bin/);
//   5. the lib/veltix/ folder of the configured install prefix;
//   6. where the build tree that built this host layer put it;
//   7. the loader's search by name, through the program's run path: the installed package adds
//      its lib/veltix/ to that of a statically linked program, wherever it was installed.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "veltix/version.h"

namespace display {
class Backend;
}

extern "C" {
// The module's interface version; a module whose number differs from kSdlModuleVersion is refused.
int32_t veltix_sdl_module_version(void);
// A new, closed window backend; scale 0 fits the screen. The caller owns it.
display::Backend* veltix_sdl_backend_create(int scale);
}

namespace display {

inline constexpr const char* kSdlModuleFile = "libveltix-sdl.so";
// The module is built with the same Veltix as the program and shares its classes, so a module of
// another version is refused rather than trusted; the last byte counts changes of the interface
// between two versions.
inline constexpr int32_t kSdlModuleRevision = 1;
inline constexpr int32_t kSdlModuleVersion = (VELTIX_VERSION_MAJOR << 24) |
                                             (VELTIX_VERSION_MINOR << 16) |
                                             (VELTIX_VERSION_PATCH << 8) | kSdlModuleRevision;

// The places to look for the module, in order, without duplicates (override: VELTIX_SDL_MODULE).
std::vector<std::filesystem::path> SdlModuleCandidates(const std::string& override);
// A window backend from the module; nullptr with a one-line reason (naming the file and what the
// loader said) when the module is missing, cannot be loaded or is of another version.
std::unique_ptr<Backend> LoadSdlBackend(int scale, std::string& error);

}  // namespace display
