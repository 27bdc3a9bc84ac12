// The code page vxdbf reads a table's text in: the one its .cpg file, its language driver byte or
// --encoding names, else UTF-8 when its text is UTF-8, else 437 with a warning; double-byte text
// is never cut inside a character.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/db/support/db_test_support.h"
#include "tools/vxdbf/code_page.h"

#ifndef VXDBF_PATH
#define VXDBF_PATH VX_BINARY_DIR "/tools/vxdbf/vxdbf"
#endif

namespace vx::test {
namespace {

using vxdbf::CodePage;
using namespace std::string_literals;

// One page of each family a language driver byte names, with a word in it as stored and as
// UTF-8; the word goes back to the same bytes.
TEST(CodePage, EachFamilyOfLanguageDriverBytesReadsAndWritesItsText) {
  struct Case {
    uint8_t driver;
    const char* page;
    std::string stored;
    std::string utf8;
  } cases[] = {
      {0x01, "437", "M\x81ller", "Müller"},  // DOS
      {0x26, "866", "\x8F\xE0\xA8", "При"},
      {0x6A, "737", "\x80\x9F\xE3\xA4\x98", "Αθήνα"},
      {0x68, "895", "\x80\x87\x9E\xA9", "ČčŘř"},  // DOS pages the C library lacks
      {0x69, "620", "\x86\x8F\x9C\x92", "ąĄŁł"},
      {0x03, "1252", "Na\xE7\xE3o", "Nação"},  // Windows
      {0x7D, "1255", "\xF9\xEC\xE5\xED", "שלום"},
      {0x7E, "1256", "\xE3\xD1\xCD\xC8\xC7", "مرحبا"},
      {0xCC, "1257", "R\xEEga", "Rīga"},
      {0x50, "874", "\xE4\xB7\xC2", "ไทย"},
      {0x04, "10000", "caf\x8E", "café"},  // Mac
      {0x96, "10007", "\x84\xE0", "Да"},
      {0x97, "10029",
       "\xFC\x97"
       "d\x90",
       "Łódź"},
      {0x98, "10006", "\xE1\xE2\xE7", "αβγ"},
      {0x13, "932", "\x93\xFA\x96{", "日本"},  // the double-byte Asian pages
      {0x7B, "932", "\x93\xFA\x96{", "日本"},
      {0x4D, "936", "\xD6\xD0\xCE\xC4", "中文"},
      {0x4E, "949", "\xC7\xD1\xB1\xDB", "한글"},
      {0x4F, "950", "\xA4\xA4\xA4\xE5", "中文"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const CodePage* page = CodePage::OfLanguageDriver(c.driver);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Name(), c.page);
    EXPECT_EQ(page->ToUtf8("<" + c.stored + ">"), "<" + c.utf8 + ">");
    std::string back, why;
    EXPECT_TRUE(page->FromUtf8(c.utf8, back, why)) << why;
    EXPECT_EQ(back, c.stored);
    EXPECT_EQ(page->IsMultiByte(), c.page[0] == '9');  // 932, 936, 949, 950
  }
  EXPECT_EQ(CodePage::OfLanguageDriver(0xF0), nullptr);
}

// What .cpg files and --encoding say, in the spellings programs write them, and names only iconv
// knows; a page that does not keep ASCII as it is cannot be a table's.
TEST(CodePage, SpellingsOfCodePageNames) {
  struct Case {
    const char* spelling;
    const char* page;  // null: none
  } cases[] = {
      {"UTF-8", "UTF-8"},
      {"UTF8", "UTF-8"},
      {"utf-8", "UTF-8"},
      {"65001", "UTF-8"},
      {"1252", "1252"},
      {"ANSI 1252", "1252"},
      {" windows-1252 ", "1252"},
      {"cp1252", "1252"},
      {"OEM", "437"},
      {"88591", "ISO-8859-1"},
      {"latin1", "ISO-8859-1"},
      {"ISO-8859-2", "ISO-8859-2"},
      {"iso 8859-15", "ISO-8859-15"},
      {"8859_5", "ISO-8859-5"},
      {"28592", "ISO-8859-2"},
      {"KOI8-R", "KOI8-R"},
      {"koi8r", "KOI8-R"},
      {"GBK", "936"},
      {"SJIS", "932"},
      {"Shift_JIS", "932"},
      {"BIG5", "950"},
      {"EUC-KR", "949"},
      {"1257", "1257"},
      {"ibm850", "850"},
      {"mac greek", "10006"},
      {"EUC-JP", "EUC-JP"},
      {"UTF-16", nullptr},
      {"EBCDIC-US", nullptr},
      {"no such page", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spelling);
    const CodePage* page = CodePage::Named(c.spelling);
    ASSERT_EQ(page != nullptr, c.page != nullptr);
    if (page) {
      EXPECT_EQ(page->Name(), c.page);
    }
  }
  std::string stored, why;
  EXPECT_TRUE(CodePage::Named("KOI8-R")->FromUtf8("Москва", stored, why));
  EXPECT_EQ(stored, "\xED\xCF\xD3\xCB\xD7\xC1");
  EXPECT_FALSE(CodePage::Named("GBK")->FromUtf8("日本語ｶ€x", stored, why));
  EXPECT_EQ(why, "the character U+FF76, which code page 936 does not have");
}

// A character cut off at the end of a field (by a writer that cut the value byte by byte) is left
// out, and a byte that starts no character is U+FFFD; neither gives invalid UTF-8.
TEST(CodePage, TextIsNeverShownWithHalfACharacter) {
  struct Case {
    const char* page;
    std::string stored;
    std::string utf8;
  } cases[] = {
      {"932", "ab\x93\xFA\x93", "ab日"},
      {"950", "\xA4\xA4\xA4", "中"},
      {"936", "x\xFFy", "x\xEF\xBF\xBDy"},
      {"932", "a\0b"s, "a b"},
      {"UTF-8",
       "Qu\xC3\xA9"
       "bec\xE2\x82",
       "Québec"},
      {"UTF-8", "S\xE3o", "S\xEF\xBF\xBDo"},
      {"UTF-8", "a\0b"s, "a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const CodePage& page = *CodePage::Named(c.page);
    EXPECT_EQ(page.ToUtf8(c.stored), c.utf8);
    EXPECT_EQ(page.Holds(c.stored), c.utf8.find("\xEF\xBF\xBD") == std::string::npos);
  }
  EXPECT_TRUE(CodePage::Named("1252")->Holds("S\xE3o"));
  const CodePage& sjis = *CodePage::Named("SJIS");
  EXPECT_EQ(sjis.FitProblem("\x93\xFA\x96{", 4), "");
  EXPECT_NE(sjis.FitProblem("\x93\xFA\x96{a", 4)
                .find("5 bytes in code page 932, the field holds 4 bytes"),
            std::string::npos);
  EXPECT_EQ(CodePage::Dos().FitProblem("abcde", 4),
            "");  // single-byte pages: the field's own check
}

class VxdbfCodePageTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (!std::filesystem::exists(VXDBF_PATH)) GTEST_SKIP() << "build the vxdbf target first";
  }

  // A table of one character field holding the names as stored, driver its language driver byte;
  // a .cpg file beside it holding cpg, none when cpg is empty.
  void WriteTable(uint8_t driver, const std::string& cpg, const std::vector<std::string>& names,
                  uint8_t width = 12) {
    DbfBuilder builder(0x03, {{"NAME", 'C', width}, {"N", 'N', 3}});
    for (const std::string& name : names)
      builder.Record(name + std::string(width - name.size(), ' ') + "  1");
    Bytes table = builder.Build();
    table[29] = driver;
    Write("PLACES.DBF", table);
    std::filesystem::remove(Host("PLACES.cpg"));
    if (!cpg.empty()) Write("PLACES.cpg", Bytes(cpg.begin(), cpg.end()));
  }

  void Expect(const std::string& arguments, int status, const std::string& out,
              const std::string& errHolds) {
    std::string gotOut, gotErr;
    EXPECT_EQ(RunInApart(folder_, VXDBF_PATH, arguments, gotOut, gotErr), status)
        << arguments << "\n"
        << gotErr;
    EXPECT_EQ(gotOut, out) << arguments;
    if (errHolds.empty()) {
      EXPECT_EQ(gotErr, "") << arguments;
    } else {
      EXPECT_NE(gotErr.find(errHolds), std::string::npos) << arguments << "\n" << gotErr;
    }
  }

  std::string InfoJson() {
    std::string out, err;
    EXPECT_EQ(RunInApart(folder_, VXDBF_PATH, "info places --json", out, err), 0) << err;
    return out;
  }

  // The bytes of the NAME field of record n.
  std::string StoredName(int n, uint8_t width = 12) {
    const Bytes file = Read("PLACES.DBF");
    const std::size_t at =
        32 + 2 * 32 + 1 + static_cast<std::size_t>(n - 1) * (1u + width + 3u) + 1;
    return std::string(file.begin() + static_cast<std::ptrdiff_t>(at),
                       file.begin() + static_cast<std::ptrdiff_t>(at + width));
  }
};

// Each spelling of a .cpg file picks its page, whatever the driver byte says, with a byte-order
// mark, blanks and a line end around it.
TEST_F(VxdbfCodePageTest, EachCpgSpellingChoosesItsPage) {
  struct Case {
    std::string cpg;
    const char* page;
    std::string stored;
    std::string shown;
  } cases[] = {
      {"UTF-8", "UTF-8",
       "Qu\xC3\xA9"
       "bec",
       "Québec"},
      {"UTF8\r\n", "UTF-8", "Zo\xC3\xAB", "Zoë"},
      {"\xEF\xBB\xBF"
       "65001\n",
       "UTF-8", "\xC3\xA9", "é"},
      {"1252", "1252", "S\xE3o", "São"},
      {"ANSI 1252", "1252", "S\xE3o", "São"},
      {" OEM ", "437", "M\x81ller", "Müller"},
      {"88591", "ISO-8859-1", "S\xE3o", "São"},
      {"ISO-8859-2", "ISO-8859-2",
       "\xA3\xF3"
       "d\xBC",
       "Łódź"},
      {"8859_5", "ISO-8859-5", "\xBC\xDE\xE1", "Мос"},
      {"KOI8-R", "KOI8-R", "\xED\xCF\xD3", "Мос"},
      {"GBK", "936", "\xD6\xD0\xCE\xC4", "中文"},
      {"SJIS", "932", "\x93\xFA\x96{", "日本"},
      {"BIG5", "950", "\xA4\xA4\xA4\xE5", "中文"},
      {"1257", "1257", "R\xEEga", "Rīga"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cpg);
    WriteTable(0x57, c.cpg, {c.stored});
    Expect("dump places --fields NAME", 0, "NAME\r\n" + c.shown + "\r\n", "");
    const std::string info = InfoJson();
    EXPECT_NE(info.find("\"code_page\": \"" + std::string(c.page) +
                        "\", \"language_driver\": 87, \"code_page_rule\": \"cpg\""),
              std::string::npos)
        << info;
  }
}

// Nothing names the code page: valid UTF-8 text (one multi-byte character at least, in the first
// few hundred KB) makes it UTF-8, for appends too; other 8-bit text is 437 with one warning.
TEST_F(VxdbfCodePageTest, UnmarkedTablesAreReadAsWhatTheirTextIs) {
  const std::string warning =
      "vxdbf: places: nothing names its code page (language driver byte 0, no .cpg file) and its "
      "text is not "
      "UTF-8; it is taken as code page 437 (give --encoding)\n";
  WriteTable(0, "",
             {"Qu\xC3\xA9"
              "bec",
              "Entre R\xC3\xAD"
              "os",
              "\xD9\x85\xD9\x8A\xD9\x86"});
  Expect("dump places --fields NAME", 0, "NAME\r\nQuébec\r\nEntre Ríos\r\nمين\r\n", "");
  Expect("append places NAME=Zoë", 0, "4\n", "");
  EXPECT_EQ(StoredName(4), "Zo\xC3\xAB" + std::string(8, ' '));
  EXPECT_NE(
      InfoJson().find(
          "\"code_page\": \"UTF-8\", \"language_driver\": 0, \"code_page_rule\": \"content\""),
      std::string::npos);

  WriteTable(0, "", {"S\xE3o Geraldo", "Ok"});
  std::string out, err;
  EXPECT_EQ(RunInApart(folder_, VXDBF_PATH, "dump places --fields NAME", out, err), 0);
  EXPECT_EQ(out, "NAME\r\nSπo Geraldo\r\nOk\r\n");
  EXPECT_EQ(err, warning);  // once, however many records hold such bytes
  Expect("dump places --encoding 1252 --fields NAME", 0, "NAME\r\nSão Geraldo\r\nOk\r\n", "");

  // ASCII says nothing either way, so nothing is said.
  WriteTable(0, "", {"Basel"});
  Expect("dump places --fields NAME", 0, "NAME\r\nBasel\r\n", "");
  EXPECT_NE(InfoJson().find(
                "\"code_page\": \"437\", \"language_driver\": 0, \"code_page_rule\": \"default\""),
            std::string::npos);

  // A UTF-8 character cut by a full field is still UTF-8 (and shown without its half).
  WriteTable(0, "", {"Caf\xC3\xA9 Z\xC3\xBCri\xC3", "Z\xC3\xBCrich"});
  Expect("dump places --fields NAME", 0, "NAME\r\nCafé Züri\r\nZürich\r\n", "");
}

// The sample is bounded: a byte far into a large table does not turn the decision (nor costs a
// read of the whole table).
TEST_F(VxdbfCodePageTest, OnlyTheFirstRecordsAreSampled) {
  std::vector<std::string> names(40000, "plain");
  names.front() = "Z\xC3\xBCrich";
  names.back() = "S\xE3o";
  WriteTable(0, "", names);
  std::string out, err;
  EXPECT_EQ(RunInApart(folder_, VXDBF_PATH, "info places", out, err), 0) << err;
  EXPECT_NE(out.find("code page    UTF-8 (language driver 0x00; from the text, which is UTF-8"),
            std::string::npos)
      << out;
}

// info names the rule that chose the code page, in its text and JSON forms.
TEST_F(VxdbfCodePageTest, InfoNamesTheRuleThatChoseTheCodePage) {
  struct Case {
    uint8_t driver;
    std::string cpg;
    std::string options;
    std::string text;
    std::string json;
  } cases[] = {
      {0x4F, "", "", "950 (language driver 0x4F; from the language driver byte)",
       "\"950\", \"language_driver\": 79, \"code_page_rule\": \"driver\""},
      {0x4F, "KOI8-R", "", "KOI8-R (language driver 0x4F; from the .cpg file)",
       "\"KOI8-R\", \"language_driver\": 79, \"code_page_rule\": \"cpg\""},
      {0x4F, "KOI8-R", "--encoding 1251", "1251 (language driver 0x4F; from --encoding)",
       "\"1251\", \"language_driver\": 79, \"code_page_rule\": \"option\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteTable(c.driver, c.cpg, {"x"});
    std::string out, err;
    EXPECT_EQ(RunInApart(folder_, VXDBF_PATH, "info places " + c.options, out, err), 0) << err;
    EXPECT_NE(out.find("code page    " + c.text + "\n"), std::string::npos) << out;
    EXPECT_EQ(RunInApart(folder_, VXDBF_PATH, "info places --json " + c.options, out, err), 0)
        << err;
    EXPECT_NE(out.find("\"code_page\": " + c.json), std::string::npos) << out;
  }
}

// A field's length counts bytes: a double-byte value that fills it is taken, one a byte longer
// is refused whole, naming the field, and the table is left as it was.
TEST_F(VxdbfCodePageTest, DoubleByteValuesFitWholeOrAreRefused) {
  WriteTable(0x13, "", {"ab\x93\xFA\x93"}, 5);  // a writer cut the last character in half
  Expect("dump places --fields NAME", 0, "NAME\r\nab日\r\n", "");
  Expect("append places NAME=日本a", 0, "2\n", "");
  EXPECT_EQ(StoredName(2, 5), "\x93\xFA\x96{a");
  const Bytes before = Read("PLACES.DBF");
  Expect("append places NAME=日本語", 1, "",
         "the value of NAME is too long: 6 bytes in code page 932, the field holds 5 bytes");
  EXPECT_EQ(Read("PLACES.DBF"), before);
  Expect("dump places --format ndjson --fields NAME", 0,
         "{\"NAME\": \"ab日\"}\n{\"NAME\": \"日本a\"}\n", "");
}

// create --encoding marks a new table for the pages that have a language driver byte with it, and
// with a .cpg file for the others; either is read back as that page.
TEST_F(VxdbfCodePageTest, CreateMarksEveryPageItIsGiven) {
  struct Case {
    const char* encoding;
    uint8_t driver;
    std::string cpg;
    std::string value;
    std::string stored;
  } cases[] = {
      {"SJIS", 0x13, "", "日本", "\x93\xFA\x96{"},
      {"big5", 0x4F, "", "中文", "\xA4\xA4\xA4\xE5"},
      {"mac greek", 0x98, "", "αβγ", "\xE1\xE2\xE7"},
      {"KOI8-R", 0x00, "KOI8-R\r\n", "Мос", "\xED\xCF\xD3"},
      {"8859_2", 0x00, "ISO-8859-2\r\n", "Łódź",
       "\xA3\xF3"
       "d\xBC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    std::filesystem::remove(Host("new.dbf"));
    std::filesystem::remove(Host("new.cpg"));
    Expect(std::string("create new NAME:C:8 --encoding '") + c.encoding + "'", 0, "", "");
    EXPECT_EQ(Read("new.dbf")[29], c.driver);
    EXPECT_EQ(std::filesystem::exists(Host("new.cpg")), !c.cpg.empty());
    if (!c.cpg.empty()) {
      EXPECT_EQ(Read("new.cpg"), Bytes(c.cpg.begin(), c.cpg.end()));
    }
    Expect("append new NAME=" + c.value, 0, "1\n", "");
    const Bytes table = Read("new.dbf");
    EXPECT_EQ(
        std::string(table.begin() + 32 + 32 + 2,
                    table.begin() + 32 + 32 + 2 + static_cast<std::ptrdiff_t>(c.stored.size())),
        c.stored);
    Expect("dump new", 0, "NAME\r\n" + c.value + "\r\n", "");
  }
}

}  // namespace
}  // namespace vx::test
