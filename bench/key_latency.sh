#!/usr/bin/env bash
# Key-to-frame latency of veltix-demo in its window under a virtual X server: Alt+O is typed
# through the XTEST extension and one pixel of the window, inside the pull-down it opens, is
# polled through the X server until it changes; Esc closes the pull-down again for the next try.
# Two ways of typing: as a chord (O right after Alt) and with Alt held 40 ms before O. Prints the
# median and the 90th percentile of each, in milliseconds, from the O press to the changed pixel.
#
#   bench/key_latency.sh [path/to/veltix-demo]     TRIALS (default 40) per way of typing
#
# Without DISPLAY it runs itself again under xvfb-run. Needs xdotool (to find the window).
set -euo pipefail
cd "$(dirname "$0")/.."
demo=${1:-build/demo/veltix-demo}
trials=${TRIALS:-40}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$@"
fi

source bench/demo_window.sh

python3 - "$window" "$trials" <<'PY'
import ctypes, random, statistics, sys, time

window, trials = int(sys.argv[1]), int(sys.argv[2])
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

display = x11.XOpenDisplay(None)
ALL_PLANES, Z_PIXMAP = 0xFFFFFFFF, 2
# Inside the highlighted first item of the Object-Demos pull-down (black bar on the grey desktop).
PROBE_X, PROBE_Y = 200, 40
ALT, KEY_O, ESC = (x11.XKeysymToKeycode(display, s) for s in (0xFFE9, 0x006F, 0xFF1B))

def pixel():
    image = x11.XGetImage(display, window, PROBE_X, PROBE_Y, 1, 1, ALL_PLANES, Z_PIXMAP)
    value = x11.XGetPixel(image, 0, 0)
    x11.XDestroyImage(image)
    return value

def key(code, down):
    xtst.XTestFakeKeyEvent(display, code, down, 0)
    x11.XFlush(display)

def wait_for(condition, limit=2.0):
    end = time.perf_counter() + limit
    while time.perf_counter() < end:
        if condition():
            return True
    return False

desktop = pixel()

def one_try(alt_lead_ms):
    key(ALT, True)
    if alt_lead_ms:
        time.sleep(alt_lead_ms / 1000)
    key(KEY_O, True)
    start = time.perf_counter()
    shown = wait_for(lambda: pixel() != desktop)
    latency = (time.perf_counter() - start) * 1000
    key(KEY_O, False)
    key(ALT, False)
    time.sleep(0.05)
    key(ESC, True)
    key(ESC, False)
    if not wait_for(lambda: pixel() == desktop):
        sys.exit("the pull-down did not close again")
    # A random pause, so the tries fall on every phase of the program's frame timing.
    time.sleep(random.uniform(0.08, 0.15))
    return latency if shown else None

for name, lead in (("chord", 0), ("Alt held 40 ms", 40)):
    results = [one_try(lead) for _ in range(trials)]
    missed = results.count(None)
    values = sorted(v for v in results if v is not None)
    if not values:
        sys.exit(f"{name}: the pull-down never showed")
    p90 = values[min(len(values) - 1, int(round(0.9 * (len(values) - 1))))]
    print(f"Alt+O {name:15s} median {statistics.median(values):5.1f} ms   p90 {p90:5.1f} ms   "
          f"max {values[-1]:5.1f} ms   ({len(values)} tries{f', {missed} missed' if missed else ''})")
PY
