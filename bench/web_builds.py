#!/usr/bin/env python3
"""web_builds.py: the same page built in several ways, side by side: size and frame time, each
beside the bare SDL2 page measured the same way in the same run.

  bench/web_builds.py BARE_DIR LABEL=PAGE_DIR... [--runs R] [--engine chromium|firefox|webkit]

Figures, per build:
  size        tintorix.wasm as built, and as a static host sends it (brotli, gzip)
  frame time  the time of each animation frame's callback (the game's step and drawing, up to
              the WebGL calls' return) over one fixed play: the switch from the menu to a
              12-colour puzzle, one attempt placed tile by tile, the switch back; median of R
              runs of the mean, and the 95th percentile. The loop rests (runs no frame) while
              nothing moves, so only frames with work count. The bare page's frame (a clear and
              a present) is the floor: what any SDL2 page pays a frame here.
The first build named is the reference of the ratios. Chromium (headless), Firefox or WebKitGTK
(on a private Xvfb display, drawing with Mesa's llvmpipe) through tests/web/engines.py, at 390x844
CSS px and pixel ratio 3 (WebKitGTK's window is no narrower than 447); the pages served by the
same local server code. The engines differ in how they draw, so compare builds within one engine.
"""
import argparse
import shutil
import statistics
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "web"))
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
from driver import consent_server, play_attempt  # noqa: E402
from engines import ENGINES, start  # noqa: E402
from web_e2e import HEIGHT, NOW, RATIO, WIDTH, PageGame, PageServer, find, in_game, in_menu  # noqa: E402

# First in the page: every animation frame's callback timed.
TIMER = """(() => {
  const frames = window.__frames = [];
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((t) => {
    const began = performance.now();
    try { callback(t); } finally { if (window.__timing) frames.push(performance.now() - began); }
  });
})();"""

CONSENT_YES = "MainMenu:Canvas/AdConsentDialog/Body/YesButton"


def open_page(engine, server, ready, query=""):
    engine.viewport(WIDTH, HEIGHT, RATIO)
    engine.navigate(f"{server.url}?now={NOW}{query}")
    engine.wait_until(ready, "the first frame", seconds=120)
    return engine


def served(engine, page_dir):
    """The folder served with the frame timer first in the page (after what the driver needs)."""
    return PageServer(page_dir, inject=(engine.page_script or "") + TIMER)


def timed(page):
    page.evaluate("window.__frames.length = 0, window.__timing = true")


def collected(page):
    frames = page.evaluate("(window.__timing = false, window.__frames.slice())")
    frames.sort()
    return statistics.fmean(frames), frames[int(0.95 * (len(frames) - 1))], len(frames)


# Firefox rounds performance.now() to whole milliseconds for a page that is not cross-origin
# isolated; the benchmark's profile asks for its full precision. (WebKitGTK keeps 1 ms: its
# means are of rounded frames, its 95th percentile whole milliseconds.)
OPTIONS = {"firefox": {"prefs": {"privacy.reduceTimerPrecision": False}}}


def game_frames(name, out, page_dir):
    engine = start(name, out, **OPTIONS.get(name, {}))
    server = served(engine, page_dir)
    consent = consent_server("Y")
    try:
        page = open_page(engine, server, "!!(window.tintorix && window.tintorix.firstFrameMs)", f"&consent-url={consent.url}")
        g = PageGame(page)
        g.wait_for_server("the consent dialog", lambda d: d.has(CONSENT_YES))
        g.send("wait 2")
        g.send(f"tap-object {CONSENT_YES}")
        g.wait_for("the menu's level buttons", in_menu, step="wait 0.5", limit=40)
        g.send("wait 2")
        timed(page)
        g.send("tap-object MainMenu:Canvas/LevelButtons/Normal12")
        d = g.wait_for("the game scene", in_game, step="wait 0.25", limit=40)
        g.send("wait 1")
        play_attempt(g, 12, d.locked_rows(), correct=False, settle="wait 2")
        g.send(f"tap-object {find(g.dump(), '/MenuButton')}")
        g.wait_for("the menu again", in_menu, step="wait 0.25", limit=40)
        g.send("wait 1")
        return collected(page)
    finally:
        engine.close()
        server.stop()
        consent.close()


def bare_frames(name, out, bare_dir):
    engine = start(name, out, **OPTIONS.get(name, {}))
    server = served(engine, bare_dir)
    try:
        page = open_page(engine, server, "!!window.bare")
        page.evaluate("new Promise(r => setTimeout(r, 500))")  # its first frames, as the game's are
        timed(page)
        page.evaluate("new Promise(r => { let n = 0; const f = () => ++n >= 300 ? r() : requestAnimationFrame(f);"
                      " requestAnimationFrame(f); })")
        return collected(page)
    finally:
        engine.close()
        server.stop()


def sizes(page_dir):
    wasm = page_dir / "tintorix.wasm"
    size = lambda p: p.stat().st_size if p.exists() else float("nan")  # noqa: E731
    return size(wasm), size(Path(str(wasm) + ".br")), size(Path(str(wasm) + ".gz"))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("bare", type=Path)
    ap.add_argument("builds", nargs="+", help="LABEL=PAGE_DIR")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--engine", choices=ENGINES, default="chromium")
    args = ap.parse_args()
    out = Path(tempfile.mkdtemp(prefix="tintorix-web-builds-"))  # the engines' logs
    builds = [(b.split("=", 1)[0], Path(b.split("=", 1)[1]).resolve()) for b in args.builds]
    results = {}
    floor = []
    for run in range(args.runs):  # the builds in turn, so that a busy spell of the machine hits all alike
        floor.append(bare_frames(args.engine, out, args.bare))
        for label, page_dir in builds:
            results.setdefault(label, []).append(game_frames(args.engine, out, page_dir))
        print(f"  run {run + 1} of {args.runs} done", flush=True)
    bare_mean = statistics.median(f[0] for f in floor)
    bare_p95 = statistics.median(f[1] for f in floor)
    ref_label = builds[0][0]
    ref_size = sizes(builds[0][1])
    ref_mean = statistics.median(r[0] for r in results[ref_label])
    print(f"{args.engine}: size of tintorix.wasm and frame time, median of {args.runs} runs; the bare SDL2 page's frame "
          f"(the floor): mean {bare_mean:.3f} ms, 95th percentile {bare_p95:.3f} ms")
    print(f"  {'build':24} {'wasm':>10} {'brotli':>9} {'gzip':>9}  {'size':>6}  {'frame mean':>10} {'p95':>7}"
          f" {'frames':>6}  {'vs ' + ref_label:>10}  {'over floor':>10}")
    for label, page_dir in builds:
        raw, br, gz = sizes(page_dir)
        mean = statistics.median(r[0] for r in results[label])
        p95 = statistics.median(r[1] for r in results[label])
        count = statistics.median(r[2] for r in results[label])
        print(f"  {label:24} {raw:10,} {br:9,} {gz:9,}  {raw / ref_size[0]:6.2f}  {mean:8.3f} ms {p95:7.3f}"
              f" {count:6.0f}  {mean / ref_mean:10.2f}  {mean / bare_mean:10.2f}")
    print("  every run's frame mean (ms), the floor first:")
    print(f"  {'bare SDL2 page':24} {' '.join(f'{f[0]:6.3f}' for f in floor)}")
    for label, _ in builds:
        print(f"  {label:24} {' '.join(f'{r[0]:6.3f}' for r in results[label])}")
    print("  targets: the shipped build within 1.05x of the best size (brotli) and 1.10x of the best frame"
          " mean of the builds that play right; the tail-call build is shown for its cost only")
    shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    main()
