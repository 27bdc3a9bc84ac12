/*
 * Checks how a table turns a key expression into a KeyDescriptor and builds the key text from it.
 * The fixture gives each test a fresh one-record table, opened and placed on record 1. ParseKey
 * must run first, since KeyValue takes the fields to join from the descriptor it filled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/field_conversions.h"
#include "db/indexed_table.h"
#include "db/key_expression.h"
#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

using TestIndexed = Recording<IndexedTable>;

// NAME C10 (1), CITY C8 (2), AMOUNT N10.2 (3), BORN D8 (4), MEMBER L1 (5)
class KeyExpressionTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // The record is one string cut by the widths 10, 8, 10, 8 and 1, so its blanks count: of the
    // seven after bonn, four fill CITY and three right-align 1234.50 in AMOUNT.
    Write("PEOPLE.DBF", DbfBuilder(0x03, {{"NAME", 'C', 10},
                                          {"CITY", 'C', 8},
                                          {"AMOUNT", 'N', 10, 2},
                                          {"BORN", 'D', 8},
                                          {"MEMBER", 'L', 1}})
                            .Record("Miller    bonn       1234.5019650412T")
                            .Build());
    table_ = Create<TestIndexed>(Dos("PEOPLE"));
    ASSERT_TRUE(table_);
    table_->Open();
    table_->Go(1);
  }
  void TearDown() override {
    table_.reset();  // closed while its drive is still there
    DbTest::TearDown();
  }

  std::unique_ptr<TestIndexed> table_;
};

struct KeyCase {
  const char* expression;
  std::vector<uint16_t> fields;
  char type;
  uint8_t decimals;
  uint16_t length;
  const char* key;
  int unknownTerms;
};

TEST_F(KeyExpressionTest, ParseKeyAndKeyValueFollowTheGrammar) {
  // The first term settles the type. A bare N, D or L field is the whole key, so AMOUNT+NAME stops
  // at field 3, while NAME+AMOUNT joins both to 10 + 10 = 20 characters. A function or an unknown
  // name in front makes it C. Empty terms and missing closing brackets pass without an error.
  const KeyCase cases[] = {
      {"NAME+UPPER(CITY)", {1, 2}, 'C', 0, 18, "Miller    bonn    ", 0},
      {"STR(AMOUNT,10,2)", {3}, 'C', 0, 10, "   1234.50", 0},
      {"STR(AMOUNT,10", {3}, 'C', 0, 10, "   1234.50", 0},
      {"AMOUNT", {3}, 'N', 2, 10, "   1234.50", 0},
      {"AMOUNT+NAME", {3}, 'N', 2, 10, "   1234.50", 0},
      {"NAME+AMOUNT", {1, 3}, 'C', 0, 20, "Miller       1234.50", 0},
      {"DTOS(BORN)", {4}, 'C', 0, 8, "19650412", 0},
      {"DTOC(BORN)+NAME", {4, 1}, 'C', 0, 18, "19650412Miller    ", 0},
      {"BORN", {4}, 'D', 0, 8, "19650412", 0},
      {"MEMBER+NAME", {5}, 'L', 0, 1, "T", 0},
      {"name + upper( city )", {1, 2}, 'C', 0, 18, "Miller    bonn    ", 0},
      {"UPPER(NAME", {1}, 'C', 0, 10, "Miller    ", 0},
      {"NAME++CITY", {1, 2}, 'C', 0, 18, "Miller    bonn    ", 0},
      {"NAME+NOSUCH+CITY", {1, 2}, 'C', 0, 18, "Miller    bonn    ", 1},
      {"NOSUCH+AMOUNT", {3}, 'C', 0, 10, "   1234.50", 1},
      {"UPPER(NOSUCH)+STR()", {}, 'C', 0, 0, "", 2},
      {"", {}, 'C', 0, 0, "", 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.expression);
    table_->errors.clear();
    KeyDescriptor d;
    d.KeyFields.fill(9);  // whatever the caller's variable held before
    table_->ParseKey(c.expression, d);
    std::vector<uint16_t> fields(d.KeyFields.begin(), d.KeyFields.begin() + d.FieldCount());
    EXPECT_EQ(fields, c.fields);
    // A 0 must end the list; a leftover 9 here would read as one more field.
    EXPECT_EQ(d.KeyFields[c.fields.size()], 0);
    EXPECT_EQ(d.KeyType, c.type);
    EXPECT_EQ(d.KeyDecimals, c.decimals);
    EXPECT_EQ(d.KeyLength, c.length);
    EXPECT_EQ(table_->KeyValue(d), c.key);
    EXPECT_EQ(table_->errors, ErrorList(c.unknownTerms, {erKeyNamesNoField, elKeyExpression}));
  }
}

TEST_F(KeyExpressionTest, AKeyTakesAtMost32TermsAnd255Characters) {
  std::string expression = "NAME";
  for (int i = 1; i < 40; ++i) expression += "+NAME";
  KeyDescriptor d;
  table_->ParseKey(expression, d);
  EXPECT_EQ(d.FieldCount(), kMaxKeyFields);
  EXPECT_EQ(d.KeyFields[kMaxKeyFields], 0);
  // The length counts all 32 accepted terms, 32 * 10, and is not capped; only the key text is cut,
  // at 255.
  EXPECT_EQ(d.KeyLength, 320);
  const std::string key = table_->KeyValue(d);
  ASSERT_EQ(key.size(), 255u);
  // 25 whole names fill 250 characters, leaving room for five letters of the next.
  EXPECT_EQ(key.substr(250), "Mille");
}

TEST_F(KeyExpressionTest, KeyValueReadsTheRecordBufferAsItStands) {
  KeyDescriptor d;
  table_->ParseKey("CITY+NAME", d);
  // Changed after parsing: the descriptor holds field numbers, not text, so the same one yields
  // the new value.
  table_->PutRaw("CITY", "Ulm");
  EXPECT_EQ(table_->KeyValue(d), "Ulm     Miller    ");
}

}  // namespace
}  // namespace vx::test
