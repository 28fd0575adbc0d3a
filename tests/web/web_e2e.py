#!/usr/bin/env python3
"""web_e2e.py: the browser build in Debian's headless chromium, driven through the page's own
automation interface (window.tintorix.command) over the DevTools protocol.

  web_e2e.py PAGE_DIR [OUTDIR]

A new player answers the consent question, wins the tutorial at the second attempt and reads
the statistics; the page is reloaded and the result is still there (IndexedDB); the phone is
turned with a notch's insets and the layout follows; the page's server is then stopped, the
page reloaded once more and it still plays (the service worker's copy). The telemetry and consent services are local servers named by page parameters.
Screenshots (390x844 CSS pixels at pixel ratio 3) and chromium's log go to OUTDIR.
"""
import base64
import json
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
sys.path.insert(0, str(HERE.parent.parent / "scripts"))
from cdp import Chromium  # noqa: E402
from page_server import PageServer  # noqa: E402,F401  (the page's static host, shared with the benchmarks)
from driver import (Dump, Failure, Game, check, consent_server, level_button, play_attempt,  # noqa: E402
                    parse_results, telemetry_server)

NOW = "2026-12-20T10:00:00"  # level 21 of every type
LEVEL = 21
WIDTH, HEIGHT, RATIO = 390, 844, 3


class PageGame:
    """The game in the page, with the desktop driver's interface (send, dump, wait_for...)."""

    def __init__(self, page, timeout=120):
        self.page = page
        self.timeout = timeout

    def send(self, line, timeout=None):
        reply = self.page.evaluate(f"window.tintorix.command({json.dumps(line)})", timeout=timeout or self.timeout)
        if reply is None or reply.startswith("error"):
            raise Failure(f"{line!r}: {reply}")
        return reply

    dump = Game.dump
    wait_for = Game.wait_for

    def wait_for_server(self, what, predicate, seconds=120):
        return self.wait_for(what, predicate, step="wait 0.1", limit=int(seconds * 10))

    def read(self, path):
        """A file of the page's file system, or None."""
        data = self.page.evaluate(f"(() => {{ try {{ return window.tintorix.readFile({json.dumps(path)}); }}"
                                  f" catch (e) {{ return null; }} }})()")
        return None if data is None else base64.b64decode(data)

    def results(self):
        text = self.read("/data/results.txt")
        return parse_results(text.decode()) if text is not None else {}

    def prefs(self):
        text = self.read("/data/prefs.json")
        return json.loads(text) if text else {}

    def stored(self):
        """Waits until every change of the player's files has reached IndexedDB."""
        self.page.evaluate("window.tintorix.stored()", timeout=30)


def in_menu(d):
    return d.scenes == ["Start", "MainMenu"] and d.has("MainMenu:Canvas/LevelButtons/Tutorial8")


def in_game(d):
    return d.scenes == ["Start", "Game"] and len(d.tiles()) > 0


def stats_open(d):
    return d.has("Game:Canvas/StatisticsPanel/Content/Figures/Figure1/Value")


def figures(d):
    return [d.text(f"Game:Canvas/StatisticsPanel/Content/Figures/Figure{i}/Value") for i in range(1, 6)]


def open_page(page, url):
    """Loads the page and waits for its first frame."""
    page.call("Page.navigate", url=url)
    page.wait_until("!!(window.tintorix && window.tintorix.firstFrameMs)", "the first frame", seconds=180)


def open_level(g, button):
    g.wait_for("the menu's level buttons", in_menu, step="wait 0.5", limit=40)
    g.send("wait 2")  # the logo animation and the slide-in
    g.send(f"tap-object MainMenu:Canvas/LevelButtons/{button}")
    d = g.wait_for("the game scene", in_game, step="wait 0.25", limit=40)
    g.send("wait 1")
    return d


def main():
    page_dir = Path(sys.argv[1]).resolve()
    out = Path(sys.argv[2]) if len(sys.argv) > 2 else Path(tempfile.mkdtemp(prefix="tintorix-web-"))
    out.mkdir(parents=True, exist_ok=True)
    check((page_dir / "index.html").exists() and (page_dir / "tintorix.wasm").exists(),
          f"the page is built in {page_dir}")
    server = PageServer(page_dir)
    telemetry, consent = telemetry_server(), consent_server("Y")
    browser = Chromium(log_path=out / "chromium.log")
    page = browser.page
    try:
        page.call("Runtime.enable")
        page.call("Page.enable")
        page.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=RATIO,
                  mobile=True)
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        url = f"{server.url}?now={NOW}&telemetry-url={telemetry.url}&consent-url={consent.url}"
        open_page(page, url)
        g = PageGame(page)

        # --- a new player: consent, the tutorial won at the second attempt, the statistics
        d = g.wait_for_server("the consent dialog",
                              lambda d: d.text("MainMenu:Canvas/AdConsentDialog/Body/Title") is not None)
        g.send("wait 2")  # the dialog slides in
        check(consent.log() == ["/isg"], "the consent region was asked once, through fetch")
        g.send("tap-object MainMenu:Canvas/AdConsentDialog/Body/YesButton")
        g.send("wait 1")
        check(g.prefs().get("int", {}).get("ads_status") == 3, "the choice is stored in the page's files")
        g.wait_for("the menu's level buttons", in_menu, step="wait 0.5", limit=40)
        g.send("wait 2")
        page.screenshot(out / "menu.png")
        d = open_level(g, "Tutorial8")
        page.screenshot(out / "tutorial.png")
        locked = d.locked_rows()
        check(len(locked) == 2, f"two colours of the tutorial are locked: {sorted(locked)}")
        play_attempt(g, 8, locked, correct=False)
        first = g.results()[("tut8", LEVEL)]
        check(first[0] == "s" and first[2] == 1, f"the failed first attempt is stored: {first}")
        play_attempt(g, 8, locked, correct=True, settle=None)
        d = g.wait_for("the statistics panel", stats_open, step="wait 0.25", limit=60)
        g.send("wait 1")
        d = g.dump()
        page.screenshot(out / "statistics.png")
        check(figures(d) == ["1", "1", "100", "1", "1"],
              f"statistics: played 1, won 1, 100 %, streaks 1 and 1: {figures(d)}")
        result = g.results()[("tut8", LEVEL)]
        check(result[0] == "f" and result[2] == 2 and result[3][-1] == 8, f"the win is stored: {result}")
        g.wait_for_server("telemetry", lambda d: any(p.startswith("/init") for p in telemetry.log()))
        check(any(p.startswith("/init") for p in telemetry.log()), "telemetry reached its server through fetch")
        g.stored()

        # --- reloaded: the result is read back from IndexedDB
        open_page(page, url)
        check(g.results().get(("tut8", LEVEL)) == result, "after a reload the stored result is the same")
        d = g.wait_for("the menu", in_menu, step="wait 0.5", limit=40)
        g.send("wait 2")
        d = g.dump()
        check(level_button(d, "tut8")[0] == "2", f"the menu shows the tutorial won in 2: {level_button(d, 'tut8')}")
        page.wait_until("!!navigator.serviceWorker.controller", "the service worker to control the page")

        # --- a notched phone turned on its side: the insets become the safe area, the layout follows
        page.call("Emulation.setSafeAreaInsetsOverride", insets={"top": 47, "bottom": 34, "left": 0, "right": 0})
        page.call("Emulation.setDeviceMetricsOverride", width=HEIGHT, height=WIDTH, deviceScaleFactor=RATIO,
                  mobile=True, screenOrientation={"type": "landscapePrimary", "angle": 90})
        g.send("wait 0.5")
        screen = g.dump().doc["screen"]
        check((screen["width"], screen["height"]) == (HEIGHT * RATIO, WIDTH * RATIO),
              f"turned, the game draws {HEIGHT}x{WIDTH} at ratio {RATIO} in device pixels: {screen}")
        check(screen["safeArea"] == [0, 34 * RATIO, HEIGHT * RATIO, (WIDTH - 47 - 34) * RATIO],
              f"the safe area leaves out the insets (origin bottom-left): {screen['safeArea']}")
        page.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=RATIO,
                  mobile=True, screenOrientation={"type": "portraitPrimary", "angle": 0})
        g.send("wait 0.5")
        d = g.dump()
        check((d.doc["screen"]["width"], d.doc["screen"]["height"]) == (WIDTH * RATIO, HEIGHT * RATIO) and in_menu(d),
              "turned back, the menu is drawn upright again")
        page.call("Emulation.setSafeAreaInsetsOverride", insets={})

        # --- the network cut: the page comes from the service worker's copy and still plays
        server.stop()
        before = len(server.httpd.requests)
        open_page(page, url)
        d = open_level(g, "Normal12")
        check(len(d.tiles()) >= 12, "offline, a 12-colour puzzle opens")
        locked = d.locked_rows()
        # Five colours into their own rows, a picture of the puzzle, then the rest anywhere.
        play_attempt(g, len(locked) + 5, locked, correct=True, settle="wait 1")
        page.screenshot(out / "puzzle.png")
        filled = set(g.dump().columns()[1])
        check(len(filled) == len(locked) + 5, f"five colours placed: rows {sorted(filled)}")
        play_attempt(g, 12, filled, correct=False, settle="wait 2")
        check(g.results().get(("n12", LEVEL), ("",))[0] == "s", "offline, the attempt is played and stored")
        # The browser's own update check of sw.js may still be on its way when the server stops.
        asked = [p for p in server.httpd.requests[before:] if p != "/sw.js"]
        check(not asked, f"nothing of the game was asked of the stopped server: {asked}")
        check(not [line for line in page.console() if "could not start" in line], "no start-up failure")

        # --- a browser set to dark and reduced motion: the "system" choices follow it
        page.call("Emulation.setEmulatedMedia", features=[{"name": "prefers-color-scheme", "value": "dark"},
                                                           {"name": "prefers-reduced-motion", "value": "reduce"}])
        open_page(page, url)
        d = g.wait_for("the menu", in_menu, step="wait 0.5", limit=40)
        ground = d.by_path["MainMenu:Ground/Background"]["color"][0]
        check(ground < 0.15, f"the browser's dark preference is drawn: the menu's ground is dark ({ground:.2f})")
    finally:
        browser.close()
        server.stop()
        telemetry.close()
        consent.close()
    print(f"screenshots in {out}")


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("FAILED:", e)
        sys.exit(1)
