#include "platform/rt/program_end.h"
#include "platform/rt/test_reset.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace rt {
namespace {

struct EndState {
  std::vector<std::function<void()>> chain;
  bool ending = false;
  bool atexitInstalled = false;
  int exitCode = 0;
  bool runError = false;
  bool printErrorLine = false;
};

EndState& State() {
  static EndState& state = *new EndState;  // the chain runs during static destruction
  return state;
}

// Takes the newest procedure off the chain before calling it, so one that ends the program or
// installs another never sees itself called twice.
void RunChain() {
  EndState& s = State();
  while (!s.chain.empty()) {
    std::function<void()> procedure = std::move(s.chain.back());
    s.chain.pop_back();
    if (procedure) procedure();
  }
}

void RunChainAtNormalEnd() {
  EndState& s = State();
  if (s.ending) return;
  s.ending = true;
  RunChain();
}

void PrintErrorLineIfDue() {
  const EndState& s = State();
  if (s.runError && s.printErrorLine) std::printf("Runtime error %d at 0000:0000.\n", s.exitCode);
}

[[noreturn]] void End(int code, bool runError) {
  EndState& s = State();
  s.exitCode = code;
  s.runError = runError;
  s.printErrorLine = runError;
  bool nested = s.ending;
  s.ending = true;
  RunChain();
  PrintErrorLineIfDue();
  std::fflush(nullptr);
  // Inside an exit procedure or the normal end's atexit pass, exit() must not be entered again.
  if (nested) std::_Exit(s.exitCode & 0xFF);
  std::exit(s.exitCode & 0xFF);
}

}  // namespace

void AddExitProc(std::function<void()> procedure) {
  EndState& s = State();
  if (!s.atexitInstalled) {
    s.atexitInstalled = true;
    std::atexit(RunChainAtNormalEnd);
  }
  s.chain.push_back(std::move(procedure));
}

void RunExitProcs() { RunChain(); }

void Halt(int code) { End(code, false); }

void RunError(int code) { End(code, true); }

namespace {

UserEnd& ChosenUserEnd() {
  static UserEnd how = UserEnd::kHalt;
  return how;
}

}  // namespace

void SetUserEnd(UserEnd how) { ChosenUserEnd() = how; }

UserEnd CurrentUserEnd() { return ChosenUserEnd(); }

void EndAsAsked(int code) {
  if (ChosenUserEnd() == UserEnd::kUnwind) throw ProgramEndRequest{code};
  Halt(code);
}

int ExitCode() { return State().exitCode; }

bool IsRunError() { return State().runError; }

void ClearRunErrorLine() { State().printErrorLine = false; }

int ExitProcCount() { return static_cast<int>(State().chain.size()); }

void ResetExitChainForTests() {
  EndState& s = State();
  s.chain.clear();
  s.ending = false;
  s.exitCode = 0;
  s.runError = false;
  s.printErrorLine = false;
  ChosenUserEnd() = UserEnd::kHalt;
}

const rt::TestReset kTestReset(rt::kRunTimeLevel, &ResetExitChainForTests);

}  // namespace rt
