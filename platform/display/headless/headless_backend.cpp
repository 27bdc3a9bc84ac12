#include "platform/display/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>

#include "platform/display/png_image.h"
#include "platform/rt/clock.h"
#include "platform/rt/program_end.h"

namespace display {
namespace {

// Reading the clock this often without polling input or waiting means the program spins on the
// clock (a busy wait for a tick); the virtual clock then moves a millisecond per read so such a
// loop ends as it would in real time.
constexpr int kClockReadsBeforeTimeMoves = 1000;

}  // namespace

HeadlessBackend::HeadlessBackend(bios::Layout layout) : layout_(layout), player_(layout) {
  player_.SetScreenshotWriter([](const std::string& path, std::string& error) {
    return WritePng(path, ScreenImage(true), error);
  });
}

bool HeadlessBackend::Open(std::string&) {
  open_ = true;
  return true;
}

void HeadlessBackend::Close() { open_ = false; }

void HeadlessBackend::Fail(const std::string& message, int status) {
  if (onFailure_) {
    onFailure_(message);
    return;
  }
  std::fprintf(stderr, "veltix headless: %s\n", message.c_str());
  rt::Halt(status);
}

void HeadlessBackend::PumpInput() {
  clockReadsWithoutPoll_ = 0;
  std::string error;
  if (!player_.Step(error)) {
    Fail(scriptName_ + ", " + error, kBadScriptStatus);
    return;
  }
  if (!player_.Finished()) idleAfterEndMs_ = 0;
}

// The clock moves in steps that stop at each moment the script has something timed for, so an
// armed screenshot shows the screen of that moment even in the middle of the program's delay.
void HeadlessBackend::PassTime(int64_t ms) {
  passingTime_ = true;
  std::string error;
  bool fired = true;
  while (ms > 0 && fired) {
    const int64_t now = host::Clock::MonotonicMs();
    const int64_t due = player_.NextDueMs();
    const int64_t step = due < 0 ? ms : std::clamp<int64_t>(due - now, 0, ms);
    host::Clock::Advance(step);
    ms -= step;
    fired = player_.FireDue(error);
  }
  passingTime_ = false;
  if (!fired) {
    host::Clock::Advance(ms);
    Fail(scriptName_ + ", " + error, kBadScriptStatus);
  }
}

void HeadlessBackend::Idle() {
  PassTime(kIdleStepMs);
  if (!player_.Finished()) return;
  idleAfterEndMs_ += kIdleStepMs;
  if (idleAfterEndMs_ < kStuckAfterMs) return;
  idleAfterEndMs_ = 0;
  std::string where =
      player_.LastLine() > 0 ? " after line " + std::to_string(player_.LastLine()) : "";
  Fail(scriptName_ + " ran out of input" + where + " while the program waits for input",
       kScriptFailureStatus);
}

void HeadlessBackend::Delay(int64_t ms) {
  clockReadsWithoutPoll_ = 0;
  PassTime(ms);
}

void HeadlessBackend::ClockRead() {
  if (passingTime_) return;  // the backend's own look at the clock
  if (++clockReadsWithoutPoll_ < kClockReadsBeforeTimeMoves) return;
  PassTime(1);
}

void HeadlessBackend::StartTone(int hz) {
  if (!toneOn_ || hz != lastToneHz_) ++beeps_;
  toneOn_ = true;
  lastToneHz_ = hz;
}

void HeadlessBackend::StopTone() { toneOn_ = false; }

void HeadlessBackend::Bell() { ++beeps_; }

bool HeadlessBackend::AddScript(std::string_view text, std::string& error) {
  std::vector<ScriptAction> actions;
  if (!ParseScript(text, layout_, actions, error)) return false;
  AddActions(actions);
  return true;
}

void HeadlessBackend::AddActions(const std::vector<ScriptAction>& actions) {
  player_.Append(actions);
  idleAfterEndMs_ = 0;
}

}  // namespace display
