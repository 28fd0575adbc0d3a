#!/usr/bin/env python3
"""switch.py: the frames of the two scene switches, menu -> puzzle and puzzle -> menu.

  switch.py TINTORIX [--window] [--size WxH] [--shots DIR]

Taps a level button on the menu and, once the puzzle rests, the header's menu button, and
reads the screen dump after every frame of each switch: which scenes are loaded, whether the
frame shows anything besides the ground (a text, a tile, a button on screen), and the wall
time of the frame's step. Headless by default (the content check); with --window the game
draws in a real window on SDL's offscreen driver, so the step times include drawing on the
renderer SDL_RENDER_DRIVER names. Exits non-zero when a switch does not end, or when a frame of a
switch shows nothing. That last check holds headless only: a window's steps follow the wall
clock, and on a slow machine one long step can carry the menu out before the puzzle's first
frame, so there the frames are printed and the run proves the drawing path through both switches.
"""
import argparse
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import layout  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
from driver import Game, write_prefs  # noqa: E402

NOW = "2026-12-20T10:00:00"


def content(d):
    """What the frame shows besides the ground: texts, icons and tiles on screen and not hidden
    under an opaque graphic drawn after them."""
    sc = d.doc["screen"]
    screen = (0, 0, sc["width"], sc["height"])
    drawn = [o for o in d.objects if "drawOrder" in o and "rect" in o and o.get("color", [0, 0, 0, 0])[3] > 0.05]
    grounds = [o for o in drawn if layout.opaque(o) and "Board/" not in o["path"]]
    shown = []
    for o in drawn:
        if not (o.get("text") or "icon" in o or o["path"].startswith("Board/")):
            continue
        r = layout.rect(o["rect"])
        if not layout.intersect(r, screen):
            continue
        if any(g["drawOrder"] > o["drawOrder"] and not layout.ancestor(g, o) and layout.contains(layout.rect(g["rect"]), r, 0)
               for g in grounds):
            continue
        shown.append(o["path"])
    return shown


def follow(g, what, done, shots, after=36, limit=240):
    """Frames until done(dump) and `after` frames more (the entering scene's slide-in); a row
    per frame: (frame, scenes loaded, content count, step ms)."""
    rows, left = [], None
    ended = False
    for i in range(limit):
        g.send("frames 1")
        d = g.dump()
        step = d.doc.get("timing", {}).get("longestStepMs", 0)
        rows.append((d.doc["frame"], "+".join(d.scenes[1:]), len(content(d)), step))
        if shots:
            g.send(f"screenshot {shots / f'{what}-{i:03d}.png'}")
        if left is None and done(d):
            left = after
            ended = True
        if left is not None:
            left -= 1
            if left <= 0:
                break
    return rows, ended


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("exe")
    ap.add_argument("--window", action="store_true", help="draw in a window (offscreen driver)")
    ap.add_argument("--size", default="720x1280")
    ap.add_argument("--shots", type=Path, help="a screenshot of every frame into this folder")
    a = ap.parse_args()
    if a.shots:
        a.shots.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        data = Path(work) / "data"
        data.mkdir()
        write_prefs(data, ints={"ads_status": 4})
        g = Game(a.exe, data, NOW, extra=["--window", a.size], headless=not a.window)
        g.wait_for("the menu", lambda d: d.has("MainMenu:Canvas/LevelButtons/Normal15"), step="wait 0.5", limit=20)
        g.send("wait 3")
        g.send("dump")  # the timing starts afresh
        g.send("tap-object MainMenu:Canvas/LevelButtons/Normal15")
        into, into_ended = follow(g, "into-puzzle", lambda d: d.scenes == ["Start", "Game"], a.shots)
        g.send("wait 2")
        g.send("dump")
        g.send("tap-object Game:Canvas/SafeArea/TopHeader/MenuButton")
        back, back_ended = follow(g, "back-to-menu", lambda d: d.scenes == ["Start", "MainMenu"], a.shots)
        g.send("wait 1")
        g.quit()
    blank, unended = 0, 0
    for name, rows, ended in (("menu -> puzzle", into, into_ended), ("puzzle -> menu", back, back_ended)):
        empty = [r for r in rows if r[2] == 0]
        blank += len(empty)
        if not ended:
            unended += 1
            print(f"{name}: the switch did not end within {len(rows)} frames")
        print(f"{name}: {len(rows)} frames, {len(empty)} without content, longest step "
              f"{max(r[3] for r in rows):.1f} ms")
        for r in rows:
            print(f"  frame {r[0]:5d}  {r[1]:14s} shown {r[2]:3d}  step {r[3]:6.1f} ms")
    return 1 if unended or (blank and not a.window) else 0


if __name__ == "__main__":
    sys.exit(main())
