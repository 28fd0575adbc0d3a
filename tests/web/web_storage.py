#!/usr/bin/env python3
"""web_storage.py: the player's files in the browser: one writer per profile, and storage trouble,
in Chromium, Firefox and WebKit (engines.py).

  web_storage.py PAGE_DIR [OUTDIR [ENGINE...]]      (default: every engine)

Two windows on one browser profile: the second finds the game open in the first and offers to
play there; a real click on "Play here" has the first store what it has and stop (it says the
game moved), and nothing either of them stored is lost. Then a table of storage faults, each made
as the browser or another tab makes it (the database deleted, the origin's storage cleared from
outside or at the site's request, a version change, a full store, aborted transactions): the game is told when a change cannot be
stored, the page stores it once the store works again, and after a reload every file is there.
A row the engine cannot make from outside is left out for it (said on the output). Between them,
a history carried from one profile to a new one through the settings' "Move your history" code.
Screenshots at 390x844, pixel ratio 3, go to OUTDIR/ENGINE.
"""
import json
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
from driver import Failure, check, wait_offer  # noqa: E402
from engines import ENGINES, start  # noqa: E402
from web_e2e import run_test, HEIGHT, NOW, RATIO, WIDTH, PageGame, PageServer, in_game, in_menu, open_page  # noqa: E402

BUTTONS = {"n12": "Normal12", "n15": "Normal15", "n18": "Normal18", "t12": "Time12", "t15": "Time15",
           "t18": "Time18", "tut8": "Tutorial8"}
LEVEL = 21


def loaded(page, url):
    """The page loaded in a window of the engine and its first frame drawn."""
    open_page(page, url)


def card(page):
    """The page's own card over the game ("elsewhere", "moved", "moved-unsaved") or None."""
    return page.evaluate("(() => { const c = document.getElementById('tintorix-card');"
                         " return c ? c.getAttribute('data-kind') : null; })()")


def click_play_here(page):
    """A real click (the engine's own pointer input) on the card's button, where the page draws it."""
    box = page.evaluate("(() => { const r = document.querySelector('#tintorix-card button').getBoundingClientRect();"
                        " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
    page.tap(box[0], box[1])


def storage_state(page):
    """How the page's store stands, for the reader of a failure."""
    return page.evaluate("(() => { const s = window.tintorix.storage; return {owner: s.owner, moved: s.moved,"
                         " error: s.error, pending: Object.keys(s.pending), inflight: !!s.inflight,"
                         " trouble: Object.keys(s.trouble), stores: s.stores}; })()")


def stored_files(page):
    """What IndexedDB holds, read by the page itself: {path: text} with the appended pieces joined."""
    return page.evaluate("""new Promise((resolve, reject) => {
      const open = indexedDB.open('/data');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result, out = {};
        if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); return resolve(out); }
        const tx = db.transaction(['FILE_DATA'], 'readonly');
        const req = tx.objectStore('FILE_DATA').openCursor();
        req.onsuccess = () => {
          const c = req.result;
          if (!c) return;
          if (c.value && c.value.contents) {
            const key = String(c.key), cut = key.indexOf('\\u0000');
            const path = cut < 0 ? key : key.substring(0, cut);
            out[path] = (out[path] || '') + new TextDecoder().decode(c.value.contents);
          }
          c.continue();
        };
        tx.oncomplete = () => { db.close(); resolve(out); };
      };
    })""")


def results_of(text):
    """{(id, level): state letter}, a later record of a puzzle winning."""
    out = {}
    for record in (text or "").split(";"):
        fields = record.split(",")
        if len(fields) >= 5:
            out[(fields[0], int(fields[1]))] = fields[2].strip()
    return out


CONSENT_YES = "MainMenu:Canvas/AdConsentDialog/Body/YesButton"
RATE_LATER = "MainMenu:Canvas/AskForRateDialog/Body/AskAgainButton"


def open_puzzle(g, level_id, place=1):
    """Opens today's puzzle of the type from the menu and places `place` colours."""
    g.wait_for("the menu's level buttons", in_menu, step="wait 0.5", limit=60)
    g.send("wait 1.5")
    if g.dump().has(CONSENT_YES):  # a new player answers the consent question first
        g.send("wait 1")
        g.send(f"tap-object {CONSENT_YES}")
        g.send("wait 1.5")
    if g.dump().has(RATE_LATER):  # the fifth start asks for a rating
        g.send(f"tap-object {RATE_LATER}")
        g.send("wait 1.5")
    g.send(f"tap-object MainMenu:Canvas/LevelButtons/{BUTTONS[level_id]}")
    d = g.wait_for("the game scene", in_game, step="wait 0.25", limit=60)
    g.send("wait 1")
    used = set(d.locked_rows())
    n = None
    for _ in range(place):
        n = wait_offer(g, n)
        if n is None:
            raise Failure("no tile was offered")
        row = min(r for r in range(30) if r not in used)
        used.add(row)
        g.send(f"tap-object Board/Slot {row}")
        g.send("frames 4")


def back_to_menu(g):
    g.send("key back")
    g.wait_for("the menu", in_menu, step="wait 0.25", limit=80)


def told(g):
    """The game's card that a change could not be saved, if it is on screen."""
    d = g.dump()
    texts = [o.get("text", "") for o in d.objects if "could not be saved" in (o.get("text") or "")]
    return texts[0] if texts else None


PLAYING = "!!(window.tintorix && window.tintorix.firstFrameMs && window.tintorix.storage.owner)"


def two_windows(name, page_dir, out):
    a = start(name, out)
    server = PageServer(page_dir, inject=a.page_script)
    url = f"{server.url}?now={NOW}&ad-fill-rate=0"
    b = None
    try:
        a.viewport(WIDTH, HEIGHT, RATIO)
        loaded(a, url)
        ga = PageGame(a)
        open_puzzle(ga, "n12", place=2)
        a.evaluate("window.tintorix.stored()")
        check(results_of(stored_files(a).get("/data/results.txt")).get(("n12", LEVEL)) == "s",
              f"{name}: the first window stored its 12-colour start")

        b = a.open_window()
        b.viewport(WIDTH, HEIGHT, RATIO)
        b.navigate(url)
        b.wait_until("document.getElementById('tintorix-card') !== null", "the second window's card", seconds=120)
        check(card(b) == "elsewhere", f"{name}: the second window says the game is open in another tab")
        check(not b.evaluate("!!(window.tintorix && window.tintorix.firstFrameMs)"),
              f"{name}: the second window does not start the game (it has read nothing)")
        b.screenshot(out / "open-in-another-tab.png")

        # The first window keeps playing while the second only shows its card.
        ga.send("tap-object Board/Slot 11")
        ga.send("frames 4")
        a.evaluate("window.tintorix.stored()")
        before = stored_files(a)

        click_play_here(b)
        b.wait_until("!!(window.tintorix && window.tintorix.firstFrameMs)", "the second window's game", seconds=120)
        a.wait_until("document.getElementById('tintorix-card') !== null", "the first window's card", seconds=60)
        check(card(a) == "moved", f"{name}: the first window says the game moved to the other tab")
        check(a.evaluate("window.tintorix.storage.moved") and not a.evaluate("window.tintorix.storage.owner"),
              f"{name}: the first window stopped writing and let go of the lock")
        a.screenshot(out / "moved-to-another-tab.png")
        gb = PageGame(b)
        check(gb.read("/data/gamesave-normal12.json") == before["/data/gamesave-normal12.json"].encode(),
              f"{name}: the second window read the first window's last saved game")

        open_puzzle(gb, "n15", place=2)
        b.evaluate("window.tintorix.stored()")
        # The first window's game still runs under its card: what it does is not stored.
        ga.send("key back")
        ga.send("wait 1")
        after = stored_files(b)
        results = results_of(after.get("/data/results.txt"))
        check(results.get(("n12", LEVEL)) == "s" and results.get(("n15", LEVEL)) == "s",
              f"{name}: both windows' starts are stored: {sorted(results)}")
        check(after.get("/data/gamesave-normal12.json") == before["/data/gamesave-normal12.json"],
              f"{name}: the 12-colour saved game is as the first window left it")
        check("/data/gamesave-normal15.json" in after, f"{name}: the 15-colour saved game is stored")

        # The first window takes the game back: the second says it moved.
        click_play_here(a)
        a.wait_until(PLAYING, "the first window plays again", seconds=120)
        b.wait_until("document.getElementById('tintorix-card') !== null", "the second window's card", seconds=60)
        check(card(b) == "moved", f"{name}: taken back, the second window says the game moved")
        check(results_of(PageGame(a).read("/data/results.txt").decode()).get(("n15", LEVEL)) == "s",
              f"{name}: the first window now holds the second's 15-colour start")

        # Handed over while the first window's store refuses: it says its last change is not saved.
        # The handover starts only once a change is held back by the refusal and the game says so
        # (a refusal seen earlier, from a change already stored, would let it hand over whole).
        ga = PageGame(a)
        full_store(a)
        open_puzzle(ga, "n18", place=0)
        a.wait_until("window.tintorix.storage.error !== '' && Object.keys(window.tintorix.storage.pending).length > 0",
                     "the first window's store refuses a change", seconds=60)
        ga.wait_for("the first window's game tells it", lambda d: told(ga) is not None, step="wait 0.5", limit=120)
        click_play_here(b)  # the moved card's button: reloads and takes the game over
        a.wait_until("document.getElementById('tintorix-card') !== null", "the first window's card", seconds=120)
        check(card(a) == "moved-unsaved",
              f"{name}: the first window says its last changes could not be saved: {card(a)}, {storage_state(a)}")
        a.screenshot(out / "moved-unsaved.png")
        b.wait_until(PLAYING, "the second window plays again", seconds=120)
    finally:
        if b is not None:
            try:
                b.close()
            except Exception as e:  # noqa: BLE001  (a window of a dead engine)
                print(f"{name}: the second window did not close: {e}")
        a.close()
        server.stop()


# --- the storage faults: each made as the browser or another tab makes it, then mended
def delete_database(page):
    page.evaluate("new Promise(r => { const q = indexedDB.deleteDatabase('/data'); q.onsuccess = q.onerror = q.onblocked = () => r(1); })")


def clear_origin(page):
    page.clear_origin_storage(page.evaluate("location.origin"))


def site_clears_storage(page):
    # The site asks the browser to clear the origin's storage (as a logout page might).
    status = page.evaluate(f"fetch({json.dumps(CLEAR_SITE_DATA)}, {{cache: 'no-store'}}).then(r => r.status)")
    check(status == 200, f"the browser fetched the Clear-Site-Data answer: {status}")


def version_change(page):
    # Another tab (another build) opens the database at a later version and keeps it a moment.
    page.evaluate("""new Promise(r => { const q = indexedDB.open('/data', 99);
      q.onsuccess = () => { setTimeout(() => { q.result.close(); r(1); }, 300); }; q.onerror = () => r(0); })""")


def full_store(page):
    # The browser's refusal of a write that does not fit, as the quota makes it. (Chromium's
    # DevTools quota override changes nothing here and the other drivers have none, so the
    # refusal is made in the page, the same in every engine.)
    page.evaluate("""(() => { const inner = IDBObjectStore.prototype.put;
      window.storeFull = true;
      IDBObjectStore.prototype.put = function () {
        if (window.storeFull) throw new DOMException('the origin is over its quota', 'QuotaExceededError');
        return inner.apply(this, arguments); }; })()""")


def room_again(page):
    page.evaluate("window.storeFull = false")


def aborted_transactions(page):
    # The browser aborts every write (as under memory pressure or a failing disk) until mended.
    page.evaluate("""(() => { const inner = IDBDatabase.prototype.transaction;
      window.refusals = 1e9;
      IDBDatabase.prototype.transaction = function (names, mode) {
        const tx = inner.apply(this, arguments);
        if (mode === 'readwrite' && window.refusals > 0) { window.refusals--; setTimeout(() => tx.abort(), 0); }
        return tx; }; })()""")


def writes_again(page):
    page.evaluate("window.refusals = 0")


def nothing(page):
    pass


FAULTS = [
    # name, fault, mend, the store refuses until mended, what the engine must offer to make it
    ("database deleted under the page", delete_database, nothing, False, None),
    ("origin's storage cleared (from outside)", clear_origin, nothing, False, "clear-storage"),
    ("origin's storage cleared by the site (Clear-Site-Data)", site_clears_storage, nothing, False, "clear-site-data"),
    ("version change from another tab", version_change, nothing, False, None),
    ("full store", full_store, room_again, True, None),
    ("aborted transactions", aborted_transactions, writes_again, True, None),
]
SAVES = {"n12": "normal12", "n15": "normal15", "n18": "normal18", "t12": "time12", "t15": "time15"}
CLEAR_SITE_DATA = "/clear-site-data"  # the page server's answer with Clear-Site-Data: "storage"


def storage_faults(name, page_dir, out):
    page = start(name, out)
    server = PageServer(page_dir, inject=page.page_script, clear_site_data=CLEAR_SITE_DATA)
    url = f"{server.url}?now={NOW}&ad-fill-rate=0"
    try:
        page.viewport(WIDTH, HEIGHT, RATIO)
        loaded(page, url)
        g = PageGame(page)
        rows = [row for row in FAULTS if row[4] is None or row[4] in page.features]
        for row in FAULTS:
            if row not in rows:
                print(f"{name}: -- {row[0]}: not made here (this engine cannot: {row[4]})", flush=True)
        order = list(SAVES)[:len(rows)]
        placed = []  # the types whose saved game must be stored
        for (what, fault, mend, refuses, _), level_id in zip(rows, order):
            print(f"{name}: -- {what}", flush=True)
            page.evaluate("window.tintorix.stored()")
            fault(page)
            # A refused write puts the game's card over the board at once: the opening is the change.
            try:
                open_puzzle(g, level_id, place=0 if refuses else 2)
            except Exception:
                page.screenshot(out / f"failed-{level_id}.png")
                raise
            if not refuses:
                placed.append(level_id)
            if refuses:
                page.wait_until("window.tintorix.storage.error !== ''", f"{what}: the store's refusal", seconds=60)
                g.wait_for(f"{what}: the game tells it", lambda d: told(g) is not None, step="wait 0.5", limit=80)
                check(told(g) is not None, f"{name}: {what}: the game says the change could not be saved")
                page.screenshot(out / f"fault-{level_id}.png")
                mend(page)
                g.wait_for(f"{what}: the card goes once stored", lambda d: told(g) is None, step="wait 0.5", limit=120)
            page.evaluate("window.tintorix.stored()")
            page.wait_until("window.tintorix.storage.error === ''", f"{what}: the store works again", seconds=60)
            back_to_menu(g)
            page.evaluate("window.tintorix.stored()")
            expected = set(order[:order.index(level_id) + 1])
            loaded(page, url)
            results = results_of(g.read("/data/results.txt").decode())
            check(all(results.get((i, LEVEL)) == "s" for i in expected),
                  f"{name}: {what}: after a reload every start so far is there: {sorted(results)}")
            files = stored_files(page)
            check(all(f"/data/gamesave-{SAVES[i]}.json" in files for i in placed),
                  f"{name}: {what}: every saved game is stored")
    finally:
        page.close()
        server.stop()


def move_history(name, page_dir, out):
    """The history carried from one browser profile to another through the settings' dialog's code."""
    old = start(name, out / "old")
    server = PageServer(page_dir, inject=old.page_script)
    url = f"{server.url}?now={NOW}&ad-fill-rate=0"
    try:
        old.viewport(WIDTH, HEIGHT, RATIO)
        if hasattr(old, "grant_clipboard"):
            old.grant_clipboard(server.url)
        loaded(old, url)
        g = PageGame(old)
        open_puzzle(g, "n12", place=2)
        back_to_menu(g)
        g.send("wait 1")
        # Real taps: a page may write the clipboard only inside the player's gesture.
        g.tap("MainMenu:Canvas/BottomBar/SettingsButton")
        g.send("wait 1")
        g.tap("MainMenu:Canvas/SettingsDialog/Body/MoveHistoryButton")
        g.send("wait 1")
        g.tap("MainMenu:Canvas/MoveHistoryDialog/Body/Give/CopyButton")
        status = None
        for _ in range(100):
            status = g.dump().text("MainMenu:Canvas/MoveHistoryDialog/Body/Status")
            if status:
                break
            g.send("wait 0.1")
        check(status and status.startswith("Copied"), f"{name}: the dialog says the code was copied: {status!r}")
        old.screenshot(out / "move-history.png")
        code = json.loads(g.send("history-export"))["code"]
        copied = (old.clipboard() or "").strip()
        check(copied == code, f"{name}: the clipboard holds the code that history-export gives: {copied[:40]!r}")
    finally:
        old.close()
        server.stop()
    new = start(name, out / "new")
    server = PageServer(page_dir, inject=new.page_script)
    url = f"{server.url}?now={NOW}&ad-fill-rate=0"
    try:
        new.viewport(WIDTH, HEIGHT, RATIO)
        loaded(new, url)
        g = PageGame(new)
        bad = new.evaluate(f"window.tintorix.command({json.dumps('history-import ' + code[:-8])})")
        check(bad.startswith("error: The code is cut short"), f"{name}: a cut code is refused with its reason: {bad}")
        report = json.loads(g.send(f"history-import {code}"))
        check(report["added"] == 1 and report["conflicts"] == 0 and report["games"] == 1,
              f"{name}: the new profile takes the puzzle and its saved game: {report}")
        new.evaluate("window.tintorix.stored()")
        loaded(new, url)
        check(results_of(g.read("/data/results.txt").decode()).get(("n12", LEVEL)) == "s",
              f"{name}: after a reload the imported result is there")
        again = json.loads(g.send(f"history-import {code}"))
        check(again["added"] == 0, f"{name}: importing the same code again adds nothing: {again}")
    finally:
        new.close()
        server.stop()


def main():
    page_dir = Path(sys.argv[1]).resolve()
    out = Path(sys.argv[2]) if len(sys.argv) > 2 else Path(tempfile.mkdtemp(prefix="tintorix-web-storage-"))
    names = sys.argv[3:] or list(ENGINES)
    for name in names:
        print(f"--- {name}", flush=True)
        engine_out = out / name
        engine_out.mkdir(parents=True, exist_ok=True)
        two_windows(name, page_dir, engine_out / "windows")
        move_history(name, page_dir, engine_out / "move")
        storage_faults(name, page_dir, engine_out / "faults")
    print(f"screenshots in {out}")


if __name__ == "__main__":
    run_test(main)
