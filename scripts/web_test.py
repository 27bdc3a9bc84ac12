#!/usr/bin/python3
"""The demo's page in headless Chromium, against the headless backend's pictures of the same input.

Usage: web_test.py SITE_FOLDER NATIVE_DEMO

Opens SITE_FOLDER/index.html, waits for the desktop, and at each step compares the canvas with
the picture the native demo (NATIVE_DEMO, run headless on the same keys and clicks) took at the
same step, the status bar's clock masked: the desktop, the Object-Demos menu (Alt+O), a notch of
the wheel down in it, the fields dialog, text typed into its String field, the desktop again after
Esc, and the Files menu opened by a click. It checks the PNG that Print Screen and the Screenshot
button download, the canvas's scale in browser windows of a few sizes and pixel ratios, reloads
the page and finds the files the demo wrote on its first start still on C:, unchanged, copies and
pastes through the browser's clipboard, and goes fullscreen by its button; and the example
programs' pages start. Exit status 0 when all held, 1 on a difference, 77 when Chromium cannot
start here.
"""
import os
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_browser  # noqa: E402

WIDTH, HEIGHT = 640, 480
# The status bar's date and time, which differ between the two runs.
CLOCK_MASK = (440, 456, 540, 480)
SKIPPED = 77

# (name, what the native script does, what the page gets): the native script's picture of each
# step is taken once the program has had time to answer.
STEPS = [
    ("desktop", "wait 300", lambda b: None),
    ("menu", "key Alt+O", lambda b: b.alt_letter("o")),
    ("wheel", "move 500 300\nkey Down", lambda b: b.wheel_screen(500, 300, 100)),
    ("dialog", "key f", lambda b: b.type_text("f")),
    ("typed", "key Tab Tab Tab Tab\ntext Hello", lambda b: type_in_string_field(b, "Hello")),
    ("closed", "key Esc", lambda b: b.named_key("Escape")),
    ("clicked", "click 28 21", lambda b: b.click_screen(28, 21)),
]


def type_in_string_field(browser, text):
    """The fields dialog's fifth field takes any text: Tab to it, and type."""
    for _ in range(4):
        browser.named_key("Tab")
    browser.type_text(text)


def read_png_rgb(path):
    """The pixels of an 8-bit RGB or RGBA PNG without interlacing, as RGB bytes."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, chunks, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG format"
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(chunks)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                nearest = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + nearest) & 255
        rows.append(bytes(line))
        previous = line
    pixels = b"".join(rows)
    if channels == 4:
        pixels = b"".join(pixels[i:i + 3] for i in range(0, len(pixels), 4))
    return pixels


def differences(a, b):
    """Pixels that differ outside the clock's mask: a count and the first one."""
    x0, y0, x1, y1 = CLOCK_MASK
    count, first = 0, None
    for y in range(HEIGHT):
        row = y * WIDTH * 3
        if a[row:row + WIDTH * 3] == b[row:row + WIDTH * 3]:
            continue
        for x in range(WIDTH):
            if y0 <= y < y1 and x0 <= x < x1:
                continue
            i = row + x * 3
            if a[i:i + 3] != b[i:i + 3]:
                count += 1
                first = first or (x, y)
    return count, first


def native_pictures(demo, folder):
    """The headless backend's picture of each step, from a fresh C: drive."""
    script = []
    for name, action, _ in STEPS:
        script += [action, "wait 300", "screenshot %s/%s.png" % (folder, name)]
    path = os.path.join(folder, "steps.txt")
    open(path, "w").write("\n".join(script) + "\n")
    drive = os.path.join(folder, "c")
    os.mkdir(drive)
    env = dict(os.environ, VELTIX_BACKEND="headless", VELTIX_SCRIPT=path, VELTIX_DRIVE_C=drive,
               VELTIX_CLOCK="2026-05-04 10:00")
    # Whatever the program does after the last picture (it may wait for more input) is no matter.
    subprocess.run([demo], env=env, timeout=120, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return {name: read_png_rgb("%s/%s.png" % (folder, name)) for name, _, _ in STEPS}


def settled(browser, quiet_ms=250, timeout=10.0):
    """Waits until the page has shown no new frame for quiet_ms."""
    browser.wait_for("performance.now() - Module.veltix.stats.lastFrameMs > %d" % quiet_ms,
                     timeout, "the page to settle")


def fit_problems(browser):
    """The canvas's size on the page in a few browser windows: whole-number scales of the device's
    pixels where the picture fits, smooth shrinking where it does not."""
    problems = []
    # (width, height, device pixel ratio, CSS width expected, rendering expected)
    for width, height, ratio, css_width, rendering in [
            (1400, 1100, 1.5, 1280, "pixelated"),   # scale 3 in device pixels
            (1400, 1100, 1.0, 1280, "pixelated"),   # scale 2
            (700, 560, 2.0, 640, "pixelated"),      # scale 2 on a dense screen
            (500, 420, 1.0, None, "auto")]:         # too small: shrunk smoothly
        browser.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                     deviceScaleFactor=ratio, mobile=False)
        time.sleep(0.15)
        shown = browser.evaluate("(() => { const c = document.getElementById('veltix-screen');"
                                 " return [c.getBoundingClientRect().width,"
                                 " c.style.imageRendering]; })()")
        fits = shown[0] <= width if css_width is None else abs(shown[0] - css_width) < 0.5
        if not fits or shown[1] != rendering:
            problems.append("in %dx%d at ratio %g the canvas is %s" % (width, height, ratio, shown))
    browser.send("Emulation.clearDeviceMetricsOverride")
    return problems


def clipboard_problems(browser):
    """The text editor's first row copied (Shift+End, Ctrl+Ins) must reach the browser's
    clipboard, and the browser's text must come back with Shift+Ins."""
    browser.send("Browser.grantPermissions",
                 permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
    browser.alt_letter("o")
    browser.type_text("t")
    settled(browser)
    browser.chord("ShiftLeft", "Shift", 8, 16, ("End", "End", 35))
    browser.chord("ControlLeft", "Control", 2, 17, ("Insert", "Insert", 45))
    time.sleep(0.3)
    copied = browser.evaluate("navigator.clipboard.readText()", await_promise=True)
    problems = []
    if not copied.startswith("Hello world!"):
        problems.append("the copied row reached the browser as %r" % copied)
    browser.send("Runtime.evaluate", expression="navigator.clipboard.writeText('Pasted')",
                 awaitPromise=True, userGesture=True)
    browser.key("Home", "Home", key_code=36)
    settled(browser)
    before = browser.canvas_rgb()
    browser.chord("ShiftLeft", "Shift", 8, 16, ("Insert", "Insert", 45))
    settled(browser)
    if browser.canvas_rgb() == before:
        problems.append("Shift+Ins pasted nothing from the browser's clipboard")
    return problems


def screenshot_problems(browser, downloads, press):
    """What press does (Print Screen, or a click on the Screenshot button) downloads a PNG of the
    canvas. A browser lets a page download a second file only after a new load of the page."""
    os.makedirs(downloads, exist_ok=True)
    browser.send("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)
    shown = browser.canvas_rgb()
    known = set(os.listdir(downloads))
    press()
    deadline = time.time() + 10
    while time.time() < deadline:
        new = [n for n in os.listdir(downloads) if n not in known and n.endswith(".png")]
        if new:
            picture = read_png_rgb(os.path.join(downloads, new[0]))
            # The clock may turn between the two pictures.
            same = differences(picture, shown)[0] == 0
            return [] if same else ["%s is not the screen's picture" % new[0]]
        time.sleep(0.1)
    return ["nothing was downloaded"]


def fullscreen_problems(browser):
    """The Fullscreen button puts the canvas's stage over the whole screen."""
    browser.click_element("veltix-fullscreen")
    try:
        browser.wait_for("document.fullscreenElement && document.fullscreenElement.id", 5)
    except TimeoutError:
        return ["the Fullscreen button left the page as it was"]
    stage = browser.evaluate("document.fullscreenElement.id")
    browser.evaluate("document.exitFullscreen()", await_promise=True)
    return [] if stage == "veltix-stage" else ["fullscreen shows %s" % stage]


def example_page_problems(browser, url):
    """Each example program's page starts and draws its first screen."""
    problems = []
    for page in ("hello.html", "table_viewer.html", "order_form.html"):
        browser.console.clear()
        browser.open(url + page)
        try:
            browser.wait_for("typeof Module !== 'undefined' && Module.veltix &&"
                             " Module.veltix.stats.frames > 0", 30, page)
            settled(browser)
        except TimeoutError:
            problems.append("%s shows nothing (console: %s)" % (page, browser.console[-3:]))
            continue
        if browser.console:
            problems.append("%s reports %s" % (page, browser.console[-3:]))
    return problems


def files_on_c(browser):
    return browser.evaluate(
        "(() => { const out = {}; const walk = dir => { for (const name of FS.readdir(dir)) {"
        " if (name === '.' || name === '..') continue; const path = dir + '/' + name;"
        " const st = FS.stat(path); if (FS.isDir(st.mode)) walk(path);"
        " else out[path] = [st.size, st.mtime.getTime()]; } }; walk('/c'); return out; })()")


def main():
    if len(sys.argv) != 3 or not os.path.isfile(os.path.join(sys.argv[1], "index.html")):
        print("usage: web_test.py SITE_FOLDER NATIVE_DEMO (scripts/web.sh makes the site)",
              file=sys.stderr)
        return 2
    site, demo = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        expected = native_pictures(demo, folder)
        try:
            browser = web_browser.Browser()
        except web_browser.BrowserUnavailable as problem:
            print("web test: skipped, Chromium cannot start here (%s)" % problem)
            return SKIPPED
        server = web_browser.Site(site)
        try:
            browser.open(server.url)
            browser.wait_for("typeof Module !== 'undefined' && Module.veltix &&"
                             " Module.veltix.stats.frames > 0", 30, "the first frame")
            for name, _, act in STEPS:
                act(browser)
                time.sleep(0.3)
                settled(browser)
                count, first = differences(browser.canvas_rgb(), expected[name])
                if count:
                    failures.append("%s: %d pixels differ, the first at %s" % (name, count, first))
                print("web test: %s %s" % (name, "differs" if count else "matches"))
            downloads = os.path.join(folder, "downloads")
            shot = screenshot_problems(
                browser, downloads, lambda: browser.key("PrintScreen", "PrintScreen", key_code=44))
            failures += ["Print Screen: " + p for p in shot]
            print("web test: Print Screen %s" % ("fails" if shot else "downloads the screen"))
            fit = fit_problems(browser)
            failures += fit
            print("web test: the canvas %s the browser's window" % ("misfits" if fit else "fits"))
            browser.wait_for("Module.veltix.filesSaved()", 10, "drive C: to be saved")
            before = files_on_c(browser)
            if not before:
                failures.append("the demo wrote nothing to C:")
            browser.reload()
            time.sleep(0.2)
            browser.wait_for("typeof Module !== 'undefined' && Module.veltix &&"
                             " Module.veltix.stats.frames > 0", 30, "the first frame after reload")
            after = files_on_c(browser)
            for path, stamp in before.items():
                if after.get(path) != stamp:
                    failures.append("after the reload %s is %s, was %s" % (
                        path, after.get(path), stamp))
            print("web test: %d files on C: kept over a reload" % len(before))
            settled(browser)
            shot = screenshot_problems(
                browser, downloads, lambda: browser.click_element("veltix-screenshot"))
            failures += ["the Screenshot button: " + p for p in shot]
            print("web test: the Screenshot button %s" % (
                "fails" if shot else "downloads the screen"))
            clip = clipboard_problems(browser)
            failures += clip
            print("web test: the clipboard %s" % ("fails" if clip else "goes both ways"))
            full = fullscreen_problems(browser)
            failures += full
            print("web test: the Fullscreen button %s" % ("fails" if full else "works"))
            examples = example_page_problems(browser, server.url)
            failures += examples
            print("web test: the example pages %s" % ("fail" if examples else "start"))
            if browser.console:
                print("web test: the page's console: %s" % browser.console[-5:])
        finally:
            browser.close()
            server.close()
    for failure in failures:
        print("web test: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
