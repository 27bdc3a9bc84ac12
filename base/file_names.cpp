/*
 * Answers questions about DOS paths and splits typed file names into a search mask and a
 * directory. ParseFileSpec first judges the text alone and asks DOS for attributes only when
 * IsDirSpec does not already settle the matter; the answer then decides between directory,
 * existing file and unknown name. The remaining functions derive the program's directory, strip
 * extensions, read volume labels and create directory levels.
 */
#include "base/file_names.h"

#include <string>

#include "base/case_map.h"
#include "base/strings.h"
#include "platform/dos/dos.h"
#include "platform/rt/program_info.h"

namespace vx {
namespace {

constexpr std::size_t kMaxSpecLength = 76;  // DOS's 80-byte path buffer, less drive and "\*.*"
constexpr std::size_t kVolumeNameLength = 8;
constexpr std::size_t kVolumeLabelLength = 11;

// True when the first occurrence of pattern in s is at its very end.
bool FirstOccurrenceEnds(std::string_view s, std::string_view pattern) {
  std::size_t at = s.find(pattern);
  return at != std::string_view::npos && at + pattern.size() == s.size();
}

bool IsDriveAlone(std::string_view s) { return s.size() == 2 && s[1] == ':'; }

// "C:" or "C:\": a drive's root or current directory, whose "\" is part of the name.
bool IsShortDrive(std::string_view s) { return s.size() >= 2 && s.size() <= 3 && s[1] == ':'; }

// Ends at the latest with the empty string, which IsDirSpec accepts. "C:\DOS\A.TXT" is cut to
// "C:\DOS\".
void CutToDirSpec(ShortString& s) {
  while (!IsDirSpec(s)) s.pop_back();
}

bool LooksMalformed(std::string_view s) {
  std::size_t colon = s.find(':');
  // A colon may stand only in second place, after a drive letter, or in first; "AB:X" is refused.
  if (colon != std::string_view::npos && colon > 1) return true;
  return s.find('/') != std::string_view::npos || s.find("::") != std::string_view::npos ||
         s.find("\\\\") != std::string_view::npos;
}

bool ParseDirectorySpec(ShortString s, ShortString& mask, ShortString& dir) {
  if (s.ends_with('.') && s.contains("..")) {
    // "..", "C:\DOS\..": the directory as typed, the mask inside it (not "..*.*").
    dir = s;
    mask = s + "\\*.*";
    return true;
  }
  if (s.ends_with('.')) s.push_back('\\');
  dir = s;
  mask = s + "*.*";
  // Only paths longer than a bare root lose the trailing "\": "C:\DOS\" gives the directory
  // "C:\DOS", but "C:\" must keep it, since "C:" means the drive's current directory.
  if (s.size() > 3 && s.ends_with('\\')) {
    s.pop_back();
    dir = s;
  }
  return true;
}

// A name that does not exist yet, or a search pattern: the mask is the whole of it, the
// directory what precedes its last component.
bool ParseUnknownName(ShortString s, ShortString& mask, ShortString& dir) {
  bool result = ValidFileChars(s);
  mask = s;
  CutToDirSpec(s);
  if (s.ends_with(':') && !IsDriveAlone(s)) return false;
  dir = s;
  // For "C:\DOS\*.TXT" the directory becomes "C:\DOS", while for "C:\*.TXT" it stays "C:\".
  if (!IsShortDrive(s) && s.ends_with('\\')) {
    s.pop_back();
    dir = s;
  }
  return result;
}

bool IsDirectory(std::string_view path) {
  uint8_t attributes = 0;
  return dos::GetAttributes(path, attributes) == dos::kOk && (attributes & dos::faDirectory);
}

}  // namespace

bool FileExists(std::string_view name) {
  uint8_t attr = 0;
  return !name.empty() && GetFileAttr(name, attr) == dos::kOk &&
         (attr & (dos::faDirectory | dos::faVolumeId)) == 0;
}

uint16_t GetFileAttr(std::string_view name, uint8_t& attr) {
  return dos::GetAttributes(name, attr);
}

bool DriveValid(std::string_view path) {
  if (path.empty()) return false;
  char letter = UpCase(path[0]);
  if (letter < 'A' || letter > 'Z') return false;
  // DOS numbers drives from 1 for A, so "C:\DOS" asks for drive 3; 0 would mean the current drive.
  return dos::DiskSize(static_cast<uint8_t>(letter - 'A' + 1)) != -1;
}

bool IsDirSpec(std::string_view s) {
  if (s.empty() || s.back() == '\\' || IsDriveAlone(s)) return true;
  if (s.back() != '.') return false;
  if (s == "." || s == "..") return true;
  // A trailing dot alone is not enough: "C:\DOS\.." counts as a directory, "C:\DOS." does not.
  return s.size() > 2 && (FirstOccurrenceEnds(s, "\\..") || FirstOccurrenceEnds(s, ":.") ||
                          FirstOccurrenceEnds(s, ":.."));
}

bool ValidFileChars(std::string_view s) {
  static constexpr CharSet kRefused("\"+,;<=>[]|");
  for (char c : s) {
    // The cast keeps code page 437 letters from 0x80 up, negative where char is signed, from
    // counting as control characters.
    if (static_cast<uint8_t>(c) < 32 || kRefused.Contains(c)) return false;
  }
  return true;
}

bool ParseFileSpec(std::string_view input, ShortString& mask, ShortString& dir) {
  ShortString s = UpperGerman(Trim(input));
  if (LooksMalformed(s)) return false;
  if (IsDirSpec(s)) return ParseDirectorySpec(s, mask, dir);
  if (s.size() > kMaxSpecLength) return false;

  uint8_t attr = 0;
  uint16_t err = GetFileAttr(s, attr);
  if (err == dos::kOk && (attr & dos::faDirectory) != 0) {
    mask = s + "\\*.*";
    dir = s;
    return true;
  }
  if (err == dos::kOk) {
    mask = s;
    // Here dir keeps its trailing "\", unlike in ParseUnknownName: an existing "C:\DOS\A.TXT"
    // gives "C:\DOS\".
    CutToDirSpec(s);
    dir = s;
    return true;
  }
  if (err == dos::kFileNotFound || err == dos::kPathNotFound) return ParseUnknownName(s, mask, dir);
  // Any other DOS error ends the parse with mask and dir untouched.
  return false;
}

ShortString ProgramDir() {
  std::string_view path = rt::ProgramPath();
  std::size_t slash = path.rfind('\\');
  if (slash != std::string_view::npos) return UpperGerman(path.substr(0, slash + 1));
  // Without a "\" only a drive prefix can remain: "C:PROG.EXE" gives "C:", and a bare name gives
  // an empty string.
  return UpperGerman(IsShortDrive(path.substr(0, 2)) ? path.substr(0, 2) : std::string_view());
}

ShortString StripExt(std::string_view path) {
  // The dot is looked for only after the last "\" or ":", so "C:\A.B\NAME" keeps the dot of its
  // directory.
  std::size_t start = path.find_last_of("\\:");
  start = start == std::string_view::npos ? 0 : start + 1;
  std::string_view name = path.substr(start);
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name == "." || name == "..") return ShortString(path);
  return ShortString(path.substr(0, start + dot));
}

uint16_t GetVolumeLabel(char drive, ShortString& label) {
  label.clear();
  ShortString pattern(1, drive);
  pattern += ":\\*.*";
  dos::SearchRec rec;
  uint16_t err = dos::FindFirst(pattern, dos::faVolumeId, rec);
  if (err != dos::kOk) return err;
  // The search is closed as soon as one entry is found; the name is read from rec, not from the
  // open search.
  dos::FindClose(rec);
  std::string_view name = rec.name;
  std::size_t dot = name.find('.');
  // With the dot after exactly 8 characters no padding is needed: "MYVOLUME.001" becomes
  // "MYVOLUME001".
  if (dot == std::string_view::npos || dot == kVolumeNameLength) {
    label = RemoveChar(name, '.');
  } else {
    label = PadRightBlank(name.substr(0, dot), kVolumeNameLength) + name.substr(dot + 1);
    label.resize(std::min(label.size(), kVolumeLabelLength));
  }
  return dos::kOk;
}

bool MakeDirectories(std::string_view dir, std::string& error) {
  // Each level from the drive's root down: "C:\VELTIX", then "C:\VELTIX\BIN" ...
  const std::string path = std::string(dir) + (dir.ends_with('\\') ? "" : "\\");
  // Starting at position 3 skips the "\" of "C:\", so the root is never created and "C:\" alone
  // succeeds at once.
  for (std::size_t pos = path.find('\\', 3); pos != std::string::npos;
       pos = path.find('\\', pos + 1)) {
    const std::string level = path.substr(0, pos);
    if (IsDirectory(level)) continue;
    const uint16_t code = dos::MakeDir(level);
    if (code != dos::kOk) {
      error = "cannot create " + level + " (DOS error " + std::to_string(code) + ")";
      // Levels created before the failure stay on the disk.
      return false;
    }
  }
  return true;
}

}  // namespace vx
