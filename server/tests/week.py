#!/usr/bin/env python3
"""week.py SERVER_EXE OUT.png: a scripted week of play against a real tintorix-server, then a
screenshot of its dashboard in headless chromium (the README's picture).

Each of seven server days (a date file the server reads) some 100 to 220 players open a
session and play that day's puzzles over the game's own protocol: each type at its own rate,
won or lost as a player of that type would, a hard 15-colour day on the third and an easy
18-colour day on the sixth; a few players on the previous version; pings while playing.
"""
import pathlib
import random
import sys
import tempfile
import threading

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(ROOT / "tests" / "web"))
from harness import TOKEN, Server, event_target, query  # noqa: E402
from cdp import Chromium  # noqa: E402

FIRST_LEVEL = 21
DAYS = ["202612%02d" % d for d in range(20, 27)]
# type: colours, share of players, chance to win
TYPES = {"tut8": (8, 0.18, 0.96), "n12": (12, 0.82, 0.84), "n15": (15, 0.58, 0.70), "n18": (18, 0.34, 0.52),
         "t12": (12, 0.42, 0.78), "t15": (15, 0.27, 0.62), "t18": (18, 0.15, 0.44)}
HARDER = {(2, "n15"): 0.45, (5, "n18"): 1.55, (4, "t18"): 0.6}


def play_day(server, index, day, rng, lock):
    level = FIRST_LEVEL + index
    players = int(100 + 18 * index + rng.randint(-12, 12))
    conn = server.connection()
    for p in range(players):
        sessions = 2 if rng.random() < 0.25 else 1
        for s in range(1, sessions + 1):
            status, body, _ = server.get("/init", conn=conn)
            key = body[:6]
            sn = rng.randint(1, 40) if rng.random() > 0.12 else s
            server.get("/start?" + query([("sk", key), ("gn", "tintorixandroid"), ("ft", DAYS[0]), ("sn", str(max(sn, s))),
                                          ("snd", str(s))]), conn=conn)
            version = "0.1.0" if rng.random() < 0.7 + 0.04 * index else "0.0.9"
            server.get(event_target(key, "start", [("version", version)]), conn=conn)
            if s > 1:
                continue
            for t, (colours, share, chance) in TYPES.items():
                if rng.random() > share:
                    continue
                name = "%s_%d" % (t, level)
                server.get(event_target(key, "started", [("level", name)]), conn=conn)
                server.get("/playing?sk=" + key, conn=conn)
                won = rng.random() < min(0.98, chance * HARDER.get((index, t), 1.0))
                if won:
                    attempts = rng.choices([1, 2, 3, 4], weights=[chance ** 2, chance, 1 - chance / 2, 1 - chance])[0]
                else:
                    attempts = 4
                counts = [str(min(colours, rng.randint(colours // 3, colours - 1) + a)) for a in range(attempts)]
                if won:
                    counts[-1] = str(colours)
                seconds = colours * rng.uniform(1.6, 4.5) * (1.0 if t.startswith("t") else 1.4) + attempts * 6
                server.get(event_target(key, "finished" if won else "lost",
                                        [("level", name), ("correct", ",".join(counts)), ("time", "%.1f" % seconds)]),
                           conn=conn)
                if won and rng.random() < 0.2:
                    server.get(event_target(key, "share"), conn=conn)


def main():
    exe, out = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
    work = pathlib.Path(tempfile.mkdtemp(prefix="tserver-week-"))
    date = work / "date"
    date.write_text(DAYS[0] + "\n")
    server = Server(exe, "sqlite:%s" % (work / "t.db"), "--date-file", str(date), work=work)
    browser = None
    try:
        rng = random.Random(7)
        lock = threading.Lock()
        for index, day in enumerate(DAYS):
            date.write_text(day + "\n")
            play_day(server, index, day, rng, lock)
        browser = Chromium()
        page = browser.page
        page.call("Page.enable")
        page.call("Emulation.setDeviceMetricsOverride", width=1280, height=900, deviceScaleFactor=1, mobile=False)
        page.call("Network.enable")
        page.call("Network.setExtraHTTPHeaders", headers={"Authorization": "Bearer " + TOKEN})
        page.call("Page.navigate", url=server.base + "/dashboard?from=%s&to=%s" % (DAYS[0], DAYS[-1]))
        page.wait_until("!!document.querySelector('svg[data-chart=versions]')", "the dashboard")
        height = page.evaluate("document.documentElement.scrollHeight")
        page.call("Emulation.setDeviceMetricsOverride", width=1280, height=int(height), deviceScaleFactor=1, mobile=False)
        page.evaluate("new Promise(r => requestAnimationFrame(() => r(true)))")
        page.screenshot(out)
        print("dashboard of a scripted week in", out)
    finally:
        if browser:
            browser.close()
        server.stop()


if __name__ == "__main__":
    main()
