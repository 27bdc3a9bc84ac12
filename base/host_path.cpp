#include "base/host_path.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <system_error>

#include "platform/dos/dos.h"

namespace vx {

namespace {

namespace fs = std::filesystem;

struct Reached {
  std::map<fs::path, char> drives;        // host folder -> drive letter
  std::map<fs::path, std::string> files;  // host file -> DOS name on its folder's drive
  int aliases = 0;
};

Reached& ReachedFiles() {
  static Reached reached;
  return reached;
}

char DriveOf(const fs::path& folder) {
  Reached& reached = ReachedFiles();
  auto known = reached.drives.find(folder);
  if (known != reached.drives.end()) return known->second;
  const char letter = dos::MountFree(folder);
  if (letter != 0) reached.drives.emplace(folder, letter);
  return letter;
}

// Extensions are ASCII; the DOS side wants them upper case.
std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The entry of folder whose name is stem plus extension in any case; empty when there is none.
std::string CompanionName(const fs::path& folder, const std::string& stem,
                          std::string_view extension) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const fs::path& path = entry.path();
    if (path.stem() == stem && AsciiUpper(path.extension().string()) == AsciiUpper(extension)) {
      return path.filename().string();
    }
  }
  return {};
}

}  // namespace

std::optional<std::string> ReachHostFile(const HostPath& file,
                                         const std::vector<std::string_view>& companionExtensions) {
  std::error_code error;
  const fs::path full = fs::weakly_canonical(fs::absolute(file.path, error), error);
  if (error || !fs::is_regular_file(full, error)) return std::nullopt;
  Reached& reached = ReachedFiles();
  if (auto known = reached.files.find(full); known != reached.files.end()) return known->second;
  const fs::path folder = full.parent_path();
  const char letter = DriveOf(folder);
  if (letter == 0) return std::nullopt;
  char stem[16];
  std::snprintf(stem, sizeof stem, "VXH%05d", ++reached.aliases % 100000);
  const std::string extension = AsciiUpper(full.extension().string().substr(0, 4));
  dos::AliasHostFile(letter, stem + extension, full.filename().string());
  for (std::string_view companion : companionExtensions) {
    const std::string name = CompanionName(folder, full.stem().string(), companion);
    if (name.empty()) continue;
    dos::AliasHostFile(letter, stem + AsciiUpper(companion), name);
  }
  std::string dosPath = std::string(1, letter) + ":\\" + stem + extension;
  reached.files.emplace(full, dosPath);
  return dosPath;
}

std::optional<std::string> ReachHostTable(const HostPath& table) {
  const std::optional<std::string> dosPath = ReachHostFile(table, {".dbt", ".fpt"});
  if (!dosPath) return std::nullopt;
  return WithoutExtension(*dosPath);
}

std::string WithoutExtension(std::string_view dosPath) {
  const std::size_t dot = dosPath.rfind('.');
  const std::size_t slash = dosPath.find_last_of("\\:");
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::string(dosPath);
  }
  return std::string(dosPath.substr(0, dot));
}

HostPath HostPathOf(std::string_view dosPath) { return HostPath(dos::HostPath(dosPath)); }

}  // namespace vx
