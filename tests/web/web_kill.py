#!/usr/bin/env python3
"""web_kill.py: the player's files in the browser survive a killed browser, at any moment.

  web_kill.py PAGE_DIR [ROUNDS] [OUTDIR] [ENGINE]      (chromium by default, or firefox)

Each round starts the engine on the same profile, opens the page, checks the files it finds
(every one readable, no file set aside as damaged, nothing that had reached IndexedDB before
the round lost), then plays: places tiles of today's puzzles, each placement a write, and
kills every process of the engine at once at a random moment in the middle of it. (WebKit's
automation sessions keep no profile between starts, so it has no round to survive.)
"""
import json
import random
import shutil
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
from engines import start  # noqa: E402
from driver import BUTTONS, Failure, check, wait_offer  # noqa: E402
from web_e2e import HEIGHT, NOW, RATIO, WIDTH, PageGame, PageServer, in_game, in_menu, open_page  # noqa: E402

CONSENT_TITLE = "MainMenu:Canvas/AdConsentDialog/Body/Title"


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


def play_until_killed(g, browser, rng):
    """Opens a puzzle and places tiles until the browser is killed at a random moment."""
    d = g.wait_for("the consent dialog or the menu", lambda d: in_menu(d) or d.text(CONSENT_TITLE) is not None,
                   step="wait 0.25", limit=80)
    if d.text(CONSENT_TITLE) is not None:
        g.send("wait 2")
        g.send("tap-object MainMenu:Canvas/AdConsentDialog/Body/NoButton")
        g.wait_for("the menu", in_menu, step="wait 0.5", limit=40)
    g.send("wait 2")
    level = rng.choice(["tut8", "n12", "n15"])
    if g.dump().has("MainMenu:Canvas/AskForRateDialog/Body"):  # asked after a few starts
        g.send("tap-object MainMenu:Canvas/AskForRateDialog/Body/NoButton")
        g.wait_for("the rating question to close", lambda d: not d.has("MainMenu:Canvas/AskForRateDialog/Body"),
                   step="wait 0.25", limit=40)
    g.send(f"tap-object MainMenu:Canvas/LevelButtons/{BUTTONS[level]}")
    d = g.wait_for("the game scene", in_game, step="wait 0.25", limit=40)
    g.send("wait 1")
    deadline = time.monotonic() + rng.uniform(0.2, 3.0)
    colours = len(d.tiles()) // 2 + len(d.locked_rows())
    used = set(g.dump().columns()[1])
    n = None
    while time.monotonic() < deadline:
        n = wait_offer(g, n, polls=40)
        if n is None:
            break  # the puzzle has ended
        free = [r for r in range(colours) if r not in used]
        if not free:
            used = set()
            continue
        row = rng.choice(free)
        used.add(row)
        g.page.evaluate(f"window.tintorix.command('tap-object Board/Slot {row}')")
        # The kill may fall between the tap and its write, or while the copy to IndexedDB runs.
        g.page.evaluate("window.tintorix.command('frames 1')")
    browser.kill()


def main():
    page_dir = Path(sys.argv[1]).resolve()
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    out = Path(sys.argv[3]) if len(sys.argv) > 3 else Path(tempfile.mkdtemp(prefix="tintorix-web-kill-"))
    out.mkdir(parents=True, exist_ok=True)
    engine_name = sys.argv[4] if len(sys.argv) > 4 else "chromium"
    profile = Path(tempfile.mkdtemp(prefix="tintorix-kill-profile-"))
    server = PageServer(page_dir)
    rng = random.Random(20)
    stored = {}
    browser = None
    try:
        for number in range(rounds + 1):
            browser = start(engine_name, out, profile=profile)
            browser.viewport(WIDTH, HEIGHT, RATIO)
            open_page(browser, f"{server.url}?now={NOW}&ad-fill-rate=0")  # no interstitial in the way
            g = PageGame(browser)
            browser.wait_until("window.tintorix.storage.ok", "the stored files to be read")
            results = check_files(g, stored)
            print(f"round {number}: {len(files_of(g))} files, results {sorted(results)}", flush=True)
            if number == rounds:
                browser.close()
                browser = None
                break
            # What IndexedDB holds now must be there after the kill.
            g.stored()
            stored = g.results()
            play_until_killed(g, browser, rng)
            browser = None
    finally:
        if browser is not None:
            browser.kill()  # a failed round leaves no browser behind
        server.stop()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    try:
        main()
    except (Failure, RuntimeError) as e:
        print("FAILED:", e)
        sys.exit(1)
