/*
 * Covers both outcomes of an engine error: with a hook set, the failure is kept as the last error
 * and the caller goes on; without one, the process ends with the code. The fixture sets the hook
 * around its tests, and the death test is a plain TEST so that it runs without it. The last test
 * fixes the texts built from a code and a place.
 */
#include <gtest/gtest.h>

#include "db/data_file.h"
#include "db/dbf_format.h"
#include "db/dbf_table.h"
#include "db/engine_exit.h"
#include "db/error_text.h"
#include "tests/db/support/db_test_support.h"

namespace vx::test {
namespace {

// A program that embeds the engine and asks for results instead of the end of the process.
class EngineErrorTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    ClearEngineError();
    SetEngineErrorHook(&KeepGoingOnEngineError);
  }
  void TearDown() override {
    // The hook is not tied to the test object, so it has to be taken out here or it would still be
    // set for the tests that follow.
    SetEngineErrorHook(nullptr);
    DbTest::TearDown();
  }
};

TEST_F(EngineErrorTest, AFailureWithTheHookComesBackAsTheLastError) {
  EXPECT_EQ(LastEngineError().code, 0);
  DbfTable table(Dos("NOSUCH"));
  table.Start();
  EXPECT_EQ(table.TableState(), tsUnusable);
  const EngineErrorReport error = LastEngineError();
  EXPECT_EQ(error.code, dos::kFileNotFound);
  EXPECT_EQ(error.where, elTableOpen);
  EXPECT_EQ(ErrorString(error.code, error.where), "the table file does not exist");
  ClearEngineError();
  EXPECT_EQ(LastEngineError().code, 0);
}

TEST_F(EngineErrorTest, DamagedTablesAreReportedNotEnded) {
  // Ten bytes are fewer than the 32 of a DBF header, so the open fails on the contents and not on
  // a missing file.
  Write("BROKEN.DBF", Bytes(10, 0x03));
  DbfTable table(Dos("BROKEN"));
  table.Start();
  EXPECT_EQ(table.TableState(), tsUnusable);
  EXPECT_EQ(LastEngineError().code, erDamagedTable);
  EXPECT_EQ(SetEngineErrorHook(nullptr), &KeepGoingOnEngineError);
}

TEST(EngineErrorDeathTest, WithoutAHookTheProgramEndsWithTheCode) {
  // An exit status keeps just the low eight bits, hence the mask: 1010, for example, would arrive
  // as 242.
  EXPECT_EXIT(ReportEngineError(erDamagedTable, elTableOpen),
              ::testing::ExitedWithCode(erDamagedTable & 0xFF), "");
}

TEST(ErrorTextTest, CodesPlacesAndTheirPairs) {
  struct Case {
    uint16_t code, where;
    const char* described;
  } const cases[] = {
      {2, elTableOpen, "the table file does not exist (error 2 at 1204: opening the table)"},
      {2, flReadAt, "file not found (error 2 at 1101: reading)"},
      {erDamagedIndex, elIndexPage,
       "the index file is damaged (error 1010 at 7102: reading an index page)"},
      {9999, 1, "unknown error (error 9999 at 1: in the engine)"},
  };
  // The place can change the text of a code: 2 at 1204 speaks of the table file, 2 at 1101 just of
  // a file.
  for (const Case& c : cases) EXPECT_EQ(DescribeEngineError(c.code, c.where), c.described);
  EXPECT_STREQ(ErrorCodeString(erIndexMismatch), "the index file does not fit the table");
  EXPECT_STREQ(ErrorPlaceString(elIndexLock), "locking an index");
}

}  // namespace
}  // namespace vx::test
