/*
 * Connects the chosen display backend to the rest of the platform. Environment variables are
 * parsed into Settings, a backend is created from them, and one Bridge object is registered both
 * as the graphics device and as the run time's host services, so drawing set-up, input polls,
 * delays, sound and clipboard calls reach the backend through it. The single running Bridge is
 * shared state: TryStart installs it, Stop unregisters and destroys it, and CurrentBackend and
 * Headless look it up, giving null while none is running.
 */
#include "platform/display/host.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "platform/bios/bios_data.h"
#include "platform/bios/keyboard.h"
#include "platform/display/backend.h"
#include "platform/display/backend_table.h"
#include "platform/display/headless/headless_backend.h"
#include "platform/dos/dos.h"
#include "platform/graph/device.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/rt/cp437.h"
#include "platform/rt/heap.h"
#include "platform/rt/host_services.h"
#include "platform/rt/program_end.h"
#include "platform/rt/program_info.h"
#include "platform/rt/settings.h"

namespace host {
namespace {

// Adapts the backend to what the modules below it expect: the graphics library's Device and the
// run time's HostServices.
class Bridge : public graph::Device, public rt::HostServices {
 public:
  explicit Bridge(std::unique_ptr<display::Backend> backend) : backend_(std::move(backend)) {}
  display::Backend& backend() { return *backend_; }

  bool Open(std::string& reason) override {
    if (!backend_->Open(reason)) {
      // The program's own start-up message names only the graphics error; this says why.
      std::fprintf(stderr, "veltix: graphics cannot start: %s\n", reason.c_str());
      return false;
    }
    // Set only after the backend has opened, so a failed start leaves the BIOS video mode as it
    // was.
    bios::SetVideoMode(bios::kVgaGraphicsMode, 80, 29);
    return true;
  }
  void Close() override {
    backend_->Close();
    bios::SetTextModeFromCrt(bios::kColourTextMode);
  }

  void PollInput() override { backend_->PumpInput(); }
  void IdleAfterEmptyPoll() override { backend_->Idle(); }
  void Delay(int64_t ms) override { backend_->Delay(ms); }
  void StartTone(int hz) override { backend_->StartTone(hz); }
  void StopTone() override { backend_->StopTone(); }
  void Bell() override { backend_->Bell(); }
  void SetTextMode(int mode) override {
    // Closes the backend directly rather than through Close() above, which would first set the
    // colour text mode instead of the requested one.
    if (backend_->IsOpen()) backend_->Close();
    bios::SetTextModeFromCrt(mode);
  }
  bool KeyWaiting() override { return bios::KeyWaiting(); }
  uint16_t ReadKeyWord() override { return bios::ReadKeyWord(); }
  void ClockRead() override { backend_->ClockRead(); }

  void PutHostClipboard(std::string_view cp437) override {
    // Remembered as UTF-8 so that TakeHostClipboard can recognise the program's own text when the
    // host hands it back.
    lastClipboard_ = cp437::ToUtf8(cp437, cp437::LowBytes::kAsIs);
    backend_->SetClipboardText(lastClipboard_);
  }
  bool TakeHostClipboard(std::string& cp437) override {
    std::string utf8;
    // False means there is nothing new: the read failed, the text is empty, or it equals what was
    // last put or taken. After the program puts "abc", a host still holding "abc" gives false, and
    // text once taken is not delivered again until it changes.
    if (!backend_->GetClipboardText(utf8) || utf8.empty() || utf8 == lastClipboard_) return false;
    lastClipboard_ = std::move(utf8);
    cp437 = cp437::FromUtf8Replacing(lastClipboard_, '?');
    return true;
  }

 private:
  std::unique_ptr<display::Backend> backend_;
  // The host text the program last put or took, as UTF-8: what the host holds unless the user
  // copied something elsewhere since.
  std::string lastClipboard_;
};

// Owns the running Bridge; the pointer is null before the first start and after Stop.
std::unique_ptr<Bridge>& Running() {
  static std::unique_ptr<Bridge> bridge;
  return bridge;
}

// The whole string must be a number that fits: "2" passes, while "", "2x", " 2" and an overflowing
// value fail.
bool ParseInt(const std::string& text, int& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// An empty result means the name is known; callers use that as their success test.
std::string UnknownBackendProblem(const std::string& backend) {
  if (display::FindBackend(backend) != nullptr) return {};
  return "VELTIX_BACKEND=" + backend + ": unknown backend (" + display::BackendNames() + ")";
}

std::unique_ptr<display::Backend> MakeBackend(const Settings& settings, std::string& error) {
  const display::BackendEntry* entry = display::FindBackend(settings.backend);
  if (entry == nullptr) {
    error = UnknownBackendProblem(settings.backend);
    return nullptr;
  }
  std::unique_ptr<display::Backend> backend = entry->create(settings, error);
  // Guarantees a message whenever null is returned, even if the backend's create function gave no
  // reason.
  if (!backend && error.empty()) error = settings.backend + ": the backend cannot start";
  return backend;
}

LocalDateTime NowOrGiven(const Settings& settings) {
  if (settings.clockStart) return *settings.clockStart;
  // The real clock has to be in use before Now() is read, or a virtual clock left running would
  // supply the start time.
  Clock::UseReal();
  return Clock::Now();
}

}  // namespace

bool ParseClockStart(const std::string& text, LocalDateTime& start) {
  LocalDateTime t;
  char dash1 = 0, dash2 = 0, colon1 = 0, colon2 = ':';
  int consumed = 0;
  // Eight conversions must succeed, as %n is not counted. It stores how much was read, so for
  // "2024-05-01 12:30:45" the first 16 characters are consumed and ":45" is left for the optional
  // seconds.
  int fields = std::sscanf(text.c_str(), "%4d%c%2d%c%2d %2d%c%2d%n", &t.year, &dash1, &t.month,
                           &dash2, &t.day, &t.hour, &colon1, &t.minute, &consumed);
  if (fields != 8 || dash1 != '-' || dash2 != '-' || colon1 != ':') return false;
  std::string rest = text.substr(static_cast<std::size_t>(consumed));
  if (!rest.empty()) {
    int more = 0;
    // The length check rejects trailing text: ":45" reads 3 of 3 characters, ":45x" only 3 of 4.
    if (std::sscanf(rest.c_str(), "%c%2d%n", &colon2, &t.second, &more) != 2 || colon2 != ':' ||
        static_cast<std::size_t>(more) != rest.size()) {
      return false;
    }
  }
  static const int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  // The month is checked before it indexes the table. February has 29 days there, so 2023-02-29 is
  // turned down by the separate leap year test. Negative values need their own tests because %2d
  // accepts a sign.
  if (t.year < 1980 || t.year > 2099 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > kDaysInMonth[t.month - 1] || (t.month == 2 && t.day == 29 && !leap) || t.hour > 23 ||
      t.minute > 59 || t.second > 59 || t.hour < 0 || t.minute < 0 || t.second < 0) {
    return false;
  }
  t.dayOfWeek = DayOfWeek(t.year, t.month, t.day);
  start = t;
  return true;
}

bool SettingsFromEnvironment(Settings& settings, std::string& error) {
  // Filled in a local copy, so the caller's settings stay untouched when any variable is rejected.
  Settings s;
  // The settings the others depend on come first, so a message names the setting that is wrong
  // rather than one that only follows from it (a script for a backend that is misspelt).
  if (std::string backend = rt::EnvironmentValue("VELTIX_BACKEND"); !backend.empty()) {
    if (error = UnknownBackendProblem(backend); !error.empty()) return false;
    s.backend = backend;
    s.backendChosen = true;
  }
  if (!dos::CheckDriveSettings(error) || !dos::CheckProgramSetting(error)) return false;
  s.programPath = rt::EnvironmentValue("VELTIX_PROGRAM");
  if (!rt::HeapSettingFromEnvironment(s.heapBytes, error)) return false;
  if (std::string scale = rt::EnvironmentValue("VELTIX_SCALE"); !scale.empty()) {
    if (!ParseInt(scale, s.scale) || s.scale < 1 || s.scale > 8) {
      error = "VELTIX_SCALE=" + scale + ": must be a whole number from 1 to 8";
      return false;
    }
  }
  if (std::string mouseSetting = rt::EnvironmentValue("VELTIX_MOUSE"); !mouseSetting.empty()) {
    if (mouseSetting != "0" && mouseSetting != "1") {
      error = "VELTIX_MOUSE=" + mouseSetting + ": must be 0 (no mouse) or 1";
      return false;
    }
    s.mouse = mouseSetting == "1";
  }
  s.scriptPath = rt::EnvironmentValue("VELTIX_SCRIPT");
  if (std::string layout = rt::EnvironmentValue("VELTIX_KEYBOARD"); !layout.empty()) {
    auto parsed = bios::LayoutFromName(layout);
    if (!parsed) {
      error = "VELTIX_KEYBOARD=" + layout + ": unknown layout (us, de)";
      return false;
    }
    s.layout = *parsed;
  }
  if (std::string clock = rt::EnvironmentValue("VELTIX_CLOCK"); !clock.empty()) {
    LocalDateTime start;
    if (!ParseClockStart(clock, start)) {
      error =
          "VELTIX_CLOCK=" + clock + ": must be YYYY-MM-DD HH:MM or YYYY-MM-DD HH:MM:SS (1980-2099)";
      return false;
    }
    s.clockStart = start;
  }
  // The lookup is dereferenced unchecked: a name from the environment was verified above, and the
  // default name in Settings must therefore be in the backend table too.
  if (!display::FindBackend(s.backend)->readsScript && !s.scriptPath.empty()) {
    error = "VELTIX_SCRIPT is read only by the headless backend (set VELTIX_BACKEND=headless)";
    return false;
  }
  settings = s;
  return true;
}

bool TryStart(const Settings& settings, std::string& error) {
  std::unique_ptr<display::Backend> backend = MakeBackend(settings, error);
  if (!backend) return false;
  // Comes after the new backend exists, so a failure to create it leaves the running one in place,
  // and before the clock is chosen, because Stop switches back to the real clock.
  Stop();
  if (display::FindBackend(settings.backend)->virtualClock) {
    Clock::UseVirtual(NowOrGiven(settings));
  } else {
    Clock::UseReal();
  }
  rt::SetHeapBudget(settings.heapBytes > 0 ? settings.heapBytes : rt::StartupHeapBudget());
  rt::SetProgramPath(settings.programPath.empty() ? rt::StartupProgramPath()
                                                  : settings.programPath);
  mouse::SetDriverPresent(settings.mouse);
  Running() = std::make_unique<Bridge>(std::move(backend));
  // Both registrations are raw pointers to the object Running() owns, so they must be cleared
  // before it is destroyed.
  graph::SetDevice(Running().get());
  rt::SetHostServices(Running().get());
  return true;
}

void Start() {
  Settings settings;
  std::string error;
  if (!SettingsFromEnvironment(settings, error) || !TryStart(settings, error)) {
    std::fprintf(stderr, "veltix: %s\n", error.c_str());
    std::exit(kBadSettingsStatus);
  }
  // Last to run at the program's end, after the program's own exit procedures.
  rt::AddExitProc([] { Stop(); });
}

// Does nothing when no Bridge is running, so it can be called before a first start and again at
// exit. The device and services are unregistered before the Bridge is destroyed, so neither is
// left pointing at a dead object.
void Stop() {
  std::unique_ptr<Bridge>& running = Running();
  if (!running) return;
  if (running->backend().IsOpen()) running->backend().Close();
  graph::SetDevice(nullptr);
  rt::SetHostServices(nullptr);
  running.reset();
  Clock::UseReal();
}

display::Backend* CurrentBackend() { return Running() ? &Running()->backend() : nullptr; }

display::HeadlessBackend* Headless() {
  // The cast gives null both when nothing is running and when the running backend is of another
  // type.
  return dynamic_cast<display::HeadlessBackend*>(CurrentBackend());
}

}  // namespace host
