#!/usr/bin/env python3
"""first_player.py: what a first-time player is shown, through the automation interface,
each scenario in a fresh data directory.

  first_player.py SCENARIO TINTORIX [OUTDIR]

Scenarios (each one a ctest test):
  help_first_launch  the tutorial's steps shown by themselves on the first launch and never
                     again; the pointer to the first color's place; the hint after the first
                     count; the help panel behind "?" in the menu and in the puzzle
  count_on_screen    a judged attempt's count on screen equals the count stored in results.txt
  timed_clock        a timed puzzle's clock, read at two moments, equals the board's time
  answer_after_loss  "Show the answer" after a loss lays the colors in their numbered order,
                     and a reopened loss offers the same
Screenshots and logs go to OUTDIR (default: a temporary directory that is kept).
"""
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from driver import (Failure, Game, check, place_first_free, play_attempt, read_json, read_results,  # noqa: E402
                    run_scenarios, saved_game, wait_offer, write_prefs)
from run import LEVEL, NOW, in_game, in_menu, open_from_menu, stats_open  # noqa: E402

HEADER = "Game:Canvas/SafeArea/TopHeader/"
BADGE = "Game:Canvas/AttemptFeedback/CountBadge"
GUIDE = "Game:Canvas/TutorialGuide/"
ANSWER = "Game:Canvas/AnswerView/"


def fresh(work):
    """A data directory whose player answered the consent question on an earlier screen."""
    data = work / "data"
    data.mkdir()
    write_prefs(data, ints={"ads_status": 4})
    return data


def time_format(ms):
    """The game's one time format: minutes (two digits at least), seconds, tenths rounded down."""
    return f"{ms // 60000:02d}:{ms // 1000 % 60:02d}.{ms % 1000 // 100}"


def clock(d):
    """The header's clock, "mm:ss.t", or None."""
    m = re.match(r"(\d+:\d\d\.\d)", d.text(HEADER + "HeaderLine") or "")
    return m.group(1) if m else None


def same_ink(d, a, b):
    """The same colour to the eye (a marker may sit a step of 1/255 from the text's ink)."""
    return max(abs(x - y) for x, y in zip(d.by_path[a]["color"], d.by_path[b]["color"])) <= 1.5 / 255


def seconds(text):
    minutes, rest = text.split(":")
    return int(minutes) * 60 + float(rest)


def wait_badge(g, limit=240):
    for _ in range(limit):
        d = g.dump()
        if d.has(BADGE):
            return d
        g.send("frames 1")
    raise Failure("no count badge after the attempt")


# --- scenarios ---------------------------------------------------------------------------

def help_first_launch(exe, work, out):
    data = fresh(work)
    g = Game(exe, data, NOW)
    g.wait_for("the menu's level buttons", in_menu, step="wait 0.5", limit=20)
    g.send("wait 2")
    check(g.dump().has("MainMenu:Canvas/HelpArea/Column/HelpButton"), "the menu has its \"?\"")
    d = open_from_menu(g, "tut8")
    g.send(f"screenshot {out / '01-tutorial-first.png'}")
    check(d.text(GUIDE + "Card/Title") == "How to play" and "one at a time" in d.text(GUIDE + "Card/Steps"),
          "the steps of the game stand beside the board before the first placement")
    check(read_json(data / "prefs.json")["int"].get("help_shown") == 1, "a preference remembers they were shown")
    check(not same_ink(d, HEADER + "HelpButton/Disc", HEADER + "MenuButton"), "the unread \"?\" stands out")

    locked = d.locked_rows()
    n = wait_offer(g)
    d = g.dump()
    pointer = [o["path"] for o in d.objects if o["path"].startswith("Board/Pointer/Place ")]
    check(pointer == [f"Board/Pointer/Place {n}"], f"the pointer leads the offered color {n} to its own row: {pointer}")
    check("outlined place" in (d.text(GUIDE + "Hint") or ""), "the hint says where to tap")
    g.send(f"screenshot {out / '02-pointer.png'}")
    g.send(f"tap-object Board/Slot {n}")
    g.send("frames 2")
    d = g.dump()
    check(not d.has("Game:Board/Pointer") and not d.has(GUIDE + "Hint"), "the pointer goes with the first placement")
    check(d.has(GUIDE + "Card"), "the steps stay through the first attempt")

    used = set(locked) | {n}
    while len(used) < 8:
        n = place_first_free(g, 8, used, n)
    d = wait_badge(g)
    g.send("wait 1")
    d = g.dump()
    count = read_results(data)[("tut8", LEVEL)][3][-1]
    check(not d.has(GUIDE + "Card"), "the steps go once the first attempt is judged")
    check((d.text(GUIDE + "Hint") or "").startswith(f"{count} of 8 stand right."),
          f"the hint after the first count: {d.text(GUIDE + 'Hint')!r}")
    g.send(f"screenshot {out / '03-hint.png'}")

    g.send(f"tap-object {HEADER}HelpButton")
    g.send("wait 1")
    d = g.dump()
    check(d.text("Game:Canvas/HelpPanel/Content/Title") == "How to play", "the header's \"?\" opens the help panel")
    check(all(d.has(f"Game:Canvas/HelpPanel/Content/{part}") for part in ("Step1", "Step4", "Locked", "Placed", "Won")),
          "four steps and the meaning of the markers")
    g.send(f"screenshot {out / '04-help-panel.png'}")
    g.send("key back")
    g.send("wait 1")
    d = g.dump()
    check(not d.has("Game:Canvas/HelpPanel/Content") and "Game" in d.scenes,
          "the back key closes it and stays in the puzzle")
    g.send(f"tap-object {HEADER}HelpButton")
    g.send("wait 1")
    g.send("tap-object Game:Canvas/HelpPanel/Content/DoneButton")
    g.send("wait 1")
    check(not g.dump().has("Game:Canvas/HelpPanel/Content"), "\"Got it\" closes it")
    check(g.quit() == 0, "the first run ends cleanly")

    # Never again by themselves: neither the same tutorial reopened nor the next day's.
    for now, what in (("2026-12-20T18:00:00", "reopened"), ("2026-12-21T10:00:00", "the next day's tutorial")):
        g = Game(exe, data, now)
        d = open_from_menu(g, "tut8")
        g.send("wait 1")
        d = g.dump()
        check(not d.has(GUIDE + "Card"), f"{what}: no steps by themselves")
        check(same_ink(d, HEADER + "HelpButton/Disc", HEADER + "MenuButton"), f"{what}: the \"?\" is read")
        if what != "reopened":
            n = wait_offer(g)
            check(g.dump().has(f"Game:Board/Pointer/Place {n}"), f"{what}: the pointer still leads the first color")
        g.send("key back")
        g.wait_for("the menu again", in_menu, step="wait 0.25", limit=40)
        g.send("wait 1")
        g.send("tap-object MainMenu:Canvas/HelpArea/Column/HelpButton")
        g.send("wait 1")
        check(g.dump().text("MainMenu:Canvas/HelpPanel/Content/Title") == "How to play", "the menu's \"?\" opens it too")
        g.send("key back")
        g.send("wait 1")
        check(not g.dump().has("MainMenu:Canvas/HelpPanel/Content"), "and the back key closes it")
        check(g.quit() == 0, f"{what}: the run ends cleanly")


def count_on_screen(exe, work, out):
    data = fresh(work)
    g = Game(exe, data, NOW)
    d = open_from_menu(g, "n12")
    locked = d.locked_rows()
    for attempt in (1, 2):
        # Even colors into their own rows where free, the others into the first free row: some
        # placed colors stand right, most do not.
        used, n = set(locked), None
        while len(used) < 12:
            n = wait_offer(g, n)
            row = n if n % 2 == 0 and n not in used else min(r for r in range(12) if r not in used)
            used.add(row)
            g.send(f"tap-object Board/Slot {row}")
            g.send("frames 2")
        d = wait_badge(g)
        g.send(f"screenshot {out / f'attempt{attempt}-count.png'}")
        stored = read_results(data)[("n12", LEVEL)]
        shown = d.text(BADGE + "/Text")
        check(stored[2] == attempt and shown == f"{stored[3][-1]} of 12 right",
              f"attempt {attempt}: the badge {shown!r} shows the stored count {stored[3]}")
        checks = [o for o in d.objects if re.fullmatch(r"Board/Tile \d+ R/Right", o["path"])]
        check(0 < len(checks) == stored[3][-1] - len(locked),
              f"a check on each placed color that stood right ({len(checks)}), the locked ones carry a lock")
        check(d.text(HEADER + "HeaderLine") == f"last: {stored[3][-1]} right", "the header line keeps the count")
        n = wait_offer(g)
        d = g.dump()
        check(d.text(HEADER + "Label2") == f"{attempt + 1} / 4" and
              d.text(HEADER + "HeaderLine") == f"last: {stored[3][-1]} right",
              f"during attempt {attempt + 1} the last count stays readable: {d.text(HEADER + 'HeaderLine')!r}")
    locks = [o for o in d.objects if re.fullmatch(r"Board/Tile \d+ [LR]/Lock", o["path"])]
    check(len(locks) == 2 * len(locked), "each locked color has a lock in both columns")
    check(g.quit() == 0, "the run ends cleanly")


def timed_clock(exe, work, out):
    data = fresh(work)
    g = Game(exe, data, NOW)
    d = open_from_menu(g, "t12")
    locked = d.locked_rows()
    n = wait_offer(g)
    start = clock(g.dump())
    g.send("wait 1.5")
    running = clock(g.dump())
    check(start is not None and 1.4 <= seconds(running) - seconds(start) <= 1.6,
          f"the clock runs while a color is on offer: {start} then {running}")
    used = set(locked)
    row = min(r for r in range(12) if r not in used)
    used.add(row)
    g.send(f"tap-object Board/Slot {row}")
    g.send("frames 2")
    paused = clock(g.dump())
    g.send("frames 8")
    check(clock(g.dump()) == paused, f"it stands still while the placed color fills in: {paused}")
    placed = n
    n = wait_offer(g, placed)
    saved = saved_game(data, "t12")["timeMsec"]
    check(paused == time_format(saved), f"moment 1: the clock {paused} is the board's time {saved} ms (saved at the offer)")
    g.send(f"screenshot {out / 'clock-running.png'}")

    n = placed  # the tile on offer is taken by the loop's first wait
    while len(used) < 12:
        n = place_first_free(g, 12, used, n)
    wait_badge(g)
    g.send("wait 0.3")
    d = g.dump()
    stored = read_results(data)[("t12", LEVEL)]
    check(clock(d) == time_format(stored[1]),
          f"moment 2: between attempts the clock {clock(d)} is the stored time {stored[1]} ms")
    wait_offer(g, n)
    g.send("wait 1")
    later = clock(g.dump())
    check(0.95 <= seconds(later) - stored[1] / 1000 <= 1.15, f"the next offer goes on from there: {later}")
    g.send(f"screenshot {out / 'clock-after-count.png'}")
    check(g.quit() == 0, "the run ends cleanly")


def answer_shown(g, d, out, name):
    """Closes the statistics, taps "Show the answer" and checks the colors' numbered order."""
    check(not d.has(ANSWER + "ShowAnswerButton"), f"{name}: nothing to tap under the statistics")
    g.send("tap-object Game:Canvas/StatisticsPanel/Content/CloseButton")
    g.send("wait 1")
    check(g.dump().has(ANSWER + "ShowAnswerButton"), f"{name}: the end state offers \"Show the answer\"")
    g.send(f"screenshot {out / f'{name}-offer.png'}")
    g.send(f"tap-object {ANSWER}ShowAnswerButton")
    g.send("frames 2")
    d = g.dump()
    g.send(f"screenshot {out / f'{name}-answer.png'}")
    colours = {}
    for o in d.objects:
        m = re.fullmatch(r"Canvas/AnswerView/Answer/Color (\d+)", o["path"])
        if m:
            colours[int(m.group(1))] = o
    order = [n for n, o in sorted(colours.items(), key=lambda kv: kv[1]["rect"][1])]
    check(order == list(range(12)), f"{name}: the answer lays colors 0 to 11 top to bottom: {order}")
    board = {n: d.by_path[f"Game:Board/Tile {n} R"]["color"] for n in range(12)}
    check(all(all(abs(a - b) < 1e-4 for a, b in zip(colours[n]["color"], board[n])) for n in range(12)),
          f"{name}: each answer color is the board's color of that number")
    check([d.text(f"{ANSWER}Answer/Color {n}/Number") for n in range(12)] == [str(n + 1) for n in range(12)],
          f"{name}: numbered 1 to 12")
    check(not d.has(ANSWER + "ShowAnswerButton"), f"{name}: the button gives way to the answer")


def answer_after_loss(exe, work, out):
    data = fresh(work)
    g = Game(exe, data, NOW)
    d = open_from_menu(g, "n12")
    locked = d.locked_rows()
    check(not d.has(ANSWER + "ShowAnswerButton"), "no answer on offer while playing")
    for attempt in range(4):
        play_attempt(g, 12, locked, correct=False, settle=None if attempt == 3 else "wait 4")
    d = g.wait_for("the statistics panel", stats_open, step="wait 0.25", limit=60)
    g.send("wait 1")
    answer_shown(g, g.dump(), out, "lost")
    check(g.quit() == 0, "the first run ends cleanly")
    before = (data / "results.txt").read_bytes()

    g = Game(exe, data, "2026-12-20T22:30:00")
    open_from_menu(g, "n12")
    d = g.wait_for("the statistics panel", stats_open, step="wait 0.25", limit=60)
    g.send("wait 1")
    answer_shown(g, g.dump(), out, "reopened")
    check(g.quit() == 0, "the second run ends cleanly")
    check((data / "results.txt").read_bytes() == before, "showing the answer changed no result")


def timed_reload(exe, work, out):
    """A timed puzzle closed while a colour is on offer keeps that offer's time: opened again,
    the clock goes on from where it stood (to within the second it is kept at), not from the
    last placement."""
    data = fresh(work)
    g = Game(exe, data, NOW, game="t12")
    g.wait_for("the puzzle", in_game, step="wait 0.25", limit=40)
    wait_offer(g)
    g.send("wait 6")
    before = clock(g.dump())
    check(g.quit() == 0, "the first run ends cleanly")
    g = Game(exe, data, NOW, game="t12")
    g.wait_for("the puzzle", in_game, step="wait 0.25", limit=40)
    wait_offer(g)
    after = clock(g.dump())
    check(before is not None and after is not None and seconds(before) - 1.1 <= seconds(after) <= seconds(before) + 1.5,
          f"the clock goes on from {before}, not from the last placement: {after}")
    g.quit()


SCENARIOS = {f.__name__: f for f in (help_first_launch, count_on_screen, timed_clock, answer_after_loss,
                                     timed_reload)}


def main():
    run_scenarios(SCENARIOS)


if __name__ == "__main__":
    main()
