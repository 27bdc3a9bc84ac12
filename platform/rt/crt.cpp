/*
 * Tones, delays, keys and text modes pass through to the backend behind Host(). ReadKey splits a
 * key word into bytes: a zero low byte leaves the high byte pending, so KeyPressed reports it and
 * the next ReadKey returns it without asking the backend. Delay and ReadKey run BeforeWait before
 * they can block.
 */
#include "platform/rt/crt.h"

#include "platform/rt/host_services.h"
#include "platform/rt/test_reset.h"

namespace rt {
namespace {

struct CrtState {
  bool scanPending = false;
  uint8_t pendingScan = 0;
  int lastMode = kCo80;
};

CrtState& State() {
  static CrtState& state = *new CrtState;  // exit procedures may still sound or wait
  return state;
}

}  // namespace

void Sound(int hz) {
  if (hz <= 0) {
    NoSound();
    return;
  }
  Host().StartTone(hz);
}

void NoSound() { Host().StopTone(); }

void Delay(int ms) {
  if (ms <= 0) return;
  BeforeWait();
  Host().Delay(ms);
}

bool KeyPressed() { return State().scanPending || Host().KeyWaiting(); }

uint8_t ReadKey() {
  CrtState& s = State();
  if (s.scanPending) {
    s.scanPending = false;
    return s.pendingScan;
  }
  BeforeWait();
  uint16_t word = Host().ReadKeyWord();
  uint8_t ch = static_cast<uint8_t>(word & 0xFF);
  if (ch == 0) {
    // A word of 0x3B00 gives 0 now and 0x3B next time.
    s.scanPending = true;
    s.pendingScan = static_cast<uint8_t>(word >> 8);
  }
  return ch;
}

void TextMode(int mode) {
  State().lastMode = mode;
  Host().SetTextMode(mode);
}

int LastMode() { return State().lastMode; }

void ResetCrtForTests() { State() = CrtState(); }

const rt::TestReset kTestReset(rt::kRunTimeLevel, &ResetCrtForTests);

}  // namespace rt
