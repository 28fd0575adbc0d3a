#!/usr/bin/env python3
"""web_update.py: a new build deployed while a tab plays the old one.

  web_update.py PAGE_DIR ASSETS_DIR [OUTDIR [ENGINE...]]      (default: every engine)

The page is served from a copy of PAGE_DIR; a player answers the consent question and places
tiles, so that the player's files are in IndexedDB. While the tab stays open, a new build is
deployed in place: the page made again by web/make_page.py under another version (a changed
index.html, a new service worker with a new cache). The open tab goes on playing the old
build; the next visit lets the browser find the new worker, which fills its own cache and drops
the old one; the visit after runs the new build, with the player's files exactly as they were.
Each engine finds and installs a new worker in its own way, so this runs in all three (through
engines.py). Chromium runs with its background networking on, as a player's browser does, so
that nothing the tests' usual flags turn off hides the update. Every wait is on a condition,
never on the wall clock.
"""
import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
sys.path.insert(0, str(ROOT / "scripts"))
from engines import ENGINES, start  # noqa: E402
from page_server import PageServer  # noqa: E402
from driver import check, wait_offer  # noqa: E402
from web_e2e import (run_test, HEIGHT, NOW, RATIO, WIDTH, PageGame, game_errors, in_game, in_menu, open_level,  # noqa: E402
                     open_page)

CONSENT_TITLE = "MainMenu:Canvas/AdConsentDialog/Body/Title"
GENERATOR = "document.querySelector('meta[name=generator]').content"
CACHES = "caches.keys().then((k) => k.filter((n) => n.startsWith('tintorix-')).sort())"


def player_files(g):
    """Every file of the player's data folder and its bytes, as the game sees them; of the
    preferences, all but the count of starts, which every start raises."""
    names = g.page.evaluate("FS.readdir('/data').filter((n) => n !== '.' && n !== '..')")
    files = {name: g.read("/data/" + name) for name in sorted(names)}
    if files.get("prefs.json"):
        prefs = json.loads(files["prefs.json"])
        prefs["int"].pop("times_run", None)
        files["prefs.json"] = prefs
    return files


def place(g, n):
    """The next offered tile into its own row, once its saved game is written and stored."""
    n = wait_offer(g, n)
    placed = lambda: json.loads(g.read("/data/gamesave-tutorial8.json") or b'{"placementIdx": -1}')["placementIdx"]
    before = placed()
    g.send(f"tap-object Board/Slot {n}")
    g.wait_for("the placement's saved game", lambda d: placed() != before, step="frames 2", limit=300)
    g.stored()
    return n


def differences(before, after):
    return {k: (before.get(k), after.get(k)) for k in set(before) | set(after) if before.get(k) != after.get(k)}


def make_page(folder, assets, version):
    subprocess.run(["/usr/bin/python3", str(ROOT / "web" / "make_page.py"), "--source", str(ROOT), "--page",
                    str(folder), "--assets", str(assets), "--version", version], check=True)


def update(name, page_dir, assets, out):
    work = Path(tempfile.mkdtemp(prefix="tintorix-web-update-"))
    site = work / "site"
    shutil.copytree(page_dir, site)
    old_version = None
    options = {"background_networking": True} if name == "chromium" else {}
    page = start(name, out, **options)
    server = PageServer(site, inject=page.page_script)
    try:
        page.viewport(WIDTH, HEIGHT, RATIO)
        url = f"{server.url}?now={NOW}&ad-fill-rate=0"
        open_page(page, url)
        g = PageGame(page)
        old_version = page.evaluate(GENERATOR)
        d = g.wait_for("the consent dialog", lambda d: d.text(CONSENT_TITLE) is not None, step="wait 0.25", limit=80)
        g.send("wait 2")
        g.send("tap-object MainMenu:Canvas/AdConsentDialog/Body/NoButton")
        d = open_level(g, "Tutorial8")
        n = None
        for _ in range(3):
            n = place(g, n)
        page.wait_until("!!navigator.serviceWorker.controller", "the service worker to control the page", seconds=120)
        old_caches = page.evaluate(CACHES)
        check(len(old_caches) == 1, f"{name}: the old build's one cache: {old_caches}")
        g.stored()
        before = player_files(g)
        check("results.txt" in before and "prefs.json" in before, f"the player's files are stored: {sorted(before)}")

        # --- the new build deployed in place while the tab is open
        new_version = old_version.split()[-1] + "+update"
        make_page(site, assets, new_version)
        check(f'content="tintorix {new_version}"' in (site / "index.html").read_text(),
              "the new build's page names its version")
        g.send("wait 1")
        d = g.dump()
        check(in_game(d) and g.page.evaluate(GENERATOR) == old_version,
              f"{name}: the open tab goes on playing the old build")
        n = place(g, n)
        before = player_files(g)

        # --- the next visit: the browser finds the new worker, which takes over with its own cache
        open_page(page, url)
        page.wait_until(f"{CACHES}.then((k) => k.length === 1 && k[0] !== {old_caches[0]!r})",
                        "the new worker's cache to replace the old one", seconds=120)
        page.wait_until("navigator.serviceWorker.ready.then((r) => !!r.active && !r.installing && !r.waiting)",
                        "the new worker to be in charge", seconds=120)
        g.wait_for("the menu", in_menu, step="wait 0.5", limit=80)
        changed = differences(before, player_files(g))
        check(not changed, f"{name}: the player's files are unchanged by the update: {changed}")

        # --- the visit after runs the new build, from the new worker's copy
        open_page(page, url)
        running = page.evaluate(GENERATOR)
        check(running == f"tintorix {new_version}", f"{name}: the new build runs: {running!r}")
        d = g.wait_for("the menu", in_menu, step="wait 0.5", limit=80)
        changed = differences(before, player_files(g))
        check(not changed, f"{name}: the player's files are the same in the new build: {changed}")
        d = open_level(g, "Tutorial8")
        check(in_game(d), f"{name}: the puzzle left midway opens in the new build")
        page.screenshot(out / "updated.png")
        check(not [line for line in page.console() if "could not start" in line], "no start-up failure")
        errors = game_errors(page)
        check(not errors, f"{name}: no console error, no uncaught exception: {errors[:5]}")
    finally:
        page.close()
        server.stop()
        shutil.rmtree(work, ignore_errors=True)
    print(f"{name}: updated from {old_version!r}")


def main():
    page_dir, assets = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    out = Path(sys.argv[3]) if len(sys.argv) > 3 else Path(tempfile.mkdtemp(prefix="tintorix-web-update-"))
    for name in sys.argv[4:] or list(ENGINES):
        print(f"--- {name}", flush=True)
        (out / name).mkdir(parents=True, exist_ok=True)
        update(name, page_dir, assets, out / name)
    print(f"screenshots in {out}")


if __name__ == "__main__":
    run_test(main)
