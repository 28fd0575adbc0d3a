#!/usr/bin/env python3
"""player_data.py: nothing the player has done is lost, with the real game over its real files.

  player_data.py SCENARIO TINTORIX [OUTDIR]

Scenarios (each one a ctest test):
  full_disk   the winning placement of a puzzle made while the disk is full: the player is
              told and plays on, and the win is on disk once space is back, without reopening
              the puzzle. As root the data directory is a 4 MB tmpfs filled to the last byte;
              otherwise the directory is made read-only, which fails the same writes.
  two_copies  two copies of the game started on one data directory while the first plays:
              no result of either copy is lost.
Screenshots and logs go to OUTDIR (default: a temporary directory that is kept).
"""
import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from driver import Failure, Game, check, read_results, run_scenarios, saved_game, wait_offer, write_prefs  # noqa: E402

NOW = "2026-12-20T10:00:00"  # level 21 of every type
LEVEL = 21
SORRY = "Game:Canvas/Front/Sorry"


def open_puzzle(g):
    g.wait_for("the puzzle", lambda d: len(d.tiles()) > 0, step="wait 0.25", limit=40)
    g.send("wait 1")
    return g.dump().locked_rows()


def place(g, last=None):
    """The next offered tile into its own row; returns its colour."""
    n = wait_offer(g, last)
    if n is None:
        raise Failure("no tile was offered")
    g.send(f"tap-object Board/Slot {n}")
    g.send("frames 2")
    return n


def stats_open(d):
    return d.has("Game:Canvas/StatisticsPanel/Content/Figures/Figure1/Value")


# --- a full disk ---------------------------------------------------------------------------

class FullDisk:
    """The data directory on a disk that can be filled and emptied again."""

    def __init__(self, data):
        self.data = data
        data.mkdir()
        self.tmpfs = os.geteuid() == 0 and subprocess.run(
            ["mount", "-t", "tmpfs", "-o", "size=4m", "tmpfs", str(data)], capture_output=True).returncode == 0
        print("full disk:", "a 4 MB tmpfs" if self.tmpfs else "a read-only directory (not root)", flush=True)

    def fill(self):
        if self.tmpfs:
            fd = os.open(self.data / "filler", os.O_WRONLY | os.O_CREAT, 0o644)
            try:
                while True:
                    os.write(fd, b"\0" * 4096)
            except OSError:
                pass
            finally:
                os.close(fd)
            free = os.statvfs(self.data)
            check(free.f_bavail == 0, f"the disk is full ({free.f_bavail} blocks left)")
        else:
            self.data.chmod(0o555)

    def free(self):
        if self.tmpfs:
            (self.data / "filler").unlink()
        else:
            self.data.chmod(0o755)

    def close(self):
        if self.tmpfs:
            subprocess.run(["umount", str(self.data)], check=False)


def full_disk(exe, work, out):
    disk = FullDisk(work / "data")
    g = None
    try:
        write_prefs(disk.data, ints={"ads_status": 4})
        g = Game(exe, disk.data, NOW, game="n12")
        locked = open_puzzle(g)
        last = None
        for _ in range(12 - len(locked) - 1):
            last = place(g, last)
        last_tile = wait_offer(g, last)  # offered, so its save is on disk
        check(last_tile is not None, "the last tile is offered")
        before = read_results(disk.data)
        check(before[("n12", LEVEL)][0] == "s", "the puzzle is started on disk")

        disk.fill()
        g.send(f"tap-object Board/Slot {last_tile}")  # the winning placement
        d = g.wait_for("the Sorry card", lambda d: d.has(SORRY), step="frames 6", limit=100)
        message = d.text(SORRY + "/Message")
        check("could not be saved" in message and "keeps trying" in message,
              f"the player is told what failed and that the game keeps trying: {message!r}")
        g.send(f"screenshot {out / '01-disk-full.png'}")
        g.send("tap-object " + SORRY + "/Button")
        d = g.wait_for("the statistics of the win", stats_open, step="wait 0.25", limit=40)
        check(d.text("Game:Canvas/StatisticsPanel/Content/Title") == "12 COLORS - WIN", "the board went on to the win")
        # A result is appended: its few bytes may still fit the file's last block; either way the file is whole.
        check(read_results(disk.data)[("n12", LEVEL)][0] in ("s", "f"), "the history on the full disk is whole")

        disk.free()
        g.send("wait 2")
        after = read_results(disk.data)
        check(after[("n12", LEVEL)][0] == "f", f"the win is on disk once space is back: {after}")
        check(saved_game(disk.data, "n12")["correctColors"][-1] == 12, "and so is the won board")
        g.send(f"screenshot {out / '02-space-back.png'}")
        check(not g.dump().has(SORRY), "the card is gone once everything is saved")
        check(g.quit() == 0, "the game ends cleanly")
        check(read_results(disk.data)[("n12", LEVEL)][0] == "f", "the next start finds the win")
    finally:
        if g is not None and g.p.poll() is None:
            g.kill()  # the mount cannot go while the game holds files on it
        disk.close()


# --- two copies on one data directory --------------------------------------------------------

def two_copies(exe, work, out):
    data = work / "data"
    data.mkdir()
    write_prefs(data, ints={"ads_status": 4})
    a = Game(exe, data, NOW, game="n12")
    locked = open_puzzle(a)
    b = Game(exe, data, NOW, game="n15")
    b_refused = False
    try:
        b.dump()
        open_puzzle(b)
    except Failure:
        b_refused = True

    # A wins its puzzle while B is (or would have been) open on its own.
    last = None
    for _ in range(12 - len(locked)):
        last = place(a, last)
    a.wait_for("A's win", stats_open, step="wait 0.25", limit=40)
    check(read_results(data)[("n12", LEVEL)][0] == "f", "A's win is on disk")
    if not b_refused:
        # B goes on from its own memory: an attempt judged rewrites the whole file.
        b_locked = b.dump().locked_rows()
        last = None
        for _ in range(15 - len(b_locked)):
            n = wait_offer(b, last)
            free = min(r for r in range(15) if r not in b_locked)
            b_locked.add(free)
            b.send(f"tap-object Board/Slot {free}")
            b.send("frames 2")
            last = n
        b.send("wait 4")
        b.quit()
    else:
        code = b.p.wait(timeout=30)
        log = b.log.read_text()
        check(code != 0, f"the second copy does not start (exit code {code})")
        check("already running" in log, f"and says why: {log.strip()[-300:]!r}")
    check(a.quit() == 0, "A ends cleanly")

    # Once A is closed the other puzzle opens and plays as usual.
    c = Game(exe, data, NOW, game="n15")
    open_puzzle(c)
    place(c)
    c.send("wait 1")
    check(c.quit() == 0, "the next copy runs once the first has ended")
    results = read_results(data)
    check(results.get(("n12", LEVEL), ("?",))[0] == "f", f"A's win is kept: {results}")
    check(("n15", LEVEL) in results, f"the other copy's puzzle is kept: {results}")
    check(b_refused, "a second copy on the same data directory is refused while the first runs")


SCENARIOS = {f.__name__: f for f in (full_disk, two_copies)}


if __name__ == "__main__":
    run_scenarios(SCENARIOS)
