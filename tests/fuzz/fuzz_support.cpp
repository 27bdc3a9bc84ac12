/*
 * Gives the fuzz targets a folder of their own, mounted as a DOS drive, to write inputs into. The
 * process id in its name keeps parallel runs apart, and each write truncates, so a shorter input
 * keeps no tail of the last.
 */
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/dos/dos.h"

namespace vx::fuzz {

ScratchDrive::ScratchDrive() {
  const std::filesystem::path base =
      std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  folder_ = base / ("vxfuzz-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder_);
  const char drive = dos::MountFree(folder_);
  if (drive == 0) std::abort();
  prefix_ = std::string(1, drive) + ":\\";
}

ScratchDrive::~ScratchDrive() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void ScratchDrive::Put(const char* name, const uint8_t* data, std::size_t size) const {
  std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

const ScratchDrive& Drive() {
  // Built on the first call, then shared by every later input.
  static const ScratchDrive drive;
  return drive;
}

}  // namespace vx::fuzz
