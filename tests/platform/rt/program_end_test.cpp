/*
 * Checks how the run-time layer ends a program: the chain of exit procedures, the exit code and
 * the run-error line. Each death test installs procedures and then ends the program in a child
 * process. The procedures write to standard error, so the text matched there gives the order in
 * which they ran. The last test stays in the test process and only counts installations.
 */
#include "platform/rt/program_end.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "platform/rt/rt.h"
#include "platform/rt/test_reset.h"

namespace {

// Exit procedures report through standard error, which the death test matches.
void Say(const char* text) {
  std::fputs(text, stderr);
  std::fflush(stderr);
}

class ProgramEndDeathTest : public ::testing::Test {
 protected:
  // The patterns below are anchored at both ends, so a procedure left from an earlier test would
  // add its text and break the match.
  void SetUp() override { rt::ResetAllForTests(); }
};

TEST_F(ProgramEndDeathTest, Halt_RunsExitProceduresNewestFirstAndExitsWithTheCode) {
  EXPECT_EXIT(
      {
        rt::AddExitProc([] { Say("first;"); });
        rt::AddExitProc([] { Say("second;"); });
        rt::AddExitProc([] { Say("third;"); });
        rt::Halt(7);
      },
      ::testing::ExitedWithCode(7), "^third;second;first;$");
}

TEST_F(ProgramEndDeathTest, NormalEnd_RunsTheChainOnce) {
  EXPECT_EXIT(
      {
        rt::AddExitProc([] { Say("first;"); });
        rt::AddExitProc([] { Say("second;"); });
        std::exit(0);  // what returning from main does
      },
      ::testing::ExitedWithCode(0), "^second;first;$");
}

// dup2 joins standard output to standard error, the only stream the death test matches, so text
// written to either one counts.
TEST_F(ProgramEndDeathTest, RunError_PrintsItsLineAfterTheExitProcedures) {
  EXPECT_EXIT(
      {
        dup2(2, 1);
        rt::AddExitProc([] {
          Say(rt::IsRunError() ? "run error;" : "halt;");
          // The procedure still sees the full 9999, while the exit status keeps the low 8 bits:
          // 9999 = 39 * 256 + 15, so the parent sees 15.
          std::fprintf(stderr, "code %d;", rt::ExitCode());
        });
        rt::RunError(9999);
      },
      ::testing::ExitedWithCode(9999 & 0xFF),
      "^run error;code 9999;Runtime error 9999 at 0000:0000\\.\n$");
}

TEST_F(ProgramEndDeathTest, RunError_LineCanBeReplacedByAnExitProcedure) {
  EXPECT_EXIT(
      {
        dup2(2, 1);
        rt::AddExitProc([] {
          // Works because the line is printed only after the exit procedures have run.
          rt::ClearRunErrorLine();
          Say("own message");
        });
        rt::RunError(200);
      },
      ::testing::ExitedWithCode(200), "^own message$");
}

TEST_F(ProgramEndDeathTest, ExitProcedure_CanInstallAnotherThatRunsNext) {
  EXPECT_EXIT(
      {
        rt::AddExitProc([] { Say("oldest;"); });
        rt::AddExitProc([] {
          Say("outer;");
          // The new procedure goes on top of the chain, so it runs before "oldest;", which was
          // installed earlier.
          rt::AddExitProc([] { Say("installed late;"); });
        });
        rt::Halt(0);
      },
      ::testing::ExitedWithCode(0), "^outer;installed late;oldest;$");
}

TEST_F(ProgramEndDeathTest, HaltInsideExitProcedure_ChangesCodeAndTheRestStillRun) {
  EXPECT_EXIT(
      {
        rt::AddExitProc([] { Say("last;"); });
        rt::AddExitProc([] {
          Say("halting;");
          // The nested Halt replaces code 1 with 5 and goes on with the rest of the chain;
          // "halting;" appears once, so this procedure is not run again.
          rt::Halt(5);
        });
        rt::Halt(1);
      },
      ::testing::ExitedWithCode(5), "^halting;last;$");
}

TEST(ProgramEnd, ExitProcCountFollowsInstallation) {
  rt::ResetForTests();
  rt::AddExitProc([] {});
  rt::AddExitProc([] {});
  EXPECT_EQ(rt::ExitProcCount(), 2);
  rt::ResetForTests();
  EXPECT_EQ(rt::ExitProcCount(), 0);
}

}  // namespace
