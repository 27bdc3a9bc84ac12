#include "tests/ui/scratch_drive.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "platform/dos/dos.h"

namespace ui_test {

ScratchDrive::ScratchDrive() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vxdrive-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "no scratch folder";
    return;
  }
  folder_ = pattern;
  letter_ = dos::MountFree(folder_);
  if (letter_ == 0) ADD_FAILURE() << "no free drive letter for " << folder_;
}

ScratchDrive::~ScratchDrive() {
  if (letter_ != 0) dos::UnmountDrive(letter_);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string ScratchDrive::Dos(std::string_view name) const {
  return std::string(1, letter_) + ":\\" + std::string(name);
}

void ScratchDrive::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(Host(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ScratchDrive::Write(std::string_view name, const std::vector<uint8_t>& bytes) const {
  Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> ScratchDrive::Read(std::string_view name) const {
  std::ifstream in(Host(name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace ui_test
