#!/usr/bin/env python3
"""web_start.py: how the page starts, seen from outside, in Debian's headless chromium.

  web_start.py PAGE_DIR

- A first visit sends every file once (the service worker takes the page's own copies), and the
  rest of the level packs arrives in the background, byte for byte the packs in assets/Levels.
- Until the game's first frame the canvas is hidden over the page's ground: no frame of the
  page shows WebGL's black; the ground is the game's own, and a player's dark theme is
  remembered for the next start.
"""
import json
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
from cdp import Chromium  # noqa: E402
from driver import check  # noqa: E402
from web_e2e import HEIGHT, RATIO, WIDTH, PageGame, PageServer, open_page  # noqa: E402

# Runs before the page's own scripts: on every animation frame until the game's first frame,
# what a player would see of the canvas and of the page's ground.
WATCH = """
(() => {
  window.startSeen = [];
  const look = () => {
    const canvas = document.getElementById('canvas');
    const drawn = !!(window.tintorix && window.tintorix.firstFrameMs);
    if (canvas) {
      window.startSeen.push({visible: getComputedStyle(canvas).visibility !== 'hidden', drawn: drawn,
                             ground: getComputedStyle(document.body).backgroundColor});
    }
    if (!drawn) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
})();
"""
READY = "!!(window.tintorix && window.tintorix.firstFrameMs)"


def rgb(css):
    """'rgb(21, 23, 27)' -> (21, 23, 27)"""
    return tuple(int(v) for v in css[css.index("(") + 1:css.index(")")].split(",")[:3])


def dump_ground(g):
    """The colour of the scenes' ground as the game draws it."""
    objects = json.loads(g.send("dump"))["objects"]
    colour = next(o["color"] for o in objects if o["path"].endswith("Ground/Background") and o.get("color"))
    return tuple(round(colour[i] * 255) for i in range(3))


def before_first_frame(page):
    seen = page.evaluate("JSON.stringify(window.startSeen)")
    return [s for s in json.loads(seen) if not s["drawn"]]


def main():
    page_dir = Path(sys.argv[1]).resolve()
    server = PageServer(page_dir)
    browser = Chromium()
    try:
        page = browser.page
        page.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=RATIO,
                  mobile=True)
        page.call("Page.enable")
        page.call("Page.addScriptToEvaluateOnNewDocument", source=WATCH)

        # A first visit at the address a player opens.
        open_page(page, server.url)
        g = PageGame(page)
        waiting = before_first_frame(page)
        check(waiting and not any(s["visible"] for s in waiting),
              f"the canvas stays hidden until the first frame ({len(waiting)} frames before it)")
        ground = dump_ground(g)
        check(all(rgb(s["ground"]) == ground for s in waiting),
              f"the page's ground before the first frame is the game's {ground}")
        page.wait_until("!!(window.tintorix.offline && window.tintorix.levels.done)",
                        "the worker in charge and every level block", seconds=120)
        whole = {}
        for path, status in server.responses:
            if status == 200:
                whole[path] = whole.get(path, 0) + 1
        twice = {p: n for p, n in whole.items() if n > 1}
        check(not twice, f"every file was sent once ({len(whole)} files): {twice}")
        for pack in sorted((ROOT / "assets" / "Levels").glob("*.bin")):
            stored = g.read(f"/assets/Levels/{pack.name}")
            check(stored == pack.read_bytes(), f"{pack.name} in the page is the pack, byte for byte")
        files = json.loads((page_dir / "files.json").read_text())["files"]
        asked = {"/" + e["path"] if e["path"] != "index.html" else "/" for e in files}
        check(asked <= set(whole), f"every file of files.json came in the first visit: {sorted(asked - set(whole))}")

        # A player's dark theme against a light browser: the next start's ground is dark at once.
        prefs = g.prefs()
        prefs.setdefault("int", {})["theme"] = 2
        text = json.dumps(prefs)
        page.evaluate(f"(() => {{ return window.tintorix.writeFile('/data/prefs.json', {json.dumps(text)}); }})()")
        g.stored()
        open_page(page, server.url)  # the start that draws the dark ground for the first time
        dark = dump_ground(g)
        check(sum(dark) < 3 * 80, f"the game draws its dark ground {dark}")
        open_page(page, server.url)
        waiting = before_first_frame(page)
        check(waiting and all(rgb(s["ground"]) == dark and not s["visible"] for s in waiting),
              f"and the page showed that ground, the canvas hidden, from the start ({len(waiting)} frames)")
    finally:
        browser.close()
        server.stop()


if __name__ == "__main__":
    main()
