/*
 * Checks how values are read from raw Visual FoxPro records: the length and null state of
 * variable-length fields, which depend on bits in a hidden flags field, and date-times stored as a
 * day number and milliseconds. The records are spelled out byte by byte, so the expected values
 * follow from the bytes.
 */
#include "db/fox_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

using FoxFieldsTest = DbTest;

TEST_F(FoxFieldsTest, FlagsTellShortAndNullValuesInFieldOrder) {
  // V (may be null) takes flag bits 0 (short) and 1 (null); Q takes bit 2 (short).
  DbfBuilder builder(
      0x30, {{"TEXT", 'V', 5, 0, 0x02}, {"BYTES", 'Q', 3}, {"_NullFlags", '0', 1, 0, 0x05}});
  // The bytes are 5 of TEXT, 3 of BYTES and 1 of flags. A short value keeps its length in its own
  // last byte: here flag 1 and a last byte of 2 give "ab". In the third record BYTES claims 0x7F
  // bytes, and the length is held to 2, the width less the length byte. The explicit 9 keeps the
  // zeros inside the strings.
  builder.Record(std::string("ab\0\0\x02xyz\x01", 9))
      .Record(std::string("abcde\x01\0\x02\x02", 9))
      .Record(std::string("abcde\x09\0\x7F\x04", 9));
  DbfTable::SetReadsVisualFoxPro(true);
  auto table = OpenTable("VFP", builder.Build());
  ASSERT_TRUE(table->errors.empty());
  const FoxRecordFlags flags(*table);
  const FieldDescriptor& text = *table->Field(1);
  const FieldDescriptor& bytes = *table->Field(2);
  struct Row {
    bool textNull;
    std::size_t textLength, bytesLength;
  } const rows[] = {{false, 2, 3}, {true, 5, 3}, {false, 5, 2}};
  table->Open();
  for (uint32_t n = 1; n <= 3; ++n) {
    table->Go(n);
    const Row& row = rows[n - 1];
    const uint8_t* record = table->RecordBuffer();
    EXPECT_EQ(flags.IsNull(record, text), row.textNull) << n;
    EXPECT_EQ(flags.ValueLength(record, text), row.textLength) << n;
    EXPECT_EQ(flags.ValueLength(record, bytes), row.bytesLength) << n;
  }
}

TEST(FoxValuesTest, DateTimesWithoutAPossibleTimeHoldNone) {
  DayNumber day = 0;
  uint32_t ms = 0;
  const uint8_t noon[8] = {0x8C, 0x69, 0x25, 0x00, 0x00, 0x2E, 0x93, 0x02};  // 2451852, 43200000
  EXPECT_TRUE(FoxDateTime(noon, day, ms));
  EXPECT_EQ(day, 2451852);
  EXPECT_EQ(ms, 43200000u);
  const uint8_t blank[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  const uint8_t zeros[8] = {};
  // The time is 0x05265C00, or 86400000 ms, a full day and so one more than the last possible
  // value. The blanks fail too, as 0x20202020 ms is far beyond a day.
  const uint8_t pastMidnight[8] = {0x8C, 0x69, 0x25, 0x00, 0x00, 0x5C, 0x26, 0x05};
  for (const uint8_t* none : {blank, zeros, pastMidnight}) EXPECT_FALSE(FoxDateTime(none, day, ms));
}

}  // namespace
}  // namespace vx::test
