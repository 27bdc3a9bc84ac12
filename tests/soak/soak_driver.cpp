#include "tests/soak/soak_driver.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "base/file_names.h"
#include "controls/dialog_box.h"
#include "controls/message_box.h"
#include "demo/demo_actions.h"
#include "demo/demo_application.h"
#include "demo/demo_globals.h"
#include "demo/demo_program.h"
#include "gfx/mouse.h"
#include "gfx/popups.h"
#include "platform/display/headless/headless_backend.h"
#include "platform/display/host.h"
#include "platform/display/png_image.h"
#include "platform/dos/dos.h"
#include "platform/rt/clock.h"
#include "platform/rt/heap.h"
#include "services/screen_saver.h"
#include "services/toolkit_program.h"
#include "views/menu_bar.h"
#include "views/service_hooks.h"
#include "views/status_bar.h"

namespace soak {

namespace {

struct Finding : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct RunOver {};

// Boxes are shown as the program shows them; the questions that would end it are declined.
int64_t g_boxesAsked = 0;
bool AskButNeverLeave(std::string_view kind, std::string_view text, std::string_view param,
                      const vx::ColorSet& colors, vx::HelpProc help, uint16_t topic) {
  ++g_boxesAsked;
  const bool answer = help != nullptr
                          ? vx::ShowMessageBoxHelp(kind, text, param, colors, help, topic)
                          : vx::ShowMessageBox(kind, text, param, colors);
  if (text == vx::kExitQuestion || text == vx::kAbortQuestion) return false;
  return answer;
}

// The inside of the status bar: its hint shows the last entry or item the menu stood on, its
// clock the time and its Ovr/Ins, Caps and Num boxes the keys.
bool Masked(int /*x*/, int y) { return y >= 463 && y <= 477; }

// The menu bar highlights the entry it last stood on, which it keeps after it closes: its pixels
// are compared with the desktop as first seen on that entry.
bool FollowsTheMenu(int /*x*/, int y) {
  const vx::MenuBar* menu = vx::DemoMenu;
  return menu != nullptr && y >= menu->Y && y <= menu->Y + menu->Height;
}

struct Difference {
  int x = -1, y = -1;
};

// The first pixel where the screen differs from the desktop (the menu's part from the one of
// the same entry), outside the masked boxes.
Difference FirstDifference(const display::RgbImage& now, const display::RgbImage& desktop,
                           const display::RgbImage& sameEntry) {
  for (int y = 0; y < now.height; ++y) {
    for (int x = 0; x < now.width; ++x) {
      if (Masked(x, y)) continue;
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(now.width) +
                            static_cast<std::size_t>(x);
      const graph::Rgb& p = now.pixels[i];
      const graph::Rgb& q = (FollowsTheMenu(x, y) ? sameEntry : desktop).pixels[i];
      if (p.r != q.r || p.g != q.g || p.b != q.b) return {x, y};
    }
  }
  return {};
}

class Soak {
 public:
  Soak(const std::filesystem::path& work, int64_t limitMs, const StepSource& source,
       const StepRecorder& recorder)
      : work_(work), limitMs_(limitMs), source_(source), recorder_(recorder) {}

  SoakResult Run();

 private:
  void OnWaitingForInput(const std::string& message);
  void CheckAlways();
  void CheckOnTheDesktop();
  void TakeBaseline();
  bool SwapFileLeft() const;
  void Feed(const Step& step);
  void RunApplicationOnce();

  std::filesystem::path work_;
  int64_t limitMs_;
  const StepSource& source_;
  const StepRecorder& recorder_;
  SoakResult result_;
  int64_t startMs_ = 0;
  bool baselineTaken_ = false;
  // The desktop as first seen in each colour set and status-bar choice the options dialogs give,
  // and its menu bar on each current entry in them.
  std::map<std::string, display::RgbImage> desktops_;
  std::map<std::string, display::RgbImage> desktopOnEntry_;
  int64_t baselineHeap_ = 0;
  int16_t restingShowCounter_ = 0;
  bool wasOnDesktop_ = true;
  int64_t stepsAway_ = 0;
  bool saverWas_ = false;
};

// What the desktop depends on besides the menu's entry: the colour set in force and whether the
// status bar is shown (the options dialog's choices change only on Save).
std::string DesktopLook() {
  return std::string(vx::Colors.begin(), vx::Colors.end()) +
         (vx::ActiveStatusBar != nullptr ? "S" : "-");
}
std::string MenuLook() {
  return DesktopLook() + std::to_string(vx::DemoMenu != nullptr ? vx::DemoMenu->Current : 0);
}

void Soak::TakeBaseline() {
  baselineHeap_ = rt::MemAvail();
  restingShowCounter_ = vx::Mouse().ShowCounter;
  baselineTaken_ = true;
}

bool Soak::SwapFileLeft() const {
  const std::filesystem::path folder = dos::HostPath(vx::ProgramDir().str());
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && (name.rfind("$VX", 0) == 0 || name.rfind("$vx", 0) == 0)) return true;
  }
  return false;
}

void Soak::CheckAlways() {
  if (vx::PopupDepth() != 0)
    throw Finding("a pop-up is still on the pop-up stack (" + std::to_string(vx::PopupDepth()) +
                  ")");
  if (vx::Mouse().ShowCounter != restingShowCounter_) {
    throw Finding("the mouse cursor's show counter is " + std::to_string(vx::Mouse().ShowCounter) +
                  ", at rest " + std::to_string(restingShowCounter_));
  }
}

void Soak::CheckOnTheDesktop() {
  ++result_.figures.atRest;
  if (rt::MemAvail() != baselineHeap_) {
    throw Finding("heap not back at its baseline on the bare desktop: " +
                  std::to_string(baselineHeap_ - rt::MemAvail()) + " bytes still taken");
  }
  if (SwapFileLeft())
    throw Finding("a swap file is left in the program's folder on the bare desktop");
  const display::RgbImage now = display::ScreenImage(false);
  const display::RgbImage& desktop = desktops_.try_emplace(DesktopLook(), now).first->second;
  const display::RgbImage& sameEntry = desktopOnEntry_.try_emplace(MenuLook(), now).first->second;
  const Difference at = FirstDifference(now, desktop, sameEntry);
  if (at.x >= 0) {
    std::string ignored;
    display::WritePng(work_ / "soak-screen.png", now, ignored);
    display::WritePng(work_ / "soak-desktop.png", desktop, ignored);
    throw Finding("the bare desktop differs from the first one at (" + std::to_string(at.x) + ", " +
                  std::to_string(at.y) + "); see soak-screen.png and soak-desktop.png");
  }
  result_.lastRestStep = result_.figures.steps;
}

void Soak::Feed(const Step& step) {
  std::string lines;
  for (const std::string& line : step) lines += line + "\n";
  std::string error;
  if (!host::Headless()->AddScript(lines, error))
    throw Finding("the driver made a step the script reader refuses: " + error);
}

// Called by the backend each time the program has waited for input a second with none left.
void Soak::OnWaitingForInput(const std::string& message) {
  if (message.find("ran out of input") == std::string::npos)
    throw Finding("a script action failed: " + message);
  result_.figures.virtualMs = host::Clock::MonotonicMs() - startMs_;
  const bool menuOpen = vx::DemoMenu != nullptr && vx::DemoMenu->IsOpen;
  const bool onDesktop = vx::OpenDialogCount() == 0 && !menuOpen;
  if (!baselineTaken_) {
    if (!onDesktop) throw Finding("the program did not start on a bare desktop");
    TakeBaseline();
  }
  // While the screen saver runs (its timeout, or a dialog's Test button) the screen is its own
  // and the cursor hidden.
  const bool saver = vx::ScreenSaverRunning();
  if (saver && !saverWas_) ++result_.figures.saverRuns;
  saverWas_ = saver;
  if (!saver) CheckAlways();
  if (onDesktop && !saver) CheckOnTheDesktop();
  if (!onDesktop && wasOnDesktop_) ++result_.figures.awayFromDesktop;
  wasOnDesktop_ = onDesktop;
  stepsAway_ = onDesktop ? 0 : stepsAway_ + 1;
  if (stepsAway_ > 200)
    throw Finding(
        "the program has not come back to the bare desktop for 200 steps, Esc storms included");
  if (result_.figures.virtualMs >= limitMs_) throw RunOver{};
  // A dialog asks its abort question with its own box, not through the program's hook: it is
  // answered no here, as the exit question is.
  const Step step =
      vx::DialogQuestionOpen() ? Step{"key Esc"} : source_(stepsAway_ > 40 && stepsAway_ % 20 == 1);
  if (step.empty()) throw RunOver{};
  ++result_.figures.steps;
  recorder_(result_.figures.steps, step);
  Feed(step);
}

void Soak::RunApplicationOnce() {
  vx::ResetDemoGlobals();
  auto app = vx::StartApplication<vx::DemoApplication>();
  vx::TheApp = app.get();
  app->NewStatusBar();
  app->SetFillColor(7);
  app->Draw();
  app->Run(vx::AppEvent);
  vx::TheApp = nullptr;
}

SoakResult Soak::Run() {
  std::filesystem::create_directories(work_ / "C");
  setenv("VELTIX_DRIVE_C", (work_ / "C").c_str(), 1);
  host::Settings settings;
  settings.backend = "headless";
  settings.clockStart = host::LocalDateTime{1995, 6, 15, 4, 10, 0, 0, 0};
  std::string error;
  if (!host::TryStart(settings, error))
    return {false, "the host did not start: " + error, 0, 0, {}};
  startMs_ = host::Clock::MonotonicMs();
  host::Headless()->SetFailureHandler(
      [this](const std::string& message) { OnWaitingForInput(message); });
  vx::StartToolkitModules();
  vx::InstallServices();
  vx::InstallDemoActions();
  vx::SetMessageBoxProc(&AskButNeverLeave);
  if (!vx::EnsureProgramDirectory(error)) return {false, error, 0, 0, {}};
  try {
    while (true) {
      RunApplicationOnce();
      ++result_.figures.restarts;
    }
  } catch (const Finding& finding) {
    result_.ok = false;
    result_.finding = finding.what();
    result_.findingStep = result_.figures.steps;
  } catch (const RunOver&) {}
  result_.figures.boxesAsked = g_boxesAsked;
  return result_;
}

}  // namespace

SoakResult RunSoak(const std::filesystem::path& work, int64_t virtualLimitMs,
                   const StepSource& source, const StepRecorder& recorder) {
  Soak soak(work, virtualLimitMs, source, recorder);
  return soak.Run();
}

}  // namespace soak
