#!/usr/bin/python3
"""The demo's page in headless Chromium, served from build-web/site/ (scripts/web.sh builds it):

  load to desktop   from the start of navigation to the last frame of the first desktop, on a
                    first visit (nothing cached) and on a reload
  key to frame      from an Alt+O or Esc key event in the page to the first frame after it
  idle share        the page's main-thread busy time over wall time on the idle desktop
  transferred       what the demo's page loads, gzipped as a web server sends it

Usage: bench/web_bench.py [SITE_FOLDER] [--rounds N]; prints each figure beside its goal and
exits 1 when one is missed.
"""
import argparse
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import web_browser  # noqa: E402

READY = "typeof Module !== 'undefined' && Module.veltix && Module.veltix.stats.frames > 0"


def settle(browser, quiet_ms=300):
    browser.wait_for("performance.now() - Module.veltix.stats.lastFrameMs > %d" % quiet_ms, 20,
                     "the page to settle")


def desktop_shown(browser):
    browser.wait_for(READY, 30, "the first frame")
    settle(browser)
    return browser.evaluate("Module.veltix.stats.lastFrameMs")


def load_to_desktop(site, rounds):
    """Medians of a first visit (a new profile: nothing cached, C: made) and of a reload."""
    first, again = [], []
    for _ in range(rounds):
        browser = web_browser.Browser()
        try:
            browser.open(site.url)
            first.append(desktop_shown(browser))
            browser.reload()
            time.sleep(0.05)
            again.append(desktop_shown(browser))
        finally:
            browser.close()
    return statistics.median(first), statistics.median(again)


def key_to_frame(browser, rounds):
    samples = []
    for i in range(rounds * 2):
        before = browser.evaluate("Module.veltix.stats.answerMs")
        if i % 2 == 0:
            browser.alt_letter("o")
        else:
            browser.named_key("Escape")
        browser.wait_for("Module.veltix.stats.answerMs > %r" % before, 10, "the answer's frame")
        settle(browser, 150)
        samples.append(browser.evaluate(
            "Module.veltix.stats.answerMs - Module.veltix.stats.inputMs"))
    samples.sort()
    return statistics.median(samples), samples[int(0.9 * (len(samples) - 1))]


def idle_share(browser, seconds=3.0):
    def busy():
        metrics = browser.send("Performance.getMetrics")["metrics"]
        return next(m["value"] for m in metrics if m["name"] == "TaskDuration")
    browser.send("Performance.enable")
    start_busy, start = busy(), time.time()
    time.sleep(seconds)
    return (busy() - start_busy) / (time.time() - start)


def transferred(folder):
    total = 0
    for name in ("index.html", "veltix-demo.js", "veltix-demo.wasm"):
        with open(os.path.join(folder, name), "rb") as f:
            total += len(gzip.compress(f.read(), 6))
    return total


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site", nargs="?", default="build-web/site")
    parser.add_argument("--rounds", type=int, default=10)
    args = parser.parse_args()
    site = web_browser.Site(args.site)
    try:
        load, reload = load_to_desktop(site, max(3, args.rounds // 2))
        browser = web_browser.Browser()
        try:
            browser.open(site.url)
            browser.wait_for(READY, 30, "the first frame")
            settle(browser)
            median, p90 = key_to_frame(browser, args.rounds)
            settle(browser)
            idle = idle_share(browser)
        finally:
            browser.close()
    finally:
        site.close()
    size = transferred(args.site)
    figures = [
        ("load to desktop, first visit", "%.0f ms" % load, load <= 300, "300 ms"),
        ("load to desktop, reload", "%.0f ms" % reload, reload <= 300, "300 ms"),
        ("key to frame, median", "%.1f ms" % median, median <= 16, "16 ms"),
        ("key to frame, 90th percentile", "%.1f ms" % p90, True, "-"),
        ("idle main-thread share", "%.1f %%" % (100 * idle), idle < 0.05, "5 %"),
        ("transferred, gzipped", "%.0f KB" % (size / 1024), size <= 400 * 1024, "400 KB"),
    ]
    for name, value, met, goal in figures:
        print("%-32s %10s   goal %-7s %s" % (name, value, goal, "" if met else "MISSED"))
    return 0 if all(met for _, _, met, _ in figures) else 1


if __name__ == "__main__":
    sys.exit(main())
