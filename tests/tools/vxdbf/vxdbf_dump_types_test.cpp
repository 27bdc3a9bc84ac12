// What dump makes of the values it reads: JSON by the fields' types, a column of its own for each
// field when names repeat, and every value that is no value of its field counted and named, as is
// a table whose records do not start where its header says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/db/support/db_test_support.h"
#include "tools/vxdbf/cell_text.h"
#include "tools/vxdbf/json_text.h"

#ifndef VXDBF_PATH
#define VXDBF_PATH VX_BINARY_DIR "/tools/vxdbf/vxdbf"
#endif

namespace vx::test {
namespace {

class VxdbfDumpTypesTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (!std::filesystem::exists(VXDBF_PATH)) GTEST_SKIP() << "build the vxdbf target first";
  }

  int Run(const std::string& arguments, std::string& out, std::string& err) {
    return RunInApart(folder_, VXDBF_PATH, arguments, out, err);
  }

  // What a JSON parser reads from the file json (the dump's output) as Python prints it.
  std::string Parsed(const std::string& json, const std::string& expression) {
    std::string output;
    EXPECT_EQ(RunCommand("cd '" + folder_.string() + "' && " + SystemPython() +
                             " -c \"import json; d = json.load(open('" + json + "')); print(" +
                             expression + ")\" 2>&1",
                         &output),
              0)
        << output;
    return output;
  }

  static std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++count;
    return count;
  }
};

TEST(JsonNumberTest, StoredDigitsInJsonGrammar) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1924", "1924"},
      {".5", "0.5"},
      {"+5", "5"},
      {"007", "7"},
      {"-.5", "-0.5"},
      {"12.50", "12.50"},
      {"5.", "5"},
      {"-007.10", "-7.10"},
      {"0", "0"},
      {"000", "0"},
      {"1.5E+03", "1.5E+03"},
      {"-0", "-0"},
      {"+.0e-2", "0.0e-2"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
  };
  for (const auto& [stored, json] : cases) {
    std::string out = "x";
    EXPECT_TRUE(vxdbf::AppendJsonNumber(out, stored)) << stored;
    EXPECT_EQ(out, "x" + json) << stored;
  }
  for (const std::string stored : {"", ".", "-", "+.", "1-2", "1,5", "1e", "e5", "1.2.3", "abc",
                                   "inf", "nan", "- 5", "0x1F"}) {
    std::string out;
    EXPECT_FALSE(vxdbf::AppendJsonNumber(out, stored)) << stored;
    EXPECT_EQ(out, "") << stored;
  }
}

TEST_F(VxdbfDumpTypesTest, JsonGivesNumbersLogicalsNullsAndIsoDates) {
  Write("TYPES.DBF", DbfBuilder(0x03, {{"YEAR", 'N', 5},
                                       {"READ", 'L', 1},
                                       {"SEEN", 'D', 8},
                                       {"NAME", 'C', 4},
                                       {"PAY", 'N', 7, 2}})
                         .Record(" 1924T19950131Anna  12.50")
                         .Record("   .5f        \"q\\ +007.5")
                         .Record("  -.5?00000000    *******")
                         .Record(" +007Y2000022901     1.00")
                         .Record("     N          ")
                         .Build());
  std::string out, err;
  ASSERT_EQ(Run("dump types --format json -o t.json", out, err), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(Parsed("t.json", "d"),
            "[{'YEAR': 1924, 'READ': True, 'SEEN': '1995-01-31', 'NAME': 'Anna', 'PAY': 12.5}, "
            "{'YEAR': 0.5, 'READ': False, 'SEEN': None, 'NAME': '\"q\\\\', 'PAY': 7.5}, "
            "{'YEAR': -0.5, 'READ': None, 'SEEN': None, 'NAME': '', 'PAY': None}, "
            "{'YEAR': 7, 'READ': True, 'SEEN': '2000-02-29', 'NAME': '01', 'PAY': 1.0}, "
            "{'YEAR': None, 'READ': False, 'SEEN': None, 'NAME': '', 'PAY': None}]\n");
  // The digits as stored reach the output, not a value that went through floating point.
  ASSERT_EQ(Run("dump types --format ndjson --fields YEAR,PAY", out, err), 0) << err;
  EXPECT_EQ(out,
            "{\"YEAR\": 1924, \"PAY\": 12.50}\n{\"YEAR\": 0.5, \"PAY\": 7.5}\n{\"YEAR\": -0.5, "
            "\"PAY\": null}\n"
            "{\"YEAR\": 7, \"PAY\": 1.00}\n{\"YEAR\": null, \"PAY\": null}\n");
  ASSERT_EQ(Run("dump types --format ndjson --strings --fields YEAR,READ,SEEN", out, err), 0)
      << err;
  EXPECT_EQ(out.substr(0, out.find('\n', out.find('\n') + 1) + 1),
            "{\"YEAR\": \"1924\", \"READ\": \"T\", \"SEEN\": \"1995-01-31\"}\n"
            "{\"YEAR\": \".5\", \"READ\": \"F\", \"SEEN\": \"\"}\n");
  ASSERT_EQ(Run("dump types --fields YEAR,READ", out, err), 0) << err;  // CSV keeps the text it had
  EXPECT_EQ(out, "YEAR,READ\r\n1924,T\r\n.5,F\r\n-.5,\r\n+007,T\r\n,F\r\n");
}

TEST_F(VxdbfDumpTypesTest, RepeatedFieldNamesGetASuffixOfTheirOwn) {
  Write("REPEAT.DBF", DbfBuilder(0x03, {{"NAME", 'C', 2},
                                        {"NAME", 'C', 2},
                                        {"NAME_2", 'C', 2},
                                        {"NAME", 'C', 2},
                                        {"ID", 'N', 2}})
                          .Record("a b c d  1")
                          .Build());
  std::string out, err;
  ASSERT_EQ(Run("dump repeat", out, err), 0) << err;
  EXPECT_EQ(out, "NAME,NAME_3,NAME_2,NAME_4,ID\r\na,b,c,d,1\r\n");
  EXPECT_EQ(Occurrences(err, "\n"), 1u) << err;
  EXPECT_NE(err.find("NAME as NAME_3"), std::string::npos) << err;
  EXPECT_NE(err.find("NAME as NAME_4"), std::string::npos) << err;
  ASSERT_EQ(Run("dump repeat --format json -o r.json", out, err), 0) << err;
  EXPECT_EQ(Parsed("r.json", "d"),
            "[{'NAME': 'a', 'NAME_3': 'b', 'NAME_2': 'c', 'NAME_4': 'd', 'ID': 1}]\n");
  ASSERT_EQ(Run("dump repeat --fields name,NAME_4,NAME_2 --no-header", out, err), 0) << err;
  EXPECT_EQ(out, "a,d,c\r\n");  // the stored name takes the first of its fields
}

// Long ASCII texts and dates are looked at several bytes at a time: what needs quoting, a control
// character or a byte that is no digit must be found wherever it falls.
TEST_F(VxdbfDumpTypesTest, EveryByteOfLongTextsAndDatesIsLookedAt) {
  Write("LONG.DBF", DbfBuilder(0x03, {{"T", 'C', 20}, {"D", 'D', 8}})
                        .Record("abcdefgh,ijk        19950131")
                        .Record("abcdefg\"            1995013:")
                        .Record("abcdefgh\tij         1995/131")
                        .Record("abcdefghijklmnop\"q  19950131")
                        .Record("abcdefghijklmnop\x7F   19950131")
                        .Build());
  std::string out, err;
  ASSERT_EQ(Run("dump long", out, err), 0) << err;
  EXPECT_EQ(out,
            "T,D\r\n\"abcdefgh,ijk\",1995-01-31\r\n\"abcdefg\"\"\",\r\nabcdefgh\tij,\r\n"
            "\"abcdefghijklmnop\"\"q\",1995-01-31\r\nabcdefghijklmnop\x7F,1995-01-31\r\n");
  EXPECT_NE(
      err.find("field D: 2 values are no date (YYYYMMDD) and shown empty, the first in record 2"),
      std::string::npos)
      << err;
  EXPECT_NE(
      err.find(
          "field T: 1 value holds control characters (shown as they are), the first in record 5"),
      std::string::npos)
      << err;
  // Padding of blanks and NULs, found by the word: a value ends or begins at any byte of one.
  Write("PAD.DBF", DbfBuilder(0x03, {{"T", 'C', 17}, {"N", 'N', 12, 2}})
                       .Record(std::string("ab\0 \0  \0       \0"
                                           "\0\0     -1.25",
                                           29))
                       .Record(std::string("abcdefghi\0\0\0\0\0\0\0\0"
                                           "       12345",
                                           29))
                       .Record(std::string("a b\0c            "
                                           "1.5 \0 \0     ",
                                           29))
                       .Build());
  ASSERT_EQ(Run("dump pad", out, err), 0) << err;
  EXPECT_EQ(
      out, "T,N\r\nab,-1.25\r\nabcdefghi,12345\r\na b c,1.5\r\n");  // a NUL inside shows as a blank
}

// Short texts are looked at a word at a time too (some bytes twice): a byte that asks for quotes
// or conversion is found at every place of a text of every short length.
TEST_F(VxdbfDumpTypesTest, EveryByteOfShortTextsIsLookedAt) {
  DbfBuilder table(0x03, {{"T", 'C', 10}});
  std::string expected = "T\r\n";
  for (std::size_t length = 1; length <= 9; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (const char special : {',', '"', '\x81'}) {
        std::string text(length, 'x');
        text[at] = special;
        table.Record(text + std::string(10 - length, ' '));
        std::string shown = text;
        if (special == '\x81') shown.replace(at, 1, "\xC3\xBC");  // u with diaeresis in 437
        if (special == '"') shown.insert(at, "\"");
        expected += special == '\x81' ? shown : "\"" + shown + "\"";
        expected += "\r\n";
      }
    }
  }
  Write("SHORT.DBF", table.Build());
  std::string out, err;
  ASSERT_EQ(Run("dump short --encoding 437", out, err), 0) << err;
  EXPECT_EQ(out, expected);
}

// Cells whose text is made longer than their field (the memo mark of a one-byte memo field, ISO
// dates) fit the row's room, made once for the whole dump.
TEST_F(VxdbfDumpTypesTest, CellsLongerThanTheirFieldsAreWrittenWhole) {
  DbfBuilder table(0x03, {{"M", 'M', 1}, {"D", 'D', 8}, {"N", 'M', 1}});
  std::string expected = "M,D,N\r\n";
  for (int i = 0; i < 3000; ++i) {
    table.Record("519950131 ");
    expected += "---MEMO---,1995-01-31,\r\n";
  }
  Write("MARKS.DBF", table.Build());
  std::string out, err;
  ASSERT_EQ(Run("dump marks", out, err), 0) << err;
  EXPECT_EQ(out, expected);
}

TEST_F(VxdbfDumpTypesTest, ValuesThatAreNoValuesAreCountedByField) {
  Write("BAD.DBF",
        DbfBuilder(0x03, {{"SEEN", 'D', 8}, {"OK", 'L', 1}, {"N", 'N', 4}, {"NAME", 'C', 4}})
            .Record("19950131T   1abcd")
            .Record("20231350x 1-2ab\x01"
                    "d")
            .Record("2020 1 1?  12c\xE9"
                    "fe")
            .Record("20230229Fabc wxyz")
            .Build());
  std::string out, err;
  ASSERT_EQ(Run("dump bad --encoding UTF-8", out, err), 0) << err;
  EXPECT_EQ(out,
            "SEEN,OK,N,NAME\r\n1995-01-31,T,1,abcd\r\n,,,ab\x01"
            "d\r\n,,12,c\xEF\xBF\xBD"
            "fe\r\n,F,,wxyz\r\n");
  const std::vector<std::string> lines = {
      "field SEEN: 3 values are no date (YYYYMMDD) and shown empty, the first in record 2",
      "field OK: 1 value is no logical (T, F, Y, N or ?) and shown empty, the first in record 2",
      "field N: 2 values are no number and shown empty, the first in record 2",
      "field NAME: 1 value holds bytes that are no text in code page UTF-8",
      "field NAME: 1 value holds control characters (shown as they are), the first in record 2",
  };
  for (const std::string& line : lines)
    EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
  EXPECT_NE(err.find("the first in record 3\n", err.find("code page UTF-8")), std::string::npos)
      << err;
  EXPECT_EQ(Occurrences(err, "\n"), lines.size()) << err;
  ASSERT_EQ(Run("dump bad --encoding UTF-8 --strict --format ndjson", out, err), 1) << err;
  EXPECT_EQ(Occurrences(err, "\n"), lines.size()) << err;
  // Sound values, and control characters alone, do not fail --strict.
  ASSERT_EQ(Run("dump bad --strict --fields NAME", out, err), 0) << err;
  // A single-byte page's byte that has no character (0x81 in Windows-1252).
  Write("GAP.DBF", DbfBuilder(0x03, {{"NAME", 'C', 3}}).Record("ok").Record("a\x81").Build());
  ASSERT_EQ(Run("dump gap --encoding 1252 --strict", out, err), 1) << err;
  EXPECT_NE(err.find("field NAME: 1 value holds bytes that are no text in code page 1252"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("the first in record 2\n"), std::string::npos) << err;
}

TEST_F(VxdbfDumpTypesTest, RecordsThatDoNotStartWhereTheHeaderSaysAreDamage) {
  const DbfBuilder builder =
      DbfBuilder(0x03, {{"NAME", 'C', 3}, {"N", 'N', 3}}).Record("abc  1").Record("def  2");
  Bytes bytes = builder.Build();
  bytes.insert(bytes.begin() + builder.HeaderLength(),
               0x0A);  // a writer's line feed after the end mark
  Write("SHIFTED.DBF", bytes);
  std::string out, err;
  EXPECT_EQ(Run("dump shifted", out, err), 1);
  EXPECT_EQ(Occurrences(err, "deletion flag"), 1u) << err;
  EXPECT_NE(err.find("record 1 begins with 0x0A where a deletion flag (blank or *) belongs"),
            std::string::npos)
      << err;
  EXPECT_EQ(Run("dump shifted --lenient", out, err), 0) << err;
  EXPECT_EQ(out, "NAME,N\r\n ab,\r\n de,\r\n");
}

TEST_F(VxdbfDumpTypesTest, RecordLongerThanItsFieldsIsReadWithOneWarning) {
  const DbfBuilder builder = DbfBuilder(0x03, {{"NAME", 'C', 3}}).Record("abc").Record("def");
  Bytes bytes = builder.Build();
  bytes[10] = static_cast<uint8_t>(builder.RecordLength() + 2);
  bytes.insert(bytes.begin() + builder.HeaderLength() + 2 * builder.RecordLength(), {'x', 'y'});
  bytes.insert(bytes.begin() + builder.HeaderLength() + builder.RecordLength(), {'x', 'y'});
  Write("WIDE.DBF", bytes);
  std::string out, err;
  ASSERT_EQ(Run("dump wide", out, err), 0) << err;
  EXPECT_EQ(out, "NAME\r\nabc\r\ndef\r\n");
  EXPECT_EQ(err, "vxdbf: " + Host("WIDE.DBF").string() +
                     ": its records are 6 bytes long and their fields end at byte 4; the bytes "
                     "behind the fields are "
                     "not read\n");
}

TEST_F(VxdbfDumpTypesTest, CharacterFieldsPast255BytesAreDumpedWhole) {
  const std::string text = std::string(299, 'a') + "z";
  Bytes bytes = DbfBuilder(0x03, {{"TEXT", 'C', 0x2C, 0x01}, {"N", 'N', 3}}).Build();
  constexpr unsigned kRecordLength = 1 + 300 + 3;
  bytes[10] = kRecordLength & 0xFF, bytes[11] = kRecordLength >> 8;
  bytes[4] = 1;
  const std::string record = " " + text + "  7";
  bytes.insert(bytes.end() - 1, record.begin(), record.end());
  Write("LONGC.DBF", bytes);
  std::string out, err;
  ASSERT_EQ(Run("dump longc --no-header", out, err), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(out, text + ",7\r\n");
}

}  // namespace
}  // namespace vx::test
