// demo_soak: the whole demo under random but reproducible input for a stretch of virtual time,
// checking its invariants after every step (see soak_driver.h). Each run goes in a child process
// of its own, so a crash or a hang is a finding like any other. A finding prints the seed, the
// step, and a short prefix of steps that reproduces it from a fresh start, as a headless script.
//
//   demo_soak [--seed N] [--minutes M] [--steps N] [--timeout SECONDS] [--work DIR]
//   demo_soak --replay FILE      (the steps of a script it wrote, "# step" lines between them)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/soak/soak_driver.h"
#include "tests/soak/soak_input.h"

namespace {

namespace fs = std::filesystem;
using soak::Step;

struct Options {
  uint64_t seed = 1;
  double minutes = 30;
  int64_t steps = 0;  // 0: no limit but the time
  int timeoutSeconds = 600;
  fs::path work;
  fs::path replay;
};

std::vector<Step> ReadSteps(const fs::path& file) {
  std::vector<Step> steps;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# step", 0) == 0) {
      steps.emplace_back();
    } else if (!line.empty() && !steps.empty()) {
      steps.back().push_back(line);
    }
  }
  return steps;
}

void WriteSteps(const fs::path& file, const std::vector<Step>& steps, std::size_t from) {
  std::ofstream out(file);
  for (std::size_t i = from; i < steps.size(); ++i) {
    out << "# step " << i + 1 << "\n";
    for (const std::string& line : steps[i]) out << line << "\n";
  }
}

struct Outcome {
  bool ok = true;
  std::string finding;
  int64_t findingStep = 0, lastRestStep = 0;
  soak::SoakFigures figures;
  double realSeconds = 0;
};

// One run in a child: steps from the seed (or the given ones), each recorded in stepsFile first.
Outcome RunInChild(const Options& options, const std::vector<Step>* given,
                   const fs::path& stepsFile) {
  const fs::path resultFile = options.work / "soak-result.txt";
  fs::remove(resultFile);
  const auto start = std::chrono::steady_clock::now();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    std::ofstream record(stepsFile);
    soak::SoakInput input(options.seed);
    std::size_t next = 0;
    const soak::StepSource source = [&](bool longAway) -> Step {
      if (given) return next < given->size() ? (*given)[next++] : Step{};
      if (options.steps > 0 && static_cast<int64_t>(next) >= options.steps) return {};
      ++next;
      return longAway ? soak::SoakInput::EscStorm() : input.NextStep();
    };
    const soak::StepRecorder recorder = [&](int64_t number, const Step& step) {
      record << "# step " << number << "\n";
      for (const std::string& line : step) record << line << "\n";
      record.flush();
    };
    const double limitMs = given ? 1e15 : options.minutes * 60000;
    const soak::SoakResult r =
        soak::RunSoak(options.work / "run", static_cast<int64_t>(limitMs), source, recorder);
    std::ofstream out(resultFile);
    out << r.ok << "\n"
        << r.findingStep << "\n"
        << r.lastRestStep << "\n"
        << r.figures.steps << " " << r.figures.virtualMs << " " << r.figures.awayFromDesktop << " "
        << r.figures.boxesAsked << " " << r.figures.restarts << " " << r.figures.atRest << " "
        << r.figures.saverRuns << "\n"
        << r.finding << "\n";
    out.close();
    std::fflush(nullptr);
    _exit(r.ok ? 0 : 1);
  }
  Outcome outcome;
  int status = 0;
  bool ended = false;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(options.timeoutSeconds)) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  outcome.realSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    outcome.ok = false;
    outcome.findingStep = static_cast<int64_t>(ReadSteps(stepsFile).size());
    outcome.figures.steps = outcome.findingStep;
    outcome.finding = "the program stopped answering (not done within " +
                      std::to_string(options.timeoutSeconds) + " s of real time)";
    return outcome;
  }
  std::ifstream in(resultFile);
  if (!in) {
    // No result: the steps written so far say how far it got.
    outcome.ok = false;
    outcome.findingStep = static_cast<int64_t>(ReadSteps(stepsFile).size());
    outcome.figures.steps = outcome.findingStep;
    outcome.finding =
        WIFSIGNALED(status)
            ? "the program crashed with signal " + std::to_string(WTERMSIG(status))
            : "the program ended by itself with status " + std::to_string(WEXITSTATUS(status));
    return outcome;
  }
  in >> outcome.ok >> outcome.findingStep >> outcome.lastRestStep >> outcome.figures.steps >>
      outcome.figures.virtualMs >> outcome.figures.awayFromDesktop >> outcome.figures.boxesAsked >>
      outcome.figures.restarts >> outcome.figures.atRest >> outcome.figures.saverRuns;
  in.ignore();
  std::getline(in, outcome.finding);
  return outcome;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return false;
    const std::string v = argv[++i];
    if (a == "--seed")
      o.seed = std::stoull(v);
    else if (a == "--minutes")
      o.minutes = std::stod(v);
    else if (a == "--steps")
      o.steps = std::stoll(v);
    else if (a == "--timeout")
      o.timeoutSeconds = std::stoi(v);
    else if (a == "--work")
      o.work = v;
    else if (a == "--replay")
      o.replay = v;
    else
      return false;
  }
  return true;
}

void PrintFigures(const Outcome& o) {
  std::printf(
      "steps %lld, virtual time %.1f min, real time %.1f s, left the bare desktop %lld times, "
      "message boxes %lld, "
      "loop restarts %lld, desktop checks %lld, screen saver runs %lld\n",
      static_cast<long long>(o.figures.steps), o.figures.virtualMs / 60000.0, o.realSeconds,
      static_cast<long long>(o.figures.awayFromDesktop),
      static_cast<long long>(o.figures.boxesAsked), static_cast<long long>(o.figures.restarts),
      static_cast<long long>(o.figures.atRest), static_cast<long long>(o.figures.saverRuns));
}

// A shorter prefix that still fails from a fresh start: the steps since the desktop was last
// found bare and correct, else the whole prefix.
void ReportFinding(const Options& options, const Outcome& o, const fs::path& stepsFile) {
  std::printf("FINDING (seed %llu) at step %lld: %s\n",
              static_cast<unsigned long long>(options.seed), static_cast<long long>(o.findingStep),
              o.finding.c_str());
  const std::vector<Step> all = ReadSteps(stepsFile);
  fs::path shown = stepsFile;
  const std::size_t from = static_cast<std::size_t>(o.lastRestStep);
  if (from > 0 && from < all.size()) {
    const fs::path shortFile = options.work / "soak-short.script";
    const std::vector<Step> tail(all.begin() + static_cast<long>(from), all.end());
    WriteSteps(shortFile, all, from);
    if (!RunInChild(options, &tail, options.work / "soak-replay.script").ok) shown = shortFile;
  }
  const std::vector<Step> prefix = ReadSteps(shown);
  std::printf(
      "reproduced by the %zu steps of %s (demo_soak --replay %s; as a script: drop the # lines):\n",
      prefix.size(), shown.c_str(), shown.c_str());
  std::size_t lines = 0;
  for (const Step& step : prefix) {
    for (const std::string& line : step) {
      if (++lines <= 40) std::printf("  %s\n", line.c_str());
    }
  }
  if (lines > 40) std::printf("  ... %zu lines in all\n", lines);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: demo_soak [--seed N] [--minutes M] [--steps N] [--timeout S] [--work DIR] "
                 "[--replay FILE]\n");
    return 2;
  }
  if (options.work.empty())
    options.work = fs::temp_directory_path() / ("demo-soak-" + std::to_string(getpid()));
  fs::create_directories(options.work);
  const fs::path stepsFile = options.work / "soak-steps.script";
  std::vector<Step> replay;
  if (!options.replay.empty()) replay = ReadSteps(options.replay);
  const Outcome outcome =
      RunInChild(options, options.replay.empty() ? nullptr : &replay, stepsFile);
  PrintFigures(outcome);
  if (!outcome.ok) {
    ReportFinding(options, outcome, stepsFile);
    return 1;
  }
  std::printf("no finding (seed %llu)\n", static_cast<unsigned long long>(options.seed));
  return 0;
}
