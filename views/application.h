#pragma once
// The full-screen window of the program. It enters and leaves graphics mode, owns the menu bar and
// the status bar, and applies the program-wide rules to the event stream before the program's
// command loop (Run) sees it: the status bar follows the keyboard flags and the clock, the idle
// timeout starts the screen saver, Alt-X asks whether to end the program, the right mouse button
// stands for Esc and the middle one for F1, the menu bar turns choices into commands, and a click
// on the close box becomes Esc.
//
// A program derives its own class, supplies InitMenuBar and Run, and creates it with
// StartApplication, which builds the menu bar once the object is complete:
//   auto app = StartApplication<DemoApplication>(title, colors, vfNoSaveUnder);
//   app->NewStatusBar(); app->Draw(); app->Run(event);
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "gfx/color_set.h"
#include "views/menu_bar.h"
#include "views/status_bar.h"
#include "views/window_view.h"

namespace vx {

// Graphics mode and the mouse for as long as the application exists. A base of Application
// listed before the window, so that graphics start before the window is built and end after it
// is gone.
class GraphicsSession {
 public:
  GraphicsSession();
  ~GraphicsSession();
  GraphicsSession(const GraphicsSession&) = delete;
  GraphicsSession& operator=(const GraphicsSession&) = delete;
};

class Application : private GraphicsSession, public WindowView {
 public:
  // Enters graphics, shows the mouse cursor and takes the whole screen. Draws nothing and creates
  // no status bar.
  Application(std::string_view title, const ColorSet& colors, uint32_t flags);
  // Menu bar, status bar, then graphics off.
  ~Application() override;

  // Window, status bar, then the menu bar with the focus on its first entry.
  virtual void Draw() override;
  // The program's menu, called once right after construction (by StartApplication).
  virtual void InitMenuBar() {}
  virtual void InitStatusBar();
  // The program's command loop.
  virtual void Run(Event& e) { (void)e; }

  // The next event as the command loop sees it; never evNothing.
  void GetEvent(Event& e);
  void HandleSystemEvent(Event& e);
  // The menu bar at (dx, dy) from the window's corner, with the application's colours.
  MenuBar* NewMenuBar(int16_t dx, int16_t dy, int16_t w, int16_t h, uint32_t flags);
  // The status bar along the bottom edge, made the ActiveStatusBar (a previous one is released).
  void NewStatusBar();
  // Releases the status bar without drawing; the caller redraws what it covered.
  void DisposeStatusBar();
  void DrawStatusBar();
  void UpdateStatusBar();
  // New title-bar and menu colours, and a redraw of the window.
  void ApplyColors(const ColorSet& colors);

  // Draws the application and runs its command loop. Returns 0 when Run returns, or the status
  // of an end the user confirmed (kExitQuestionStatus) when the program chose to unwind
  // (rt::SetUserEnd(rt::UserEnd::kUnwind), ProgramOptions::unwindOnExit): every object between
  // here and the question, dialogs included, is destroyed by then. Under the default end the
  // program stops inside the question, as with Run.
  int Execute();

  // nullptr until NewMenuBar.
  MenuBar* MainMenu() const { return mainMenu_.get(); }
  const ColorSet& Colors() const { return colors_; }

 private:
  void AskExitQuestion();

  std::unique_ptr<MenuBar> mainMenu_;
  ColorSet colors_;
  std::unique_ptr<StatusBar> statusBar_;
};

// Exit status of the program ended by a confirmed Alt-X question.
inline constexpr int kExitQuestionStatus = 1;

// Ends the program after the user confirmed it: at once (graphics off, exit status
// kExitQuestionStatus) or, when the program chose to unwind, by throwing rt::ProgramEndRequest.
[[noreturn]] void EndConfirmedProgram();

// Builds the application and then its menu bar: a constructor cannot reach the derived class's
// InitMenuBar.
template <class App, class... Args>
std::unique_ptr<App> StartApplication(Args&&... args) {
  auto app = std::make_unique<App>(std::forward<Args>(args)...);
  app->InitMenuBar();
  return app;
}

// Whether the exit question is on the screen now (for tests).
bool ExitQuestionOpen();
void ResetApplicationStateForTests();

}  // namespace vx
