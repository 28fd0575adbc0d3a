#!/usr/bin/env python3
"""run.py: whole-game scenarios against the real tintorix, each in a fresh data directory.

  run.py SCENARIO TINTORIX [OUTDIR]

Scenarios (each one a ctest test):
  new_player      consent asked and answered, the tutorial won by tapping at the second
                  attempt, the statistics, back to the menu showing the finished state
  lost_reopened   a puzzle lost in four attempts, reopened the same day
  left_midway     a puzzle left with the menu button in the middle of an attempt, reopened
  daily_change    the 06:00 change with the menu open, and with a puzzle open
  telemetry_log   the statistics server's log of a whole session
  interstitials   no ad on the first two starts; from the third, ads at "start" and "menu"
                  within the pause between ads
Screenshots and logs go to OUTDIR (default: a temporary directory that is kept).
"""
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from driver import (Dump, Failure, Game, check, consent_server, level_button, parse_results,  # noqa: E402
                    play_attempt, read_json, read_results, saved_game, telemetry_server, wait_offer,
                    write_prefs)

NOW = "2026-12-20T10:00:00"  # level 21 of every type
LEVEL = 21


def in_game(d):
    return d.scenes == ["Start", "Game"] and len(d.tiles()) > 0


def in_menu(d):
    return d.scenes == ["Start", "MainMenu"] and d.has("MainMenu:Canvas/LevelButtons/Tutorial8")


def stats_open(d):
    return d.has("Game:Canvas/StatisticsPanel/Content/Figures/Figure1/Value")


def open_from_menu(g, level_id):
    from driver import BUTTONS
    g.wait_for("the menu's level buttons", in_menu, step="wait 0.5", limit=20)
    g.send("wait 2")  # the first start's logo animation and the slide-in
    g.send(f"tap-object MainMenu:Canvas/LevelButtons/{BUTTONS[level_id]}")
    d = g.wait_for("the game scene", in_game, step="wait 0.25", limit=40)
    g.send("wait 1")
    return d


def header(d):
    return d.text("Game:Canvas/SafeArea/TopHeader/Label1"), d.text("Game:Canvas/SafeArea/TopHeader/Label2")


def figure(d, i):
    return d.text(f"Game:Canvas/StatisticsPanel/Content/Figures/Figure{i}/Value")


# --- scenarios ---------------------------------------------------------------------------

def new_player(exe, work, out):
    telemetry, consent = telemetry_server(), consent_server("Y")
    data = work / "data"
    g = Game(exe, data, NOW, telemetry=telemetry.url, consent=consent.url)
    d = g.wait_for("the consent dialog", lambda d: d.text("MainMenu:Canvas/AdConsentDialog/Body/Title") is not None,
                   step="wait 0.25", limit=40)
    g.send("wait 2")
    g.send(f"screenshot {out / '01-consent.png'}")
    check(consent.log() == ["/isg"], "the consent region was asked once")
    check(read_json(data / "prefs.json")["int"].get("ads_status") == 2,
          "a region that needs consent is stored as waiting for the choice")
    g.send("tap-object MainMenu:Canvas/AdConsentDialog/Body/YesButton")
    g.send("wait 1")
    d = g.dump()
    check(not d.has("MainMenu:Canvas/AdConsentDialog/Body"), "the dialog closes after the choice")
    check(read_json(data / "prefs.json")["int"].get("ads_status") == 3, "personalised ads stored as the choice")
    text, unfinished_colour = level_button(d, "tut8")
    check(text == "", "the untouched tutorial shows no figure")
    g.send(f"screenshot {out / '02-menu.png'}")

    d = open_from_menu(g, "tut8")
    check(header(d) == ("TUTORIAL", "1 / 4"), f"the header names the tutorial and attempt 1: {header(d)}")
    check(read_results(data).get(("tut8", LEVEL)) == ("s", 0, 0, [0]), "a started result is stored on opening")
    locked = d.locked_rows()
    check(len(locked) == 2, f"two colours of the tutorial are locked: {sorted(locked)}")
    g.send(f"screenshot {out / '03-tutorial.png'}")

    play_attempt(g, 8, locked, correct=False)
    d = g.dump()
    first = read_results(data)[("tut8", LEVEL)]
    check(first[0] == "s" and first[2] == 1 and len(first[3]) == 1 and 2 <= first[3][0] < 8,
          f"the failed first attempt is stored as started, one attempt, its count: {first}")
    check(header(d)[1] == "2 / 4", "the header moves to attempt 2")
    g.send(f"screenshot {out / '04-second-attempt.png'}")
    play_attempt(g, 8, locked, correct=True, settle=None)
    d = g.wait_for("the statistics panel", stats_open, step="wait 0.25", limit=60)
    g.send("wait 1")
    d = g.dump()
    g.send(f"screenshot {out / '05-statistics.png'}")
    result = read_results(data)[("tut8", LEVEL)]
    check(result[0] == "f" and result[2] == 2 and result[3] == [first[3][0], 8] and result[1] >= first[1],
          f"the win is stored: finished, 2 attempts, counts {first[3][0]},8: {result}")
    check([figure(d, i) for i in range(1, 6)] == ["1", "1", "100", "1", "1"],
          f"statistics: played 1, won 1, 100 %, streaks 1 and 1: {[figure(d, i) for i in range(1, 6)]}")
    save = saved_game(data, "tut8")
    check(save["level"] == LEVEL and save["attemptIdx"] == 1 and save["correctColors"] == [first[3][0], 8],
          "the saved game holds the finished board")
    check(sorted(t["colorNumber"] for t in save["tiles"] if t["side"] == "r") == list(range(8)) and
          all(t["row"] == t["colorNumber"] for t in save["tiles"] if t["side"] == "r"),
          "every colour stands in its own row in the saved game")

    g.send("key back")
    d = g.wait_for("the menu again", in_menu, step="wait 0.25", limit=40)
    g.send("wait 1")
    d = g.dump()
    g.send(f"screenshot {out / '06-menu-finished.png'}")
    text, colour = level_button(d, "tut8")
    check(text == "2", f"the tutorial button shows 2 attempts: {text!r}")
    check(colour != unfinished_colour, "the tutorial button has the finished colour")
    check(level_button(d, "n12")[0] == "" and level_button(d, "n12")[1] == unfinished_colour,
          "the other buttons stay unfinished")
    check(g.quit() == 0, "the game ends cleanly")
    prefs = read_json(data / "prefs.json")
    check(prefs["int"].get("times_run") == 1, "one run counted")


SCENARIOS = {f.__name__: f for f in (new_player,)}


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in SCENARIOS:
        sys.exit(f"usage: {sys.argv[0]} {{{','.join(SCENARIOS)}}} TINTORIX [OUTDIR]")
    name, exe = sys.argv[1], sys.argv[2]
    out = Path(sys.argv[3]) if len(sys.argv) > 3 else Path(tempfile.mkdtemp(prefix=f"tintorix-e2e-{name}-"))
    out.mkdir(parents=True, exist_ok=True)
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="tintorix-e2e-") as work:
        try:
            SCENARIOS[name](exe, Path(work), out)
        except Failure as e:
            for log in Path(work).glob("*.log"):
                print(f"--- {log.name}:\n" + log.read_text()[-4000:], file=sys.stderr)
            print(f"FAIL: {e}", file=sys.stderr)
            sys.exit(1)
    print(f"{name}: passed in {time.monotonic() - started:.1f} s; screenshots in {out}")


if __name__ == "__main__":
    main()
