"""engines.py: the three browser engines behind one interface, so that every browser test runs
the same code in Chromium, Firefox and WebKit.

  engine = start("firefox", out_dir)           # "chromium", "firefox" or "webkit"
  engine.viewport(390, 844, 3)                 # CSS pixels and the device pixel ratio
  engine.navigate(url)                         # waits for the page's load event
  engine.evaluate("1 + 1")                     # a JSON-able value; a promise is awaited
  engine.screenshot(path)                      # the page's pixels, PNG
  engine.tap(x, y); engine.key("Escape")       # real input at CSS pixels, through the engine
  engine.console(); engine.errors()            # lines seen so far; errors and uncaught exceptions
  engine.uncaught()                            # uncaught exceptions alone
  engine.windows(); engine.clipboard()         # top-level windows; the text on the clipboard
  engine.hide(); engine.show()                 # the page hidden (visibilityState "hidden") and back
  other = engine.open_window()                 # a second window of the same profile, same interface
  engine.close()

- Chromium: Debian's headless chromium over its DevTools protocol (cdp.py).
- Firefox: not headless (headless Firefox has no WebGL without a GPU): on a private Xvfb display,
  driven over WebDriver BiDi, which Firefox speaks itself; a fresh profile keeps it off the network.
- WebKit: WebKitGTK's MiniBrowser on a private Xvfb display through WebKitWebDriver (classic
  W3C WebDriver over HTTP); its console comes from the MiniBrowser's own output.
Every process is started in a session of its own and ended by its process group; every port and
display is picked free.
"""
import base64
import json
import os
import queue
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request
from pathlib import Path

import websocket  # python3-websocket

from cdp import Chromium, Session

ENGINES = ("chromium", "firefox", "webkit")

# What a test may ask of an engine beyond the common interface.
#   safe-area: the notch's insets can be set from outside
#   media: dark theme and reduced motion can be switched from outside
#   turn: the viewport can be turned to any size (WebKitGTK's windows are at least 447 wide)
#   touch: taps arrive as touch events (desktop WebKitGTK has no touch: they arrive as mouse)
#   clear-storage: the origin's storage can be cleared from outside, as the player clearing site
#     data does (DevTools; Firefox's BiDi and WebKitWebDriver have no such command)
#   clear-site-data: the engine clears the origin's storage when the site answers a fetch with
#     Clear-Site-Data: "storage" (this Chromium fails such a fetch from the page instead)
FEATURES = {
    "chromium": {"safe-area", "media", "turn", "touch", "clear-storage"},
    "firefox": {"turn", "touch", "clear-site-data"},
    "webkit": {"clear-site-data"},
    "wpe": set(),
}

KEYS = {"Escape": "\ue00c", "Enter": "\ue007", "Backspace": "\ue003"}


def tap_actions(x, y, pointer):
    """A press and release at a viewport point, as WebDriver's (classic and BiDi) input actions."""
    return [{"type": "pointer", "id": pointer, "parameters": {"pointerType": pointer}, "actions": [
        {"type": "pointerMove", "x": int(round(x)), "y": int(round(y)), "origin": "viewport"},
        {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 60},
        {"type": "pointerUp", "button": 0}]}]


def key_actions(name):
    value = KEYS[name]
    return [{"type": "key", "id": "keyboard", "actions": [
        {"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]}]


class EngineError(RuntimeError):
    pass


def start(name, out_dir, **options):
    """One engine, its logs in out_dir."""
    out_dir = Path(out_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    if name == "chromium":
        return ChromiumEngine(out_dir, **options)
    if name == "firefox":
        return FirefoxEngine(out_dir, **options)
    if name == "webkit":
        return WebKitEngine(out_dir, **options)
    if name == "wpe":  # not one of ENGINES: an older engine, for the start on older phones
        return WpeEngine(out_dir, **options)
    raise EngineError(f"no such engine: {name} (one of {', '.join(ENGINES)})")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _end_group(process, timeout=10):
    """Ends a process started with start_new_session and every child it left."""
    if process is None:
        return
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            pass
        try:
            process.wait(timeout=timeout)
            break
        except subprocess.TimeoutExpired:
            continue
    # Children of a group whose leader is gone still carry its group id.
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


# The page's value as JSON, whatever the engine's own encoding: every engine runs this wrapper.
def _as_json(expression):
    return (f"Promise.resolve().then(() => ({expression}))"
            ".then(v => JSON.stringify(v === undefined ? null : v))")


class Engine:
    name = ""
    page_script = None  # what the page server must put first in the page for this driver

    def __init__(self):
        self._errors_seen = 0

    @property
    def features(self):
        return FEATURES[self.name]

    def wait_until(self, expression, what, seconds=30):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.evaluate(expression):
                return
            time.sleep(0.05)
        raise EngineError(f"{self.name}: timed out waiting for {what}")

    def errors(self):
        """Console errors and uncaught exceptions seen so far, as text."""
        return [text for level, text in self.console_entries() if level == "error"]

    def new_errors(self):
        """The errors since the last call."""
        errors = self.errors()
        fresh = errors[self._errors_seen:]
        self._errors_seen = len(errors)
        return fresh

    def console(self):
        return [text for _, text in self.console_entries()]

    def uncaught(self):
        """The page's uncaught exceptions (and unhandled rejections) seen so far, as text."""
        return [text for level, text in self.console_entries() if level == "error" and text.startswith("uncaught")]

    def tap_device(self, x, y, ratio):
        """A tap at device pixels (the game's screen dump), sent as CSS pixels."""
        self.tap(x / ratio, y / ratio)

    def kill(self):
        self.close()


# --- Chromium ---------------------------------------------------------------------------------

class ChromiumEngine(Engine):
    name = "chromium"

    def __init__(self, out_dir, profile=None, extra_flags=(), background_networking=False):
        super().__init__()
        self.browser = Chromium(extra_flags=extra_flags, log_path=out_dir / "chromium.log", profile=profile,
                                background_networking=background_networking)
        self.page = self.browser.page
        self.page.call("Runtime.enable")
        self.page.call("Page.enable")
        self.page.call("Target.setDiscoverTargets", discover=True)
        self.ratio = 1

    def viewport(self, width, height, ratio, landscape=False):
        self.ratio = ratio
        self.page.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio,
                       mobile=True, screenOrientation={"type": "landscapePrimary" if landscape else "portraitPrimary",
                                                       "angle": 90 if landscape else 0})
        self.page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)

    def safe_area(self, top=0, right=0, bottom=0, left=0):
        insets = {"top": top, "right": right, "bottom": bottom, "left": left} if (top or right or bottom or left) else {}
        self.page.call("Emulation.setSafeAreaInsetsOverride", insets=insets)

    def media(self, dark=False, reduced_motion=False):
        self.page.call("Emulation.setEmulatedMedia", features=[
            {"name": "prefers-color-scheme", "value": "dark" if dark else "light"},
            {"name": "prefers-reduced-motion", "value": "reduce" if reduced_motion else "no-preference"}])

    def navigate(self, url):
        self.page.call("Page.navigate", url=url)
        self.wait_until("document.readyState === 'complete' && location.href !== 'about:blank'", "the page to load")

    def evaluate(self, expression, timeout=120):
        text = self.page.evaluate(_as_json(expression), timeout=timeout)
        return None if text is None else json.loads(text)

    def screenshot(self, path):
        self.page.screenshot(path)

    def console_entries(self):
        out = []
        for e in self.page.events:
            if e["method"] == "Runtime.consoleAPICalled":
                p = e["params"]
                level = {"error": "error", "assert": "error", "warning": "warn"}.get(p["type"], p["type"])
                out.append((level, " ".join(str(a.get("value", a.get("description", ""))) for a in p["args"])))
            elif e["method"] == "Runtime.exceptionThrown":
                d = e["params"]["exceptionDetails"]
                out.append(("error", "uncaught: " + (d.get("exception", {}).get("description") or d.get("text", ""))))
        return out

    def _drain(self):
        self.page.call("Runtime.evaluate", expression="0")  # collects the events that came meanwhile

    def tap(self, x, y):
        point = [{"x": x, "y": y, "radiusX": 1, "radiusY": 1, "force": 1, "id": 0}]
        self.page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def key(self, name):
        codes = {"Escape": 27, "Enter": 13, "Backspace": 8}
        for kind in ("rawKeyDown", "keyUp"):
            self.page.call("Input.dispatchKeyEvent", type=kind, key=name, code=name,
                           windowsVirtualKeyCode=codes[name], nativeVirtualKeyCode=codes[name])

    def windows(self):
        return len([t for t in self.page.call("Target.getTargets")["targetInfos"] if t["type"] == "page"])

    def close_other_windows(self):
        """Closes the tabs the page opened and brings the page back to the front."""
        mine = self.page.call("Target.getTargetInfo").get("targetInfo", {}).get("targetId")
        for t in self.page.call("Target.getTargets")["targetInfos"]:
            if t["type"] == "page" and t["targetId"] != mine:
                self.page.call("Target.closeTarget", targetId=t["targetId"])
        self.page.call("Page.bringToFront")

    def hide(self):
        """The page hidden as a phone hides it: another tab comes to the front."""
        self._cover = self.page.call("Target.createTarget", url="about:blank")["targetId"]

    def show(self):
        self.page.call("Target.closeTarget", targetId=self._cover)
        self.page.call("Page.bringToFront")

    def grant_clipboard(self, origin):
        # A headless window has no focus of its own; the clipboard wants a focused page.
        self.page.call("Emulation.setFocusEmulationEnabled", enabled=True)
        self.page.call("Browser.grantPermissions", origin=origin.rstrip("/"),
                       permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])

    def clipboard(self):
        return self.evaluate("navigator.clipboard.readText().catch(e => null)")

    def open_window(self):
        target = self.page.call("Target.createTarget", url="about:blank", newWindow=True)["targetId"]
        end = time.monotonic() + 120  # only a window that never comes runs into it
        while True:
            targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{self.browser.port}/json/list", timeout=30))
            found = [t for t in targets if t.get("id") == target and t.get("webSocketDebuggerUrl")]
            if found:
                return ChromiumWindow(self, Session(found[0]["webSocketDebuggerUrl"]), target)
            if time.monotonic() > end:
                raise EngineError("chromium: the new window has no DevTools socket")
            time.sleep(0.05)

    def clear_origin_storage(self, origin):
        self.page.call("Storage.clearDataForOrigin", origin=origin, storageTypes="indexeddb")

    def close(self):
        self.browser.close()

    def kill(self):
        self.browser.kill()


class ChromiumWindow(ChromiumEngine):
    """Another top-level window of a ChromiumEngine's browser."""

    def __init__(self, parent, session, target):
        Engine.__init__(self)
        self.browser = parent.browser
        self.page = session
        self.target = target
        self.page.call("Runtime.enable")
        self.page.call("Page.enable")
        self.ratio = 1

    def close(self):
        try:
            self.browser.page.call("Target.closeTarget", targetId=self.target)
        finally:
            self.page.close()

    def kill(self):
        self.close()


# --- an X display for the engines that need one -------------------------------------------------

class Xvfb:
    """A private X server; the display number is the one Xvfb found free (-displayfd)."""

    def __init__(self, width=1600, height=3000):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            _end_group(self.process)
            raise EngineError("Xvfb did not start")
        self.display = f":{number}"

    def close(self):
        _end_group(self.process)


def _clipboard_of(display):
    try:
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=dict(os.environ, DISPLAY=display),
                              capture_output=True, text=True, timeout=10).stdout
    except (OSError, subprocess.TimeoutExpired):
        return None


# --- Firefox over WebDriver BiDi -------------------------------------------------------------

FIREFOX_PREFS = {
    # Quiet: none of Firefox's own network calls, no first-run pages.
    "app.normandy.enabled": False, "app.shield.optoutstudies.enabled": False,
    "app.update.auto": False, "app.update.enabled": False, "browser.aboutwelcome.enabled": False,
    "browser.discovery.enabled": False, "browser.newtabpage.enabled": False,
    "browser.region.network.url": "", "browser.region.update.enabled": False,
    "browser.safebrowsing.downloads.enabled": False, "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False, "browser.safebrowsing.provider.mozilla.updateURL": "",
    "browser.search.update": False, "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore", "browser.startup.page": 0,
    "browser.tabs.warnOnClose": False, "datareporting.healthreport.uploadEnabled": False,
    "datareporting.policy.dataSubmissionEnabled": False, "extensions.update.enabled": False,
    "network.captive-portal-service.enabled": False, "network.connectivity-service.enabled": False,
    "toolkit.telemetry.enabled": False, "toolkit.telemetry.unified": False,
    "services.settings.server": "http://127.0.0.1:9/", "extensions.getAddons.cache.enabled": False,
    "media.autoplay.default": 0, "dom.disable_open_during_load": True,
    # WebGL on Mesa's llvmpipe: Firefox would refuse a software GL otherwise.
    "webgl.force-enabled": True, "layers.acceleration.force-enabled": False,
    # Autoplay of Web Audio only after a gesture, as on a phone; touch events as on a phone.
    "dom.w3c_touch_events.enabled": 1,
}


class FirefoxEngine(Engine):
    name = "firefox"

    def __init__(self, out_dir, profile=None, dark=False, reduced_motion=False, prefs=None):
        super().__init__()
        self.keep_profile = profile is not None
        self.profile = Path(profile) if profile else Path(tempfile.mkdtemp(prefix="tintorix-firefox-"))
        self.profile.mkdir(parents=True, exist_ok=True)
        prefs = dict(FIREFOX_PREFS, **(prefs or {}))  # a caller's own (a benchmark's clock)
        # The look the player chose in the system: Firefox reads it from these.
        prefs["layout.css.prefers-color-scheme.content-override"] = 0 if dark else 1
        prefs["ui.prefersReducedMotion"] = 1 if reduced_motion else 0
        (self.profile / "user.js").write_text(
            "".join(f"user_pref({json.dumps(k)}, {json.dumps(v)});\n" for k, v in prefs.items()))
        self.x = Xvfb()
        self.log = open(out_dir / "firefox.log", "ab")
        self.process = None
        try:
            port = free_port()
            exe = shutil.which("firefox-esr") or shutil.which("firefox")
            self.process = subprocess.Popen(
                [exe, "--no-remote", "--profile", str(self.profile), f"--remote-debugging-port={port}",
                 "--remote-allow-hosts", "127.0.0.1", "about:blank"],
                env=dict(os.environ, DISPLAY=self.x.display, MOZ_CRASHREPORTER_DISABLE="1", MOZ_REMOTE_SETTINGS_DEVTOOLS="1"),
                stdout=self.log, stderr=self.log, start_new_session=True)
            end = time.monotonic() + 60
            while True:
                try:
                    self.ws = websocket.create_connection(f"ws://127.0.0.1:{port}/session", timeout=120,
                                                          suppress_origin=True)
                    break
                except (OSError, websocket.WebSocketException):
                    if self.process.poll() is not None or time.monotonic() > end:
                        raise EngineError("firefox did not start its WebDriver BiDi server") from None
                    time.sleep(0.1)
            self._next = 0
            self._answers = {}
            self._events = []
            self._cv = threading.Condition()
            self._reader = threading.Thread(target=self._read, daemon=True)
            self._reader.start()
            self.call("session.new", capabilities={"alwaysMatch": {"acceptInsecureCerts": False}})
            self.call("session.subscribe", events=["log.entryAdded", "browsingContext.contextCreated"])
            self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]
        except BaseException:
            self._shutdown()
            raise
        self.ratio = 1

    def _read(self):
        while True:
            try:
                message = json.loads(self.ws.recv())
            except Exception:  # the socket closed
                with self._cv:
                    self._answers[None] = True
                    self._cv.notify_all()
                return
            with self._cv:
                if "id" in message and message.get("id") is not None:
                    self._answers[message["id"]] = message
                else:
                    self._events.append(message)
                self._cv.notify_all()

    def call(self, method, timeout=120, **params):
        with self._cv:
            self._next += 1
            number = self._next
        self.ws.send(json.dumps({"id": number, "method": method, "params": params}))
        end = time.monotonic() + timeout
        with self._cv:
            while number not in self._answers:
                if None in self._answers:
                    raise EngineError(f"{method}: firefox closed its socket")
                left = end - time.monotonic()
                if left <= 0:
                    raise EngineError(f"{method}: no answer in {timeout} s")
                self._cv.wait(left)
            message = self._answers.pop(number)
        if message.get("type") == "error" or "error" in message and message["error"]:
            raise EngineError(f"{method}: {message.get('error')}: {message.get('message')}")
        return message.get("result", {})

    def viewport(self, width, height, ratio, landscape=False):
        self.ratio = ratio
        self.call("browsingContext.setViewport", context=self.context, viewport={"width": width, "height": height},
                  devicePixelRatio=ratio)

    def navigate(self, url):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def evaluate(self, expression, timeout=120):
        result = self.call("script.evaluate", timeout=timeout, expression=_as_json(expression),
                           target={"context": self.context}, awaitPromise=True, resultOwnership="none")
        if result.get("type") == "exception":
            d = result.get("exceptionDetails", {})
            raise EngineError(f"{expression[:80]}: {d.get('text') or d}")
        value = result.get("result", {})
        if value.get("type") != "string":
            return None
        return json.loads(value["value"])

    def screenshot(self, path):
        data = self.call("browsingContext.captureScreenshot", context=self.context)["data"]
        Path(path).write_bytes(base64.b64decode(data))

    def console_entries(self):
        return self._entries_of(self.context)

    def _entries_of(self, context):
        with self._cv:
            events = list(self._events)
        out = []
        for e in events:
            if e.get("method") != "log.entryAdded":
                continue
            p = e["params"]
            if p.get("source", {}).get("context", context) != context:
                continue  # another window's
            if p.get("type") == "javascript":  # an uncaught exception or a script error
                out.append(("error", "uncaught: " + p.get("text", "")))
            else:
                out.append(({"warning": "warn"}.get(p.get("level"), p.get("level", "info")), p.get("text", "")))
        return out

    def _perform(self, actions):
        self.call("input.performActions", context=self.context, actions=actions)
        self.call("input.releaseActions", context=self.context)

    def tap(self, x, y):
        self._perform(tap_actions(x, y, "touch"))

    def key(self, name):
        self._perform(key_actions(name))

    def windows(self):
        return len(self.call("browsingContext.getTree")["contexts"])

    def close_other_windows(self):
        for c in self.call("browsingContext.getTree")["contexts"]:
            if c["context"] != self.context:
                self.call("browsingContext.close", context=c["context"])
        self.call("browsingContext.activate", context=self.context)

    def hide(self):
        """The page hidden as a phone hides it: another tab comes to the front."""
        self._cover = self.call("browsingContext.create", type="tab")["context"]
        self.call("browsingContext.activate", context=self._cover)

    def show(self):
        self.call("browsingContext.close", context=self._cover)
        self.call("browsingContext.activate", context=self.context)

    def clipboard(self):
        return _clipboard_of(self.x.display)

    def open_window(self):
        context = self.call("browsingContext.create", type="window")["context"]
        # Firefox hides a page whose window another covers whole (the X server says so): no frame
        # would be drawn in it. The new window goes beside the first, on the display's right half.
        tree = self.call("browsingContext.getTree", maxDepth=0)["contexts"]
        client = next(c.get("clientWindow") for c in tree if c["context"] == context)
        self.call("browser.setClientWindowState", clientWindow=client, state="normal", x=800, y=0, width=800, height=1040)
        return FirefoxWindow(self, context)

    def _shutdown(self):
        try:
            if getattr(self, "ws", None):
                self.ws.close()
        except Exception:
            pass
        _end_group(self.process)
        self.x.close()
        self.log.close()
        if not self.keep_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def close(self):
        try:
            self.call("browser.close", timeout=10)
        except Exception:
            pass
        self._shutdown()

    def kill(self):
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self._shutdown()


class FirefoxWindow(FirefoxEngine):
    """Another top-level window of a FirefoxEngine's browser, over the same BiDi session."""

    def __init__(self, parent, context):
        Engine.__init__(self)
        self.parent = parent
        self.context = context
        self.x = parent.x
        self.ratio = 1

    def call(self, method, timeout=120, **params):
        return self.parent.call(method, timeout=timeout, **params)

    def console_entries(self):
        return self.parent._entries_of(self.context)

    def close(self):
        self.call("browsingContext.close", context=self.context)

    def kill(self):
        self.close()


# --- WebKit through WebKitWebDriver --------------------------------------------------------------

def _minibrowser():
    found = subprocess.run(["dpkg", "-L", "libwebkit2gtk-4.1-0"], capture_output=True, text=True).stdout.split()
    for path in found:
        if path.endswith("/MiniBrowser") and os.access(path, os.X_OK):
            return path
    raise EngineError("WebKitGTK's MiniBrowser is not installed (libwebkit2gtk-4.1-0)")


# WebKitWebDriver has no console: the page server puts this first in the page, and the driver
# reads what it kept. Uncaught exceptions and rejections count as errors, as in the other engines.
WEBKIT_CONSOLE_SCRIPT = """(function () {
  var kept = window.__engineConsole = [];
  var text = function (a) { try { return a instanceof Error ? String(a.stack || a) : String(a); } catch (e) { return '?'; } };
  ['log', 'info', 'debug', 'warn', 'error'].forEach(function (level) {
    var inner = console[level];
    console[level] = function () {
      kept.push([level, Array.prototype.map.call(arguments, text).join(' ')]);
      return inner.apply(console, arguments);
    };
  });
  addEventListener('error', function (e) { kept.push(['error', 'uncaught: ' + (e.error ? text(e.error) : e.message)]); });
  addEventListener('unhandledrejection', function (e) { kept.push(['error', 'uncaught (in promise): ' + text(e.reason)]); });
})();"""


class WebKitEngine(Engine):
    name = "webkit"
    page_script = WEBKIT_CONSOLE_SCRIPT
    MIN_WIDTH = 447  # WebKitGTK's windows are no narrower

    def __init__(self, out_dir, ratio=3, dark=False, reduced_motion=False):
        super().__init__()
        browser = _minibrowser()
        self.x = Xvfb()
        self.log = open(out_dir / "webkit.log", "ab")
        self.ratio = ratio
        self._entries = []
        self.process = None
        env = dict(os.environ, DISPLAY=self.x.display, GDK_SCALE=str(ratio), GDK_BACKEND="x11",
                   WEBKIT_DISABLE_COMPOSITING_MODE="0", LIBGL_ALWAYS_SOFTWARE="1")
        env.pop("WAYLAND_DISPLAY", None)
        if dark:
            env["GTK_THEME"] = "Adwaita:dark"
        # GTK's settings of its own: animations off is WebKitGTK's reduced-motion preference.
        self.config = Path(tempfile.mkdtemp(prefix="tintorix-webkit-config-"))
        (self.config / "gtk-3.0").mkdir()
        (self.config / "gtk-3.0" / "settings.ini").write_text(
            f"[Settings]\ngtk-enable-animations={'false' if reduced_motion else 'true'}\n")
        env["XDG_CONFIG_HOME"] = str(self.config)
        self._start_driver("WebKitWebDriver", env, {"webkitgtk:browserOptions": {
            "binary": browser, "args": ["--automation"]}})

    def _start_driver(self, driver, env, browser_options):
        """The WebDriver server, then a session of the browser it starts."""
        try:
            self.port = free_port()
            self.process = subprocess.Popen(
                [driver, f"--port={self.port}", "--host=127.0.0.1"], env=env,
                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
            self._reader = threading.Thread(target=self._read, daemon=True)
            self._reader.start()
            self.base = f"http://127.0.0.1:{self.port}"
            end = time.monotonic() + 120  # only a driver that never comes up runs into it
            while True:
                try:
                    self._http("GET", "/status")
                    break
                except (OSError, EngineError):
                    if self.process.poll() is not None or time.monotonic() > end:
                        raise EngineError(f"{driver} did not start") from None
                    time.sleep(0.1)
            session = self._http("POST", "/session", {"capabilities": {"alwaysMatch": browser_options}})
            self.version = session.get("capabilities", {}).get("browserVersion", "")
            self.session = f"/session/{session['sessionId']}"
            self._http("POST", self.session + "/timeouts", {"script": 120000, "pageLoad": 120000})
            self.handle = self._http("GET", self.session + "/window")
            self._current = {"handle": self.handle}  # the window WebDriver's commands go to, shared
        except BaseException:
            self._shutdown()
            raise

    def _read(self):
        for raw in self.process.stdout:
            self.log.write(raw)
            self.log.flush()

    def _http(self, method, path, body=None, timeout=180):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as r:
                answer = json.load(r)
        except urllib.error.HTTPError as e:
            try:
                detail = json.load(e).get("value", {})
            except Exception:
                detail = {}
            raise EngineError(f"{method} {path}: {detail.get('error', e.code)}: {detail.get('message', '')}") from None
        return answer.get("value")

    def viewport(self, width, height, ratio=None, landscape=False):
        """The page's inner size in CSS pixels (no narrower than WebKitGTK allows); the ratio is the
        engine's (GDK_SCALE), fixed when it started."""
        width = max(width, self.MIN_WIDTH)
        self._use()
        self._http("POST", self.session + "/window/rect", {"width": width, "height": height})
        for _ in range(3):  # the window's frame: grow it until the page itself has the size
            inner = self.evaluate("[innerWidth, innerHeight]")
            if inner == [width, height]:
                break
            rect = self._http("GET", self.session + "/window/rect")
            self._http("POST", self.session + "/window/rect", {"width": rect["width"] + width - inner[0],
                                                                "height": rect["height"] + height - inner[1]})
        return self.evaluate("[innerWidth, innerHeight]")

    def navigate(self, url):
        self._harvest()  # what the page said before it goes
        self._use()
        self._http("POST", self.session + "/url", {"url": url})

    def evaluate(self, expression, timeout=120):
        script = ("const done = arguments[arguments.length - 1];"
                  f"{_as_json(expression)}.then(done, e => done(JSON.stringify({{__failed: String(e)}})));")
        self._use()
        try:
            text = self._http("POST", self.session + "/execute/async", {"script": script, "args": []},
                              timeout=timeout + 10)
        except EngineError as e:
            raise EngineError(f"{expression[:80]}: {e}") from None  # which script, for the reader
        value = None if text is None else json.loads(text)
        if isinstance(value, dict) and "__failed" in value:
            raise EngineError(f"{expression[:80]}: {value['__failed']}")
        return value

    def screenshot(self, path):
        self._use()
        Path(path).write_bytes(base64.b64decode(self._http("GET", self.session + "/screenshot")))

    def console_entries(self):
        self._harvest()
        return list(self._entries)

    def _harvest(self):
        try:
            fresh = self.evaluate("window.__engineConsole ? window.__engineConsole.splice(0) : []", timeout=20)
        except EngineError:
            return  # no page (yet), or one that is going away
        self._entries += [tuple(e) for e in fresh or []]

    def _use(self):
        """Classic WebDriver speaks to one window at a time: this one's, before each command."""
        if self._current["handle"] != self.handle:
            self._http("POST", self.session + "/window", {"handle": self.handle})
            self._current["handle"] = self.handle

    def _perform(self, actions):
        self._use()
        self._http("POST", self.session + "/actions", {"actions": actions})
        self._http("DELETE", self.session + "/actions")

    def tap(self, x, y):
        # Desktop WebKitGTK has no touch: a tap is the mouse's press and release at the point.
        self._perform(tap_actions(x, y, "mouse"))

    def key(self, name):
        self._perform(key_actions(name))

    def windows(self):
        return len(self._http("GET", self.session + "/window/handles"))

    def close_other_windows(self):
        mine = self.handle
        for handle in self._http("GET", self.session + "/window/handles"):
            if handle != mine:
                self._http("POST", self.session + "/window", {"handle": handle})
                self._http("DELETE", self.session + "/window")
        self._http("POST", self.session + "/window", {"handle": mine})
        self._current["handle"] = mine

    def hide(self):
        """The page hidden: its window minimised (a tab the driver opens stays behind MiniBrowser's
        shown one, so it hides nothing)."""
        self._rect = self._http("GET", self.session + "/window/rect")
        self._http("POST", self.session + "/window/minimize", {})

    def show(self):
        self._http("POST", self.session + "/window/rect", {"width": self._rect["width"], "height": self._rect["height"]})

    def clipboard(self):
        return _clipboard_of(self.x.display)

    def open_window(self):
        handle = self._http("POST", self.session + "/window/new", {"type": "window"})["handle"]
        return WebKitWindow(self, handle)

    def _shutdown(self):
        _end_group(self.process)
        if self.x:
            self.x.close()
        if self.config:
            shutil.rmtree(self.config, ignore_errors=True)
        if not self.log.closed:
            self.log.close()

    def close(self):
        try:
            if getattr(self, "session", None):
                self._http("DELETE", self.session, timeout=15)
        except Exception:
            pass
        self._shutdown()

    def kill(self):
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except (ProcessLookupError, AttributeError):
            pass
        self._shutdown()


class WebKitWindow(WebKitEngine):
    """Another top-level window of a WebKitEngine's session."""

    def __init__(self, parent, handle):
        Engine.__init__(self)
        self.parent = parent
        self.base, self.session, self.x, self.log = parent.base, parent.session, parent.x, parent.log
        self.ratio = parent.ratio
        self._current = parent._current
        self._entries = []
        self.handle = handle

    def close(self):
        self._use()
        self._http("DELETE", self.session + "/window")
        self._current["handle"] = None

    def kill(self):
        self.close()


class WpeEngine(WebKitEngine):
    """Debian's WPE WebKit 2.38 in cog, headless (no X): an older WebKit, of the same generation as
    iOS 16's Safari, to check what an older phone gets. It is no phone: no touch, no clipboard, and
    its window is the viewport it is given."""
    name = "wpe"

    def __init__(self, out_dir, ratio=3, dark=False, reduced_motion=False):  # noqa: ARG002 (no such settings)
        Engine.__init__(self)
        self.x = None
        self.config = None
        self.log = open(out_dir / "wpe.log", "ab")
        self.ratio = ratio
        self._entries = []
        self.process = None
        cog = shutil.which("cog")
        if not cog or not shutil.which("WPEWebDriver"):
            raise EngineError("WPE WebKit is not installed (cog, wpewebkit-driver: scripts/web_engines.sh)")
        env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1")
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        self._start_driver("WPEWebDriver", env, {"wpe:browserOptions": {
            "binary": cog, "args": ["--automation", "--platform=headless", f"--device-scale={ratio}"]}})

    def viewport(self, width, height, ratio=None, landscape=False):
        try:
            self._http("POST", self.session + "/window/rect", {"width": width, "height": height})
        except EngineError:
            pass  # a headless window may keep its size: the page is drawn at whatever it has
        return self.evaluate("[innerWidth, innerHeight]")

    def clipboard(self):
        return None
