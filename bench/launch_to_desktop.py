# Launch to desktop of veltix-demo in its window: the program is started and one pixel of the
# screen, inside the grey desktop under its centred scale-1 window, is polled through the X server
# until it shows the desktop's grey. Prints the median and the slowest of the launches, in ms.
#
#   python3 bench/launch_to_desktop.py DEMO DRIVE_FOLDER [LAUNCHES]
import ctypes, os, statistics, subprocess, sys, time

demo, drive = sys.argv[1], sys.argv[2]
launches = int(sys.argv[3]) if len(sys.argv) > 3 else 10
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XDisplayWidth.argtypes = x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
root = x11.XDefaultRootWindow(display)
# Picture pixel (200, 40) of a 640 x 480 window centred on the screen.
px = (x11.XDisplayWidth(display, 0) - 640) // 2 + 200
py = (x11.XDisplayHeight(display, 0) - 480) // 2 + 40
GREY = 0xAAAAAA

def pixel():
    image = x11.XGetImage(display, root, px, py, 1, 1, 0xFFFFFFFF, 2)
    if not image:
        return 0
    value = x11.XGetPixel(image, 0, 0) & 0xFFFFFF
    x11.XDestroyImage(image)
    return value

env = dict(os.environ, VELTIX_BACKEND="sdl", VELTIX_SCALE="1", VELTIX_DRIVE_C=drive)
times = []
for _ in range(launches):
    start = time.perf_counter()
    program = subprocess.Popen([demo], env=env, stderr=subprocess.DEVNULL)
    shown = None
    while time.perf_counter() - start < 5:
        if pixel() == GREY:
            shown = (time.perf_counter() - start) * 1000
            break
    program.kill()
    program.wait()
    if shown is None:
        sys.exit("the desktop never showed")
    times.append(shown)
    time.sleep(0.3)
print(f"launch to desktop shown: median {statistics.median(times):5.1f} ms   max {max(times):5.1f} ms   "
      f"({launches} launches)")
