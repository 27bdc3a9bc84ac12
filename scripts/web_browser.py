"""Headless Chromium driven through the DevTools protocol, and the site served from a folder:
what the page's test (web_test.py) and its benchmark (bench/web_bench.py) share."""
import base64
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket  # python3-websocket


class BrowserUnavailable(Exception):
    """Chromium is missing or does not start here."""


class Site:
    """The folder served on a free port of 127.0.0.1 while the object lives."""

    def __init__(self, folder):
        handler = functools.partial(_QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise BrowserUnavailable("no chromium on PATH")


class Browser:
    """One headless Chromium with a profile of its own (so IndexedDB starts empty) and one page."""

    def __init__(self, width=1280, height=1000):
        self.profile = tempfile.mkdtemp(prefix="veltix-chromium-")
        args = [find_chromium(), "--headless", "--no-sandbox", "--disable-gpu",
                "--no-first-run", "--remote-debugging-port=0", "--user-data-dir=" + self.profile,
                "--window-size=%d,%d" % (width, height), "about:blank"]
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True)
        endpoint = self._devtools_endpoint()
        port = re.match(r"ws://[^:]+:(\d+)/", endpoint).group(1)
        pages = json.load(urllib.request.urlopen("http://127.0.0.1:%s/json" % port))
        page = next(p for p in pages if p.get("type") == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60,
                                                  suppress_origin=True)
        self.next_id = 0
        self.console = []
        self.send("Runtime.enable")
        self.send("Page.enable")

    def _devtools_endpoint(self):
        deadline = time.time() + 30
        seen = []
        while time.time() < deadline:
            line = self.process.stderr.readline()
            if not line:
                break
            seen.append(line.strip())
            match = re.search(r"DevTools listening on (ws://\S+)", line)
            if match:
                threading.Thread(target=self._drain, daemon=True).start()
                return match.group(1)
        self.close()
        raise BrowserUnavailable("chromium did not start: " + " | ".join(seen[-3:]))

    def _drain(self):
        for _ in self.process.stderr:
            pass

    def send(self, method, **params):
        self.next_id += 1
        wanted = self.next_id
        self.socket.send(json.dumps({"id": wanted, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == wanted:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self._note(message)

    def _note(self, message):
        method = message.get("method")
        if method == "Runtime.consoleAPICalled":
            args = message["params"]["args"]
            words = (str(a.get("value", a.get("description", ""))) for a in args)
            self.console.append(" ".join(words))
        elif method == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.console.append("exception: " + details.get("exception", {}).get(
                "description", details.get("text", "")))

    def evaluate(self, expression, await_promise=False):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"].get("text")))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=20.0, what=None):
        """Polls until the expression is true; its last value otherwise raises."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.02)
        raise TimeoutError("timed out waiting for %s; console: %s" % (
            what or expression, self.console[-5:]))

    def open(self, url):
        self.send("Page.navigate", url=url)

    def reload(self):
        self.send("Page.reload", ignoreCache=True)

    # ----- input --------------------------------------------------------------------------------
    def key(self, code, key, text="", modifiers=0, key_code=0):
        """Presses and releases one key: its DOM code, its key value and the text it types."""
        common = {"code": code, "key": key, "modifiers": modifiers,
                  "windowsVirtualKeyCode": key_code}
        self.send("Input.dispatchKeyEvent", type="keyDown", text=text, **common)
        self.send("Input.dispatchKeyEvent", type="keyUp", **common)

    def modifier(self, code, key, down, modifiers, key_code):
        self.send("Input.dispatchKeyEvent", type="keyDown" if down else "keyUp", code=code,
                  key=key, modifiers=modifiers, windowsVirtualKeyCode=key_code)

    def chord(self, code, key, modifiers, key_code, pressed):
        """A key (code, key, key_code) pressed while a modifier is held."""
        self.modifier(code, key, True, modifiers, key_code)
        self.key(pressed[0], pressed[1], modifiers=modifiers, key_code=pressed[2])
        self.modifier(code, key, False, 0, key_code)

    def alt_letter(self, letter):
        self.modifier("AltLeft", "Alt", True, 1, 18)
        self.key("Key" + letter.upper(), letter.lower(), modifiers=1, key_code=ord(letter.upper()))
        self.modifier("AltLeft", "Alt", False, 0, 18)

    def type_text(self, text):
        for ch in text:
            if ch.isalpha():
                code = "Key" + ch.upper()
            elif ch.isdigit():
                code = "Digit" + ch
            else:
                code = {" ": "Space"}.get(ch, "")
            shift = 8 if ch.isupper() else 0
            if shift:
                self.modifier("ShiftLeft", "Shift", True, 8, 16)
            self.key(code, ch, text=ch, modifiers=shift, key_code=ord(ch.upper()))
            if shift:
                self.modifier("ShiftLeft", "Shift", False, 0, 16)

    def named_key(self, name):
        codes = {"Enter": ("Enter", "Enter", "\r", 13), "Escape": ("Escape", "Escape", "", 27),
                 "Tab": ("Tab", "Tab", "", 9), "ArrowDown": ("ArrowDown", "ArrowDown", "", 40)}
        code, key, text, key_code = codes[name]
        self.key(code, key, text=text, key_code=key_code)

    def click_element(self, element_id):
        """Clicks the middle of the page's element with that id, as a hand would."""
        box = self.evaluate("(() => { const r = document.getElementById('%s')"
                            ".getBoundingClientRect();"
                            " return [r.left, r.top, r.width, r.height]; })()" % element_id)
        self._click(box[0] + box[2] / 2, box[1] + box[3] / 2)

    def _click(self, px, py):
        self.send("Input.dispatchMouseEvent", type="mouseMoved", x=px, y=py)
        self.send("Input.dispatchMouseEvent", type="mousePressed", x=px, y=py, button="left",
                  clickCount=1)
        self.send("Input.dispatchMouseEvent", type="mouseReleased", x=px, y=py, button="left",
                  clickCount=1)

    def _screen_point(self, x, y):
        box = self.evaluate("(() => { const r = document.getElementById('veltix-screen')"
                            ".getBoundingClientRect();"
                            " return [r.left, r.top, r.width, r.height]; })()")
        return box[0] + (x + 0.5) * box[2] / 640, box[1] + (y + 0.5) * box[3] / 480

    def wheel_screen(self, x, y, delta_y):
        """Turns the wheel over the screen pixel (x, y); a positive delta scrolls down."""
        px, py = self._screen_point(x, y)
        self.send("Input.dispatchMouseEvent", type="mouseMoved", x=px, y=py)
        self.send("Input.dispatchMouseEvent", type="mouseWheel", x=px, y=py, deltaX=0,
                  deltaY=delta_y)

    def click_screen(self, x, y):
        """Clicks the screen pixel (x, y) of the canvas, wherever the page placed and scaled it."""
        self._click(*self._screen_point(x, y))

    # ----- the picture --------------------------------------------------------------------------
    def canvas_rgb(self):
        """The canvas's 640 x 480 pixels as RGB bytes."""
        encoded = self.evaluate(
            "(() => { const c = document.getElementById('veltix-screen');"
            " const d = c.getContext('2d').getImageData(0, 0, 640, 480).data;"
            " let s = ''; for (let i = 0; i < d.length; i += 4)"
            " s += String.fromCharCode(d[i], d[i + 1], d[i + 2]); return btoa(s); })()")
        return base64.b64decode(encoded)

    def close(self):
        try:
            self.socket.close()
        except Exception:
            pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
        shutil.rmtree(self.profile, ignore_errors=True)
