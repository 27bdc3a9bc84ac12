/*
 * Checks directory searches on a temporary folder mapped as drive C: which names a pattern and an
 * attribute mask bring back, and in what order. The fixture fills the folder with host files, and
 * a helper runs a search to its end and collects the names. A SearchRec carries a search from call
 * to call, so FindFirst has to come before FindNext on the same record. Other tests look at record
 * fields, error codes, volume labels and searches that run side by side.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/dos/dos_fixture.h"

namespace dos_test {
namespace {

using namespace dos;

using NameList = std::vector<std::string>;

class DosFind : public DosTest {
 protected:
  // The base SetUp has to run first, because it makes root_ and the MakeHost calls write below it.
  // A change to this set of files alters the expected lists and the count of 6 in the label test.
  void SetUp() override {
    DosTest::SetUp();
    MakeHostFile("readme.txt", "12345");
    MakeHostFile("MAKEFILE");
    MakeHostFile("A.TXT");
    MakeHostFile("ab.txt");
    // This name and .hidden have no 8.3 form, so they are missing even from the faAnyFile search.
    MakeHostFile("long file name.txt");
    MakeHostFile(".hidden");
    MakeHostDir("Sub");
    MakeHostDir("Sub/Inner");
    MakeHostFile("Sub/X.DAT");
  }

  // Every name a search returns, in order; the first call's error code in *first.
  std::vector<std::string> Names(const std::string& pattern, uint8_t mask,
                                 uint16_t* first = nullptr) {
    std::vector<std::string> names;
    SearchRec rec;
    uint16_t result = FindFirst(pattern, mask, rec);
    if (first != nullptr) *first = result;
    while (result == kOk) {
      names.push_back(rec.name);
      result = FindNext(rec);
    }
    // The loop stops at any code but kOk, so this tells a finished search from a failed one. A
    // pattern with a bad path would fail here, which is why ErrorCodes calls FindFirst directly.
    EXPECT_EQ(result, kNoMoreFiles) << pattern;
    return names;
  }
};

// The lists are compared in order. The mask adds to the plain files instead of filtering them:
// mask 0 gives the four files, and faDirectory gives the same four plus SUB. The entries "." and
// ".." show up in SUB but not in the root.
TEST_F(DosFind, WildcardAndAttributeTable) {
  struct Case {
    const char* pattern;
    uint8_t mask;
    NameList expected;
  } cases[] = {
      {"*.*", 0, {"A.TXT", "AB.TXT", "MAKEFILE", "README.TXT"}},
      {"*.*", faReadOnly | faArchive, {"A.TXT", "AB.TXT", "MAKEFILE", "README.TXT"}},
      {"*.*", faDirectory, {"A.TXT", "AB.TXT", "MAKEFILE", "README.TXT", "SUB"}},
      {"*", faDirectory, {"A.TXT", "AB.TXT", "MAKEFILE", "README.TXT", "SUB"}},
      {"*.", faDirectory, {"MAKEFILE", "SUB"}},
      {"*.TXT", faAnyFile & ~faVolumeId, {"A.TXT", "AB.TXT", "README.TXT"}},
      {"A?.TXT", 0, {"A.TXT", "AB.TXT"}},
      {"a*.txt", 0, {"A.TXT", "AB.TXT"}},
      {"MAKEFILE", 0, {"MAKEFILE"}},
      {"C:\\SUB\\*.*", faDirectory, {".", "..", "INNER", "X.DAT"}},
      {"SUB\\*.*", 0, {"X.DAT"}},
      {"SUB\\*.", faDirectory, {".", "..", "INNER"}},
      {"C:SUB\\I*.*", faDirectory, {"INNER"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Names(c.pattern, c.mask), c.expected) << c.pattern << " mask " << int(c.mask);
  }
}

TEST_F(DosFind, SearchRecordHoldsAttributeSizeAndPackedStamp) {
  fs::permissions(Host("A.TXT"), fs::perms::owner_read);
  SearchRec rec;
  ASSERT_EQ(FindFirst("README.TXT", faReadOnly | faArchive, rec), kOk);
  EXPECT_EQ(rec.name, "README.TXT");
  EXPECT_EQ(rec.attr, faArchive);
  EXPECT_EQ(rec.size, 5u);
  // The top seven bits of a packed date count years from 1980, so a file made just now gives at
  // least 40.
  EXPECT_GE(rec.date >> 9, 2020 - 1980);
  ASSERT_EQ(FindFirst("A.TXT", 0, rec), kOk);
  EXPECT_EQ(rec.attr, faReadOnly | faArchive);
  ASSERT_EQ(FindFirst("SUB", faDirectory, rec), kOk);
  EXPECT_EQ(rec.attr, faDirectory);
  EXPECT_EQ(rec.size, 0u);
}

TEST_F(DosFind, ErrorCodes) {
  struct Case {
    const char* pattern;
    uint8_t mask;
    uint16_t expected;
  } cases[] = {
      {"*.XYZ", 0, kNoMoreFiles},
      {"SUB", 0, kNoMoreFiles},  // a directory without the directory bit
      {"NONE\\*.*", 0, kPathNotFound},
      {"README.TXT\\*.*", 0, kPathNotFound},
      {"Q:\\*.*", 0, kPathNotFound},
      {"BAD NAME\\*.*", 0, kPathNotFound},
      {"TOOLONGNAME.*", 0, kFileNotFound},
  };
  for (const Case& c : cases) {
    SearchRec rec;
    EXPECT_EQ(FindFirst(c.pattern, c.mask, rec), c.expected) << c.pattern;
  }
  SearchRec untouched;
  // A record that no FindFirst has filled must act like a search that has run out.
  EXPECT_EQ(FindNext(untouched), kNoMoreFiles);
}

TEST_F(DosFind, HostNamesDifferingOnlyInCaseShowOnceAndResolveToTheSmallest) {
  MakeHostFile("Case.txt", "mixed");
  MakeHostFile("case.txt", "lower");
  EXPECT_EQ(Names("CASE.*", 0), NameList{"CASE.TXT"});
  Handle handle = 0;
  ASSERT_EQ(Open("CASE.TXT", omRead, handle), kOk);
  EXPECT_EQ(ReadAll(handle), "mixed");  // "Case.txt" < "case.txt" byte-wise
  Close(handle);
  MakeHostFile("CASE.TXT", "upper");
  ASSERT_EQ(Open("case.txt", omRead, handle), kOk);
  EXPECT_EQ(ReadAll(handle), "upper");
}

TEST_F(DosFind, VolumeLabelAloneAndOnlyInTheRoot) {
  uint16_t first = 0;
  EXPECT_TRUE(Names("C:\\*.*", faVolumeId, &first).empty());
  EXPECT_EQ(first, kNoMoreFiles) << "no label configured";
  SetVolumeLabel('C', "Veltix Data1");
  // The label is upper-cased and laid out as 8 plus 3 characters: "VELTIX D", then "ATA". The
  // twelfth character, "1", is dropped.
  EXPECT_EQ(Names("C:\\*.*", faVolumeId), NameList{"VELTIX D.ATA"});
  EXPECT_EQ(Names("C:\\*.*", faVolumeId | faArchive), NameList{"VELTIX D.ATA"});
  EXPECT_TRUE(Names("C:\\SUB\\*.*", faVolumeId).empty());
  SetVolumeLabel('C', "DISK");
  SearchRec rec;
  ASSERT_EQ(FindFirst("C:\\*.*", faVolumeId, rec), kOk);
  EXPECT_EQ(rec.name, "DISK");
  EXPECT_EQ(rec.attr, faVolumeId);
  NameList all = Names("C:\\*.*", faAnyFile);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), "DISK");
  EXPECT_EQ(all.size(), 6u);  // the label, 4 files, SUB
}

TEST_F(DosFind, LabelComesFromTheEnvironment) {
  ::setenv("VELTIX_LABEL_C", "work", 1);
  // SetUp has already reset the module with the label variables cleared, so the new value needs
  // another reset to be seen.
  ResetForTests();
  EXPECT_EQ(Names("C:\\*.*", faVolumeId), NameList{"WORK"});
}

TEST_F(DosFind, AbandonedSearchesDoNotDisturbNewOnes) {
  std::vector<SearchRec> abandoned(200);
  for (SearchRec& rec : abandoned) ASSERT_EQ(FindFirst("*.*", 0, rec), kOk);
  SearchRec first, second;
  ASSERT_EQ(FindFirst("*.TXT", 0, first), kOk);
  ASSERT_EQ(FindFirst("SUB\\*.*", faDirectory, second), kOk);
  // Stepping the two searches in turn shows that each keeps its own position: the first goes from
  // A.TXT to AB.TXT, the second from "." to "..".
  ASSERT_EQ(FindNext(first), kOk);
  EXPECT_EQ(first.name, "AB.TXT");
  ASSERT_EQ(FindNext(second), kOk);
  EXPECT_EQ(second.name, "..");
  FindClose(first);
  EXPECT_EQ(FindNext(first), kNoMoreFiles);
  for (SearchRec& rec : abandoned) FindClose(rec);
}

}  // namespace
}  // namespace dos_test
