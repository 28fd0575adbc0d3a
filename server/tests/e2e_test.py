#!/usr/bin/env python3
"""e2e_test.py GAME_EXE SERVER_EXE PAGE_DIR [OUTDIR]: the game against tintorix-server.

One server serves the page, the telemetry and the consent regions (127.0.0.1 is placed in a
consent country by a CSV region file). The native game, headless, wins the tutorial at its second
attempt; the page, in headless chromium and loaded from the server with no telemetry parameter
(the page reports to its own origin), loses a 12-colour puzzle. Then the dashboard is opened in
the same chromium through its sign-in form, and its plots' numbers are checked against those
plays; a screenshot of it goes to OUTDIR.
"""
import json
import pathlib
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(ROOT / "tests" / "web"))
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from harness import TOKEN, Server  # noqa: E402
from cdp import Chromium  # noqa: E402
from driver import Failure, Game, check, play_attempt  # noqa: E402
from web_e2e import PageGame, in_game, in_menu, open_page  # noqa: E402

NOW = "2026-12-20T10:00:00"  # level 21 of every type
DAY = "20261220"


def wait_days(server, predicate, what, seconds=60):
    """Polls /api/days until `predicate(day)` holds: the game's requests go out on its own time."""
    end = time.monotonic() + seconds
    day = None
    while time.monotonic() < end:
        day = server.days(DAY, DAY)[0]
        if predicate(day):
            return day
        time.sleep(0.2)
    raise Failure("%s: %s" % (what, day))


def native(exe, server, work):
    data = work / "native"
    data.mkdir()
    g = Game(exe, data, NOW, telemetry=server.base, consent=server.base, realtime=True)
    try:
        g.wait_for_server("the consent dialog", lambda d: d.text("MainMenu:Canvas/AdConsentDialog/Body/Title") is not None)
        g.send("wait 2")
        g.send("tap-object MainMenu:Canvas/AdConsentDialog/Body/YesButton")
        g.wait_for("the menu", in_menu, step="wait 0.5", limit=40)
        g.send("wait 2")
        g.send("tap-object MainMenu:Canvas/LevelButtons/Tutorial8")
        d = g.wait_for("the tutorial", in_game, step="wait 0.25", limit=40)
        g.send("wait 1")
        locked = d.locked_rows()
        play_attempt(g, 8, locked, correct=False)
        play_attempt(g, 8, locked, correct=True)
        wait_days(server, lambda d: d["types"].get("tut8", {}).get("won") == 1, "the native win reached the server")
        check(True, "the native game's win is in the server's figures")
    finally:
        g.quit()


def browser_play(page, server, out):
    g = PageGame(page)
    # No telemetry or consent parameter: the page asks the server it came from.
    open_page(page, server.base + "/?now=" + NOW)
    g.wait_for_server("the consent dialog (the server placed 127.0.0.1 in a consent country)",
                      lambda d: d.text("MainMenu:Canvas/AdConsentDialog/Body/Title") is not None)
    g.send("wait 2")
    g.send("tap-object MainMenu:Canvas/AdConsentDialog/Body/NoButton")
    g.wait_for("the menu", in_menu, step="wait 0.5", limit=40)
    g.send("wait 2")
    g.send("tap-object MainMenu:Canvas/LevelButtons/Normal12")
    d = g.wait_for("the 12-colour puzzle", in_game, step="wait 0.25", limit=40)
    g.send("wait 1")
    locked = d.locked_rows()
    for attempt in range(4):
        play_attempt(g, 12, locked, correct=False, settle="wait 3")
    page.screenshot(out / "page-lost.png")
    wait_days(server, lambda d: d["types"].get("n12", {}).get("lost") == 1, "the page's loss reached the server")
    check(True, "the page's loss is in the server's figures, sent to its own origin")


def dashboard(page, server, out):
    page.call("Emulation.setDeviceMetricsOverride", width=1280, height=2400, deviceScaleFactor=1, mobile=False)
    open_url = server.base + "/dashboard?from=%s&to=%s" % (DAY, DAY)
    page.call("Page.navigate", url=open_url)
    page.wait_until("!!document.querySelector('input[name=token]')", "the sign-in form")
    # Signed in as a maker would: the token typed into the form, the form sent.
    page.evaluate("(() => { document.querySelector('input[name=token]').value = %s;"
                  " document.querySelector('form').submit(); return true; })()" % json.dumps(TOKEN))
    page.wait_until("!!document.querySelector('svg[data-chart=players]')", "the dashboard's plots", seconds=30)
    page.call("Page.navigate", url=open_url)
    page.wait_until("!!document.querySelector('svg[data-chart=types]')", "the day's dashboard", seconds=30)
    marks = page.evaluate("""(() => {
      const out = {};
      for (const m of document.querySelectorAll('[data-series][data-key]')) {
        const chart = m.closest('svg').dataset.chart;
        out[chart + '/' + m.dataset.series + '/' + m.dataset.key] = Number(m.dataset.value);
        const box = m.getBoundingClientRect();
        out[chart + '/' + m.dataset.series + '/' + m.dataset.key + '/drawn'] = box.width > 0 || box.height > 0 ? 1 : 0;
      }
      return out;
    })()""")
    want = {
        "types/started/tut8": 1, "types/won/tut8": 1, "types/lost/tut8": 0,
        "types/started/n12": 1, "types/won/n12": 0, "types/lost/n12": 1,
        "winrate/win rate/tut8": 1.0, "winrate/win rate/n12": 0.0,
        "attempts/a2/tut8": 1, "attempts/lost/n12": 1,
        "puzzles-tut8/winrate/tut8_21": 1.0, "puzzles-n12/winrate/n12_21": 0.0,
        "players/sessions/" + DAY: 2, "players/players/" + DAY: 2,
    }
    for k, v in want.items():
        check(marks.get(k) == v, "dashboard %s = %s (drawn: %s)" % (k, marks.get(k), marks.get(k + "/drawn")))
    for k in ("types/won/tut8", "types/lost/n12", "attempts/a2/tut8", "puzzles-tut8/winrate/tut8_21"):
        check(marks.get(k + "/drawn") == 1, "the mark %s is drawn" % k)
    page.screenshot(out / "dashboard.png")


def main():
    game_exe, server_exe, page_dir = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3]).resolve()
    out = pathlib.Path(sys.argv[4]) if len(sys.argv) > 4 else pathlib.Path(tempfile.mkdtemp(prefix="tserver-e2e-"))
    out.mkdir(parents=True, exist_ok=True)
    work = pathlib.Path(tempfile.mkdtemp(prefix="tserver-e2e-work-"))
    regions = work / "regions.csv"
    regions.write_text("127.0.0.0/8,DE\n")
    date = work / "date"
    date.write_text(DAY + "\n")
    server = Server(server_exe, "sqlite:%s" % (work / "t.db"), "--page", str(page_dir), "--regions", str(regions),
                    "--date-file", str(date), work=work)
    browser = None
    try:
        native(game_exe, server, work)
        browser = Chromium(log_path=out / "chromium.log")
        page = browser.page
        page.call("Runtime.enable")
        page.call("Page.enable")
        page.call("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=2, mobile=True)
        browser_play(page, server, out)
        day = server.days(DAY, DAY)[0]
        check(day["sessions"] == 2 and day["types"] == {"tut8": {"started": 1, "won": 1, "lost": 0},
                                                        "n12": {"started": 1, "won": 0, "lost": 1}},
              "the day's figures: %s" % day)
        dashboard(page, server, out)
    finally:
        if browser:
            browser.close()
        server.stop()
    print("e2e: passed; screenshots in %s" % out)


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("FAILED:", e)
        sys.exit(1)
