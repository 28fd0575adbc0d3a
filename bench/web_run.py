#!/usr/bin/env python3
"""web_run.py: the browser build's figures, each beside the bare SDL2 page measured in the same run.

  bench/web_run.py PAGE_DIR BARE_DIR [--runs R] [--seconds S]

Figures:
  transfer    what a first visit downloads, gzip -9 of every file the service worker caches
              (a static host serves them compressed; the page's own list is in sw.js)
  first frame navigation start to the first drawn frame (performance.now() when the first frame
              is presented), on 127.0.0.1, in a fresh profile each time: median of R runs
  CPU at rest CPU time of the whole chromium (every process and thread, from the scheduler's
              nanosecond counts) over S seconds with the game's menu standing still, and the
              renderer process alone (the page's own thread) and the GPU process; the bare page
              clears and presents on every animation frame
Both pages are served by the same local server code and opened at 390x844 CSS pixels at pixel
ratio 3, the size of a common phone.
"""
import argparse
import gzip
import json
import re
import statistics
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "web"))
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
from cdp import Chromium  # noqa: E402
from web_e2e import HEIGHT, NOW, RATIO, WIDTH, PageGame, PageServer, in_menu  # noqa: E402


def transfer_bytes(page_dir):
    worker = (page_dir / "sw.js").read_text()
    files = json.loads(worker.split("const FILES = ", 1)[1].split(";\n", 1)[0])
    sizes = {}
    for name in files:
        path = page_dir / ("index.html" if name == "./" else name)
        if name != "./":
            sizes[name] = len(gzip.compress(path.read_bytes(), 9))
    return sizes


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


def first_frame_ms(url, ready, value, runs):
    times = []
    for _ in range(runs):
        browser, page = open_fresh(url, ready)
        times.append(page.evaluate(value))
        browser.close()
    return statistics.median(times), times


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

    sizes = transfer_bytes(args.page)
    total = sum(sizes.values())
    print("transfer of a first visit, gzip -9:")
    for name, size in sorted(sizes.items(), key=lambda kv: -kv[1]):
        print(f"  {name:28} {size / 1e6:6.3f} MB")
    print(f"  {'total':28} {total / 1e6:6.3f} MB (target at most 2.5 MB)")

    game_ms, game_all = first_frame_ms(game_url, game_ready, "window.tintorix.firstFrameMs", args.runs)
    main_ms, _ = first_frame_ms(game_url, game_ready, "window.tintorix.mainMs", args.runs)
    bare_ms, bare_all = first_frame_ms(bare_server.url, bare_ready, "window.bare.firstFrameMs", args.runs)
    print(f"navigation to first frame, median of {args.runs}: game {game_ms:.0f} ms {[round(t) for t in game_all]}, "
          f"bare {bare_ms:.0f} ms {[round(t) for t in bare_all]}, ratio {game_ms / bare_ms:.2f} (target under 1.5 s)")
    print(f"  the game's main() starts at {main_ms:.0f} ms (median): the files loaded, WebAssembly compiled,"
          f" the stored files read")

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
