#!/usr/bin/env python3
"""web_hiding.py: the player's files stored as the page is hidden or left, in each engine.

  web_hiding.py PAGE_DIR OUTDIR [ENGINE...]      (default: every engine)

A phone hides a page (another app, another tab, the screen locked) and may then end it without
a word: iOS never sends beforeunload. So a change the page holds back for its next store must
reach IndexedDB on the page's `visibilitychange` to hidden and on `pagehide`. Here the page's
own store timer is held (a store that waits is never run by the clock), a player's file is
changed, and then:
- the page is hidden (another tab in front; in WebKitGTK its window minimised): the change is in
  IndexedDB while the page is still hidden;
- the page is left (reloaded): the next visit reads the change back. WebKitGTK ends a transaction
  begun as the page goes, committed or not: there the change comes back from the copy the page
  keeps in localStorage, which the next start stores.
Each time, the copy of unstored files is dropped once they are stored: a copy left behind would be
put back over a newer change at a later start.
"""
import json
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
sys.path.insert(0, str(HERE.parent.parent / "scripts"))
from driver import Failure, check  # noqa: E402
from engines import ENGINES, EngineError, start  # noqa: E402
from page_server import PageServer  # noqa: E402
from web_e2e import run_test, HEIGHT, NOW, RATIO, WIDTH, PageGame, game_errors, open_page  # noqa: E402

PROBE = "/data/hiding-probe.txt"
COPY = "localStorage.getItem('tintorix.unstored')"

# The page's store timer (storage.js's `store`) held: it is counted, never run, so only what the
# page does on hiding or leaving can store the change.
HOLD_STORES = """(() => {
  const real = window.setTimeout;
  window.heldStores = 0;
  window.setTimeout = function (fn, ms, ...rest) {
    if (typeof fn === 'function' && fn.name === 'store') {
      window.heldStores++;
      return real.call(window, function () {}, 0x7fffffff);
    }
    return real.call(window, fn, ms, ...rest);
  };
  return true;
})()"""

# What IndexedDB holds of a file, read straight from the database the page keeps it in.
STORED = """new Promise((resolve, reject) => {
  const open = indexedDB.open('/data');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    const get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(%s);
    get.onerror = () => reject(get.error);
    get.onsuccess = () => {
      db.close();
      resolve(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null);
    };
  };
})"""


def stored(engine, path):
    return engine.evaluate(STORED % json.dumps(path))


def change_held_back(engine, g, text):
    """The probe file changed while the page's store timer is held: the change waits in the page."""
    g.stored()
    check(engine.evaluate(HOLD_STORES), "the page's store timer is held")
    engine.evaluate(f"window.tintorix.writeFile({json.dumps(PROBE)}, {json.dumps(text)})")
    waiting = engine.evaluate("[window.heldStores, window.tintorix.storage.timer !== null]")
    check(waiting == [1, True], f"{engine.name}: the change waits for a store the clock will not run: {waiting}")
    check(stored(engine, PROBE) != text, f"{engine.name}: the change is not in IndexedDB yet")


def wait_stored(engine, path, text, what):
    end = time.monotonic() + 60  # only a store that never comes runs into it
    while stored(engine, path) != text:
        if time.monotonic() > end:
            raise Failure(f"{engine.name}: {what}: {path} holds {stored(engine, path)!r}, not {text!r}")
        time.sleep(0.05)


def reload(engine):
    """The page reloaded from within (it goes, then comes again); waits for its first frame."""
    engine.evaluate("(() => { window.leftBehind = true; setTimeout(() => location.reload(), 0); return true; })()")
    end = time.monotonic() + 180  # only a page that never comes back runs into it
    while True:
        try:
            if engine.evaluate("!window.leftBehind && !!(window.tintorix && window.tintorix.firstFrameMs)"):
                return
        except EngineError:
            pass  # between the two documents
        if time.monotonic() > end:
            raise Failure(f"{engine.name}: the reloaded page drew no first frame")
        time.sleep(0.1)


def scenario(engine, page_dir, out):
    server = PageServer(page_dir, inject=engine.page_script)
    try:
        engine.viewport(WIDTH, HEIGHT, RATIO)
        url = f"{server.url}?now={NOW}"
        open_page(engine, url)
        g = PageGame(engine)
        g.send("wait 1")

        # --- hidden: the change is stored while the page is hidden
        change_held_back(engine, g, "hidden")
        engine.hide()
        check(engine.evaluate("document.visibilityState") == "hidden", f"{engine.name}: the page is hidden")
        wait_stored(engine, PROBE, "hidden", "hidden, the page stores its held-back change")
        check(True, f"{engine.name}: the change held back is in IndexedDB while the page is hidden")
        engine.wait_until(f"{COPY} === null", "the copy of the stored change to be dropped")
        engine.show()
        engine.viewport(WIDTH, HEIGHT, RATIO)
        engine.wait_until("document.visibilityState === 'visible'", "the page to be shown again")

        # --- left: the change is stored as the page goes, and the next visit has it
        change_held_back(engine, g, "left")
        # Reloaded: the page goes (a navigation to another page would put it in WebKit's
        # back/forward cache instead, with its store suspended: see the note below).
        reload(engine)
        engine.wait_until("window.tintorix.storage.ok", "the stored files to be read")
        text = g.read(PROBE)
        recovered = engine.evaluate("window.tintorix.storage.recovered")
        check(text == b"left", f"{engine.name}: the change held back as the page was left is read back: {text!r}"
              f" (taken back from the page's copy: {recovered})")
        wait_stored(engine, PROBE, "left", "the next start stores what it took back")
        engine.wait_until(f"{COPY} === null", "the copy to be dropped once stored")
        check(True, f"{engine.name}: the change is in IndexedDB and no copy is left")
        engine.screenshot(out / "after.png")
        errors = game_errors(engine)
        check(not errors, f"{engine.name}: no console error, no uncaught exception: {errors[:5]}")
    finally:
        server.stop()


def main():
    page_dir = Path(sys.argv[1]).resolve()
    out = Path(sys.argv[2]) if len(sys.argv) > 2 else Path(tempfile.mkdtemp(prefix="tintorix-hiding-"))
    for name in sys.argv[3:] or list(ENGINES):
        print(f"--- {name}", flush=True)
        engine = start(name, out / name)
        try:
            scenario(engine, page_dir, out / name)
        finally:
            engine.close()


if __name__ == "__main__":
    run_test(main)
