#!/usr/bin/env python3
"""gallery.py: every screen of the game at every size, as screenshots and as a layout check.

  gallery.py TINTORIX OUTDIR [--check] [--no-shots] [--screens A,B] [--base | --variants] [--sizes S,T]
             [--only K,L] [--jobs N]

Drives the game through its automation interface into each screen of screens.SCREENS at each
size of screens.SIZES, each run in a fresh data directory; writes OUTDIR/<screen>-<size>.png,
OUTDIR/<screen>-<size>.json (the dump) and OUTDIR/index.html, a table to look at them side by
side. Every dump goes through layout.check (--only keeps the failures of those kinds); with
--check a failure ends the run non-zero.
"""
import argparse
import html
import json
import sys
import tempfile
import traceback
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import layout  # noqa: E402
from screens import BASE_SCREENS, NOW, SCREENS, SIZES, VARIANTS, prepare  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
from driver import Game  # noqa: E402


def run_one(exe, out, work, screen, size, shots):
    """The failures of one screen at one size (a run that cannot reach it is one too)."""
    name = f"{screen.name}-{size.name}"
    data = work / name
    prepare(screen, data)
    extra = ["--window", size.window]
    if size.safe_area:
        extra += ["--safe-area", size.safe_area]
    extra += list(size.args)
    g = Game(exe, data, NOW, game=screen.game or None, extra=extra + list(screen.args))
    try:
        screen.steps(g)
        doc = json.loads(g.send("dump"))
        if shots:
            g.send(f"screenshot {out / (name + '.png')}")
    except Exception as e:  # noqa: BLE001 - reported with the screen's name, the others go on
        g.kill()
        return [f"{name}: the game did not reach the screen: {e}"]
    g.quit()
    (out / f"{name}.json").write_text(json.dumps(doc))
    return [f"{screen.name} at {size.name}: {f}" for f in layout.check(doc, size)]


def write_index(out, screens, sizes, failures):
    rows = []
    for s in screens:
        cells = []
        for z in sizes:
            name = f"{s.name}-{z.name}"
            if not z.shows(s):
                cells.append("<td></td>")
                continue
            bad = [f for f in failures if f.startswith(f"{s.name} at {z.name}:")]
            note = "".join(f"<li>{html.escape(f.split(': ', 1)[1])}</li>" for f in bad)
            cells.append(f'<td><a href="{name}.png"><img src="{name}.png" loading="lazy" '
                         f'style="max-height:{320 if z.height >= z.width else 200}px"></a>'
                         + (f'<ul class="bad">{note}</ul>' if note else "") + "</td>")
        rows.append(f"<tr><th>{html.escape(s.title)}</th>{''.join(cells)}</tr>")
    head = "".join(f"<th>{z.name} @{z.scale:g}x</th>" for z in sizes)
    (out / "index.html").write_text(f"""<!doctype html>
<meta charset="utf-8"><title>Tintorix: every screen at every size</title>
<style>body{{font-family:sans-serif;background:#ddd}} td,th{{vertical-align:top;padding:6px}}
img{{border:1px solid #888;background:#fff}} .bad{{color:#900;font-size:11px;max-width:320px}}</style>
<h1>Every screen at every size</h1>
<p>{len(failures)} layout failure(s).</p>
<table><tr><th></th>{head}</tr>
{''.join(rows)}
</table>
""")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("exe")
    ap.add_argument("out", type=Path)
    ap.add_argument("--check", action="store_true", help="exit non-zero on any layout failure")
    ap.add_argument("--no-shots", action="store_true", help="dumps only, no screenshots")
    ap.add_argument("--screens", help="comma-separated screen names (default: all)")
    ap.add_argument("--sizes", help="comma-separated sizes (default: all)")
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--only", help="comma-separated kinds of failure to report (default: all)")
    ap.add_argument("--variants", action="store_true",
                    help="only the screens in another theme, text size or colour vision")
    ap.add_argument("--base", action="store_true", help="only the screens as a new player sees them")
    a = ap.parse_args()
    table = VARIANTS if a.variants else BASE_SCREENS if a.base else SCREENS
    screens = [s for s in table if not a.screens or s.name in a.screens.split(",")]
    sizes = [z for z in SIZES if not a.sizes or z.name in a.sizes.split(",")]
    a.out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as work, ThreadPoolExecutor(a.jobs) as pool:
        jobs = [pool.submit(run_one, a.exe, a.out.resolve(), Path(work), s, z, not a.no_shots)
                for s in screens for z in sizes if z.shows(s)]
        failures = []
        for j in jobs:
            try:
                failures += j.result()
            except Exception:  # noqa: BLE001
                failures.append("gallery: " + traceback.format_exc())
    if a.only:
        kinds = a.only.split(",")
        failures = [f for f in failures if f.startswith("gallery:") or ": the game did not reach" in f
                    or any(f": {k}: " in f for k in kinds)]
    if not a.no_shots:
        write_index(a.out, screens, sizes, failures)
    for f in failures:
        print(f)
    print(f"{len(screens)} screens x {len(sizes)} sizes: {len(failures)} layout failure(s)"
          + ("" if a.no_shots else f"; {a.out / 'index.html'}"))
    return 1 if a.check and failures else 0


if __name__ == "__main__":
    sys.exit(main())
