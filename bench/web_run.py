#!/usr/bin/env python3
"""web_run.py: the browser build's figures, each beside the bare SDL2 page measured in the same run.

  bench/web_run.py PAGE_DIR BARE_DIR [--runs R] [--seconds S]

Figures:
  transfer    the bytes the test server (scripts/page_server.py, which serves the precompressed
              copies a static host would) sent on a first visit: from navigation until the service
              worker holds every file it caches before the first puzzle; then what the background
              adds (the rest of the level packs)
  first frame navigation start to the first drawn frame (performance.now() when the first frame
              is presented), on 127.0.0.1: cold in a fresh profile, warm on the next visit of the
              same profile (the service worker's copy for the game, the HTTP cache for the bare
              page); median of R runs each
  CPU at rest CPU time of the whole chromium (every process and thread, from the scheduler's
              nanosecond counts) over S seconds with the game's menu standing still, and the
              renderer process alone (the page's own thread) and the GPU process; the bare page
              clears and presents on every animation frame
Both pages are served by the same local server code and opened at 390x844 CSS pixels at pixel
ratio 3, the size of a common phone.
"""
import argparse
import json
import re
import statistics
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "web"))
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
sys.path.insert(0, str(HERE.parent / "web"))
from cdp import Chromium  # noqa: E402
import make_page  # noqa: E402
from web_e2e import HEIGHT, NOW, RATIO, WIDTH, PageGame, PageServer, in_menu  # noqa: E402


def first_visit(server, url, ready):
    """Bytes the server sent on a first visit, by file: before the first puzzle, then in all."""
    server.reset_counts()
    browser, page = open_fresh(url, ready)
    page.wait_until("!!(window.tintorix && window.tintorix.offline)", "the service worker in charge", seconds=60)
    settle(server)
    before, by_path = server.sent()
    page.wait_until("!!(window.tintorix.levels && window.tintorix.levels.done)", "the background's level blocks",
                    seconds=120)
    settle(server)
    total, _ = server.sent()
    browser.close()
    # A file sent whole more than once is a double download; a 304 (the worker checking the
    # browser's copy) is a few hundred bytes and is counted in the transfer above.
    whole, checked = {}, {}
    for path, status in server.responses:
        name = path.split("?", 1)[0]
        if status == 200:
            whole[name] = whole.get(name, 0) + 1
        elif status == 304:
            checked[name] = checked.get(name, 0) + 1
    return before, by_path, total, {n: c for n, c in whole.items() if c > 1}, checked


def settle(server, quiet=0.5):
    """Waits until the server has sent nothing for `quiet` seconds."""
    last = server.sent()[0]
    while True:
        time.sleep(quiet)
        now = server.sent()[0]
        if now == last:
            return
        last = now


def process_tree(root):
    """PIDs of `root` and every process under it."""
    parents = {}
    for stat in Path("/proc").glob("[0-9]*/stat"):
        try:
            fields = stat.read_text().rsplit(")", 1)[1].split()
            parents[int(stat.parent.name)] = int(fields[1])
        except (OSError, ValueError, IndexError):
            continue
    tree, changed = {root}, True
    while changed:
        changed = False
        for pid, ppid in parents.items():
            if ppid in tree and pid not in tree:
                tree.add(pid)
                changed = True
    return tree


def cpu_ns(pid):
    total = 0
    for task in Path(f"/proc/{pid}/task").glob("*/schedstat"):
        try:
            total += int(task.read_text().split()[0])
        except (OSError, ValueError):
            continue
    return total


def kind_of(pid):
    try:
        cmdline = Path(f"/proc/{pid}/cmdline").read_bytes().decode(errors="replace")
    except OSError:
        return "gone"
    # Chromium's children rewrite their command line as one string of words.
    kind = re.search(r"--type=(\S+)", cmdline)
    return kind.group(1) if kind else "browser"


def cpu_by_kind(root):
    out = {}
    for pid in process_tree(root):
        kind = kind_of(pid)
        out[kind] = out.get(kind, 0) + cpu_ns(pid)
    return out


def open_fresh(url, ready):
    browser = Chromium()
    page = browser.page
    page.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=RATIO, mobile=True)
    page.call("Page.navigate", url=url)
    page.wait_until(ready, "the first frame", seconds=60)
    return browser, page


def first_frames(url, ready, value, runs, warmed=None):
    """Cold (a fresh profile) and warm (its next visit) first frames: medians and every run."""
    cold, warm = [], []
    for _ in range(runs):
        browser, page = open_fresh(url, ready)
        cold.append(page.evaluate(value))
        if warmed:
            page.wait_until(warmed, "the page kept for the next visit", seconds=60)
        page.call("Page.navigate", url=url)
        page.wait_until(ready, "the first frame of the next visit", seconds=60)
        warm.append(page.evaluate(value))
        browser.close()
    return (statistics.median(cold), cold), (statistics.median(warm), warm)


def history_first_frames(url, ready, runs, counts):
    """Warm first frames with a stored history of each size: written into the page's files,
    stored in IndexedDB, then the page opened again (median of R runs)."""
    import importlib.util
    import tempfile
    # bench/run.py by its path: tests/e2e has a run.py of its own on the path.
    spec = importlib.util.spec_from_file_location("bench_run", HERE / "run.py")
    bench_run = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(bench_run)
    write_history = bench_run.write_history
    out = {}
    with tempfile.TemporaryDirectory() as d:
        for count in counts:
            text = ""
            if count:
                text = (write_history(Path(d) / str(count), count) / "results.txt").read_text()
            times = []
            for _ in range(runs):
                browser, page = open_fresh(url, ready)
                page.evaluate(f"(() => {{ return window.tintorix.writeFile('/data/results.txt', {json.dumps(text)}); }})()")
                PageGame(page).stored()
                page.call("Page.navigate", url=url)
                page.wait_until(ready, "the first frame with a history", seconds=60)
                times.append(page.evaluate("window.tintorix.firstFrameMs"))
                browser.close()
            out[count] = statistics.median(times)
    return out


def rest_cpu(browser, seconds):
    before = cpu_by_kind(browser.process.pid)
    time.sleep(seconds)
    after = cpu_by_kind(browser.process.pid)
    return {k: (after.get(k, 0) - before.get(k, 0)) / 1e9 for k in after}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("page", type=Path)
    ap.add_argument("bare", type=Path)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--seconds", type=float, default=10)
    args = ap.parse_args()
    game_server, bare_server = PageServer(args.page), PageServer(args.bare)
    game_url = f"{game_server.url}?now={NOW}"
    game_ready, bare_ready = "!!(window.tintorix && window.tintorix.firstFrameMs)", "!!window.bare"

    # The bare page's first visit is its files as the same server sends them, precompressed alike.
    for path in args.bare.iterdir():
        if path.suffix in make_page.COMPRESSIBLE:
            make_page.precompress(path, path.read_bytes())
    # At the address a player opens (no test parameters): the page as the browser caches it.
    before, by_path, total, twice, checked = first_visit(game_server, game_server.url, game_ready)
    bare_server.reset_counts()
    browser, _ = open_fresh(bare_server.url, bare_ready)
    settle(bare_server)
    bare_sent, _ = bare_server.sent()
    browser.close()
    print("transfer of a first visit, bytes the test server sent (headers and bodies):")
    by_file = {}
    for path, size in by_path.items():
        name = path.split("?", 1)[0].lstrip("/") or "index.html"
        key = "levels/ (blocks of the coming days)" if name.startswith("levels/") else name
        by_file[key] = by_file.get(key, 0) + size
    for name, size in sorted(by_file.items(), key=lambda kv: -kv[1]):
        print(f"  {name:40} {size / 1e6:6.3f} MB")
    print(f"  {'before the first puzzle':40} {before / 1e6:6.3f} MB   target under 1 MB   bare page {bare_sent / 1e6:.3f} MB")
    # What a host or a browser without brotli would send: the gzip copies of the same files.
    files = {e["path"]: e for e in json.loads((args.page / "files.json").read_text())["files"]}
    gzip_only = sum((args.page / (n + ".gz")).stat().st_size if "gzip" in files.get(n, {}).get("encodings", [])
                    else (args.page / n).stat().st_size
                    for n in {p.split("?", 1)[0].lstrip("/") or "index.html" for p in by_path} if (args.page / n).is_file())
    print(f"  {'the same files, gzip where brotli is not':40} {gzip_only / 1e6:6.3f} MB (bodies only)")
    print(f"  {'with the background (all level packs)':40} {total / 1e6:6.3f} MB")
    print(f"  files sent whole more than once: {twice or 'none'}; answered 304 (not modified): {checked or 'none'}")

    warmed = "!!(window.tintorix && window.tintorix.offline)"
    (game_cold, cold_all), (game_warm, warm_all) = first_frames(game_url, game_ready, "window.tintorix.firstFrameMs",
                                                                args.runs, warmed)
    (bare_cold, bare_cold_all), (bare_warm, bare_warm_all) = first_frames(bare_server.url, bare_ready,
                                                                          "window.bare.firstFrameMs", args.runs)
    print(f"navigation to first frame, median of {args.runs} (target at most 1.2x the bare page):")
    for what, g, gall, b, ball in (("cold", game_cold, cold_all, bare_cold, bare_cold_all),
                                   ("warm", game_warm, warm_all, bare_warm, bare_warm_all)):
        print(f"  {what}: game {g:4.0f} ms {[round(x) for x in gall]}  bare {b:4.0f} ms {[round(x) for x in ball]}"
              f"  ratio {g / b:.2f}")
    (main_ms, _), _ = first_frames(game_url, game_ready, "window.tintorix.mainMs", 1)
    print(f"  the game's main() starts at {main_ms:.0f} ms (one cold run): the files loaded, WebAssembly compiled,"
          f" the stored files read")

    counts = (0, 25_500, 250_000)
    history = history_first_frames(game_url, game_ready, args.runs, counts)
    print(f"first frame (warm) with a stored history, median of {args.runs} (target within 100 ms of none):")
    for count in counts:
        print(f"  {count:>7,} results: {history[count]:4.0f} ms  (+{history[count] - history[0]:.0f} ms over none)")

    # At rest: the game on its menu (the first start's consent question answered), the bare page as it is.
    browser, page = open_fresh(game_url, game_ready)
    g = PageGame(page)
    d = g.wait_for("the consent dialog or the menu",
                   lambda d: in_menu(d) or d.text("MainMenu:Canvas/AdConsentDialog/Body/Title") is not None,
                   step="wait 0.25", limit=80)
    if d.text("MainMenu:Canvas/AdConsentDialog/Body/Title") is not None:
        g.send("tap-object MainMenu:Canvas/AdConsentDialog/Body/NoButton")
    g.wait_for("the menu", in_menu, step="wait 0.5", limit=40)
    g.send("wait 3")  # the slide-in and the logo settle
    page.wait_until("!!(window.tintorix.levels && window.tintorix.levels.done)", "the background's level blocks",
                    seconds=120)
    g.send("dump")  # counts the frames presented afresh
    game_cpu = rest_cpu(browser, args.seconds)
    presented = json.loads(g.send("dump")).get("timing", {}).get("presented")
    browser.close()
    browser, page = open_fresh(bare_server.url, bare_ready)
    time.sleep(3)
    bare_cpu = rest_cpu(browser, args.seconds)
    browser.close()
    print(f"CPU at rest over {args.seconds:g} s (seconds of CPU; game / bare):")
    for kind in ("renderer", "gpu-process", "browser", "utility"):
        gv, bv = game_cpu.get(kind, 0), bare_cpu.get(kind, 0)
        print(f"  {kind:12} game {gv:6.3f}  bare {bv:6.3f}  ratio {gv / bv if bv else float('nan'):.2f}")
    gt, bt = sum(game_cpu.values()), sum(bare_cpu.values())
    print(f"  {'all':12} game {gt:6.3f}  bare {bt:6.3f}  ratio {gt / bt:.2f} (target at most 1.5)")
    if presented is not None:
        print(f"  the game presented {presented} frames since its last dump")
    game_server.stop()
    bare_server.stop()


if __name__ == "__main__":
    main()
