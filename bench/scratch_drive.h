#pragma once
// A scratch folder for a benchmark's tables, outside the source tree (under TMPDIR), mounted as
// a DOS drive and removed when the program ends.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos/dos.h"

namespace bench {

struct ScratchDrive {
  std::filesystem::path folder;
  char drive = 0;
};

inline const ScratchDrive& Scratch() {
  static const ScratchDrive* scratch = [] {
    auto* s = new ScratchDrive;
    std::string pattern = (std::filesystem::temp_directory_path() / "vxbench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    s->folder = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Scratch().folder, ignored);
    });
    s->drive = dos::MountFree(s->folder);
    if (s->drive == 0) std::abort();
    return s;
  }();
  return *scratch;
}

}  // namespace bench
