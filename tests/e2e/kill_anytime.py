#!/usr/bin/env python3
"""kill_anytime.py: a driven session killed with SIGKILL at random moments, restarted each time.

  kill_anytime.py TINTORIX [KILLS] [SEED]

Each round opens a puzzle (`--game`), checks what the restart made of the files the previous
round left, queues a burst of taps and frames without waiting for the answers, and kills the
process right after a random number of them were answered, while it runs the next: so kills
land between commands, inside frames and inside file writes, counted in commands rather than
in seconds, which a slow machine would stretch. The days move on every few rounds, so results pile up and puzzles are reopened.
After every kill and restart:
- results.txt parses, and no result seen on disk before is missing or went backwards (state,
  attempts; the time of a finished or lost puzzle never changes);
- a saved game of the puzzle's own day with a started result is restored (same attempt, same
  tiles on both sides) if its board is unfinished; if the board ended (a kill between the
  saved game and the result), the end is recorded and the statistics shown; any other saved
  game is ignored (first attempt), and the puzzle never fails to open;
- nothing is set aside as unreadable.
"""
import datetime
import random
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from driver import Failure, Game, ended_outcome, read_results, saved_game, write_prefs  # noqa: E402

LEVELS = {"tut8": 8, "n12": 12, "t12": 12}
FIRST_DAY = 20  # 2026-12-20 at 10:00 is level 21


def progress(result):
    # Not the time of a started result: a kill between an attempt's result and the next save
    # replays the last placement, whose new thinking time may be shorter.
    state, time_ms, attempts, counts = result
    return (state != "s", attempts, len(counts))


def check_results(data, seen, round_no):
    try:
        results = read_results(data)
    except Failure as e:
        raise Failure(f"round {round_no}: results.txt does not load: {e}")
    for key, old in seen.items():
        new = results.get(key)
        if new is None:
            raise Failure(f"round {round_no}: result {key} {old} is missing")
        if progress(new) < progress(old):
            raise Failure(f"round {round_no}: result {key} went back from {old} to {new}")
        if old[0] != "s" and new != old:
            raise Failure(f"round {round_no}: the ended result {key} changed from {old} to {new}")
    return results


def board_of_save(save):
    left = {t["row"]: t["colorNumber"] for t in save["tiles"] if t["side"] == "l"}
    right = {t["row"]: t["colorNumber"] for t in save["tiles"] if t["side"] == "r"}
    return left, right


def check_restart(g, data, level_id, level, results, round_no):
    """What the player sees right after the restart, against the files the kill left."""
    save = saved_game(data, level_id)
    result = results.get((level_id, level))
    g.send("wait 0.7")  # past the board's 0.3 s pause and the 0.5 s slide-in
    d = g.dump()
    if d.has("Game:Canvas/Front/Sorry"):
        raise Failure(f"round {round_no}: the puzzle failed to open: {d.text('Game:Canvas/Front/Sorry/Message')}")
    attempt = d.text("Game:Canvas/SafeArea/TopHeader/Label2")
    own_save = result is not None and result[0] == "s" and save is not None and save["level"] == level
    outcome = ended_outcome(save, LEVELS[level_id]) if own_save else None
    if outcome:
        # Killed between the two writes that end a puzzle: the restart records the end.
        stats = "Game:Canvas/StatisticsPanel/Content/Title"
        g.wait_for("the statistics of the ended puzzle", lambda d: d.has(stats), step="wait 0.25", limit=120)
        stored = None
        for _ in range(120):
            stored = read_results(data).get((level_id, level))
            if stored is not None and stored[0] != "s":
                break
            g.send("wait 0.25")
        if stored is None or stored[0] != outcome or stored[2] != save["attemptIdx"] + 1:
            raise Failure(f"round {round_no}: the ended board ({outcome}) was not recorded: {stored}")
        return "recorded"
    if own_save:
        if attempt != f"{save['attemptIdx'] + 1} / 4":
            raise Failure(f"round {round_no}: restored at {attempt!r}, saved attempt index {save['attemptIdx']}")
        if d.columns() != board_of_save(save):
            # A game saved as an attempt ended may restore through that attempt's own
            # animation; what counts is the board once it stands still.
            g.send("wait 2")
            settled = g.dump()
            if settled.columns() != board_of_save(save):
                raise Failure(f"round {round_no}: the restored board differs from the saved game:\n"
                              f"  shown {settled.columns()}\n  (0.7 s after the start {d.columns()})\n"
                              f"  saved {board_of_save(save)}")
        return "restored"
    if result is None or (save is not None and save["level"] != level) or save is None:
        if attempt != "1 / 4":
            raise Failure(f"round {round_no}: a new puzzle opened at {attempt!r}")
        return "new"
    return "ended"


def burst(g, rng, colors):
    """Taps on the slots in random orders with random pauses, sent without waiting for the
    answers: each pass over all rows fills one attempt, so puzzles get lost too. Returns how
    many commands went out."""
    sent = 0
    for _ in range(rng.randint(0, 3)):
        rows = list(range(colors))
        rng.shuffle(rows)
        for row in rows:
            g.submit(f"tap-object Board/Slot {row}")
            g.submit(f"frames {rng.choice((1, 5, 18, 25, 40))}")
            sent += 2
        g.submit(f"wait {rng.choice((0.5, 1.5, 3))}")
        sent += 1
    return sent


def solve_attempt(g, colors):
    """One attempt with every tile into its own row, waiting for each offer."""
    last = None
    for _ in range(colors):
        for _ in range(40):
            n = g.dump().offered()
            if n is not None and n != last:
                break
            g.send("frames 6")
        else:
            return
        g.send(f"tap-object Board/Slot {n}")
        g.send("frames 2")
        last = n


def main():
    exe = sys.argv[1]
    kills = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else random.randrange(1 << 30)
    rng = random.Random(seed)
    print(f"seed {seed}", flush=True)
    started = time.monotonic()
    outcomes = {"restored": 0, "new": 0, "ended": 0, "recorded": 0}
    with tempfile.TemporaryDirectory(prefix="tintorix-kill-") as work:
        data = Path(work) / "data"
        data.mkdir()
        write_prefs(data, ints={"ads_status": 4})
        seen = {}
        try:
            for round_no in range(kills + 1):
                results = check_results(data, seen, round_no)
                seen = results
                unreadable = sorted(p.name for p in data.iterdir() if ".unreadable-" in p.name)
                if unreadable:
                    raise Failure(f"round {round_no}: set aside as unreadable: {unreadable}")
                if round_no == kills:
                    break
                day = FIRST_DAY + round_no // 12
                level = day + 1
                level_id = rng.choice(sorted(LEVELS))
                now = datetime.datetime(2026, 12, 1, 10) + datetime.timedelta(days=day - 1)
                g = Game(exe, data, now.isoformat(), game=level_id)
                try:
                    if rng.random() < 0.05:
                        time.sleep(rng.uniform(0, 0.05))  # killed while it starts
                        continue
                    outcomes[check_restart(g, data, level_id, level, results, round_no)] += 1
                    if rng.random() < 0.2:
                        solve_attempt(g, LEVELS[level_id])
                    sent = burst(g, rng, LEVELS[level_id])
                    # Killed while it runs the command after a random one of the burst.
                    for _ in range(rng.randint(0, sent)):
                        g.answer()
                finally:
                    if g.p.poll() is not None:
                        raise Failure(f"round {round_no}: the game ended by itself (exit code {g.p.returncode}); "
                                      f"log: {g.log.read_text()[-2000:]}")
                    g.kill()
        except Failure as e:
            print(f"FAIL (seed {seed}): {e}", file=sys.stderr)
            sys.exit(1)
        leftovers = sorted(p.name for p in data.iterdir() if ".tmp-" in p.name)
        targets = [name.split(".tmp-")[0] for name in leftovers]
        if len(set(targets)) != len(targets):
            print(f"FAIL: temporary files of killed writes pile up: {leftovers}", file=sys.stderr)
            sys.exit(1)
        final = read_results(data)
        print(f"{kills} kills survived in {time.monotonic() - started:.1f} s: restores {outcomes['restored']}, "
              f"ended boards recorded {outcomes['recorded']}, new puzzles {outcomes['new']}, ended puzzles reopened {outcomes['ended']}; "
              f"{len(final)} results on disk ({sum(1 for r in final.values() if r[0] != 's')} ended); "
              f"temporary files left by kills: {len(leftovers)}")


if __name__ == "__main__":
    main()
