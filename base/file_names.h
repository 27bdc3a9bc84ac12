#pragma once
// DOS file names and paths: existence and attribute tests, drive checks, and the splitting of what
// a user types into a file dialog into a search mask and a directory. Names are DOS paths
// ("C:\DOS\*.COM"); results use the DOS error codes of the dos layer (0 = success).
#include <cstdint>
#include <string>
#include <string_view>

#include "base/short_string.h"

namespace vx {

// A file that exists: not a directory and not a volume label.
bool FileExists(std::string_view name);
// DOS error of the get-attributes service (0 = found); attr receives the attributes.
uint16_t GetFileAttr(std::string_view name, uint8_t& attr);
// True when the drive named by the first character (a letter, either case) answers a disk-size
// query. Paths that do not start with a letter name no drive.
bool DriveValid(std::string_view path);
// True when s names a directory rather than a file: "", "...\", "C:", ".", "..", "C:\..", "C:.".
bool IsDirSpec(std::string_view s);
// False for control characters and " + , ; < = > [ ] |; wildcards, ":", "\" and "." pass.
bool ValidFileChars(std::string_view s);

// Splits a typed file name or pattern into the mask to search with and the directory it lies in.
// False for input that cannot be a file name or pattern; mask and dir are then left alone, except
// for an unknown name with characters DOS refuses, which still gets both. The results are cut to
// the capacities of the caller's strings.
bool ParseFileSpec(std::string_view input, ShortString& mask, ShortString& dir);
// The formatter would join the requires clause to the declaration's line.
// clang-format off
template <std::size_t M, std::size_t D>
  requires(M != kShortStringMax || D != kShortStringMax)
bool ParseFileSpec(std::string_view input, BoundedString<M>& mask, BoundedString<D>& dir) {
  // clang-format on
  ShortString fullMask(mask), fullDir(dir);
  bool ok = ParseFileSpec(input, fullMask, fullDir);
  mask = fullMask;
  dir = fullDir;
  return ok;
}

// The directory of the program's own path, with its trailing "\", in upper case.
ShortString ProgramDir();
// Creates every missing level of the DOS directory dir ("C:\\A\\B"). False with a reason when one
// cannot be made.
bool MakeDirectories(std::string_view dir, std::string& error);
// The path without the extension of its last component ("C:\A.B\NAME.EXT" -> "C:\A.B\NAME").
ShortString StripExt(std::string_view path);

// The volume label of a drive ("C"), as the file dialog's drive list shows it: name and
// extension run together with the name blank-padded to 8 ("DATA    1" for "DATA.1"). Empty and
// the DOS error when the drive has none.
uint16_t GetVolumeLabel(char drive, ShortString& label);
// The formatter would join the requires clause to the declaration's line.
// clang-format off
template <std::size_t N>
  requires(N != kShortStringMax)
uint16_t GetVolumeLabel(char drive, BoundedString<N>& label) {
  // clang-format on
  ShortString full;
  uint16_t err = GetVolumeLabel(drive, full);
  label = full;
  return err;
}

}  // namespace vx
