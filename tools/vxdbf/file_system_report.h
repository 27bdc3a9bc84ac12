#pragma once
// The file system a table lives on, and whether programs on several machines can share it there:
// record locks hold on a network file system only when its client forwards them, and one
// program sees another's records only when the client caches neither file sizes nor data. The
// settings known to break that are named with their remedy.
#include <filesystem>
#include <string>

namespace vxdbf {

struct FileSystemReport {
  std::string type;        // as the kernel names it: "ext4", "nfs4", "cifs", "fuse.glusterfs"
  std::string mountPoint;  // where it is mounted
  std::string source;      // what is mounted: a device, "server:/export", "host:volume"
  std::string options;     // the settings that decide sharing, as read; empty when none apply
  std::string verdict;     // one line: local, safe to share, or what is unknown
  std::string warning;     // what breaks sharing and how to mend it; empty when nothing does
};

// The report for the file at path; a type of "unknown" when no mount holds it.
FileSystemReport ReportFileSystem(const std::filesystem::path& path);

// The same from a mount table in the form of /proc/mounts and a way to find a FUSE client's
// command line by its mount point (for tests: no mount or process is needed).
struct MountSources {
  std::string mounts;                                               // /proc/mounts
  std::string (*clientCommandLine)(const std::string& mountPoint);  // NUL-separated; "" unknown
};
FileSystemReport ReportFileSystem(const std::filesystem::path& path, const MountSources& sources);

}  // namespace vxdbf
