#include "platform/display/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/bios/key_words.h"
#include "platform/bios/keyboard.h"
#include "platform/display/frame.h"
#include "platform/display/web/web_keys.h"
#include "platform/graph/framebuffer.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/rt/cp437.h"

// The page's side of each call is in page.js, under Module.veltix.
EM_JS(int, vx_web_open, (), { return Module.veltix.open(); });
EM_JS(void, vx_web_close, (), { Module.veltix.close(); });
EM_JS(void, vx_web_present, (const uint32_t* rgba), { Module.veltix.present(rgba); });
EM_JS(int, vx_web_take_event, (int32_t * fields, char* code, int codeSize),
      { return Module.veltix.takeEvent(fields, code, codeSize); });
EM_JS(double, vx_web_now, (), { return performance.now(); });
EM_JS(void, vx_web_tone, (int hz), { Module.veltix.tone(hz); });
EM_JS(void, vx_web_bell, (), { Module.veltix.bell(); });
EM_JS(void, vx_web_set_clipboard, (const char* utf8),
      { Module.veltix.setClipboard(UTF8ToString(utf8)); });
EM_JS(char*, vx_web_clipboard, (), { return Module.veltix.clipboard(); });
EM_ASYNC_JS(void, vx_web_wait, (int ms, int untilInput),
            { await Module.veltix.wait(ms, untilInput); });

namespace display {
namespace {

// The fields of an input event, in the order page.js writes them.
enum Field { kType, kChar, kX, kY, kButton, kFlags, kDelta };
enum EventType { kNone, kKeyDown, kKeyUp, kMove, kButtonDown, kButtonUp, kWheel, kBlur };
// kFlags bits.
constexpr int kRepeat = 1, kAltGraph = 2, kNumLock = 4, kCapsLock = 8, kScrollLock = 16;
constexpr int kLockBits = kNumLock | kCapsLock | kScrollLock;

uint16_t MouseButton(int domButton) {
  switch (domButton) {
    case 0: return mouse::kLeftButton;
    case 1: return mouse::kMiddleButton;
    case 2: return mouse::kRightButton;
    default: return 0;
  }
}

// The key's character in code page 437, 0 when it has none there.
uint8_t Cp437Character(int codePoint) {
  if (codePoint <= 0) return 0;
  return cp437::FromUnicodeOrScreenSymbol(static_cast<char32_t>(codePoint)).value_or(0);
}

// One notch types one Up or Down, as the cursor keys would (and as in the window).
void TypeWheel(int notches) {
  const uint16_t word = bios::KeyWordFor(notches > 0 ? bios::Key::Up : bios::Key::Down, 0, 0);
  for (int n = std::min(std::abs(notches), 10); n > 0; --n) bios::PushKeyWord(word);
}

}  // namespace

bool WebBackend::Open(std::string& reason) {
  if (!vx_web_open()) {
    reason = "the page has no canvas to draw on";
    return false;
  }
  rgba_.assign(static_cast<std::size_t>(graph::kScreenWidth) * graph::kScreenHeight, 0);
  presentedGeneration_ = ~uint64_t{0};
  lastPresentMs_ = 0;
  open_ = true;
  return true;
}

void WebBackend::Close() {
  if (!open_) return;
  // The page keeps showing the last picture, so it should be the program's last.
  PresentIfChanged();
  vx_web_tone(0);
  vx_web_close();
  open_ = false;
}

void WebBackend::TakeEvent(const std::array<int32_t, 8>& fields, const std::string& code) {
  const int flags = fields[kFlags];
  if (fields[kType] == kKeyDown || fields[kType] == kKeyUp) {
    if ((flags & kLockBits) != lockFlags_) {
      lockFlags_ = flags & kLockBits;
      bios::SetLockStates(flags & kNumLock, flags & kCapsLock, flags & kScrollLock);
    }
  }
  switch (fields[kType]) {
    case kKeyDown:
    case kKeyUp: {
      const bios::Key key = KeyFromDomCode(code);
      if (key == bios::Key::Unknown) return;
      if (fields[kType] == kKeyUp) {
        bios::KeyUp(key);
        return;
      }
      const uint8_t ch = Cp437Character(fields[kChar]);
      // A character the layout made with its third level (AltGr+Q = @) is typed as that one.
      bios::KeyDown(key, ch, flags & kRepeat, (flags & kAltGraph) && ch != 0);
      return;
    }
    case kMove: mouse::HostMoveTo(fields[kX], fields[kY]); return;
    case kButtonDown:
    case kButtonUp:
      mouse::HostMoveTo(fields[kX], fields[kY]);
      if (const uint16_t button = MouseButton(fields[kButton]); button != 0)
        mouse::HostSetButton(button, fields[kType] == kButtonDown);
      return;
    case kWheel: TypeWheel(fields[kDelta]); return;
    case kBlur:
      // What is held while the page loses the focus is let go, unseen by the page.
      bios::ReleaseAllKeys();
      for (uint16_t button : {mouse::kLeftButton, mouse::kRightButton, mouse::kMiddleButton})
        mouse::HostSetButton(button, false);
      return;
    default: return;
  }
}

// A program reads one key or one button change at a time and looks at the shift flags as it
// reads (Shift+Right selects), so an event waits in the page's queue while the last key or
// button change is still unread. A program that reads neither holds nothing up for long.
bool WebBackend::HoldBack() const {
  const bool unread = bios::BufferedKeyCount() > 0 || mouse::ButtonChangeUnseen();
  return unread && vx_web_now() - lastTakenMs_ < kLongestHoldMs;
}

void WebBackend::PumpInput() {
  std::array<int32_t, 8> fields{};
  char code[32];
  while (!HoldBack() && vx_web_take_event(fields.data(), code, sizeof code)) {
    TakeEvent(fields, code);
    lastTakenMs_ = vx_web_now();
  }
  // While the program is busy drawing, a frame at the display's pace; the first one waits until
  // the program is idle, so that it shows the whole first picture.
  if (open_ && lastPresentMs_ > 0 && vx_web_now() - lastPresentMs_ >= kFrameIntervalMs)
    PresentIfChanged();
}

// A program that drew since its last idle poll may not be done (the demo polls between the
// parts of its desktop): it gets the browser's shortest turn, and only a program that drew
// nothing waits for input or the long idle wait.
void WebBackend::Idle() {
  const bool drew = FrameChanged();
  PresentIfChanged();
  vx_web_wait(drew ? 0 : kIdleWaitMs, 1);
}

void WebBackend::Delay(int64_t ms) {
  const double end = vx_web_now() + static_cast<double>(ms);
  PresentIfChanged();
  for (double left = ms; left > 0; left = end - vx_web_now()) {
    // The wait ends at the deadline, not at input: keys typed meanwhile wait in the buffer.
    vx_web_wait(static_cast<int>(std::min(std::ceil(left), 1000.0)), 0);
    PumpInput();
  }
}

bool WebBackend::FrameChanged() const {
  return graph::Screen().Generation() != presentedGeneration_ ||
         mouse::CursorGeneration() != presentedCursor_ ||
         graph::PaletteRegisters() != presentedPalette_;
}

void WebBackend::PresentIfChanged() {
  if (!open_ || !FrameChanged()) return;
  // RGBA bytes in memory, as ImageData keeps them.
  const PixelLut lut = MakeLut([](graph::Rgb c) {
    return uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16 | 0xFF000000u;
  });
  auto* bytes = reinterpret_cast<uint8_t*>(rgba_.data());
  constexpr int kPitch = graph::kScreenWidth * 4;
  ConvertFrame(graph::Screen(), lut, 1, bytes, kPitch);
  DrawCursor(graph::Screen(), lut, mouse::Cursor(), 1, bytes, kPitch);
  vx_web_present(rgba_.data());
  presentedGeneration_ = graph::Screen().Generation();
  presentedCursor_ = mouse::CursorGeneration();
  presentedPalette_ = graph::PaletteRegisters();
  lastPresentMs_ = vx_web_now();
}

void WebBackend::StartTone(int hz) { vx_web_tone(std::max(hz, 1)); }
void WebBackend::StopTone() { vx_web_tone(0); }
void WebBackend::Bell() { vx_web_bell(); }

void WebBackend::SetClipboardText(const std::string& utf8) { vx_web_set_clipboard(utf8.c_str()); }

bool WebBackend::GetClipboardText(std::string& utf8) {
  char* text = vx_web_clipboard();
  if (text == nullptr) return false;
  utf8 = text;
  std::free(text);
  return !utf8.empty();
}

std::unique_ptr<Backend> CreateWebBackend(const host::Settings&, std::string&) {
  return std::make_unique<WebBackend>();
}

}  // namespace display
