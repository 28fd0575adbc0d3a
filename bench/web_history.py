#!/usr/bin/env python3
"""web_history.py: the player's files in the page with long histories, in headless chromium.

  web_history.py PAGE_DIR

For 1, 25,550 and 250,000 results (stored in IndexedDB as the game stores them): the time of
one result's save (a puzzle opened: its started result is appended), split into what the
frame pays (the game's call telling the page), the transaction's synchronous start (a task of
its own) and its asynchronous commit; then, with 25,550 results,
`history-export` and `history-import` of that code into an empty profile, as the page answers
them (the command's round trip, performance.now()). Targets: a save under 2 ms and not growing
with the history; export and import under 200 ms each.
"""
import json
import random
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "web"))
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
from cdp import Chromium  # noqa: E402
from web_e2e import HEIGHT, RATIO, WIDTH  # noqa: E402
from web_storage import NOW, PageGame, PageServer, open_puzzle  # noqa: E402


def setup(page):
    page.call("Runtime.enable")
    page.call("Page.enable")
    page.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=RATIO, mobile=True)


def history(count):
    rng = random.Random(7)
    ids = ["tut8", "n12", "n15", "n18", "t12", "t15", "t18"]
    records = []
    for i in range(count):
        attempts = 1 + rng.randrange(4)
        counts = ",".join(str(3 + rng.randrange(10)) for _ in range(attempts))
        records.append(f"{ids[i % 7]},{i // 7 + 100},f,{20000 + rng.randrange(200000)},{attempts},{counts}")
    return ";".join(records)


def first_frame(page, url):
    page.call("Page.navigate", url=url)
    page.wait_until("!!(window.tintorix && window.tintorix.firstFrameMs)", "the first frame", seconds=120)


def store_history(page, text):
    """Puts results.txt into the page's database as the page itself stores a file."""
    page.evaluate("""new Promise((resolve, reject) => {
      const open = indexedDB.open('/data');
      open.onsuccess = () => {
        const db = open.result, tx = db.transaction(['FILE_DATA'], 'readwrite');
        tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33188,
          contents: new TextEncoder().encode(%s)}, '/data/results.txt');
        tx.oncomplete = () => { db.close(); resolve(1); };
        tx.onabort = () => reject(tx.error);
      };
      open.onerror = () => reject(open.error);
    })""" % json.dumps(text), timeout=300)


def save_ms(server, count, rounds=5):
    url = f"{server.url}?now={NOW}&ad-fill-rate=0"
    times = []
    browser = Chromium()
    try:
        setup(browser.page)
        page = browser.page
        first_frame(page, url)
        store_history(page, history(count) if count else "n12,1,f,1000,1,12")
        for level_id in ["n12", "n15", "n18", "t12", "t15"][:rounds]:
            first_frame(page, url)
            g = PageGame(page)
            page.evaluate("window.tintorix.stored()")
            open_puzzle(g, level_id, place=0)
            page.evaluate("window.tintorix.stored()")
            times.append(page.evaluate("[window.tintorix.storage.lastStoreMs, window.tintorix.storage.lastStoreSyncMs,"
                                       " window.tintorix.storage.changeMs['/data/results.txt']]"))
            g.send("key back")
    finally:
        browser.close()
    # The median of each figure: the commit, the transaction's synchronous start, the game's call.
    return [sorted(t[i] for t in times)[len(times) // 2] for i in range(3)]


def export_import(server, count):
    url = f"{server.url}?now={NOW}&ad-fill-rate=0"
    browser = Chromium()
    try:
        setup(browser.page)
        page = browser.page
        first_frame(page, url)
        store_history(page, history(count))
        first_frame(page, url)
        timed = "(async () => { const t = performance.now(); const a = await window.tintorix.command(%s);" \
                " return [performance.now() - t, a]; })()"
        ms_export, answer = page.evaluate(timed % json.dumps("history-export"), timeout=300)
        code = json.loads(answer)["code"]
    finally:
        browser.close()
    browser = Chromium()
    try:
        setup(browser.page)
        first_frame(browser.page, url)
        # The floor: a line of the same length that the game refuses at its first characters (a
        # later version's code) costs the command path alone: the copy in, a frame, the answer.
        floor = "tintorix-9-" + code[len("tintorix-1-"):]
        ms_floor, _ = browser.page.evaluate(timed % json.dumps("history-import " + floor), timeout=300)
        ms_import, answer = browser.page.evaluate(timed % json.dumps("history-import " + code), timeout=300)
    finally:
        browser.close()
    return ms_export, ms_import, ms_floor, len(code), answer


def main():
    server = PageServer(Path(sys.argv[1]).resolve())
    try:
        for count in (1, 25550, 250000):
            commit, start, call = save_ms(server, count)
            # What a frame pays is the game's call (its append told to the page); the transaction
            # starts in a task of its own and commits asynchronously, while frames go on.
            print(f"one result's save, {count:,} results: the game's call telling it {call:.3f} ms (target under 2 ms);"
                  f" the transaction's synchronous start {start:.3f} ms (its own task); its commit {commit:.0f} ms"
                  " (asynchronous)", flush=True)
        e, i, floor, size, answer = export_import(server, 25550)
        print(f"history-export, 25,550 results: {e:.0f} ms (target under 200 ms); code {size:,} characters;"
              f" floor (the command path, a refused line as long) {floor:.0f} ms")
        print(f"history-import into an empty profile: {i:.0f} ms (target under 200 ms): {answer}")
    finally:
        server.stop()


if __name__ == "__main__":
    main()
