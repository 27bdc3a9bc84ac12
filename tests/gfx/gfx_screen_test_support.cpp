/*
 * Gives screen tests a freshly reset toolkit on a headless screen, and ways to copy, compare, fill
 * and print its pixels. Snapshots are flat copies of the framebuffer, one byte a pixel and row
 * after row; the comparing functions rely on that layout. WaitRecorder puts itself in front of the
 * host services to take such a copy at each wait, and RunInChild runs code that would end the test
 * program in a forked process.
 */
#include "tests/gfx/gfx_screen_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "gfx/graphics.h"
#include "gfx/mouse.h"
#include "gfx/popups.h"
#include "gfx/screen_store.h"
#include "platform/graph/framebuffer.h"
#include "platform/graph/graph.h"

namespace vx_test {

// The old services must be fetched before this object takes their place, or each call would be
// forwarded to itself. Nested recorders have to end in reverse order.
WaitRecorder::WaitRecorder() : inner_(rt::Host()) { rt::SetHostServices(this); }

WaitRecorder::~WaitRecorder() { rt::SetHostServices(&inner_); }

// The copy is taken before the wait is passed on, so it shows what the user would be looking at.
void WaitRecorder::Delay(int64_t ms) {
  waits_.push_back(Wait{ms, Snapshot()});
  inner_.Delay(ms);
}

// SetUp opens graphics itself through vx::OpenGraphics, so the harness must not.
ui_test::HarnessOptions GfxScreenTest::Options() const {
  ui_test::HarnessOptions options;
  options.startGraphics = false;
  return options;
}

// Options is virtual and called here, not in a constructor, so a derived fixture's version is
// used.
void GfxScreenTest::SetUp() {
  vx::ResetMouseModuleForTests();
  vx::ResetPopupsForTests();
  vx::ResetSwapCounterForTests();
  screen_ = std::make_unique<ui_test::ScreenHarness>(Options());
  vx::OpenGraphics();
  vx::InitMouse();
}

// The modules are reset while the harness still exists; it goes last.
void GfxScreenTest::TearDown() {
  vx::ResetPopupsForTests();
  vx::ResetMouseModuleForTests();
  screen_.reset();
}

std::vector<uint8_t> Snapshot() {
  const uint8_t* data = graph::Screen().Data();
  return std::vector<uint8_t>(data, data + graph::kScreenWidth * graph::kScreenHeight);
}

int PixelsChangedSince(const std::vector<uint8_t>& snapshot) {
  int changed = 0;
  const uint8_t* data = graph::Screen().Data();
  // Runs over the snapshot's length, which must not exceed the screen's.
  for (std::size_t i = 0; i < snapshot.size(); ++i) changed += data[i] != snapshot[i] ? 1 : 0;
  return changed;
}

// No bounds check: x and y must lie on the screen.
uint8_t PixelOf(const std::vector<uint8_t>& snapshot, int x, int y) {
  return snapshot[static_cast<std::size_t>(y) * graph::kScreenWidth + static_cast<std::size_t>(x)];
}

void LoadSnapshot(const std::vector<uint8_t>& snapshot) {
  for (int y = 0; y < graph::kScreenHeight; ++y) {
    uint8_t* row = graph::Screen().Row(y);
    for (int x = 0; x < graph::kScreenWidth; ++x) row[x] = PixelOf(snapshot, x, y);
  }
  graph::Screen().MarkChanged();
}

::testing::AssertionResult RegionUnchanged(const std::vector<uint8_t>& snapshot, int x1, int y1,
                                           int x2, int y2) {
  int wrong = 0, firstX = 0, firstY = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (graph::Screen().Get(x, y) == PixelOf(snapshot, x, y)) continue;
      // Counts every difference but keeps only the first, in rows from the top.
      if (wrong++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixel(s) changed, the first at (" << firstX
                                       << ", " << firstY << ")";
}

void PaintNoise() {
  for (int y = 0; y < graph::kScreenHeight; ++y) {
    uint8_t* row = graph::Screen().Row(y);
    for (int x = 0; x < graph::kScreenWidth; ++x) {
      // Neighbours in a row differ by 7 give or take 4, never by a multiple of 16, so a picture
      // put back one column off shows up.
      row[x] = static_cast<uint8_t>((x * 7 + y * 13 + (x * y) % 5) & 0x0F);
    }
  }
  graph::Screen().MarkChanged();
}

void Scribble(int x1, int y1, int x2, int y2, uint8_t colour) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) graph::Screen().Row(y)[x] = colour;
  }
  graph::Screen().MarkChanged();
}

std::string Picture(int x1, int y1, int x2, int y2) {
  std::string text;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) text += "0123456789ABCDEF"[graph::Screen().Get(x, y) & 15];
    text += '\n';
  }
  return text;
}

namespace {

// Ends when every writing end of the pipe is closed, or on an error.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[512];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

}  // namespace

ChildResult RunInChild(const std::function<void()>& body) {
  ChildResult result;
  int out[2], err[2];
  if (::pipe(out) != 0) return result;
  if (::pipe(err) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return result;
  }
  // Text still buffered would be copied by the fork and written by both processes.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    body();
    // _Exit flushes nothing and runs no exit handlers, so the child's output is flushed by hand.
    std::fflush(nullptr);
    std::_Exit(kReturnedNormally);
  }
  ::close(out[1]);
  ::close(err[1]);
  if (pid > 0) {
    // Small outputs only: the child's standard error is read after its standard output ends.
    result.output = ReadAll(out[0]);
    result.errors = ReadAll(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal keeps the -1, as does a failed pipe or fork.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  }
  ::close(out[0]);
  ::close(err[0]);
  return result;
}

}  // namespace vx_test
