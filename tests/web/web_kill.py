#!/usr/bin/env python3
"""web_kill.py: the player's files in the browser survive a killed browser, at any moment.

  web_kill.py PAGE_DIR [ROUNDS] [OUTDIR]

Each round starts chromium on the same profile, opens the page, checks the files it finds
(every one readable, no file set aside as damaged, nothing that had reached IndexedDB before
the round lost), then plays: places tiles of today's puzzles, each placement a write, and
kills every chromium process at once a random number of frames after a chosen moment. The
rounds take turns at three moments: in the middle of an attempt, just after an attempt's last
tile (the attempt judged, the next one or the loss written) and just after a winning tile (the
win written). The moments are counted in placements and frames, never in seconds, so a slow
machine kills at the same moments; how many kills fell in each is printed at the end.
"""
import json
import random
import shutil
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
from cdp import Chromium  # noqa: E402
from driver import BUTTONS, Failure, check, wait_offer  # noqa: E402
from web_e2e import HEIGHT, NOW, RATIO, WIDTH, PageGame, PageServer, in_game, in_menu, open_page  # noqa: E402

CONSENT_TITLE = "MainMenu:Canvas/AdConsentDialog/Body/Title"
COLOURS = {"tut8": 8, "n12": 12, "n15": 15}
PHASES = ("placing", "judged", "won")


def files_of(g):
    return g.page.evaluate("FS.readdir('/data').filter((n) => n !== '.' && n !== '..')")


def check_files(g, stored_before):
    names = files_of(g)
    check(not [n for n in names if "unreadable" in n], f"no file was set aside as damaged: {names}")
    results = g.results()  # raises on a record that does not parse
    for name in names:
        if name.endswith(".json"):
            json.loads(g.read("/data/" + name))  # a saved game or the preferences: whole JSON
    lost = {k: v for k, v in stored_before.items() if k not in results or results[k][2] < v[2]}
    check(not lost, f"nothing stored before the kill is lost: {lost}")
    return results


def play_until_killed(g, browser, rng, phase, results):
    """Opens a puzzle that has not ended and plays it up to `phase`, then kills the browser a
    random number of frames later. Returns the moment the kill fell in."""
    d = g.wait_for("the consent dialog or the menu", lambda d: in_menu(d) or d.text(CONSENT_TITLE) is not None,
                   step="wait 0.25", limit=80)
    if d.text(CONSENT_TITLE) is not None:
        g.send("wait 2")
        g.send("tap-object MainMenu:Canvas/AdConsentDialog/Body/NoButton")
        g.wait_for("the menu", in_menu, step="wait 0.5", limit=40)
    g.send("wait 2")
    ended = {key[0] for key, r in results.items() if r[0] != "s"}
    level = rng.choice([lv for lv in COLOURS if lv not in ended] or sorted(COLOURS))
    if g.dump().has("MainMenu:Canvas/AskForRateDialog/Body"):  # asked after a few starts
        g.send("tap-object MainMenu:Canvas/AskForRateDialog/Body/NoButton")
        g.wait_for("the rating question to close", lambda d: not d.has("MainMenu:Canvas/AskForRateDialog/Body"),
                   step="wait 0.25", limit=40)
    g.send(f"tap-object MainMenu:Canvas/LevelButtons/{BUTTONS[level]}")
    g.wait_for("the game scene", in_game, step="wait 0.25", limit=40)
    g.send("wait 1")
    colours = COLOURS[level]
    placements = rng.randint(1, colours - 2) if phase == "placing" else None
    moment = "ended"  # the puzzle had ended before: only its statistics to kill
    all_right = True
    n = None
    while True:
        n = wait_offer(g, n, polls=80)
        if n is None:
            break  # the puzzle has ended
        free = [r for r in range(colours) if r not in set(g.dump().columns()[1])]
        if not free:
            continue  # the attempt is being judged
        row = n if phase == "won" and n in free else rng.choice(free)
        all_right = all_right and row == n
        last = len(free) == 1
        g.send(f"tap-object Board/Slot {row}")
        if phase == "placing":
            moment = "placing"
            placements -= 1
            if placements == 0:
                break
        elif last:
            moment = "won" if all_right else "judged"
            all_right = True
            if phase == moment or phase == "judged":
                break
    # The kill may fall between the tap and its write, inside the judging or while the copy to
    # IndexedDB runs: a random number of frames after the moment.
    g.send(f"frames {rng.randint(0, 3) if moment == 'placing' else rng.randint(0, 90)}")
    browser.kill()
    return moment


def main():
    page_dir = Path(sys.argv[1]).resolve()
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    out = Path(sys.argv[3]) if len(sys.argv) > 3 else Path(tempfile.mkdtemp(prefix="tintorix-web-kill-"))
    out.mkdir(parents=True, exist_ok=True)
    profile = Path(tempfile.mkdtemp(prefix="tintorix-kill-profile-"))
    server = PageServer(page_dir)
    rng = random.Random(20)
    kills = {moment: 0 for moment in PHASES + ("ended",)}
    stored = {}
    browser = None
    try:
        for number in range(rounds + 1):
            browser = Chromium(log_path=out / "chromium.log", profile=profile)
            page = browser.page
            page.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=RATIO,
                      mobile=True)
            open_page(page, f"{server.url}?now={NOW}&ad-fill-rate=0")  # no interstitial in the way
            g = PageGame(page)
            page.wait_until("window.tintorix.storage.ok", "the stored files to be read")
            results = check_files(g, stored)
            print(f"round {number}: {len(files_of(g))} files, results {sorted(results)}", flush=True)
            if number == rounds:
                browser.close()
                break
            # What IndexedDB holds now must be there after the kill.
            g.stored()
            stored = g.results()
            kills[play_until_killed(g, browser, rng, PHASES[number % len(PHASES)], stored)] += 1
        print("kills per moment: " + ", ".join(f"{m} {k}" for m, k in kills.items()), flush=True)
        check(all(kills[m] for m in PHASES), f"kills fell in the middle of attempts, in judged attempts and in wins: "
                                             f"{kills}")
    finally:
        if browser and browser.process.poll() is None:
            browser.kill()  # a failed round leaves no chromium behind
        server.stop()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("FAILED:", e)
        sys.exit(1)
