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
  ended_unrecorded the files a stop between the two writes that end a puzzle leaves (the
                  ended board saved, the result still started): the next start records the
                  end and shows it
Screenshots and logs go to OUTDIR (default: a temporary directory that is kept).
"""
import struct
import subprocess
import re
import sys
from decimal import ROUND_HALF_UP, Decimal
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from driver import (BUTTONS, Failure, Game, check, consent_server, ended_outcome, level_button,  # noqa: E402
                    play_attempt, read_json, read_results, run_scenarios, saved_game, telemetry_server,
                    wait_offer, write_prefs)

NOW = "2026-12-20T10:00:00"  # level 21 of every type
LEVEL = 21


def in_game(d):
    return d.scenes == ["Start", "Game"] and len(d.tiles()) > 0


def in_menu(d):
    return d.scenes == ["Start", "MainMenu"] and d.has("MainMenu:Canvas/LevelButtons/Tutorial8")


def stats_open(d):
    return d.has("Game:Canvas/StatisticsPanel/Content/Figures/Figure1/Value")


def open_from_menu(g, level_id):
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
    d = g.wait_for_server("the consent dialog",
                          lambda d: d.text("MainMenu:Canvas/AdConsentDialog/Body/Title") is not None)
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


def stats_title(d):
    return d.text("Game:Canvas/StatisticsPanel/Content/Title")


def right_tiles(d):
    """The right-hand tiles as {colour: rect}, for comparing a board before and after."""
    return {n: rect for n, side, rect in d.tiles() if side == "R"}


def same_rects(a, b, tolerance=1.5):
    return a.keys() == b.keys() and all(all(abs(x - y) <= tolerance for x, y in zip(a[k], b[k])) for k in a)


def lost_reopened(exe, work, out):
    data = work / "data"
    write_prefs(data.mkdir() or data, ints={"ads_status": 4})
    g = Game(exe, data, NOW)
    d = open_from_menu(g, "n12")
    locked = d.locked_rows()
    playing_width = max(r[2] for r in right_tiles(d).values())
    for attempt in range(4):
        play_attempt(g, 12, locked, correct=False, settle=None if attempt == 3 else "wait 4")
    d = g.wait_for("the statistics panel", stats_open, step="wait 0.25", limit=60)
    g.send("wait 1")
    d = g.dump()
    g.send(f"screenshot {out / 'lost.png'}")
    result = read_results(data)[("n12", LEVEL)]
    check(result[0] == "l" and result[2] == 4 and len(result[3]) == 4 and max(result[3]) < 12,
          f"the loss is stored: lost, 4 attempts, four counts: {result}")
    check(stats_title(d).endswith("- LOST"), f"the panel says lost: {stats_title(d)!r}")
    final = right_tiles(d)
    check(len(final) == 12 and not [n for n, side, _ in d.tiles() if side == "L"],
          "the twelve colours stand in one column, the left column is gone")
    check(max(r[2] for r in final.values()) <= playing_width + 1, "the final order keeps the normal tile size")
    order = [n for n, _ in sorted(final.items(), key=lambda kv: kv[1][1])]
    g.send("key back")
    d = g.wait_for("the menu again", in_menu, step="wait 0.25", limit=40)
    g.send("wait 1")
    d = g.dump()
    text, colour = level_button(d, "n12")
    check(text == "" and colour != level_button(d, "n15")[1], "the menu shows the loss: lost colour, no figure")
    check(g.quit() == 0, "the first run ends cleanly")
    before = (data / "results.txt").read_bytes()
    save_before = (data / "gamesave-normal12.json").read_bytes()

    g = Game(exe, data, "2026-12-20T22:30:00")
    open_from_menu(g, "n12")
    d = g.wait_for("the statistics panel", stats_open, step="wait 0.25", limit=60)
    g.send("wait 1")
    d = g.dump()
    g.send(f"screenshot {out / 'lost-reopened.png'}")
    again = right_tiles(d)
    check(same_rects(final, again), "reopened: the same final order in the same place, at normal size")
    check([n for n, _ in sorted(again.items(), key=lambda kv: kv[1][1])] == order, f"final order {order}")
    check(stats_title(d).endswith("- LOST"), "reopened: the panel says lost")
    check(header(d)[1] == "4 / 4", f"reopened: the header shows the last attempt: {header(d)}")
    g.send("wait 5")
    check(g.quit() == 0, "the second run ends cleanly")
    check((data / "results.txt").read_bytes() == before, "reopening changed no result")
    check((data / "gamesave-normal12.json").read_bytes() == save_before, "reopening left the saved game as it was")


def left_midway(exe, work, out):
    data = work / "data"
    write_prefs(data.mkdir() or data, ints={"ads_status": 4})
    g = Game(exe, data, NOW)
    d = open_from_menu(g, "n15")
    locked = d.locked_rows()
    play_attempt(g, 15, locked, correct=False)
    placed, n = [], None
    for _ in range(4):
        n = wait_offer(g, n)
        g.send(f"tap-object Board/Slot {n}")
        g.send("frames 2")
        placed.append(n)
    g.send("frames 3")  # the time this tile is on offer counts too
    n = wait_offer(g, n)
    g.send("wait 1.5")
    d = g.dump()
    check(header(d)[1] == "2 / 4", "in the middle of attempt 2")
    before_tiles, before_offer = d.columns(), d.offered()
    g.send(f"screenshot {out / 'left.png'}")
    g.send("tap-object Game:Canvas/SafeArea/TopHeader/MenuButton")
    d = g.wait_for("the menu again", in_menu, step="wait 0.25", limit=40)
    save = saved_game(data, "n15")
    result = read_results(data)[("n15", LEVEL)]
    check(save["level"] == LEVEL and save["attemptIdx"] == 1 and save["placementIdx"] == 4 and
          len(save["correctColors"]) == 1, f"the saved game waits for placement 5 of attempt 2: {save}")
    check(result[0] == "s" and result[2] == 1, f"the result is started with one attempt made: {result}")
    check(save["timeMsec"] > result[1], "the saved time includes the placements of attempt 2")
    g.send("wait 1")
    check(level_button(g.dump(), "n15")[0] == "", "the menu shows the puzzle as unfinished")
    check(g.quit() == 0, "the first run ends cleanly")

    g = Game(exe, data, "2026-12-20T18:00:00")
    open_from_menu(g, "n15")
    g.send("wait 1.5")
    d = g.dump()
    g.send(f"screenshot {out / 'reopened.png'}")
    check(header(d)[1] == "2 / 4", "reopened in attempt 2")
    check(d.columns() == before_tiles, "reopened: the same tiles in the same rows on both sides")
    check(d.offered() == before_offer, f"reopened: the same tile on offer ({before_offer})")
    check(saved_game(data, "n15")["timeMsec"] == save["timeMsec"], "the time so far is kept")
    # Finish the attempt correctly: the rows placed before are taken by their own colours.
    used = set(locked) | set(placed)
    n = None
    while len(used) < 15:
        n = wait_offer(g, n)
        g.send(f"tap-object Board/Slot {n}")
        g.send("frames 2")
        used.add(n)
    d = g.wait_for("the statistics panel", stats_open, step="wait 0.25", limit=60)
    result = read_results(data)[("n15", LEVEL)]
    check(result[0] == "f" and result[2] == 2 and result[3][-1] == 15, f"won at attempt 2: {result}")
    check(result[1] > save["timeMsec"], f"the time carried over: {save['timeMsec']} ms before, {result[1]} ms in all")
    check(g.quit() == 0, "the second run ends cleanly")


def daily_change(exe, work, out):
    data = work / "data"
    write_prefs(data.mkdir() or data, ints={"ads_status": 4})
    # Level 20 (yesterday until 06:00): the tutorial won in 3, twelve colours lost.
    (data / "results.txt").write_text("tut8,20,f,31000,3,4,6,8;n12,20,l,64000,4,3,5,5,6")
    g = Game(exe, data, "2026-12-20T05:59:40")
    g.wait_for("the menu's level buttons", in_menu, step="wait 0.5", limit=20)
    g.send("wait 3")
    d = g.dump()
    unfinished = level_button(d, "n15")[1]
    check(level_button(d, "tut8")[0] == "3", "before 06:00 the tutorial shows 3 attempts")
    check(level_button(d, "n12")[1] not in (unfinished, level_button(d, "tut8")[1]), "and 12 colours the loss")
    check(d.text("MainMenu:Canvas/LevelButtons/NextPuzzles").startswith("Next puzzles in 00:00:1"), "countdown")
    g.send(f"screenshot {out / 'menu-before.png'}")
    g.send("wait 17.5")  # 06:00:00.5
    d = g.dump()
    g.send(f"screenshot {out / 'menu-after.png'}")
    check(all(level_button(d, i) == ("", unfinished) for i in ("tut8", "n12", "n15")),
          "at 06:00 every button turns back to play")
    check(d.text("MainMenu:Canvas/LevelButtons/NextPuzzles").startswith("Next puzzles in 23:59:5"),
          "the countdown starts over")
    g.send("tap-object MainMenu:Canvas/LevelButtons/Tutorial8")
    g.wait_for("the game scene", in_game, step="wait 0.25", limit=40)
    check(("tut8", 21) in read_results(data), "the tutorial button now opens level 21")
    check(read_results(data)[("tut8", 20)][0] == "f", "yesterday's result stays")
    check(g.quit() == 0, "the menu run ends cleanly")

    # A puzzle opened at 05:59:30 stays the one that was opened.
    g = Game(exe, data, "2026-12-20T05:59:30")
    d = open_from_menu(g, "n15")
    locked = d.locked_rows()
    check(("n15", 20) in read_results(data), "opened before 06:00: level 20")
    n = None
    for _ in range(3):
        n = wait_offer(g, n)
        g.send(f"tap-object Board/Slot {n}")
        g.send("frames 2")
    g.send("wait 40")  # past 06:00 with the puzzle open
    play_rest = 15 - len(locked) - 3
    for _ in range(play_rest):
        n = wait_offer(g, n)
        g.send(f"tap-object Board/Slot {n}")
        g.send("frames 2")
    d = g.wait_for("the statistics panel", stats_open, step="wait 0.25", limit=60)
    results = read_results(data)
    check(results[("n15", 20)][0] == "f" and ("n15", 21) not in results,
          "won after 06:00: the result belongs to level 20, level 21 untouched")
    check(saved_game(data, "n15")["level"] == 20, "the saved game is still level 20's")
    g.send("key back")
    d = g.wait_for("the menu again", in_menu, step="wait 0.25", limit=40)
    g.send("wait 1")
    d = g.dump()
    check(level_button(d, "n15")[0] == "", "back on the menu: 15 colours shows today's (level 21) puzzle unplayed")
    g.send("tap-object MainMenu:Canvas/LevelButtons/Normal15")
    d = g.wait_for("the game scene", in_game, step="wait 0.25", limit=40)
    g.send("wait 1")
    d = g.dump()
    check(header(d)[1] == "1 / 4" and results.get(("n15", 21)) is None and
          read_results(data)[("n15", 21)] == ("s", 0, 0, [0]), "level 21 starts fresh; level 20's save is ignored")
    check(g.quit() == 0, "the puzzle run ends cleanly")


def decimal_time(ms):
    """The "time" parameter: seconds as a single-precision number, one decimal, halves up."""
    seconds = struct.unpack("f", struct.pack("f", ms / 1000))[0]
    return str(Decimal(seconds).quantize(Decimal("0.1"), rounding=ROUND_HALF_UP))


def telemetry_log(exe, work, out):
    version = subprocess.run([exe, "--version"], capture_output=True, text=True).stdout.split()[-1]
    telemetry, consent = telemetry_server("20261220"), consent_server("N")
    data = work / "data"
    g = Game(exe, data, NOW, telemetry=telemetry.url, consent=consent.url, realtime=True)
    d = open_from_menu(g, "tut8")
    play_attempt(g, 8, d.locked_rows(), correct=True, settle=None)
    g.wait_for("the statistics panel", stats_open, step="wait 0.25", limit=60)
    result = read_results(data)[("tut8", LEVEL)]
    g.wait_for_server("the finished event", lambda d: any("n=finished" in p for p in telemetry.log()))
    check(g.quit() == 0, "the session ends cleanly")
    log = telemetry.log()
    expected = [
        "/init",
        "/start?sk=key001&gn=tintorixandroid&ft=20261220&sn=1&snd=1",
        f"/event?sk=key001&n=start&p1=version&pv1={version}",
        "/event?sk=key001&n=ad_ng",
        "/event?sk=key001&n=started&p1=level&pv1=tut8_21",
        "/event?sk=key001&n=finished&p1=level&pv1=tut8_21&p2=correct&pv2=8&p3=time&pv3=" + decimal_time(result[1]),
    ]
    check(log == expected, "the server's log of the session, in order:\n" + "\n".join(log))
    check(consent.log() == ["/isg"], "one consent lookup")
    prefs = read_json(data / "prefs.json")
    check(prefs["string"].get("stats.first-time") == "20261220" and prefs["int"].get("stats.session-number") == 1,
          "the session counters are stored")

    g = Game(exe, data, "2026-12-20T11:00:00", telemetry=telemetry.url, consent=consent.url, realtime=True)
    g.wait_for_server("the second session", lambda d: len(telemetry.log()) >= len(expected) + 4)
    check(g.quit() == 0, "the second session ends cleanly")
    second = telemetry.log()[len(expected):]
    check(second == ["/init", "/start?sk=key002&gn=tintorixandroid&ft=20261220&sn=2&snd=2",
                     f"/event?sk=key002&n=start&p1=version&pv1={version}", "/event?sk=key002&n=ad_ng"],
          "a second session the same day counts 2 and 2 under a new key:\n" + "\n".join(second))


def ad_on_screen(d):
    return d.has("Start:LocalAdCard/Card")


def close_ad(g):
    g.wait_for("the ad's close button", lambda d: d.has("Start:LocalAdCard/Card/CloseButton"), step="wait 0.25",
               limit=40)
    g.send("tap-object Start:LocalAdCard/Card/CloseButton")
    g.wait_for("the ad to close", lambda d: not ad_on_screen(d), step="wait 0.25", limit=40)


def interstitials(exe, work, out):
    telemetry = telemetry_server()
    data = work / "data"
    write_prefs(data.mkdir() or data, ints={"ads_status": 4})
    # Seven wins of earlier days: enough for ads from the first frame.
    (data / "results.txt").write_text(";".join(f"n12,{level},f,50000,2,5,12" for level in range(10, 17)))

    def run(number):
        return Game(exe, data, f"2026-12-2{number}T10:00:00", telemetry=telemetry.url)

    def ad_events():
        return [p.split("&n=")[1] for p in telemetry.log() if "n=ad_interstitial" in p]

    def never_ad(g, what, seconds):
        for _ in range(int(seconds / 0.25)):
            check_quiet = g.dump()
            if ad_on_screen(check_quiet):
                raise Failure(f"an interstitial {what}")
            g.send("wait 0.25")

    # Runs 1 and 2: no ad before a puzzle, although one is loaded (run 1 shows it at "menu").
    for number in (1, 2):
        g = run(number)
        g.wait_for("the menu", in_menu, step="wait 0.5", limit=20)
        g.send("wait 4")
        g.send("tap-object MainMenu:Canvas/LevelButtons/Normal15")
        never_ad(g, f"before a puzzle in run {number}", 3)
        check(in_game(g.dump()), f"run {number}: the puzzle opens without an ad")
        if number == 1:
            g.send("key back")
            g.wait_for("the ad at menu", ad_on_screen, step="wait 0.1", limit=40)
            g.send(f"screenshot {out / 'ad-menu-run1.png'}")
            close_ad(g)
            g.wait_for("the menu", in_menu, step="wait 0.25", limit=40)
        # Telemetry is sent in the background: what is still queued at quit is never sent.
        g.wait_for_server(f"run {number}'s events", lambda d: f"pv1=n15_{21 + number}" in " ".join(telemetry.log())
                          and len(ad_events()) == 1)
        check(g.quit() == 0, f"run {number} ends cleanly")
    check(read_json(data / "prefs.json")["int"].get("int_s") == 0, "run 2 showed no interstitial")

    # Run 3: one at "start"; leaving at once falls in the pause, after 120 s one at "menu".
    g = run(3)
    g.wait_for("the menu", in_menu, step="wait 0.5", limit=20)
    g.send("wait 4")
    g.send("tap-object MainMenu:Canvas/LevelButtons/Normal18")
    d = g.wait_for("the ad at start", ad_on_screen, step="wait 0.1", limit=40)
    check(not d.has("Game:Board/Slot 0"), "the board stays hidden while the ad is on screen")
    g.send(f"screenshot {out / 'ad-start-run3.png'}")
    close_ad(g)
    d = g.wait_for("the puzzle after the ad", in_game, step="wait 0.25", limit=40)
    g.send("wait 1")
    g.send("key back")
    never_ad(g, "at menu within the pause", 2)
    check(in_menu(g.dump()), "back on the menu without an ad within the pause")
    g.send("tap-object MainMenu:Canvas/LevelButtons/Normal18")
    never_ad(g, "at start after one in this run", 2)
    g.send("wait 118")
    g.send("key back")
    g.wait_for("the ad at menu after the pause", ad_on_screen, step="wait 0.1", limit=40)
    close_ad(g)
    g.wait_for("the menu", in_menu, step="wait 0.25", limit=40)
    g.wait_for_server("the ad events", lambda d: len(ad_events()) >= 3)
    check(g.quit() == 0, "run 3 ends cleanly")
    check(ad_events() == ["ad_interstitial&p1=place&pv1=menu", "ad_interstitial&p1=place&pv1=start",
                          "ad_interstitial&p1=place&pv1=menu"], f"the ads reported: {ad_events()}")
    check(read_json(data / "prefs.json")["int"].get("int_s") == 1, "run 3 remembers its interstitial")
    check(read_json(data / "prefs.json")["int"].get("times_run") == 3, "three runs counted")


def help_while_leaving(exe, work, out):
    """Taps where the puzzle's statistics button stands, at every few frames of the puzzle's
    slide out: the menu's "?" takes none of them (it comes once the menu stands), and the next
    level button still opens its puzzle."""
    consent = consent_server("N")
    g = Game(exe, work / "data", NOW, consent=consent.url)
    d = open_from_menu(g, "n12")
    x, y, w, h = d.by_path["Game:Canvas/SafeArea/TopHeader/StatisticsButton"]["rect"]
    g.send("tap-object Game:Canvas/SafeArea/TopHeader/MenuButton")
    helped, taps = [], 0
    while "Game" in g.dump().scenes and taps < 60:  # a tap takes a few frames of its own
        g.send("frames 1")
        g.send(f"tap {round(x + w / 2)} {round(y + h / 2)}")
        taps += 1
        if g.dump().has("MainMenu:Canvas/HelpPanel/Content"):
            helped.append(taps)
            break
    check(not helped, f"no tap meant for the leaving puzzle opened the menu's help (tap {helped})")
    check(taps > 3, f"the taps came while the puzzle slid out ({taps})")
    g.wait_for("the menu", in_menu, step="wait 0.25", limit=20)
    g.send("wait 1")
    d = g.dump()
    check(d.has("MainMenu:Canvas/HelpArea/Column/HelpButton"), "the menu's \"?\" is there once the menu stands")
    g.send("tap-object MainMenu:Canvas/HelpArea/Column/HelpButton")
    g.send("wait 1")
    check(g.dump().has("MainMenu:Canvas/HelpPanel/Content"), "and it opens the help")
    g.send("key back")
    g.send("wait 1")
    g.send(f"tap-object MainMenu:Canvas/LevelButtons/{BUTTONS['n15']}")
    g.wait_for("the next puzzle", in_game, step="wait 0.25", limit=40)
    g.quit()
    # A phone with a side cut-out (60 px on each side of 720): the "?" stays out of it.
    g = Game(exe, work / "data", NOW, consent=consent.url, extra=["--window", "720x1280", "--safe-area", "60,0,600,1280"])
    g.wait_for("the menu", in_menu, step="wait 0.5", limit=20)
    g.send("wait 2")
    x, y, w, h = g.dump().by_path["MainMenu:Canvas/HelpArea/Column/HelpButton"]["rect"]
    check(60 <= x and x + w <= 660, f"the menu's \"?\" lies inside the safe area's sides: x {x:.0f} to {x + w:.0f}")
    g.quit()
    consent.close()


def lost_without_save(exe, work, out):
    """A lost puzzle opened again without its saved game (gone, damaged or another day's)
    cannot show the player's last order: it shows the answer, says so, and numbers it."""
    data = work / "data"
    write_prefs(data.mkdir() or data, ints={"ads_status": 4})
    (data / "results.txt").write_text(f"n12,{LEVEL},l,90000,4,3,5,8,9")
    g = Game(exe, data, NOW, game="n12")
    g.wait_for("the statistics panel", stats_open, step="wait 0.5", limit=40)
    g.send("wait 1")
    g.send("tap-object Game:Canvas/StatisticsPanel/Content/CloseButton")
    g.send("wait 1")
    d = g.dump()
    g.send(f"screenshot {out / 'lost-without-save.png'}")
    legend = d.text("Game:Canvas/AnswerView/Answer/Legend") or ""
    check("The answer" in legend and "not kept" in legend, f"the board is said to be the answer: {legend!r}")
    check(not d.has("Game:Canvas/AnswerView/ShowAnswerButton"), "nothing more to show")
    numbers = [o.get("text") for o in d.objects
               if o["path"].startswith("Canvas/AnswerView/Answer/Placed ") and o["path"].endswith("/Number")]
    check(len(numbers) == 12, f"each colour carries its number: {numbers}")
    check("last: 9 right" in (header(d)[1] or "") or any("9 right" in (o.get("text") or "") for o in d.objects),
          "the header keeps the stored count")
    g.quit()


def ended_unrecorded(exe, work, out):
    data = work / "data"
    write_prefs(data.mkdir() or data, ints={"ads_status": 4})
    g = Game(exe, data, NOW, game="tut8")
    d = g.wait_for("the puzzle", in_game, step="wait 0.25", limit=40)
    g.send("wait 1")
    locked = set(g.dump().locked_rows())
    # Every placement but the last: the result on disk is the started one of the first attempt.
    n = None
    for _ in range(8 - len(locked) - 1):
        n = wait_offer(g, n)
        g.send(f"tap-object Board/Slot {n}")
        g.send("frames 2")
    g.send("wait 1")
    started = read_results(data).get(("tut8", LEVEL))
    check(started is not None and started[0] == "s", f"the result says started before the last tile: {started}")
    results_before_end = (data / "results.txt").read_bytes()
    n = wait_offer(g, n)
    g.send(f"tap-object Board/Slot {n}")
    g.wait_for("the statistics panel", stats_open, step="wait 0.25", limit=60)
    check(g.quit() == 0, "the first run ends cleanly")
    won = read_results(data)[("tut8", LEVEL)]
    save = saved_game(data, "tut8")
    check(won[0] == "f" and ended_outcome(save, 8) == "f", f"the puzzle is won: {won}, and its board saved ended")
    # The state a stop between the two writes leaves: the ended board saved, the result started.
    (data / "results.txt").write_bytes(results_before_end)

    g = Game(exe, data, NOW, game="tut8")
    d = g.wait_for("the statistics panel", stats_open, step="wait 0.25", limit=60)
    g.send("wait 1")
    d = g.dump()
    g.send(f"screenshot {out / 'ended-recorded.png'}")
    check(stats_title(d) is not None and "LOST" not in stats_title(d), f"the end is shown: {stats_title(d)!r}")
    check(header(d)[1] == f"{save['attemptIdx'] + 1} / 4", f"at the attempt that ended it: {header(d)}")
    check(g.quit() == 0, "the second run ends cleanly")
    recorded = read_results(data)[("tut8", LEVEL)]
    check(recorded[0] == "f" and recorded[2] == save["attemptIdx"] + 1 and recorded[1] == save["timeMsec"]
          and recorded[3] == save["correctColors"], f"the end is recorded from the saved board: {recorded}, {won}")
    check("ended before its result was stored; recording it" in g.log.read_text(), "the game says what it did")
    check(saved_game(data, "tut8") == save, "the saved game stays as it was")


def contrast(a, b):
    """WCAG contrast ratio of two RGB(A) colours in 0..1."""
    def lum(c):
        lin = [v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4 for v in c[:3]]
        return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]
    hi, lo = sorted((lum(a), lum(b)), reverse=True)
    return (hi + 0.05) / (lo + 0.05)


def dark_tiles(exe, work, out):
    """In the dark theme every tile's edge stands out from the ground (3:1, as for any shape a
    player must see), and so does the header's "?"."""
    data = work / "data"
    write_prefs(data.mkdir() or data, ints={"ads_status": 4, "theme": 2, "help_shown": 1})
    g = Game(exe, data, NOW, game="n12:10")
    d = g.wait_for("the puzzle", in_game, step="wait 0.25", limit=40)
    g.send("wait 1")
    d = g.dump()
    ground = d.doc["screen"]["background"]
    tiles = [o for o in d.objects if re.fullmatch(r"Board/Tile \d+ [LR]", o["path"])]
    check(tiles, "the board's tiles are on screen")
    weak = []
    for t in tiles:
        edge = d.by_path.get(t["path"] + "/Edge")
        best = max(contrast(t["color"], ground), contrast(edge["color"], ground) if edge else 0)
        if best < 3:
            weak.append((t["path"], round(best, 2)))
    check(not weak, f"every tile stands out from the dark ground: {weak}")
    # The header's "?" (read: the steps were shown): its disc stands out from the header, its
    # mark from the disc.
    header = d.by_path["Game:Canvas/SafeArea/TopHeader"]["color"]
    disc = d.by_path["Game:Canvas/SafeArea/TopHeader/HelpButton/Disc"]["color"]
    mark = d.by_path["Game:Canvas/SafeArea/TopHeader/HelpButton/Disc/Label"]["color"]
    check(contrast(disc, header) >= 3, f"the \"?\" disc stands out from the dark header: "
                                       f"{contrast(disc, header):.2f}:1")
    check(contrast(mark, disc) >= 4.5, f"the \"?\" reads on its disc: {contrast(mark, disc):.2f}:1")
    g.quit()


def largest_alike(exe, work, out):
    """With the largest text, labels of one kind grow alike: the bottom bar's two words, and
    every choice of the settings."""
    data = work / "data"
    write_prefs(data.mkdir() or data, ints={"ads_status": 4, "text_size": 2})
    g = Game(exe, data, NOW, extra=["--window", "390x844"])
    g.wait_for("the menu", in_menu, step="wait 0.5", limit=20)
    g.send("wait 3")
    d = g.dump()
    bar = [d.by_path[f"MainMenu:Canvas/BottomBar/{b}/Label"]["fontPx"] for b in ("AboutButton", "SettingsButton")]
    check(bar[0] == bar[1], f"\"About\" and \"Settings\" are drawn alike: {bar} px")
    g.send("tap-object MainMenu:Canvas/BottomBar/SettingsButton")
    g.send("wait 1")
    d = g.dump()
    words = ("System", "Light", "Dark", "Full", "Reduced", "Normal", "Large", "Largest", "Red-green", "Blue-yellow")
    sizes = {o["path"].split("/")[-2]: o["fontPx"] for o in d.objects
             if o["path"].endswith("/Label") and o["path"].split("/")[-2] in words and "fontPx" in o}
    check(len(sizes) >= 8 and len(set(sizes.values())) == 1, f"every choice of the settings is drawn alike: {sizes}")
    g.quit()


SCENARIOS = {f.__name__: f for f in (new_player, lost_reopened, left_midway, daily_change, telemetry_log,
                                     interstitials, help_while_leaving, lost_without_save, ended_unrecorded,
                                     dark_tiles, largest_alike)}


def main():
    run_scenarios(SCENARIOS)


if __name__ == "__main__":
    main()
