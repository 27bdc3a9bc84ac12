#include "platform/display/sdl_module.h"

#include <dlfcn.h>

#include <algorithm>
#include <string_view>
#include <system_error>

#include "platform/display/backend.h"
#include "platform/rt/settings.h"

namespace display {
namespace {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

// The folder of the file that holds this code: the shared host library, or the program itself
// when the host layer was linked statically.
std::filesystem::path HostLibraryFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&SdlModuleCandidates), &info) == 0 ||
      info.dli_fname == nullptr)
    return {};
  std::error_code error;
  std::filesystem::path library = std::filesystem::canonical(info.dli_fname, error);
  return error ? std::filesystem::path() : library.parent_path();
}

std::string JoinedPaths(const std::vector<std::filesystem::path>& paths) {
  std::string joined;
  for (const auto& path : paths) joined += (joined.empty() ? "" : ", ") + path.string();
  return joined;
}

// The loader's own last message, or a stand-in when it left none.
std::string LoaderError() {
  const char* message = dlerror();
  return message != nullptr ? message : "no reason given";
}

// "1.0.0 r1" for an interface number.
std::string VersionText(int32_t version) {
  return std::to_string((version >> 24) & 0xFF) + "." + std::to_string((version >> 16) & 0xFF) +
         "." + std::to_string((version >> 8) & 0xFF) + " r" + std::to_string(version & 0xFF);
}

using SdlBackendFactory = Backend* (*)(int);

template <typename Function>
Function ModuleFunction(void* module, const char* name) {
  return reinterpret_cast<Function>(dlsym(module, name));
}

// Opens the module and checks it fits; its factory, or nullptr with the reason.
SdlBackendFactory OpenSdlModule(const std::string& shown, const std::filesystem::path& path,
                                std::string& error) {
  // All of the module's symbols are bound now, so a module that does not fit this program is
  // refused here instead of failing at its first call. It stays loaded for the process's life:
  // its code runs until the last backend is gone, and SDL does not expect to be unloaded.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    error = shown + ": cannot be loaded: " + LoaderError();
    return nullptr;
  }
  using VersionFunction = int32_t (*)();
  auto version = ModuleFunction<VersionFunction>(module, "veltix_sdl_module_version");
  auto create = ModuleFunction<SdlBackendFactory>(module, "veltix_sdl_backend_create");
  if (version == nullptr || create == nullptr) {
    error = shown + ": not a Veltix window module (" + LoaderError() + ")";
    return nullptr;
  }
  if (version() != kSdlModuleVersion) {
    error = shown + ": a window module of another Veltix (" + VersionText(version()) +
            ", this program needs " + VersionText(kSdlModuleVersion) + ")";
    return nullptr;
  }
  return create;
}

// The loader's own search by bare name: the run path of the program, which an installed package
// gives a statically linked program (its lib/veltix/, wherever the package was installed).
std::unique_ptr<Backend> LoadFromRunPath(int scale,
                                         const std::vector<std::filesystem::path>& candidates,
                                         std::string& error) {
  std::string loaderError;
  SdlBackendFactory create = OpenSdlModule(kSdlModuleFile, kSdlModuleFile, loaderError);
  if (create != nullptr) return std::unique_ptr<Backend>(create(scale));
  // Found there but of another kind or version: that says more than where it was looked for.
  if (loaderError.find(": cannot be loaded: ") == std::string::npos) {
    error = loaderError;
    return nullptr;
  }
  error = std::string("the window backend needs ") + kSdlModuleFile +
          ", found in none of: " + JoinedPaths(candidates) + ", nor on the program's run path";
  // A build without SDL2 made no module: looking again elsewhere would not help.
  if (std::string_view(VX_BUILD_MODULE_PATH).empty()) {
    error += "; this Veltix was built without SDL2, so it has no window module";
  }
  return nullptr;
}

}  // namespace

std::vector<std::filesystem::path> SdlModuleCandidates(const std::string& override) {
  if (!override.empty()) return {override};
  std::vector<std::filesystem::path> candidates;
  auto add = [&candidates](const std::filesystem::path& path) {
    if (path.empty() || !path.is_absolute()) return;
    std::filesystem::path normal = path.lexically_normal();
    if (std::find(candidates.begin(), candidates.end(), normal) == candidates.end())
      candidates.push_back(normal);
  };
  const std::filesystem::path program = ProgramFolder();
  if (!program.empty()) add(program / kSdlModuleFile);
  if (std::filesystem::path library = HostLibraryFolder(); !library.empty() && library != program) {
    add(library / "veltix" / kSdlModuleFile);
  }
  if (!program.empty()) add(program / ".." / VX_INSTALL_LIBDIR / "veltix" / kSdlModuleFile);
  add(std::filesystem::path(VX_INSTALL_MODULE_DIR) / kSdlModuleFile);
  add(VX_BUILD_MODULE_PATH);
  return candidates;
}

std::unique_ptr<Backend> LoadSdlBackend(int scale, std::string& error) {
  const std::string override = rt::EnvironmentValue("VELTIX_SDL_MODULE");
  const std::vector<std::filesystem::path> candidates = SdlModuleCandidates(override);
  std::error_code ignored;
  auto found = std::find_if(candidates.begin(), candidates.end(), [&ignored](const auto& path) {
    return std::filesystem::is_regular_file(path, ignored);
  });
  const std::string named = override.empty() ? "" : "VELTIX_SDL_MODULE=";
  if (found == candidates.end() && override.empty())
    return LoadFromRunPath(scale, candidates, error);
  if (found == candidates.end()) {
    error = named + override + ": no such file";
    return nullptr;
  }
  // Absolute, or the loader would search its own path for a bare name instead of opening this file.
  SdlBackendFactory create =
      OpenSdlModule(named + found->string(), std::filesystem::absolute(*found, ignored), error);
  return create ? std::unique_ptr<Backend>(create(scale)) : nullptr;
}

}  // namespace display
