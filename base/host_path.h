#pragma once
// Host paths beside DOS names. The toolkit and the engine name files the DOS way (a drive, 8.3
// names); a program of one's own usually has a host path instead, any length, any case. HostPath
// marks such a path, so that calls taking one stand beside the DOS-name calls without a literal
// becoming ambiguous, and ReachHostFile makes the file reachable under a DOS name: its folder is
// mounted on a free drive (once per folder) and the file aliased there under a made-up 8.3 name,
// its companions (a table's memo file) under the same name with their own extensions.
//
//   vx::UseHostTable(vx::HostPath("/home/me/my_book_list.dbf"));
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

struct HostPath {
  explicit HostPath(std::filesystem::path hostPath) : path(std::move(hostPath)) {}
  std::filesystem::path path;
};

// The DOS path ("D:\VXH00001.DBF") the host file is reachable under, the same one each time for
// the same file; companionExtensions (".dbt", ".fpt") are aliased too where such a file exists
// beside it, in whatever case. Nothing when the file does not exist or no drive letter is free.
std::optional<std::string> ReachHostFile(const HostPath& file,
                                         const std::vector<std::string_view>& companionExtensions);
// A table: the DOS name the table calls take ("D:\VXH00001", no extension), its memo file
// (.dbt or .fpt beside it, any case) reached with it.
std::optional<std::string> ReachHostTable(const HostPath& table);
// The DOS path without its extension, as the table calls take a table's name.
std::string WithoutExtension(std::string_view dosPath);
// The host path a DOS path names (for a file dialog's answer); empty when it does not resolve.
HostPath HostPathOf(std::string_view dosPath);

}  // namespace vx
