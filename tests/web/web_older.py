#!/usr/bin/env python3
"""web_older.py: the page on an older engine, and on one too old for it.

  web_older.py PAGE_DIR OUTDIR

- Debian's WPE WebKit 2.38 (cog, headless), the WebKit of iOS 16's generation: no WebAssembly
  tail calls, no WebGL 2. The page starts, the menu is drawn, the tutorial opens by a real tap
  and is won, the result is stored; no console error, no uncaught exception.
- Engines that lack what the game needs, made in Chromium by a script put first in the page:
  no WebAssembly at all, no WebAssembly exceptions, and an engine that refuses to compile the
  game (an instruction it does not know, as Safari before 18.2 refused the tail calls). Each page
  tells the player in plain words what to update, and the first two download no game.
- The game's WebAssembly cut short by the network (a table, in Chromium): that is not an old
  engine. Cut once, the page fetches it again past the browser's cache and plays; cut every time,
  the page asks the player to check the connection and try again, and once the network is mended
  a real tap on "Try again" plays (the cut copy the browser's cache kept is not served for ever).
Screenshots go to OUTDIR.
"""
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
from driver import check, consent_server, play_attempt  # noqa: E402
from engines import start  # noqa: E402
from web_e2e import (run_test, CONSENT, HEIGHT, LEVEL, NOW, RATIO, WIDTH, PageGame, PageServer, game_errors,  # noqa: E402
                     in_menu, open_level, open_page)

PLAIN = "Tintorix needs a newer browser. Please update this browser to its latest version"
CUT_OFF = "Tintorix could not be downloaded completely. Please check your connection, then try again."

# name, how many answers are cut (-1: every one), whether the whole length is announced
CUT = [
    ("cut once, the short body looking whole", 1, False),
    ("cut every time, the short body looking whole", -1, False),
    ("cut every time, the connection dropped before the announced length", -1, True),
]

# name, the script that takes the feature away, whether the game's WebAssembly may be fetched
TOO_OLD = [
    ("no WebAssembly", "delete window.WebAssembly;", False),
    ("no WebAssembly exceptions", "WebAssembly.validate = () => false;", False),
    ("a refused instruction",
     "(() => { const refuse = () => Promise.reject(new WebAssembly.CompileError("
     "'WebAssembly.Module doesn\\'t parse at byte 1234: invalid opcode 18'));"
     " WebAssembly.instantiateStreaming = refuse; WebAssembly.instantiate = refuse; })();", True),
]


# Headless cog is an 800x600 window, on its side, with a coarse pointer: the game would ask a
# phone held so to be turned upright and take no tap. The page is told it has a fine pointer,
# so that the window plays as a desktop's.
FINE_POINTER = """(() => {
  const query = window.matchMedia.bind(window);
  window.matchMedia = (q) => query(String(q).replace(/\\(pointer:\\s*coarse\\)/g, '(max-width: 0px)'));
})();"""


def older_engine(page_dir, out):
    engine = start("wpe", out / "wpe")
    server = PageServer(page_dir, inject=engine.page_script + FINE_POINTER)
    consent = consent_server("Y")
    try:
        # Headless cog keeps its window at 800x600 CSS pixels, at a pixel ratio of 1.
        size = engine.viewport(WIDTH, HEIGHT, RATIO)
        print(f"WPE WebKit {engine.version} at {size}: {engine.evaluate('navigator.userAgent')}", flush=True)
        open_page(engine, f"{server.url}?now={NOW}&consent-url={consent.url}")
        g = PageGame(engine)
        g.wait_for_server("the consent dialog", lambda d: d.text(CONSENT + "/Title") is not None)
        g.send("wait 2")
        engine.screenshot(out / "wpe-consent.png")
        g.tap(CONSENT + "/YesButton")
        g.wait_for("the menu's level buttons", in_menu, step="wait 0.5", limit=40)
        d = open_level(g, "Tutorial8", real_tap=True)
        engine.screenshot(out / "wpe-tutorial.png")
        locked = d.locked_rows()
        play_attempt(g, 8, locked, correct=True, settle="wait 2")
        result = g.results().get(("tut8", LEVEL))
        check(result is not None and result[0] == "f", f"WPE WebKit {engine.version}: the tutorial is won and stored: {result}")
        engine.screenshot(out / "wpe-won.png")
        errors = game_errors(engine)
        check(not errors, f"WPE WebKit {engine.version}: no console error, no uncaught exception: {errors[:5]}")
    finally:
        engine.close()
        server.stop()
        consent.close()


def too_old(page_dir, out):
    engine = start("chromium", out / "too-old")
    try:
        engine.viewport(WIDTH, HEIGHT, RATIO)
        for i, (what, script, may_fetch) in enumerate(TOO_OLD):
            server = PageServer(page_dir, inject=script)
            try:
                engine.navigate(f"{server.url}?now={NOW}")
                engine.wait_until("getComputedStyle(document.getElementById('failed')).display !== 'none'",
                                  f"{what}: the page's message", seconds=120)
                shown = engine.evaluate("document.getElementById('failed').textContent")
                check(shown.startswith(PLAIN) and "update iOS" in shown,
                      f"{what}: the page says in plain words what to update: {shown!r}")
                engine.screenshot(out / f"too-old-{i}.png")
                if not may_fetch:
                    fetched = [p for p in server.requests if p.startswith("/tintorix.wasm")]
                    check(not fetched, f"{what}: the game is not downloaded for nothing: {fetched}")
            finally:
                server.stop()
    finally:
        engine.close()


def message(engine):
    """The page's message, or None while it shows none."""
    return engine.evaluate("(() => { const f = document.getElementById('failed');"
                           " return getComputedStyle(f).display === 'none' ? null : f.textContent; })()")


def cut_download(page_dir, out):
    engine = start("chromium", out / "cut")
    try:
        engine.viewport(WIDTH, HEIGHT, RATIO)
        for i, (what, times, announced) in enumerate(CUT):
            server = PageServer(page_dir)
            server.cut("/tintorix.wasm", times, announced)
            try:
                url = f"{server.url}?now={NOW}"
                if times == 1:
                    open_page(engine, url)
                    check(message(engine) is None, f"{what}: the game starts with no message")
                    # (Once the game runs, its service worker may ask for the file again itself.)
                    asked = [p for p in server.requests if p.startswith("/tintorix.wasm")]
                    check(len(asked) >= 2, f"{what}: the cut file is fetched once more: {asked}")
                    continue
                engine.navigate(url)
                engine.wait_until("getComputedStyle(document.getElementById('failed')).display !== 'none'",
                                  f"{what}: the page's message", seconds=120)
                shown = message(engine)
                check(shown == CUT_OFF + "Try again",
                      f"{what}: the page asks to check the connection, not to update the browser: {shown!r}")
                engine.screenshot(out / f"cut-{i}.png")
                server.cut("/tintorix.wasm", 0)  # the network mended
                box = engine.evaluate("(() => { const r = document.querySelector('#failed button').getBoundingClientRect();"
                                      " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                engine.tap(box[0], box[1])
                engine.wait_until("!!(window.tintorix && window.tintorix.firstFrameMs)",
                                  f"{what}: after a tap on Try again, the game's first frame", seconds=180)
                check(message(engine) is None, f"{what}: once the network is mended, Try again plays")
            finally:
                server.stop()
    finally:
        engine.close()


def main():
    page_dir = Path(sys.argv[1]).resolve()
    out = Path(sys.argv[2]) if len(sys.argv) > 2 else Path(tempfile.mkdtemp(prefix="tintorix-older-"))
    out.mkdir(parents=True, exist_ok=True)
    older_engine(page_dir, out)
    too_old(page_dir, out)
    cut_download(page_dir, out)
    print(f"screenshots in {out}")


if __name__ == "__main__":
    run_test(main)
