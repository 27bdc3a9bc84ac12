// Opening the grid's table while another process holds it locked: the question and its answers,
// the silent tries, and a damaged table under the default error hook, each across real processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "db/work_areas.h"
#include "tests/controls/browse/browse_test_support.h"
#include "tests/ui/child_process.h"
#include "tests/ui/wait_recorder.h"

namespace browse_test {
namespace {

// Another program on the same table: a child process with its own table object takes the
// table lock and holds it until told to let go.
class LockHolder {
 public:
  explicit LockHolder(const std::string& table) {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(down[1]);
      close(up[0]);
      auto held = vx::Create<vx::DbfTable>(table);
      held->Open();
      const char state = held->LockTable() ? 'L' : 'F';
      Tell(up[1], state);
      char c;
      (void)!read(down[0], &c, 1);
      held->UnlockRecord();
      held->Close();
      Tell(up[1], 'R');
      _exit(0);
    }
    close(down[0]);
    close(up[1]);
    toChild_ = down[1];
    fromChild_ = up[0];
    locked_ = Hear() == 'L';
  }
  ~LockHolder() {
    Release();
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool Locked() const { return locked_; }
  // Returns once the other process has let go.
  void Release() {
    if (toChild_ < 0) return;
    Tell(toChild_, 'x');
    Hear();
    close(toChild_);
    close(fromChild_);
    toChild_ = fromChild_ = -1;
  }

 private:
  static void Tell(int fd, char c) { (void)!write(fd, &c, 1); }
  char Hear() const {
    char c = 0;
    return read(fromChild_, &c, 1) == 1 ? c : '\0';
  }

  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  bool locked_ = false;
};

// Counts the pauses before each open attempt and lets the test act in them; notes whether the
// lock question was on the screen while the program waited for an answer.
class OpenWatch : public ui_test::WaitRecorder {
 public:
  OpenWatch(const ui_test::ScreenHarness& screen, std::string question)
      : screen_(screen), question_(std::move(question)) {}
  void Delay(int64_t ms) override {
    if (ms == vx::kOpenRetryWaitMs) {
      ++attempts;
      if (beforeAttempt) beforeAttempt(attempts);
    }
    WaitRecorder::Delay(ms);
  }
  void PollInput() override {
    if (!questionSeen) questionSeen = screen_.FindText(question_, ui_test::kAnyColour).has_value();
    WaitRecorder::PollInput();
  }
  int attempts = 0;
  bool questionSeen = false;
  std::function<void(int attempt)> beforeAttempt;

 private:
  const ui_test::ScreenHarness& screen_;
  std::string question_;
};

class BrowseLockTest : public BrowseTest {
 protected:
  BrowseLockTest() {
    MakeTable("SHARED", {{"NAME", 'C', 8}}, 3,
              [](uint32_t record, int) { return "name " + std::to_string(record); });
  }
  std::string Question() const { return "Database " + Dos("SHARED") + ".DBF is locked"; }
};

TEST_F(BrowseLockTest, YesTriesAgainUntilTheOtherProcessLetsGo) {
  LockHolder other(Dos("SHARED"));
  ASSERT_TRUE(other.Locked());
  OpenWatch watch(screen, Question());
  watch.beforeAttempt = [&](int attempt) {
    if (attempt == 3) other.Release();
  };
  const int beeps = screen.Beeps();
  screen.Key("Enter Enter");  // Yes, twice
  vx::DBEdit& grid = OpenGrid("SHARED", 5, 20);
  EXPECT_TRUE(watch.questionSeen);
  EXPECT_EQ(watch.attempts, 3) << "the first two met the lock";
  EXPECT_GE(screen.Beeps() - beeps, 2);
  ASSERT_TRUE(grid.TableOpened());
  EXPECT_EQ(grid.Count, 3u);
  EXPECT_EQ(screen.TextAt(kGridX + 2, RowTextY(grid, 2), 9, 1), " name 2  ");
}

TEST_F(BrowseLockTest, NoGivesUpAndLeavesAnEmptyGrid) {
  LockHolder other(Dos("SHARED"));
  ASSERT_TRUE(other.Locked());
  OpenWatch watch(screen, Question());
  screen.Key("Esc");  // No
  vx::DBEdit& grid = OpenGrid("SHARED", 5, 20);
  EXPECT_TRUE(watch.questionSeen);
  EXPECT_EQ(watch.attempts, 1);
  EXPECT_FALSE(grid.TableOpened());
  EXPECT_EQ(vx::AreaTableAt(1), nullptr) << "the table given up on is closed";
  EXPECT_EQ(grid.ColumnCount, 0);
  // The empty grid takes the keys (and Enter's note, closed again) without reaching for a table.
  OwnerSees(*dialog, "Down End Right Left Enter Enter PgDn");
  vx::ShortString text;
  grid.GetItemText(1, text, 255);
  EXPECT_EQ(text.str(), " ");
  EXPECT_TRUE(screen.RegionIs(grid.X + 1, grid.Y + 11, grid.X + grid.Width - 1, grid.Y + 50, 7));
}

TEST_F(BrowseLockTest, WithoutAskingTheSixthFailureGivesUp) {
  // A table the file layer rejects counts as a failure too, when the error hook lets the program
  // go on.
  std::ofstream(Host("BROKEN.DBF"), std::ios::binary) << std::string(40, '\x03');
  vx::SetErrorHook([](uint16_t, uint16_t) {});
  struct Case {
    const char* name;
    const char* table;
    bool locked;
    bool opened;
    int attempts;
  };
  const Case cases[] = {{"free", "SHARED", false, true, 1},
                        {"locked by another process", "SHARED", true, false, 6},
                        {"damaged", "BROKEN", false, false, 6},
                        {"missing", "NOWHERE", false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vx::UseTable("");
    std::unique_ptr<LockHolder> other;
    if (c.locked) other = std::make_unique<LockHolder>(Dos(c.table));
    OpenWatch watch(screen, Question());
    const int beeps = screen.Beeps();
    EXPECT_EQ(vx::OpenTableRetry(Dos(c.table), false, vx::kOpenRetryWaitMs, false, 1), c.opened);
    EXPECT_EQ(watch.attempts, c.attempts);
    EXPECT_EQ(screen.Beeps(), beeps) << "nothing asked";
    EXPECT_EQ(vx::AreaTableAt(1) != nullptr, c.opened);
  }
}

TEST_F(BrowseLockTest, ADamagedTableEndsTheProgramThroughTheDefaultErrorHook) {
  // A header whose length leaves no room for the field descriptors.
  std::string header(32, '\0');
  header[0] = 0x03;
  header[8] = 20;
  header[10] = 10;
  std::ofstream(Host("DAMAGED.DBF"), std::ios::binary) << header;
  const ui_test::ChildResult end = ui_test::RunInChild(
      [&] { vx::DBEdit grid(40, 100, 5, 30, Dos("DAMAGED"), vx::DefaultColors, 0); });
  EXPECT_EQ(end.exitCode, vx::erDamagedTable & 0xFF);
  EXPECT_EQ(end.output, "Runtime error 1009 at 0000:0000.\n");
}

}  // namespace
}  // namespace browse_test
