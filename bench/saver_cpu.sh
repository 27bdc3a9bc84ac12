#!/usr/bin/env bash
# How much of one CPU core veltix-demo takes while the screen saver's logo moves, measured in its
# window under a virtual X server: the saver is started with the Test button of the screen-saver
# options, and the program's CPU time (user + system, from /proc/PID/stat) is read at the start
# and the end of the span, with the times its threads were woken (voluntary context switches,
# from /proc/PID/task/*/status). The idle desktop is measured the same way first, for comparison.
#
#   bench/saver_cpu.sh [path/to/veltix-demo]     MEASURE_SECONDS (default 10) per span
#
# Without DISPLAY it runs itself again under xvfb-run. Needs xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
demo=${1:-build/demo/veltix-demo}
span=${MEASURE_SECONDS:-10}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$@"
fi

source bench/demo_window.sh

# utime + stime in clock ticks; the fields after the command name, which ends with ")".
ticks() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }
# Voluntary context switches of all the program's threads: each is a wake-up after a wait.
wakeups() { cat /proc/"$pid"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }
# Percent of one core and wake-ups a second over the span.
measure() {
  local before after woken_before woken_after
  before=$(ticks)
  woken_before=$(wakeups)
  sleep "$span"
  after=$(ticks)
  woken_after=$(wakeups)
  awk -v t="$((after - before))" -v w="$((woken_after - woken_before))" -v hz="$(getconf CLK_TCK)" -v s="$span" \
    'BEGIN { printf "%.2f %% of one core, %.1f wake-ups/s", 100 * t / (hz * s), w / s }'
}
# Percent of black pixels in the window (every 4th pixel of every 4th row), read through libX11:
# the saver's trail turns the grey desktop black, and it must be gone again afterwards.
black_share() {
  python3 - "$window" <<'PY'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
display = x11.XOpenDisplay(None)
image = x11.XGetImage(display, int(sys.argv[1]), 0, 0, 640, 480, 0xFFFFFFFF, 2)
if not image:
    print("unknown")
    sys.exit()
points = [(x, y) for y in range(40, 460, 4) for x in range(0, 640, 4)]
black = sum(1 for x, y in points if x11.XGetPixel(image, x, y) & 0xFFFFFF == 0)
print(f"{100 * black / len(points):.1f}")
PY
}

idle=$(measure)
xdotool key --delay 150 alt+a s
sleep 0.5
black_before=$(black_share)
xdotool key alt+t
sleep 0.5
saver=$(measure)
black_during=$(black_share)
xdotool key space
sleep 0.5
black_after=$(black_share)

echo "idle desktop:        ${idle} over ${span} s"
echo "screen saver moving: ${saver} over ${span} s"
echo "black share of the window with the options dialog before / at the end of / after the saver:" \
  "${black_before} / ${black_during} / ${black_after} %"
