#!/usr/bin/env python3
"""web_e2e.py: the browser build in Chromium, Firefox and WebKit, driven through the page's own
automation interface (window.tintorix.command) and through real input, by one driver per
engine behind one interface (engines.py).

  web_e2e.py PAGE_DIR OUTDIR [ENGINE...]      (default: every engine)

A new player opens a link of the consent question with a real tap (a new tab is asked for),
answers it with a real tap, opens the tutorial with a real tap, wins it at the second attempt,
shares the result with a real tap (the clipboard holds the share text) and reads the
statistics; the about panel opened by a tap closes on a real Escape key; the page is reloaded
and the result is still there (IndexedDB); where the engine can, the phone is turned (and
notched) and the layout follows; the page's server is then stopped, the page reloaded once
more and it still plays (the service worker's copy); dark theme and reduced motion follow the
engine's preferences. A console error or an uncaught exception in any engine fails the test.
Screenshots (a phone's size at pixel ratio 3) and the engines' logs go to OUTDIR/ENGINE.
"""
import base64
import json
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
sys.path.insert(0, str(HERE.parent.parent / "scripts"))
from driver import (Dump, Failure, Game, check, consent_server, level_button, play_attempt,  # noqa: E402
                    parse_results, telemetry_server)
from engines import ENGINES, FEATURES, EngineError, start  # noqa: E402
from PIL import Image  # noqa: E402  (python3-pil)
from page_server import PageServer  # noqa: E402,F401  (the page's static host, shared with the benchmarks)

NOW = "2026-12-20T10:00:00"  # level 21 of every type
LEVEL = 21
WIDTH, HEIGHT, RATIO = 390, 844, 3


class PageGame:
    """The game in the page, with the desktop driver's interface (send, dump, wait_for...)."""

    def __init__(self, page, timeout=120):
        self.page = page  # an engine (engines.py), or a DevTools session (cdp.py)
        self.timeout = timeout
        self._uncaught_seen = 0

    def send(self, line, timeout=None):
        reply = self.page.evaluate(f"window.tintorix.command({json.dumps(line)})", timeout=timeout or self.timeout)
        self.check_uncaught(line)
        if reply is None or reply.startswith("error"):
            raise Failure(f"{line!r}: {reply}")
        return reply

    def check_uncaught(self, during=""):
        """Fails at the first uncaught exception of the page (a trap in the game, an error in its
        script), whichever the test: the game would otherwise stop drawing without a word."""
        seen = self.page.uncaught()
        fresh, self._uncaught_seen = seen[self._uncaught_seen:], len(seen)
        if fresh:
            raise Failure(f"an uncaught exception in the page{f' (at {during!r})' if during else ''}: {fresh[0][:400]}")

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

    def ratio(self):
        """Device pixels (the dump's) per CSS pixel (the engine's input)."""
        return self.dump().doc["screen"]["width"] / self.page.evaluate("innerWidth")

    def tap(self, path, d=None):
        """A real tap (the engine's own pointer input) at the middle of an object read from the screen."""
        d = d or self.dump()
        o = d.by_path.get(path)
        if not o or not o.get("rect"):
            raise Failure(f"nothing to tap at {path}")
        x, y, w, h = o["rect"]
        self.page.tap_device(x + w / 2, y + h / 2, self.ratio())

    def tap_link(self, path, link, d=None):
        """A real tap on a link of a text, where it is drawn."""
        d = d or self.dump()
        o = d.by_path.get(path) or {}
        boxes = [k["rect"] for k in o.get("links", []) if k["id"] == link]
        if not boxes:
            raise Failure(f"no link {link} in {path}: {o.get('links')}")
        x, y, w, h = boxes[0]
        self.page.tap_device(x + w / 2, y + h / 2, self.ratio())


def in_menu(d):
    return d.scenes == ["Start", "MainMenu"] and d.has("MainMenu:Canvas/LevelButtons/Tutorial8")


def in_game(d):
    return d.scenes == ["Start", "Game"] and len(d.tiles()) > 0


def stats_open(d):
    return d.has("Game:Canvas/StatisticsPanel/Content/Figures/Figure1/Value")


def figures(d):
    return [d.text(f"Game:Canvas/StatisticsPanel/Content/Figures/Figure{i}/Value") for i in range(1, 6)]


def open_page(page, url):
    """Loads the page and waits for its first frame (page: an engine, or a DevTools session)."""
    if hasattr(page, "navigate"):
        page.navigate(url)
    else:
        page.call("Page.navigate", url=url)
    try:
        page.wait_until("!!(window.tintorix && window.tintorix.firstFrameMs)", "the first frame", seconds=180)
    except EngineError as e:
        state = page.evaluate("[document.readyState, location.href, !!window.tintorix, typeof Module,"
                              " (document.getElementById('failed') || {}).textContent,"
                              " (document.getElementById('loading') || {}).textContent]")
        raise EngineError(f"{e}; the page: {state}") from None


def open_level(g, button, real_tap=False):
    d = g.wait_for("the menu's level buttons", in_menu, step="wait 0.5", limit=40)
    g.send("wait 2")  # the logo animation and the slide-in
    if real_tap:
        g.tap(f"MainMenu:Canvas/LevelButtons/{button}")
    else:
        g.send(f"tap-object MainMenu:Canvas/LevelButtons/{button}")
    d = g.wait_for("the game scene", in_game, step="wait 0.25", limit=40)
    g.send("wait 1")
    return d


def find(d, suffix):
    """The path of the first object whose path ends with suffix."""
    for o in d.objects:
        if (o["scene"] + ":" + o["path"]).endswith(suffix):
            return o["scene"] + ":" + o["path"]
    return None


def game_errors(engine):
    """What went wrong in the page: console errors, uncaught exceptions, the game's own error lines."""
    return [line for level, line in engine.console_entries()
            if level == "error" or "] [error]" in line or "] [critical]" in line]


CONSENT = "MainMenu:Canvas/AdConsentDialog/Body"


def check_canvas_fills_page(engine, g, png):
    """The game draws every device pixel of the page: its screen is the canvas's store, the store
    covers the page, and the screenshot's last column and row are not the canvas's black. (WebKit
    lays out 100vw as 446.98 px: the store was truncated and its last pixels left undrawn.)"""
    page = engine.evaluate("(() => { const c = document.getElementById('canvas');"
                           " const r = document.documentElement.getBoundingClientRect();"
                           " return [c.width, c.height, r.width * devicePixelRatio, r.height * devicePixelRatio]; })()")
    screen = g.dump().doc["screen"]
    check([screen["width"], screen["height"]] == page[:2],
          f"{engine.name}: the game draws the whole canvas: screen {screen['width']}x{screen['height']}, canvas {page[:2]}")
    check(page[0] >= int(page[2]) and page[1] >= int(page[3]), f"{engine.name}: the canvas covers the page: {page}")
    image = Image.open(png).convert("RGB")
    w, h = image.size
    edges = {"the right edge": [image.getpixel((w - 1, y)) for y in range(0, h, 7)],
             "the bottom edge": [image.getpixel((x, h - 1)) for x in range(0, w, 7)]}
    for where, pixels in edges.items():
        black = sum(1 for p in pixels if p == (0, 0, 0))
        check(black < len(pixels) / 2, f"{engine.name}: no black strip at {where} ({black} of {len(pixels)} black)")


def check_own_screenshot(engine, g, png, out):
    """The game's own screenshot (its software drawing of the same picture, written to the page's
    files) shows what the engine shows: every pixel within a few levels, apart from the
    anti-aliased edges the two drawings round differently."""
    g.send("screenshot /tmp/own.png")
    data = g.read("/tmp/own.png")
    check(data is not None, f"{engine.name}: the game's screenshot is in the page's files")
    (out / "own.png").write_bytes(data)
    own, shown = Image.open(out / "own.png").convert("RGB"), Image.open(png).convert("RGB")
    check(own.size == shown.size, f"{engine.name}: the game's screenshot is the canvas's size: {own.size}, {shown.size}")
    far = sum(1 for a, b in zip(own.getdata(), shown.getdata()) if max(abs(x - y) for x, y in zip(a, b)) > 24)
    check(far < own.size[0] * own.size[1] // 100,
          f"{engine.name}: the game's screenshot matches the engine's ({far} pixels differ by more than 24 levels)")


def scenario(engine, page_dir, out, stats):
    server = PageServer(page_dir, inject=engine.page_script)
    telemetry, consent = telemetry_server(), consent_server("Y")
    try:
        engine.viewport(WIDTH, HEIGHT, RATIO)
        url = f"{server.url}?now={NOW}&telemetry-url={telemetry.url}&consent-url={consent.url}"
        if hasattr(engine, "grant_clipboard"):
            engine.grant_clipboard(server.url)
        open_page(engine, url)
        g = PageGame(engine)
        ratio = g.ratio()
        check(abs(ratio - RATIO) < 0.001, f"{engine.name}: pixel ratio {ratio}")

        # --- a new player: a link of the consent question opened by a real tap, then the answer
        d = g.wait_for_server("the consent dialog", lambda d: d.text(CONSENT + "/Title") is not None)
        g.send("wait 2")  # the dialog slides in
        check(consent.log() == ["/isg"], "the consent region was asked once, through fetch")
        g.send("wait 0.5")
        g.tap(CONSENT + "/YesButton")
        g.send("wait 1")
        check(g.prefs().get("int", {}).get("ads_status") == 3, "the choice (a real tap) is stored in the page's files")
        g.wait_for("the menu's level buttons", in_menu, step="wait 0.5", limit=40)
        g.send("wait 2")
        engine.screenshot(out / "menu.png")
        check_canvas_fills_page(engine, g, out / "menu.png")
        check_own_screenshot(engine, g, out / "menu.png", out)

        # --- the tutorial opened by a real tap, won at the second attempt
        d = open_level(g, "Tutorial8", real_tap=True)
        engine.screenshot(out / "tutorial.png")
        locked = d.locked_rows()
        check(len(locked) == 2, f"two colours of the tutorial are locked: {sorted(locked)}")
        play_attempt(g, 8, locked, correct=False)
        first = g.results()[("tut8", LEVEL)]
        check(first[0] == "s" and first[2] == 1, f"the failed first attempt is stored: {first}")
        play_attempt(g, 8, locked, correct=True, settle=None)
        d = g.wait_for("the statistics panel", stats_open, step="wait 0.25", limit=60)
        g.send("wait 1")
        d = g.dump()
        engine.screenshot(out / "statistics.png")
        check(figures(d) == ["1", "1", "100", "1", "1"],
              f"statistics: played 1, won 1, 100 %, streaks 1 and 1: {figures(d)}")
        result = g.results()[("tut8", LEVEL)]
        check(result[0] == "f" and result[2] == 2 and result[3][-1] == 8, f"the win is stored: {result}")

        # --- the result shared by a real tap: the share text is on the clipboard
        share = find(d, "/ShareButton")
        check(share is not None, "the statistics offer a share")
        g.tap(share)
        # The game counts a share when the player asks, and again once the page reports it done.
        shares = lambda: sum(1 for p in telemetry.log() if "n=share" in p)  # noqa: E731
        g.wait_for_server("the share to be done", lambda d: shares() >= 2, seconds=20)
        engine.screenshot(out / "shared.png")
        copied = engine.clipboard() or ""
        check(copied.startswith("#tintorix - day 21 - Tutorial - 2/4"),
              f"{engine.name}: a real tap on Share put the share text on the clipboard: {copied[:60]!r}")
        # It points where this page is served (no query), not at the build's default address.
        address = engine.evaluate("location.origin + location.pathname")
        check(address == server.url and copied.rstrip().endswith(address) and "?" not in copied,
              f"{engine.name}: the share text ends with the page's own address {address!r}: {copied[-80:]!r}")

        g.wait_for_server("telemetry", lambda d: any(p.startswith("/init") for p in telemetry.log()))
        check(any(p.startswith("/init") for p in telemetry.log()), "telemetry reached its server through fetch")
        g.stored()
        stats["first visit"] = server.counts()

        # --- reloaded: the result is read back from IndexedDB
        open_page(engine, url)
        check(g.results().get(("tut8", LEVEL)) == result, "after a reload the stored result is the same")
        d = g.wait_for("the menu", in_menu, step="wait 0.5", limit=40)
        g.send("wait 2")
        d = g.dump()
        check(level_button(d, "tut8")[0] == "2", f"the menu shows the tutorial won in 2: {level_button(d, 'tut8')}")
        engine.wait_until("!!navigator.serviceWorker.controller", "the service worker to control the page", seconds=60)

        # --- a phone turned on its side (and notched, where the engine can say so): the layout follows
        if "turn" in engine.features:
            top, bottom = (47, 34) if "safe-area" in engine.features else (0, 0)
            if top:
                engine.safe_area(top=top, bottom=bottom)
            engine.viewport(HEIGHT, WIDTH, RATIO, landscape=True)
            g.send("wait 0.5")
            screen = g.dump().doc["screen"]
            check((screen["width"], screen["height"]) == (HEIGHT * RATIO, WIDTH * RATIO),
                  f"turned, the game draws {HEIGHT}x{WIDTH} at ratio {RATIO} in device pixels: {screen}")
            check(screen["safeArea"] == [0, bottom * RATIO, HEIGHT * RATIO, (WIDTH - top - bottom) * RATIO],
                  f"the safe area leaves out the insets (origin bottom-left): {screen['safeArea']}")
            engine.viewport(WIDTH, HEIGHT, RATIO)
            g.send("wait 0.5")
            d = g.dump()
            check((d.doc["screen"]["width"], d.doc["screen"]["height"]) == (WIDTH * RATIO, HEIGHT * RATIO)
                  and in_menu(d), "turned back, the menu is drawn upright again")
            if top:
                engine.safe_area()

        # --- the network cut: the page comes from the service worker's copy and still plays
        server.stop()
        before = len(server.requests)
        open_page(engine, url)
        d = open_level(g, "Normal12", real_tap=True)
        check(len(d.tiles()) >= 12, "offline, a 12-colour puzzle opens")
        locked = d.locked_rows()
        # Five colours into their own rows, a picture of the puzzle, then the rest anywhere.
        play_attempt(g, len(locked) + 5, locked, correct=True, settle="wait 1")
        engine.screenshot(out / "puzzle.png")
        filled = set(g.dump().columns()[1])
        check(len(filled) == len(locked) + 5, f"five colours placed: rows {sorted(filled)}")
        play_attempt(g, 12, filled, correct=False, settle="wait 2")
        check(g.results().get(("n12", LEVEL), ("",))[0] == "s", "offline, the attempt is played and stored")
        # The browser's own update check of sw.js may still be on its way when the server stops.
        asked = [p for p in server.requests[before:] if p != "/sw.js"]
        check(not asked, f"nothing of the game was asked of the stopped server: {asked}")
        check(not [line for line in engine.console() if "could not start" in line], "no start-up failure")

        # --- the about panel opened by a tap: its policy link opens a tab on a real tap (WebKit
        # lets a page open one only inside the tap), and a real Escape key closes the panel.
        # Last: WebKitGTK was seen to lose the service worker's copy when a tab opens during the
        # worker's install.
        open_page(engine, url)
        g.wait_for("the menu", in_menu, step="wait 0.5", limit=40)
        g.send("wait 2")
        g.tap(find(g.dump(), "/AboutButton"))
        g.wait_for("the about panel", lambda d: find(d, "AboutPanel/Card"), step="wait 0.25", limit=40)
        g.send("wait 1")
        windows = engine.windows()
        g.tap_link(find(g.dump(), "AboutPanel/Card/Text"), "policy")
        end = time.monotonic() + 120  # only a lost tap runs into it: a busy machine opens a window slowly
        while engine.windows() <= windows and time.monotonic() < end:
            time.sleep(0.1)
        check(engine.windows() == windows + 1, f"{engine.name}: a real tap on the policy link opened a new tab")
        engine.close_other_windows()
        engine.screenshot(out / "about.png")
        engine.key("Escape")
        g.wait_for("the about panel to close on Escape", lambda d: not find(d, "AboutPanel/Card") and in_menu(d),
                   step="wait 0.25", limit=40)
        check(True, f"{engine.name}: a real Escape key closed the about panel")

        # --- an engine set to dark and reduced motion: the "system" choices follow it
        if "media" in engine.features:
            engine.media(dark=True, reduced_motion=True)
            open_page(engine, url)
            d = g.wait_for("the menu", in_menu, step="wait 0.5", limit=40)
            ground = d.by_path["MainMenu:Ground/Background"]["color"][0]
            check(ground < 0.15, f"the browser's dark preference is drawn: the menu's ground is dark ({ground:.2f})")
        errors = game_errors(engine)
        check(not errors, f"{engine.name}: no console error, no uncaught exception: {errors[:5]}")
    finally:
        server.stop()
        telemetry.close()
        consent.close()


def dark_preference(name, page_dir, out):
    """An engine started with the system's dark theme and reduced motion: the menu follows them."""
    engine = start(name, out / "dark", dark=True, reduced_motion=True)
    server = PageServer(page_dir, inject=engine.page_script)
    try:
        engine.viewport(WIDTH, HEIGHT, RATIO)
        open_page(engine, f"{server.url}?now={NOW}")
        g = PageGame(engine)
        d = g.wait_for("the menu", lambda d: d.has("MainMenu:Ground/Background"), step="wait 0.5", limit=40)
        prefers = engine.evaluate("[matchMedia('(prefers-color-scheme: dark)').matches,"
                                  " matchMedia('(prefers-reduced-motion: reduce)').matches]")
        ground = d.by_path["MainMenu:Ground/Background"]["color"][0]
        check(prefers == [True, True] and ground < 0.15,
              f"{name}: the engine's dark preference ({prefers}) is drawn: the menu's ground is dark ({ground:.2f})")
        engine.screenshot(out / "dark" / "menu.png")
        errors = game_errors(engine)
        check(not errors, f"{name}: no console error in the dark: {errors[:5]}")
    finally:
        engine.close()
        server.stop()


def main():
    page_dir = Path(sys.argv[1]).resolve()
    out = Path(sys.argv[2]) if len(sys.argv) > 2 else Path(tempfile.mkdtemp(prefix="tintorix-web-"))
    names = sys.argv[3:] or list(ENGINES)
    check((page_dir / "index.html").exists() and (page_dir / "tintorix.wasm").exists(),
          f"the page is built in {page_dir}")
    figures_out = {}
    for name in names:
        print(f"--- {name}", flush=True)
        engine_out = out / name
        engine_out.mkdir(parents=True, exist_ok=True)
        stats = {}
        engine = start(name, engine_out)
        try:
            scenario(engine, page_dir, engine_out, stats)
        finally:
            try:  # what the page said, for the reader of a failure
                (engine_out / "console.txt").write_text("".join(f"{lv}: {t}\n" for lv, t in engine.console_entries()))
            except Exception as e:  # noqa: BLE001  (an engine that died cannot tell)
                print(f"{name}: no console: {e}")
            engine.close()
        if "media" not in FEATURES[name]:
            dark_preference(name, page_dir, engine_out)
        figures_out[name] = stats
        print(f"{name}: requests per file on a first visit: {stats.get('first visit')}", flush=True)
    (out / "requests.json").write_text(json.dumps(figures_out, indent=1))
    print(f"screenshots in {out}")


def run_test(main):
    """A browser test's entry: a failure (a check, an engine, the page) is printed and exits 1."""
    try:
        main()
    except (Failure, EngineError, RuntimeError) as e:
        print("FAILED:", e)
        sys.exit(1)


if __name__ == "__main__":
    run_test(main)
