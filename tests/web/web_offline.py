#!/usr/bin/env python3
"""web_offline.py: the offline copy made whole again after the browser lost part of it, in each engine.

  web_offline.py PAGE_DIR OUTDIR [ENGINE...]      (default: every engine)

A browser may evict the service worker's cache, or lose entries of it, while the worker stays in
charge. The worker then answers from the network, and without more the page never plays offline
again until a new build comes. For each way of losing it (a table): the page is in the worker's
charge, the loss is made from the page, one visit reaches the server, and the cache then holds
the files the game starts with again; with the server stopped, the next load plays offline.
"""
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
sys.path.insert(0, str(HERE.parent.parent / "scripts"))
from driver import Failure, check  # noqa: E402
from engines import ENGINES, start  # noqa: E402
from page_server import PageServer  # noqa: E402
from web_e2e import run_test, HEIGHT, NOW, RATIO, WIDTH, game_errors, open_page  # noqa: E402

# The files the game starts with, as the worker keeps them (the page under both of its names).
START = ["./", "index.html", "tintorix.js", "tintorix.wasm"]
KEPT = """(async () => {
  const names = (await caches.keys()).filter((n) => n.startsWith('tintorix-'));
  if (names.length !== 1) return names;
  const cache = await caches.open(names[0]);
  const out = [];
  for (const path of %s) if (await cache.match(path)) out.push(path);
  return out;
})()""" % START

LOSSES = [
    ("the whole cache evicted",
     "caches.keys().then((ks) => Promise.all(ks.filter((k) => k.startsWith('tintorix-')).map((k) => caches.delete(k))))"
     ".then(() => true)"),
    ("the page's own entries lost",
     "caches.keys().then((ks) => caches.open(ks.find((k) => k.startsWith('tintorix-'))))"
     ".then((c) => Promise.all([c.delete('./'), c.delete('index.html')])).then(() => true)"),
]


def in_charge(engine):
    engine.wait_until("!!navigator.serviceWorker.controller && window.tintorix.offline === true",
                      "the service worker to be in charge", seconds=120)


def scenario(engine, page_dir, out):
    for what, lose in LOSSES:
        server = PageServer(page_dir, inject=engine.page_script)
        try:
            url = f"{server.url}?now={NOW}"
            open_page(engine, url)
            in_charge(engine)
            engine.wait_until(f"{KEPT}.then((k) => k.length === {len(START)})", "the worker's cache to be filled")
            engine.evaluate(lose)
            check(engine.evaluate(KEPT) != START, f"{engine.name}: {what}: the cache lacks files of the start")
            open_page(engine, url)  # a visit that reaches the server
            end = time.monotonic() + 120  # only a cache that is never made whole runs into it
            while (kept := engine.evaluate(KEPT)) != START:
                if time.monotonic() > end:
                    raise Failure(f"{engine.name}: {what}: after a visit online the cache holds only {kept}")
                time.sleep(0.1)
            check(True, f"{engine.name}: {what}: one visit online makes the cache whole again")
            server.stop()
            open_page(engine, url)
            check(engine.evaluate("!!navigator.serviceWorker.controller"),
                  f"{engine.name}: {what}: with the server stopped, the page plays from the worker's copy")
            errors = game_errors(engine)
            check(not errors, f"{engine.name}: no console error, no uncaught exception: {errors[:5]}")
        finally:
            server.stop()
    engine.screenshot(out / "offline.png")


def main():
    page_dir = Path(sys.argv[1]).resolve()
    out = Path(sys.argv[2]) if len(sys.argv) > 2 else Path(tempfile.mkdtemp(prefix="tintorix-offline-"))
    for name in sys.argv[3:] or list(ENGINES):
        print(f"--- {name}", flush=True)
        engine = start(name, out / name)
        try:
            engine.viewport(WIDTH, HEIGHT, RATIO)
            scenario(engine, page_dir, out / name)
        finally:
            engine.close()


if __name__ == "__main__":
    run_test(main)
