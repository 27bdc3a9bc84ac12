#include "platform/display/sdl/sdl_backend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/bios/key_words.h"
#include "platform/bios/keyboard.h"
#include "platform/display/screenshot_file.h"
#include "platform/display/sdl/sdl_bare_x11.h"
#include "platform/display/sdl/sdl_keys.h"
#include "platform/display/sdl/sdl_lost_display.h"
#include "platform/display/sdl/sdl_start_environment.h"
#include "platform/display/sdl/sdl_tone.h"
#include "platform/graph/framebuffer.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/rt/cp437.h"

namespace display {
namespace {

constexpr auto kFrameInterval = std::chrono::milliseconds(16);
// How long a poll that found nothing gives the CPU away when the program's next deadline is not
// known (a loop that looks at no clock, a button held): short enough that its timing stays, long
// enough that it does not spin a core. Input ends the wait earlier.
constexpr int kIdleMs = 3;
// A program whose empty polls come without a look at the clock in between is not waiting on its
// clock; the event loop looks once for every two of them (keyboard and mouse), and goes from the
// look or the last wait to the next wait at once. One that was busy in between (a long command
// asking whether Esc was typed) may be busy again after it.
constexpr int kIdlesPerClockLook = 2;
constexpr auto kLoopTurn = std::chrono::milliseconds(2);
// Polls this soon after a wait has ended belong to a loop that paces itself.
constexpr auto kPacedPollWindow = std::chrono::milliseconds(2);
constexpr uint16_t kAltX = 0x2D00;
constexpr auto kLongestHold = std::chrono::milliseconds(100);
constexpr std::size_t kScreenBytes = std::size_t{graph::kScreenWidth} * graph::kScreenHeight;

// The window's pixels per point: above 1 where the host draws a window of a given size with more
// pixels on a dense screen.
double PixelsPerPoint(SDL_Window* window) {
  int points = 0, pointsHigh = 0, pixels = 0, pixelsHigh = 0;
  SDL_GetWindowSize(window, &points, &pointsHigh);
  SDL_GetWindowSizeInPixels(window, &pixels, &pixelsHigh);
  return points > 0 && pixels > 0 ? static_cast<double>(pixels) / points : 1.0;
}

// The screen the window is on: its usable part (without panels) and its density.
ScreenArea ScreenAreaOf(SDL_Window* window) {
  ScreenArea area;
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(display, &usable) == 0) {
    area.width = usable.w;
    area.height = usable.h;
  } else {
    // Unknown: room for scale 2 at the normal density, the size most screens take.
    area.width = 2 * graph::kScreenWidth + 64;
    area.height = 2 * graph::kScreenHeight + 64;
  }
  area.pixelsPerPoint = PixelsPerPoint(window);
  float diagonal = 0, horizontal = 0, vertical = 0;
  if (SDL_GetDisplayDPI(display, &diagonal, &horizontal, &vertical) == 0) area.dpi = horizontal;
  return area;
}

bool IsInvisibleVideoDriver(const char* name) {
  if (name == nullptr) return true;
  std::string_view driver(name);
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

uint16_t MouseButton(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return mouse::kLeftButton;
    case SDL_BUTTON_RIGHT: return mouse::kRightButton;
    case SDL_BUTTON_MIDDLE: return mouse::kMiddleButton;
    default: return 0;
  }
}

// The first character of an SDL text event in CP437, 0 when it has none there.
uint8_t TextCharacter(const char* utf8) {
  std::string bytes;
  std::string_view text(utf8);
  // Only the first character belongs to the key; an input method may send more.
  std::size_t length = 1;
  while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
    ++length;
  if (!cp437::FromUtf8(text.substr(0, length), bytes, cp437::Symbols::kAccepted) || bytes.empty()) {
    return 0;
  }
  return static_cast<uint8_t>(bytes[0]);
}

}  // namespace

SdlBackend::CursorLook SdlBackend::CursorLookOf(const mouse::CursorView& view) {
  CursorLook look;
  look.visible = view.visible;
  look.x = view.x;
  look.y = view.y;
  if (view.shape != nullptr) look.shape = *view.shape;
  return look;
}

// A hidden cursor looks the same wherever it is and whatever its shape.
bool SdlBackend::SameCursorLook(const mouse::CursorView& view, const CursorLook& look) {
  if (view.visible != look.visible) return false;
  if (!view.visible) return true;
  const mouse::CursorShape shape = view.shape != nullptr ? *view.shape : mouse::CursorShape{};
  return view.x == look.x && view.y == look.y && shape.hotX == look.shape.hotX &&
         shape.hotY == look.shape.hotY && shape.screenMask == look.shape.screenMask &&
         shape.cursorMask == look.shape.cursorMask;
}

SdlBackend::SdlBackend(int scale) : scale_(std::clamp(scale, 0, kMaxScale)) {}

SdlBackend::~SdlBackend() {
  Close();
  tone_.reset();
}

// Starts SDL's video and refuses the drivers that show nothing. When a display is named but SDL
// still fell back, the X11 driver is tried once by name: that either works (a passing hiccup of the
// server) or says what is wrong.
bool SdlBackend::StartVideo(std::string& reason) {
  if (!TryStartVideo(reason)) return false;
  EndPromptlyOnLostX11Connection();
  return true;
}

bool SdlBackend::TryStartVideo(std::string& reason) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    reason = std::string("no window can be opened: ") + SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!IsInvisibleVideoDriver(driver)) return true;
  std::string chosen = driver ? driver : "?";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0') {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    std::string error = SDL_GetError();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    if (started) return true;
    reason = "no display reachable: DISPLAY=" + std::string(display) + " cannot be opened (" +
             error + ")";
    return false;
  }
  reason = "no display reachable (SDL chose its \"" + chosen +
           "\" video driver; is DISPLAY or WAYLAND_DISPLAY set?)";
  return false;
}

bool SdlBackend::Open(std::string& reason) {
  if (window_) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C in the terminal ends the program
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window's own surface, not a texture through OpenGL: we convert every pixel ourselves
  // anyway, and a software OpenGL brings a dozen threads and a slower path along.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The program has a screen saver of its own; the desktop's may run as for any other window.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  const StartEnvironment startEnvironment;  // through the input method's start below
  if (!StartVideo(reason)) return false;
  // Opened hidden at the picture's size first: how many pixels the host gives a point is known
  // only once a window exists, and the scale is counted in pixels so the picture stays sharp.
  window_ = SDL_CreateWindow("Veltix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             graph::kScreenWidth, graph::kScreenHeight,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    reason = std::string("no window can be opened: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  const ScreenArea area = ScreenAreaOf(window_);
  int width = 0, height = 0;
  WindowSizeFor(1, area.pixelsPerPoint, width, height);
  SDL_SetWindowMinimumSize(window_, width, height);
  WindowSizeFor(scale_ > 0 ? scale_ : DefaultScale(area), area.pixelsPerPoint, width, height);
  SDL_SetWindowSize(window_, width, height);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowWindow(window_);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  fullscreen_ = false;
  UpdateLayout();
  forcePresent_ = true;
  pictureShown_ = false;
  lockState_ = 0xFFFF;
  SyncLockStates();
  // No frame yet: the first one shows the program's first whole picture (PresentIfDue).
  return true;
}

void SdlBackend::Close() {
  if (!window_) return;
  if (tone_) tone_->Stop();
  if (shadow_) SDL_FreeSurface(shadow_);
  shadow_ = nullptr;
  SDL_StopTextInput();
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  bios::ReleaseAllKeys();
  for (uint16_t button : {mouse::kLeftButton, mouse::kRightButton, mouse::kMiddleButton}) {
    mouse::HostSetButton(button, false);
  }
}

uint32_t SdlBackend::WindowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

void SdlBackend::HandleText(const char* utf8) {
  // Text that came without a key of its own (an input method): stored as characters without a
  // scan code, as Alt plus keypad digits would store them.
  std::string bytes;
  if (!cp437::FromUtf8(utf8, bytes, cp437::Symbols::kAccepted)) return;
  for (char c : bytes) bios::PushKeyWord(static_cast<uint8_t>(c));
}

// The keys the window keeps for itself; the program has no use for either.
bool SdlBackend::HandleWindowKey(const SDL_Event& event) {
  const SDL_Scancode code = event.key.keysym.scancode;
  const bool altOnly = (event.key.keysym.mod & KMOD_ALT) != 0 &&
                       (event.key.keysym.mod & (KMOD_CTRL | KMOD_SHIFT)) == 0;
  if (altOnly && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER)) {
    if (event.key.repeat == 0) ToggleFullscreen();
    return true;
  }
  if (code == SDL_SCANCODE_PRINTSCREEN) {
    if (event.key.repeat == 0) TakeScreenshot();
    return true;
  }
  return false;
}

// The window's size is put back by hand on the way out: without a window manager (and under some)
// the window would keep the screen's size. Without one the window is also put over the screen and
// back by hand, which a window manager does on SDL's request.
void SdlBackend::ToggleFullscreen() {
  const bool wanted = !fullscreen_;
  if (wanted) {
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  }
  if (SDL_SetWindowFullscreen(window_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
  fullscreen_ = wanted;
  SDL_Rect screen;
  if (wanted &&
      SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) == 0) {
    PlaceOnBareX11(window_, screen);
  } else if (!wanted && windowed_.w > 0) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    PlaceOnBareX11(window_, SDL_Rect{windowed_.x, windowed_.y, windowed_.w, windowed_.h});
  }
  UpdateLayout();
}

void SdlBackend::TakeScreenshot() {
  std::filesystem::path written;
  std::string error;
  if (SaveScreenshot(written, error)) {
    std::fprintf(stderr, "veltix: screenshot %s\n", written.c_str());
  } else {
    std::fprintf(stderr, "veltix: no screenshot: %s\n", error.c_str());
  }
}

// One notch types one Up or Down, as the cursor keys would.
void SdlBackend::HandleWheel(const SDL_Event& event) {
  int notches = event.wheel.y;
  if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
  const uint16_t word = bios::KeyWordFor(notches > 0 ? bios::Key::Up : bios::Key::Down, 0, 0);
  for (int n = std::min(std::abs(notches), 10); n > 0; --n) bios::PushKeyWord(word);
  if (notches != 0) lastKeyWord_ = Clock::now();
}

void SdlBackend::MovePointerTo(int windowX, int windowY) {
  int x = 0, y = 0;
  WindowToScreen(layout_, windowX, windowY, x, y);
  mouse::HostMoveTo(x, y);
}

// After the window's size changed: the picture's new scale and place, and the borders cleared.
void SdlBackend::UpdateLayout() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  // The surface is what the picture is drawn into, so its size against the window's gives the
  // ratio the mouse is mapped through.
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  layout_ =
      FitPicture(surface->w, surface->h, width > 0 ? static_cast<double>(surface->w) / width : 1.0);
  if (shadow_ && (shadow_->w != surface->w || shadow_->h != surface->h)) {
    SDL_FreeSurface(shadow_);
    shadow_ = nullptr;
  }
  clearBorders_ = true;
  forcePresent_ = true;
}

void SdlBackend::HandleKey(const SDL_Event& event, bool down) {
  if (down && HandleWindowKey(event)) return;
  bios::Key key = KeyFromScancode(event.key.keysym.scancode);
  if (key == bios::Key::Unknown) return;
  if (!down) {
    bios::KeyUp(key);
    return;
  }
  // The layout's character arrives as the text event right behind the key.
  uint8_t ch = 0;
  SDL_Event next;
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
      next.type == SDL_TEXTINPUT) {
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    ch = TextCharacter(next.text.text);
  }
  SDL_Keycode sym = event.key.keysym.sym;
  uint8_t base = sym > 0 && sym < 0x80 ? static_cast<uint8_t>(sym) : 0;
  if (ch == 0 && std::isalpha(base)) ch = base;  // Ctrl or Alt held: no text, but the letter counts
  // A character the layout made with its third level (AltGr+Q = @) is typed as that character.
  bool rightAlt = (SDL_GetModState() & (KMOD_RALT | KMOD_MODE)) != 0;
  bool layoutShifted = rightAlt && ch != 0 && ch != base && std::tolower(ch) != base;
  int before = bios::BufferedKeyCount();
  bios::KeyDown(key, ch, event.key.repeat != 0, layoutShifted);
  if (bios::BufferedKeyCount() != before) lastKeyWord_ = Clock::now();
  if (bios::IsLockKey(key)) lockState_ = 0xFFFF;  // follow the host's new state
}

void SdlBackend::HandleEvent(const SDL_Event& event) {
  // What the user did shows at once; the pointer's path is shown at the display's pace.
  if (event.type != SDL_MOUSEMOTION && event.type != SDL_POLLSENTINEL) inputSincePresent_ = true;
  switch (event.type) {
    case SDL_KEYDOWN: HandleKey(event, true); break;
    case SDL_KEYUP: HandleKey(event, false); break;
    case SDL_TEXTINPUT: HandleText(event.text.text); break;
    case SDL_MOUSEMOTION: MovePointerTo(event.motion.x, event.motion.y); break;
    case SDL_MOUSEWHEEL: HandleWheel(event); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      MovePointerTo(event.button.x, event.button.y);
      mouse::HostSetButton(MouseButton(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
      lastButtonChange_ = Clock::now();
      break;
    case SDL_QUIT: EndIfWaylandConnectionLost(window_); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        // The program decides: it asks its exit question as for Alt-X.
        bios::PushKeyWord(kAltX);
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        bios::ReleaseAllKeys();
      } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        UpdateLayout();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        forcePresent_ = true;
      }
      break;
    default: break;
  }
}

void SdlBackend::SyncLockStates() {
  SDL_Keymod mods = SDL_GetModState();
  uint16_t locks = static_cast<uint16_t>(mods & (KMOD_NUM | KMOD_CAPS | KMOD_SCROLL));
  if (locks == lockState_) return;
  lockState_ = locks;
  bios::SetLockStates((mods & KMOD_NUM) != 0, (mods & KMOD_CAPS) != 0, (mods & KMOD_SCROLL) != 0);
}

void SdlBackend::MovePointerIfAsked() {
  int x = 0, y = 0;
  if (!mouse::TakePositionRequest(x, y)) return;
  // Only a pointer that is over the window is moved; elsewhere it belongs to the desktop.
  if (SDL_GetMouseFocus() != window_) return;
  int windowX = 0, windowY = 0;
  ScreenToWindow(layout_, x, y, windowX, windowY);
  SDL_WarpMouseInWindow(window_, windowX, windowY);
}

// Host input arrives in bursts (a fast typist, a robot, a busy program), but a program reads one
// key or one mouse state at a time and looks at the shift flags as it reads: the editor selects
// with Shift+Right, the event driver turns Ctrl+Ins into its own code. So a key event waits in the
// host queue while the last key is still unread (its modifiers stay held meanwhile), and a button
// event while the last button change is unread. A program that reads neither holds nothing up for
// long.
bool SdlBackend::HoldBack(const SDL_Event& event) const {
  bool keyboard =
      event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
  bool button = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
  if (keyboard && bios::BufferedKeyCount() > 0) return Clock::now() - lastKeyWord_ < kLongestHold;
  if (button && mouse::ButtonChangeUnseen()) return Clock::now() - lastButtonChange_ < kLongestHold;
  return false;
}

void SdlBackend::PumpInput() {
  if (!window_) return;
  TakeInput();
  PresentIfDue(Moment::kPolling);
}

void SdlBackend::TakeInput() {
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    if (HoldBack(event)) break;
    SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    HandleEvent(event);
    inputSinceIdle_ = true;
  }
  SyncLockStates();
  MovePointerIfAsked();
}

// The program read the time of day: the value it saw turns at the next whole second, which is
// the soonest that its timers counted in seconds (the status bar's minute, the saver's delay)
// can fall due.
void SdlBackend::ClockRead() {
  const auto intoSecond =
      std::chrono::system_clock::now().time_since_epoch() % std::chrono::seconds(1);
  lastClockLookOrWait_ = Clock::now();
  programClockTurns_ = lastClockLookOrWait_ + (std::chrono::seconds(1) - intoSecond);
  idlesSinceClockRead_ = 0;
  PresentIfDue(Moment::kDrawing);
}

// A poll found nothing: the program has nothing to do until input arrives or one of its timers
// falls due, so the wait blocks on the window system's events until then, or until a frame held
// back is due. A program whose polls follow a wait straight away is pacing itself (the screen
// saver's 2 ms steps), and a wait on top would stretch every one of its steps.
void SdlBackend::Idle() {
  if (!window_) {
    // No input can come: a poll on its own (the mouse driver's reset as the program starts, before
    // its window) goes on at once, polls in a loop give the CPU away at each turn.
    if (Clock::now() - lastWindowlessIdle_ < std::chrono::milliseconds(kIdleMs)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
    }
    lastWindowlessIdle_ = Clock::now();
    return;
  }
  PresentIfDue(Moment::kWaiting);
  const Clock::time_point now = Clock::now();
  // Input taken since the last wait may not have been looked at yet: the mouse driver's poll
  // takes in a key too, and only the next turn of the program's loop reads it.
  const bool inputUnseen = std::exchange(inputSinceIdle_, false);
  if (inputUnseen || now - lastDelayEnd_ < kPacedPollWindow) return;
  WaitForEventsUntil(IdleWaitEnd(now));
  idlesSinceClockRead_ = std::min(idlesSinceClockRead_, kIdlesPerClockLook) + 1;
  lastClockLookOrWait_ = Clock::now();
  PresentIfDue(Moment::kWaiting);
}

// While a button is held the program's event source repeats it on its own timing, and a
// program that looks at no clock may be busy between its polls: both get the short wait only.
SdlBackend::Clock::time_point SdlBackend::IdleWaitEnd(Clock::time_point now) const {
  const bool waitsOnItsClock = idlesSinceClockRead_ < kIdlesPerClockLook &&
                               now - lastClockLookOrWait_ < kLoopTurn &&
                               SDL_GetMouseState(nullptr, nullptr) == 0;
  Clock::time_point end =
      waitsOnItsClock ? programClockTurns_ : now + std::chrono::milliseconds(kIdleMs);
  if (heldFrameDue_) end = std::min(end, *heldFrameDue_);
  return end;
}

void SdlBackend::WaitForEventsUntil(Clock::time_point end) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
  if (left <= 0) return;
  const int ms = static_cast<int>(std::min<int64_t>(left, 1000));
  SDL_Event queued;
  if (SDL_PeepEvents(&queued, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    // Input held back (HoldBack) would end the wait at once; other input is for the next poll.
    if (HoldBack(queued))
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, kIdleMs)));
    return;
  }
  SDL_WaitEventTimeout(nullptr, ms);
}

// A delay longer than a few milliseconds waits on the window's events rather than in slices:
// input ends a wait early (keys typed meanwhile go into the buffer at once), as does a frame held
// back for its pacing falling due; its last millisecond is slept, so the delay keeps its length
// to well under the millisecond the event wait counts in. A shorter one (the saver's steps) is
// slept whole, one wake-up each, as before.
void SdlBackend::Delay(int64_t ms) {
  constexpr auto kSleptWhole = std::chrono::milliseconds(5);
  constexpr auto kSleptTail = std::chrono::milliseconds(1);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  PumpInput();
  PresentIfDue(Moment::kWaiting);
  if (window_ && deadline - Clock::now() > kSleptWhole) {
    while (deadline - Clock::now() > kSleptTail) {
      Clock::time_point end = deadline - kSleptTail;
      if (heldFrameDue_) end = std::min(end, *heldFrameDue_);
      WaitForEventsUntil(end);
      PumpInput();
    }
  }
  std::this_thread::sleep_until(deadline);
  lastDelayEnd_ = Clock::now();
}

// The audio device opens at the first tone: many runs never beep, and opening it can take a while.
// Where none opens, the tone says so in one line (sdl_tone.h).
SdlTone& SdlBackend::Tone() {
  if (!tone_) tone_ = std::make_unique<SdlTone>();
  return *tone_;
}

void SdlBackend::StartTone(int hz) { Tone().Start(hz); }

void SdlBackend::StopTone() {
  if (tone_) tone_->Stop();
}

void SdlBackend::SetClipboardText(const std::string& utf8) {
  // Without video SDL has no clipboard; the program's own clipboard still holds the text.
  if (IsOpen()) SDL_SetClipboardText(utf8.c_str());
}

bool SdlBackend::GetClipboardText(std::string& utf8) {
  if (!IsOpen() || !SDL_HasClipboardText()) return false;
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return false;
  utf8 = text;
  SDL_free(text);
  return true;
}

void SdlBackend::Bell() { Tone().Bell(); }

// Drawing that leaves every pixel as it was brings no frame: the menu bar redrawn on the Alt
// press, or the cursor hidden and shown again around drawing. Presenting it would hold the next
// real change back by a frame interval.
bool SdlBackend::FrameChanged() {
  if (forcePresent_ || graph::PaletteRegisters() != presentedPalette_) return true;
  if (mouse::CursorGeneration() != presentedCursor_) {
    if (!SameCursorLook(mouse::Cursor(), presentedCursorLook_)) return true;
    presentedCursor_ = mouse::CursorGeneration();
  }
  const graph::Framebuffer& screen = graph::Screen();
  if (screen.Generation() == presentedGeneration_) return false;
  if (presentedPixels_.size() == kScreenBytes &&
      std::memcmp(presentedPixels_.data(), screen.Data(), kScreenBytes) == 0) {
    presentedGeneration_ = screen.Generation();
    return false;
  }
  return true;
}

// A frame answering input goes out as soon as the program polls again, done with its answer;
// any other at most once a frame interval. The first one waits until the program has nothing
// to do, so it shows the whole first picture rather than the start of its drawing. A frame held
// back is remembered with the time it falls due, so that the idle wait ends then.
void SdlBackend::PresentIfDue(Moment moment) {
  heldFrameDue_.reset();
  if (!window_ || !FrameChanged()) return;
  if (!pictureShown_ && moment != Moment::kWaiting) return;
  const Clock::time_point now = Clock::now();
  if (DrawingUnderHiddenCursor(now)) {
    heldFrameDue_ = hiddenSince_ + kFrameInterval;
    return;
  }
  const bool answersInput = inputSincePresent_ && moment != Moment::kDrawing;
  if (!answersInput && now - lastPresent_ < kFrameInterval) {
    heldFrameDue_ = lastPresent_ + kFrameInterval;
    return;
  }
  Present();
}

// Programs hide the cursor while they draw and show it again when done. A frame taken in between
// shows half a drawing without the cursor, and the finished drawing then waits a frame interval
// behind it; so a frame is held while the cursor has been hidden for less than an interval. A
// cursor hidden for longer (a screen saver, a program without one) is shown as it is.
bool SdlBackend::DrawingUnderHiddenCursor(Clock::time_point now) {
  const bool hiddenSinceLastFrame = presentedCursorLook_.visible && !mouse::Cursor().visible;
  if (!hiddenSinceLastFrame) {
    hideSeen_ = false;
    return false;
  }
  if (!hideSeen_) {
    hideSeen_ = true;
    hiddenSince_ = now;
  }
  return now - hiddenSince_ < kFrameInterval;
}

void SdlBackend::PresentNow() {
  if (window_ && FrameChanged()) Present();
}

void SdlBackend::Present() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  SDL_Surface* target = surface;
  if (surface->format->BytesPerPixel != 4) {
    if (!shadow_) {
      shadow_ =
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
      if (!shadow_) return;
    }
    target = shadow_;
  }
  const int scale = layout_.scale;
  if (target->w < layout_.left + graph::kScreenWidth * scale ||
      target->h < layout_.top + graph::kScreenHeight * scale) {
    return;
  }
  const SDL_PixelFormat* format = target->format;
  if (clearBorders_) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(format, 0, 0, 0));
    clearBorders_ = false;
  }
  PixelLut lut = MakeLut([format](graph::Rgb c) { return SDL_MapRGB(format, c.r, c.g, c.b); });
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  auto* pixels =
      static_cast<uint8_t*>(target->pixels) + layout_.top * target->pitch + layout_.left * 4;
  ConvertFrame(graph::Screen(), lut, scale, pixels, target->pitch);
  DrawCursor(graph::Screen(), lut, mouse::Cursor(), scale, pixels, target->pitch);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (target != surface) SDL_BlitSurface(shadow_, nullptr, surface, nullptr);
  SDL_UpdateWindowSurface(window_);
  presentedGeneration_ = graph::Screen().Generation();
  presentedPixels_.assign(graph::Screen().Data(), graph::Screen().Data() + kScreenBytes);
  presentedCursor_ = mouse::CursorGeneration();
  presentedCursorLook_ = CursorLookOf(mouse::Cursor());
  presentedPalette_ = graph::PaletteRegisters();
  forcePresent_ = false;
  inputSincePresent_ = false;
  pictureShown_ = true;
  lastPresent_ = Clock::now();
  ++frames_;
}

}  // namespace display
