/*
 * Filters raw input into the events a command loop acts on, and keeps the window, status bar and
 * menu bar drawn in that order. GetEvent hands one Event in turn to the system rules, the menu bar
 * and the close-box test, each of which may rewrite it in place, and fetches another while it
 * comes out empty. The exit-question flag belongs to the process, not to an application object,
 * and the status bar is also published through ActiveStatusBar, which the hint drawing checks.
 */
#include "views/application.h"

#include "platform/rt/program_end.h"
#include "platform/rt/test_reset.h"
#include "views/service_hooks.h"

namespace vx {

namespace {

bool& ExitQuestionFlag() {
  static bool open = false;
  return open;
}

// A mouse button that stands for a key: the key is delivered once, after the button is up.
void ButtonToKey(Event& e, uint16_t keyCode) {
  MakeKeyEvent(e, keyCode);
  Event scratch;
  // With 0 as the mask the wait ends only when no button is held and never fills scratch, so the
  // key in e stays intact.
  WaitMouseRelease(0, scratch);
}

}  // namespace

bool ExitQuestionOpen() { return ExitQuestionFlag(); }
void ResetApplicationStateForTests() { ExitQuestionFlag() = false; }

GraphicsSession::GraphicsSession() {
  OpenGraphics();
  InitMouse();
}

GraphicsSession::~GraphicsSession() { CloseGraphics(); }

Application::Application(std::string_view title, const ColorSet& colors, uint32_t flags)
    : WindowView(0, 0, static_cast<int16_t>(graph::GetMaxX()),
                 static_cast<int16_t>(graph::GetMaxY()), colors[crWindowFrame], colors[crAppFill],
                 colors[crTitleBar], colors[crTitleText], title, flags),
      colors_(colors) {}

Application::~Application() {
  // Left to member destruction, the status bar would go first and the ActiveStatusBar check in
  // DisposeStatusBar would be skipped.
  mainMenu_.reset();
  DisposeStatusBar();
}

// The status bar is drawn before the menu bar takes the focus, so the first entry's hint is
// shown at once instead of being painted over.
void Application::Draw() {
  DrawWindow();
  DrawStatusBar();
  if (mainMenu_) {
    mainMenu_->SetFocus(true);
    mainMenu_->Draw();
  }
}

void Application::InitStatusBar() { NewStatusBar(); }

MenuBar* Application::NewMenuBar(int16_t dx, int16_t dy, int16_t w, int16_t h, uint32_t flags) {
  mainMenu_ = std::make_unique<MenuBar>(static_cast<int16_t>(X + dx), static_cast<int16_t>(Y + dy),
                                        w, h, colors_, flags);
  return mainMenu_.get();
}

void Application::NewStatusBar() {
  DisposeStatusBar();
  // With Y 0 and Height 479 the bar starts at 463 and ends 2 short of the bottom, like the 2 left
  // free at each side.
  statusBar_ = std::make_unique<StatusBar>(static_cast<int16_t>(X + 2),
                                           static_cast<int16_t>(Y + Height - 16),
                                           static_cast<int16_t>(Width - 4), 14);
  ActiveStatusBar = statusBar_.get();
}

void Application::DisposeStatusBar() {
  if (ActiveStatusBar == statusBar_.get()) ActiveStatusBar = nullptr;
  statusBar_.reset();
}

void Application::DrawStatusBar() {
  if (statusBar_) statusBar_->Draw();
}

void Application::UpdateStatusBar() {
  if (statusBar_) statusBar_->Update(false);
}

void Application::ApplyColors(const ColorSet& colors) {
  SetTitleBarColor(colors[crTitleBar]);
  SetTitleTextColor(colors[crTitleText]);
  MoveBy(0, 0);
  DrawStatusBar();
  if (mainMenu_) mainMenu_->ApplyColors(colors);
}

void Application::GetEvent(Event& e) {
  do {
    GetRawEvent(e);
    HandleSystemEvent(e);
    // A right click arrives here already turned into Esc, and an event the system rules consumed
    // arrives empty.
    if (mainMenu_) mainMenu_->HandleEvent(e);
    if (e.IsMouse(mbLeft) && CloseBoxClicked(e)) MakeKeyEvent(e, kbEsc);
  } while (e.What == evNothing);
}

// Confirmed, the program ends as it chose (EndConfirmedProgram). The Alt-X event itself stays
// for the caller either way.
void Application::AskExitQuestion() {
  if (ExitQuestionFlag()) {
    Beep();
    return;
  }
  ExitQuestionFlag() = true;
  const bool leave = AskMessageBox("D", CurrentTexts().exitQuestion, "", colors_);
  // Lowered first because EndConfirmedProgram does not return: after an unwind, a flag still up
  // would make the next Alt-X only beep.
  ExitQuestionFlag() = false;
  if (leave) EndConfirmedProgram();
}

// Unwinding, the graphics end with the application itself.
void EndConfirmedProgram() {
  // A halt stops the program before ~GraphicsSession can run, so graphics are closed here.
  if (rt::CurrentUserEnd() == rt::UserEnd::kHalt) CloseGraphics();
  rt::EndAsAsked(kExitQuestionStatus);
}

int Application::Execute() {
  Draw();
  Event e;
  try {
    Run(e);
  } catch (const rt::ProgramEndRequest& end) {
    return end.status;
  }
  return 0;
}

void Application::HandleSystemEvent(Event& e) {
  if (e.IsCommand(cmKeyboardState) || e.IsCommand(cmClockTick)) {
    UpdateStatusBar();
    ClearEvent(e);
  } else if (e.IsCommand(cmScreenSaver)) {
    RunScreenSaver();
    ClearEvent(e);
  } else if (e.IsKey(kbAltX)) {
    AskExitQuestion();
  } else if (e.IsMouse(mbRight)) {
    ButtonToKey(e, kbEsc);
  } else if (e.IsMouse(mbMiddle)) {
    ButtonToKey(e, kbF1);
  }
}

const rt::TestReset kTestReset(rt::kViewsLevel, &ResetApplicationStateForTests);

}  // namespace vx
