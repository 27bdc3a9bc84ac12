// A display backend of a program's own: "counter" shows nothing, types a few keys of its own and
// counts the pictures the program drew, which it prints at the end. A backend is a class with
// the Backend functions and a factory; one registration call before the toolkit starts makes
// VELTIX_BACKEND=counter choose it (this program chooses it unless told otherwise).
#include <veltix/platform/bios/keyboard.h>
#include <veltix/platform/display/backend.h>
#include <veltix/platform/display/backend_table.h>
#include <veltix/platform/graph/framebuffer.h>
#include <veltix/services/toolkit_program.h>
#include <veltix/views/application.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

class CounterBackend : public display::Backend {
 public:
  std::string_view Name() const override { return "counter"; }
  bool Open(std::string&) override { return open_ = true; }
  void Close() override {
    if (open_) std::printf("counter: %d keys typed, %d pictures drawn\n", typed_, pictures_);
    open_ = false;
  }
  bool IsOpen() const override { return open_; }
  void PumpInput() override {}
  // The program has nothing to do: the picture it drew is finished, so count it, and type the
  // next key. A program still waiting long after the last key is stuck; say so and end.
  void Idle() override {
    const uint64_t generation = graph::Screen().Generation();
    if (generation != counted_) {
      counted_ = generation;
      ++pictures_;
    }
    if (typed_ < static_cast<int>(keys_.size()) && bios::BufferedKeyCount() == 0) {
      bios::PushKeyWord(keys_[typed_++]);
    } else if (++idlesAfterKeys_ > 2000) {
      std::fprintf(stderr, "counter: the program still waits after the last key\n");
      std::exit(3);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Delay(int64_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void StartTone(int) override {}
  void StopTone() override {}
  void Bell() override {}

 private:
  // Alt+C opens the menu, Down goes from Show to Quit, Enter chooses it.
  const std::vector<uint16_t> keys_ = {0x2E00, 0x5000, 0x1C0D};
  bool open_ = false;
  int typed_ = 0;
  int pictures_ = 0;
  int idlesAfterKeys_ = 0;
  uint64_t counted_ = 0;
};

std::unique_ptr<display::Backend> MakeCounter(const host::Settings&, std::string&) {
  return std::make_unique<CounterBackend>();
}

class CounterApplication : public vx::Application {
 public:
  CounterApplication() : Application("Counter", vx::DefaultColors, vx::vfNoSaveUnder) {}

  void InitMenuBar() override {
    const uint32_t flags = vx::vfNoSaveUnder | vx::vfFlat;
    vx::MenuBar* menu = NewMenuBar(2, 16, static_cast<int16_t>(graph::GetMaxX() - 4), 14, flags);
    menu->AddEntry(10, "~Counter", false, 0, "The way out", 0);
    menu->AddPullDown(5, 15, flags);
    menu->AddItem("~Show", false, 0, "Nothing to show", 0);
    menu->AddItem("~Quit", false, vx::cmQuit, "End the program", 0);
  }

  // Quit ends the program without a question: nobody is there to answer it.
  void Run(vx::Event& e) override {
    do GetEvent(e);
    while (!e.IsCommand(vx::cmQuit));
  }
};

}  // namespace

int main() {
  std::string error;
  // Not virtual time: the backend sleeps in Delay as a screen a person watches would.
  if (!display::RegisterBackend({"counter", "counts the pictures drawn", MakeCounter, false, false},
                                error)) {
    std::fprintf(stderr, "frame_counter: %s\n", error.c_str());
    return 1;
  }
  setenv("VELTIX_BACKEND", "counter", 0);
  vx::ToolkitProgram program;
  auto app = vx::StartApplication<CounterApplication>();
  app->NewStatusBar();
  app->Draw();
  vx::Event e;
  app->Run(e);
  return 0;
}
