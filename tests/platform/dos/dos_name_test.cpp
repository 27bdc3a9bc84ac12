/*
 * Checks the rules for DOS names without touching a file system. Names are normalized to
 * upper-case 8.3 form in code page 437, and host names in UTF-8 are translated to that form or
 * reported as having none. Search patterns become fixed-width templates that are compared with
 * names laid out the same way. The last test covers the packing of timestamps into DOS date and
 * time words.
 */
#include <gtest/gtest.h>

#include "platform/dos/dos_name.h"

namespace dos_test {
namespace {

using namespace dos::internal;

TEST(DosName, NormalizeTable) {
  struct Case {
    std::string in;
    std::string out;  // empty: not a valid DOS name
  } cases[] = {
      {"hap.dbf", "HAP.DBF"},
      {"NAME.", "NAME"},
      {"A", "A"},
      {"12345678.123", "12345678.123"},
      {"$VX00001.SWP", "$VX00001.SWP"},
      {"b\x84r.txt", "B\x8ER.TXT"},
      {"\x82t\x87", "\x90T\x80"},
      {"123456789", ""},
      {"A.1234", ""},
      {"A.B.C", ""},
      {".TXT", ""},
      {"", ""},
      {".", ""},
      {"A B", ""},
      {"A\tB", ""},
      {"A\x7F", ""},
      {"A*", ""},
      {"A?", ""},
      {"A\"B", ""},
      {"A[1]", ""},
      {"A:B", ""},
      {"A|B", ""},
      {"A<B", ""},
      {"A=B", ""},
      {"A;B", ""},
      {"A,B", ""},
      {"A+B", ""},
      {"A/B", ""},
      {"A\\B", ""},
  };
  // Bytes above 0x7F are upper-cased by code page 437: 0x84 (ä) becomes 0x8E (Ä), and 0x82 (é)
  // becomes 0x90 (É). A plain ASCII conversion would leave them as they are.
  for (const Case& c : cases) EXPECT_EQ(NormalizeDosName(c.in), c.out) << c.in;
}

TEST(DosName, HostNamesVisibleToTheProgram) {
  struct Case {
    std::string host;
    std::optional<std::string> dos;
  } cases[] = {
      {"readme.txt", "README.TXT"},
      {"Makefile", "MAKEFILE"},
      {"b\xC3\xA4r.txt", "B\x8ER.TXT"},  // bär: ä upper-cased to Ä
      {"\xC3\x84RGER", "\x8ERGER"},      // Ärger
      {"long file name.txt", std::nullopt},
      {"averylongname.txt", std::nullopt},
      {".bashrc", std::nullopt},  // dot-files are no 8.3 names
      {"archive.tar.gz", std::nullopt},
      {"name.", std::nullopt},
      {"\xE2\x82\xAC.txt", std::nullopt},  // the euro sign is not in code page 437
      {"\xC3", std::nullopt},              // broken UTF-8
      {"\xC0\xAE", std::nullopt},          // overlong UTF-8 for '.'
      {"nul.txt", std::nullopt},           // devices hide files of their name
      {"com1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DosNameOfHostName(c.host), c.dos) << c.host;
}

TEST(DosName, HostNameRoundTripsThroughCodePage437) {
  for (int ch = 0x80; ch <= 0xFF; ++ch) {
    // The byte is normalized first because lower-case letters do not come back as themselves: 0x84
    // turns into 0x8E, and it is 0x8E that has to survive the trip through UTF-8.
    std::string dos = NormalizeDosName(std::string(1, static_cast<char>(ch)));
    ASSERT_FALSE(dos.empty()) << ch;
    EXPECT_EQ(DosNameOfHostName(HostNameOfDosName(dos)), dos) << ch;
  }
}

// The DOS wildcard rules: '?' also matches padding, '*' fills its field (and the extension when
// no dot follows), anything after '*' in a field is ignored.
TEST(DosName, WildcardTable) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.*", "README.TXT", true},
      {"*.*", "MAKEFILE", true},
      {"*", "README.TXT", true},
      {"*", "MAKEFILE", true},
      {"*.", "MAKEFILE", true},
      {"*.", "README.TXT", false},
      {"*.TXT", "README.TXT", true},
      {"*.TXT", "README.DOC", false},
      {"*.txt", "README.TXT", true},
      {"FIL*NAM.*", "FILE.TXT", true},
      {"FIL*NAM.*", "FILENAME.X", true},
      {"FIL*NAM.*", "FOO.TXT", false},
      {"A?.TXT", "A.TXT", true},
      {"A?.TXT", "AB.TXT", true},
      {"A?.TXT", "ABC.TXT", false},
      {"A", "A", true},
      {"A", "A.TXT", false},
      {"R*", "README.TXT", true},
      {"R*.", "README.TXT", false},
      {"??????.?", "README.T", true},
      {"*.T?T", "A.TXT", true},
      {"*.T??", "A.T", true},
      {"*.T*Z", "A.TXT", true},
      {"H\x84*.*", "H\x8E.TXT", true},
  };
  for (const Case& c : cases) {
    std::optional<FcbName> searchTemplate = BuildSearchTemplate(c.pattern);
    // The template is dereferenced next, so the test has to stop here if the pattern was rejected.
    ASSERT_TRUE(searchTemplate) << c.pattern;
    EXPECT_EQ(MatchesTemplate(*searchTemplate, ToFcbName(c.name)), c.matches)
        << c.pattern << " vs " << c.name;
  }
}

TEST(DosName, PatternsNoDosNameCouldMatchAreRejected) {
  for (const char* pattern : {"TOOLONGNAME.*", "A.TOOL", "A.B.C", "A B.*", "A+.*", "A\x01"}) {
    EXPECT_FALSE(BuildSearchTemplate(pattern)) << pattern;
  }
  // The field is 15 characters long, yet it is accepted: seven letters come before the '*', and
  // the rest does not count toward the limit of eight.
  EXPECT_TRUE(BuildSearchTemplate("LONGNAM*IGNORED.*"));
}

TEST(DosName, PackedDateTimeClampsToWhatDosCanStore) {
  uint16_t time = 0, date = 0;
  PackDosDateTime(0, time, date);  // 1970: before DOS dates begin
  // A packed date is years since 1980 shifted by 9, the month shifted by 5, and the day, so this
  // is 1 January 1980.
  EXPECT_EQ(date, (1 << 5) | 1);
  EXPECT_EQ(time, 0);
  // This many seconds is over 34,000 years. The year field has 7 bits, so the date stops at 31
  // December 2107, with 127 as the year.
  PackDosDateTime(int64_t{1} << 40, time, date);
  EXPECT_EQ(date, (127 << 9) | (12 << 5) | 31);
}

}  // namespace
}  // namespace dos_test
