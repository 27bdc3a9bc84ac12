#pragma once
// The host layer's one source of time. Everything that the original read from the BIOS tick
// counter or the DOS clock reads it here, so that the headless backend can replace real time by a
// virtual clock: a test that waits 10 minutes of program time then takes no real time at all.
#include <cstdint>

namespace host {

struct LocalDateTime {
  int year = 1995;    // 1980..2099
  int month = 1;      // 1..12
  int day = 1;        // 1..31
  int dayOfWeek = 0;  // 0 = Sunday, as DOS reports it
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

class Clock {
 public:
  // Local date and time of day.
  static LocalDateTime Now();
  // Milliseconds on a steady clock; only differences mean anything.
  static int64_t MonotonicMs();
  // Blocks for the given time on the real clock; advances the virtual clock at once.
  static void Sleep(int64_t ms);

  // Switches to a virtual clock that starts at the given local time and moves only by Sleep and
  // Advance. Day of week is computed from the date.
  static void UseVirtual(const LocalDateTime& start);
  static void UseReal();
  static bool IsVirtual();
  static void Advance(int64_t ms);
  // Sets the virtual clock's date and time without moving the monotonic count.
  static void SetVirtualNow(const LocalDateTime& now);
};

// 0 = Sunday.
int DayOfWeek(int year, int month, int day);

}  // namespace host
