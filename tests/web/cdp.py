"""cdp.py: Debian's chromium, headless, driven over its DevTools protocol with python3-websocket.

Chromium picks a free debugging port itself (--remote-debugging-port=0) and names it in
DevToolsActivePort inside its profile folder; the page target's socket is found through
/json/list. Each call sends one message and reads until its answer, keeping the events that
arrive meanwhile.
"""
import base64
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time
import urllib.request
from pathlib import Path

import websocket  # python3-websocket

CHROMIUM_FLAGS = [
    "--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-default-browser-check", "--mute-audio",
    # WebGL on the CPU (SwiftShader): a machine without a GPU still draws the page.
    "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
]


class CdpError(RuntimeError):
    pass


class Chromium:
    """One chromium process with a fresh profile; `page` is a session on its first tab."""

    def __init__(self, extra_flags=(), log_path=None, profile=None, background_networking=False):
        # A given profile folder is kept (a test may start chromium on it again); a fresh one is removed.
        self.keep_profile = profile is not None
        self.profile = Path(profile) if profile else Path(tempfile.mkdtemp(prefix="tintorix-chromium-"))
        (self.profile / "DevToolsActivePort").unlink(missing_ok=True)
        flags = list(CHROMIUM_FLAGS)
        if background_networking:  # as a player's browser has it: its own update checks on
            flags.remove("--disable-background-networking")
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # chromium's sandbox refuses to run as root
        exe = shutil.which("chromium") or "/usr/bin/chromium"
        self.log = open(log_path or os.devnull, "ab")
        self.process = subprocess.Popen(
            [exe, *flags, *extra_flags, f"--user-data-dir={self.profile}", "--remote-debugging-port=0",
             "about:blank"], stdout=self.log, stderr=self.log, start_new_session=True)
        port_file = self.profile / "DevToolsActivePort"
        end = time.monotonic() + 120  # only a hang runs into it: two busy cores start slowly
        while not (port_file.exists() and port_file.read_text().strip()):
            if self.process.poll() is not None or time.monotonic() > end:
                raise CdpError("chromium did not start its DevTools server")
            time.sleep(0.05)
        self.port = int(port_file.read_text().split()[0])
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=10))
        page = next(t for t in targets if t["type"] == "page")
        self.page = Session(page["webSocketDebuggerUrl"])

    def close(self):
        try:
            self.page.close()
        finally:
            # The whole group: chromium's children outlive a wrapper that is ended alone.
            self._signal_group(signal.SIGTERM)
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self._signal_group(signal.SIGKILL)
                self.process.wait()
            self.log.close()
            if not self.keep_profile:
                shutil.rmtree(self.profile, ignore_errors=True)

    def _signal_group(self, sig):
        try:
            os.killpg(self.process.pid, sig)
        except ProcessLookupError:
            pass

    def kill(self):
        """Every chromium process at once, as a crash or a killed app would end them."""
        self._signal_group(signal.SIGKILL)
        self.process.wait()
        self.log.close()


class Session:
    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=120, suppress_origin=True)
        self.next_id = 0
        self.events = []
        # Always on: the page's uncaught exceptions are kept from the start, for uncaught().
        self.call("Runtime.enable")

    def call(self, method, timeout=120, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        end = time.monotonic() + timeout
        while True:
            self.ws.settimeout(max(0.1, end - time.monotonic()))
            try:
                message = json.loads(self.ws.recv())
            except websocket.WebSocketTimeoutException:
                raise CdpError(f"{method}: no answer in {timeout} s") from None
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise CdpError(f"{method}: {message['error']}")
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def evaluate(self, expression, timeout=120):
        """The value of a JavaScript expression; a promise is awaited."""
        result = self.call("Runtime.evaluate", timeout=timeout, expression=expression, awaitPromise=True,
                           returnByValue=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise CdpError(f"{expression[:80]}: {text}")
        return result["result"].get("value")

    def wait_until(self, expression, what, seconds=120):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.evaluate(expression):
                return
            time.sleep(0.05)
        raise CdpError(f"timed out waiting for {what}")

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        Path(path).write_bytes(base64.b64decode(data))

    def console(self):
        """Console lines seen so far (Runtime.enable must have been called)."""
        out = []
        for e in self.events:
            if e["method"] == "Runtime.consoleAPICalled":
                out.append(" ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"]))
        return out

    def uncaught(self):
        """The page's uncaught exceptions seen so far, as text."""
        out = []
        for e in self.events:
            if e["method"] == "Runtime.exceptionThrown":
                d = e["params"]["exceptionDetails"]
                out.append(d.get("exception", {}).get("description") or d.get("text", ""))
        return out

    def close(self):
        self.ws.close()
