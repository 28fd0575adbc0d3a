#!/usr/bin/env python3
"""game_screenshots.py: plays puzzles through the automation interface and saves screenshots.

  game_screenshots.py TINTORIX OUTDIR

A puzzle in progress (12 colours, first attempt, a few tiles placed), the statistics panel
after a 12-colour win at the second attempt, and after a 15-colour time win. Each puzzle runs
in a fresh data directory on the same fixed day. The driver reads the board from `dump`: the
tile on offer is the one moved a little right of the left column, and tile N belongs in row N.
"""
import json
import subprocess
import sys
import tempfile
from pathlib import Path

NOW = "2026-03-14T09:00:00"


class Game:
    def __init__(self, exe, game, data_dir):
        self.p = subprocess.Popen(
            [exe, "--headless", "--now", NOW, "--data-dir", str(data_dir), "--game", game, "--control", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        reply = self.p.stdout.readline()
        if not reply:
            raise RuntimeError(f"no reply to {line!r}")
        if reply.startswith("error"):
            raise RuntimeError(f"{line!r}: {reply.strip()}")
        return reply

    def objects(self):
        return json.loads(self.send("dump"))["objects"]

    def offered(self):
        """Colour number of the tile on offer, or None while the board is busy."""
        # A tile keeps its name when it goes back to the left column: judge by position only.
        tiles = [o for o in self.objects() if o["path"].startswith("Board/Tile ") and o["path"].count("/") == 1
                 and o.get("rect")]
        if not tiles:
            return None
        column = min(t["rect"][0] for t in tiles)
        moved = [t for t in tiles if column + 20 < t["rect"][0] < column + 200]  # placed tiles stand further right
        return int(moved[0]["name"].split()[1]) if len(moved) == 1 else None

    def wait_offer(self, last=None, polls=200):
        """The next tile on offer; `last`, the tile just placed, may still be on its way."""
        for _ in range(polls):
            n = self.offered()
            if n is not None and n != last:
                return n
            self.send("frames 6")
        return None

    def right_rows(self):
        """Rows filled before the first placement (the locked colours)."""
        return {int(o["name"].split()[1]) for o in self.objects()
                if o["path"].startswith("Board/Tile ") and o["path"].endswith(" R") and o["path"].count("/") == 1}

    def place(self, row):
        self.send(f"tap-object Board/Slot {row}")
        self.send("frames 2")

    def quit(self):
        self.p.stdin.close()
        self.p.wait(timeout=30)


def play_attempt(g, colors, locked, correct):
    """One attempt: each offered tile into its own row, or into the first free row. Rows
    guessed right before stay filled, so the attempt ends when nothing more is offered."""
    used = set(locked)
    n = None
    for _ in range(colors - len(locked)):
        n = g.wait_offer(n, polls=100)
        if n is None:
            break
        row = n if correct else min(r for r in range(colors) if r not in used)
        used.add(row)
        g.place(row)
    g.send("wait 4")  # judged; the tiles go back for the next attempt


def main():
    exe, out = sys.argv[1], Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as d:
        g = Game(exe, "n12", Path(d) / "progress")
        g.send("wait 1")
        used, n = g.right_rows(), None
        for _ in range(3):
            n = g.wait_offer(n)
            if n is None:
                raise RuntimeError("no tile was offered")
            row = min(set(range(12)) - used)
            used.add(row)
            g.place(row)
        g.send("wait 0.5")
        g.send(f"screenshot {out / 'game-in-progress.png'}")
        g.quit()

        for game, colors, attempts, name in (("n12", 12, 2, "statistics-normal-win.png"),
                                               ("t15", 15, 1, "statistics-time-win.png")):
            g = Game(exe, game, Path(d) / game)
            g.send("wait 1")
            locked = g.right_rows()
            for a in range(attempts):
                play_attempt(g, colors, locked, correct=a == attempts - 1)
            g.send("wait 6")
            g.send(f"screenshot {out / name}")
            g.quit()


if __name__ == "__main__":
    main()
