// Which file systems vxdbf info calls safe for several machines: the settings that break locking
// or coherence on a GlusterFS client (read from its command line), an NFS mount and an SMB mount
// (read from the mount table) are named with their remedy; the others pass without a warning.
#include "tools/vxdbf/file_system_report.h"

#include <gtest/gtest.h>

#include <string>

namespace vxdbf {
namespace {

// Runs ReportFileSystem on a fixed mount table and fixed client command lines, so the result does
// not depend on the mounts of the machine that runs the tests. Report pairs this table with
// ClientOf, and the tests check the fields of the report that comes back. Each row has the layout
// of /proc/mounts, where \040 is a blank within a name. The three gluster rows carry the same
// options, so what sets their reports apart is what ClientOf returns.
const char kMounts[] =
    "/dev/vda / ext4 rw,relatime 0 0\n"
    "server:/srv /mnt/nfs nfs4 rw,vers=4.2,local_lock=none 0 0\n"
    "server:/old /mnt/nolock nfs rw,nolock,vers=3 0 0\n"
    "server:/flock /mnt/flock nfs rw,local_lock=posix 0 0\n"
    "//host/share /mnt/smb cifs rw,cache=strict 0 0\n"
    "//host/loose /mnt/loose cifs rw,cache=loose 0 0\n"
    "//host/nobrl /mnt/nobrl smb3 rw,nobrl 0 0\n"
    "127.0.0.2:vol /mnt/gluster\\040safe fuse.glusterfs rw,user_id=0 0 0\n"
    "127.0.0.2:vol /mnt/gluster-cached fuse.glusterfs rw,user_id=0 0 0\n"
    "127.0.0.2:vol /mnt/gluster-lost fuse.glusterfs rw,user_id=0 0 0\n"
    "me@host: /mnt/ssh fuse.sshfs rw 0 0\n";

// Takes the mount point with \040 already turned into a blank and returns the client's arguments
// separated by NUL, as /proc/PID/cmdline holds them.
std::string ClientOf(const std::string& mountPoint) {
  using namespace std::string_literals;
  // The s suffix keeps the text past the first NUL, where a plain C string would end. The literal
  // is broken before the 0 because \00 would be read as one octal escape, and the value of
  // --entry-timeout would be lost.
  if (mountPoint == "/mnt/gluster safe")
    return "/usr/sbin/glusterfs\0--direct-io-mode=enable\0--attribute-timeout=0\0"
           "--entry-timeout\0"
           "0\0--volfile-id=vol\0/mnt/gluster safe"s;
  if (mountPoint == "/mnt/gluster-cached")
    return "glusterfs\0--volfile-server=127.0.0.2\0--volfile-id=vol\0/mnt/gluster-cached"s;
  // Empty stands for a client that was not found, which is the case of /mnt/gluster-lost.
  return {};
}

FileSystemReport Report(const std::string& path) {
  return ReportFileSystem(path, {kMounts, ClientOf});
}

TEST(FileSystemReport, NamesWhatBreaksSharingWithTheRemedy) {
  struct Case {
    const char* path;
    const char* type;
    const char* inWarning;  // nullptr: no warning
    const char* inVerdict;
  };
  const Case cases[] = {
      {"/home/t.dbf", "ext4", nullptr, "local"},
      {"/mnt/nfs/a/t.dbf", "nfs4", nullptr, "several machines can share it"},
      {"/mnt/nolock/t.dbf", "nfs", "without nolock", "not safe"},
      {"/mnt/flock/t.dbf", "nfs", "local_lock=none", "not safe"},
      {"/mnt/smb/t.dbf", "cifs", nullptr, "several machines can share it"},
      {"/mnt/loose/t.dbf", "cifs", "cache=strict", "not safe"},
      {"/mnt/nobrl/t.dbf", "smb3", "without nobrl", "not safe"},
      {"/mnt/gluster safe/t.dbf", "fuse.glusterfs", nullptr, "the client caches nothing"},
      {"/mnt/gluster-cached/t.dbf", "fuse.glusterfs", "attribute-timeout=0", "not safe"},
      {"/mnt/gluster-lost/t.dbf", "fuse.glusterfs", "db-workload", "not found"},
      {"/mnt/ssh/t.dbf", "fuse.sshfs", nullptr, "not known"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const FileSystemReport report = Report(c.path);
    EXPECT_EQ(report.type, c.type);
    EXPECT_NE(report.verdict.find(c.inVerdict), std::string::npos) << report.verdict;
    if (c.inWarning) {
      EXPECT_NE(report.warning.find(c.inWarning), std::string::npos) << report.warning;
    } else {
      EXPECT_EQ(report.warning, "");
    }
  }
}

TEST(FileSystemReport, TakesTheLongestMountPointThatHoldsThePath) {
  EXPECT_EQ(Report("/mnt/nfs/t.dbf").mountPoint, "/mnt/nfs");
  EXPECT_EQ(Report("/mnt/nfsx/t.dbf").mountPoint, "/");  // a longer name is no folder of it
  EXPECT_EQ(Report("/mnt/gluster safe/t.dbf").mountPoint, "/mnt/gluster safe");
  // With an empty table not even / matches, so the type falls back to unknown.
  EXPECT_EQ(ReportFileSystem("/t.dbf", {"", ClientOf}).type, "unknown");
}

TEST(FileSystemReport, ReadsTheClientsCommandLineNotTheMountOptions) {
  const FileSystemReport cached = Report("/mnt/gluster-cached/t.dbf");
  // The command line gives no attribute-timeout, so the 1 is filled in by the report.
  EXPECT_NE(cached.options.find("attribute-timeout=1"), std::string::npos) << cached.options;
  EXPECT_NE(cached.warning.find("direct-io-mode"), std::string::npos);
  const FileSystemReport safe = Report("/mnt/gluster safe/t.dbf");
  // The client has this option and its 0 as two separate arguments; the report joins them with an
  // equals sign.
  EXPECT_NE(safe.options.find("entry-timeout=0"), std::string::npos) << safe.options;
}

}  // namespace
}  // namespace vxdbf
