// The host's reason behind a failed file call, kept beside the DOS code that merges it with
// others, and aliases that stand for their host file alone.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>

#include "tests/platform/dos/dos_fixture.h"

namespace dos_test {
namespace {

using namespace dos;

class DosHostError : public DosTest {};

TEST_F(DosHostError, TheHostsReasonStaysBesideTheDosCode) {
  MakeHostFile("RO.TXT", "keep");
  fs::permissions(Host("RO.TXT"), fs::perms::owner_read);
  ClearLastHostError();
  Handle handle = 0;
  EXPECT_EQ(Open("RO.TXT", omReadWrite, handle), kAccessDenied);
  EXPECT_EQ(LastHostError(), EACCES);
  ClearLastHostError();
  ASSERT_EQ(Open("RO.TXT", omRead, handle), kOk);
  std::size_t done = 0;
  EXPECT_EQ(Write(handle, "x", 1, done), kAccessDenied);
  EXPECT_EQ(LastHostError(), EACCES) << "the handle is read-only because the host file is";
  Close(handle);
  ClearLastHostError();
  EXPECT_EQ(LastHostError(), 0);

  // A file-size limit is a short write to DOS, and EFBIG to the host.
  MakeHostFile("BIG.TXT");
  const int child = RunInChild([] {
    const rlimit limit{4, 4};
    Handle big = 0;
    std::size_t written = 0;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || Open("BIG.TXT", omReadWrite, big) != kOk) return 10;
    if (Write(big, "0123456789", 10, written) != kOk || written != 4) return 11;
    return LastHostError() == EFBIG ? 0 : 12;
  });
  EXPECT_EQ(child, 0);
}

// With people.dbt aliased as TABLE.DBT, the DOS name never reaches TABLE.DBT (another table's
// file); a file created under it takes the alias's host name.
TEST_F(DosHostError, AnAliasStandsForItsHostFileAlone) {
  MakeHostFile("TABLE.DBT", "other");
  ASSERT_TRUE(AliasHostFile('C', "TABLE.DBT", "table.dbt"));
  Handle handle = 0;
  uint8_t attributes = 0;
  EXPECT_EQ(Open("C:\\TABLE.DBT", omRead, handle), kFileNotFound);
  EXPECT_EQ(GetAttributes("C:\\TABLE.DBT", attributes), kFileNotFound);
  SearchRec rec;
  EXPECT_EQ(FindFirst("C:\\TABLE.*", faArchive, rec), kNoMoreFiles) << rec.name;
  EXPECT_EQ(HostPath("C:\\TABLE.DBT"), Host("table.dbt"));
  handle = CreateWith("C:\\TABLE.DBT", "mine");
  Close(handle);
  EXPECT_EQ(HostContent("table.dbt"), "mine");
  EXPECT_EQ(HostContent("TABLE.DBT"), "other");
  ASSERT_EQ(FindFirst("C:\\TABLE.*", faArchive, rec), kOk);
  EXPECT_EQ(rec.size, 4u);
  EXPECT_NE(FindNext(rec), kOk) << "one entry for the name";
}

}  // namespace
}  // namespace dos_test
