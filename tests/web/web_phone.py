#!/usr/bin/env python3
"""web_phone.py: what a player meets on a phone, through the page as the player meets it.

  web_phone.py PAGE_DIR [OUTDIR] [SCENARIO...]

Each scenario changes the viewport or waits without any input and reads the screen from the
browser's own screenshots, so nothing the test does wakes the game: a page that rests must still
show the countdown ticking, draw after a rotation and put the board back inside the screen. The
rest are the page's own limits (hostile automation lines) and what the page offers in place of
a store. Screenshots (CSS pixels at pixel ratio 3) go to OUTDIR.
"""
import base64
import io
import json
import re
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
from PIL import Image  # noqa: E402  (python3-pil)

from cdp import CdpError, Chromium  # noqa: E402
from driver import Failure, check, consent_server, telemetry_server  # noqa: E402
from web_e2e import PageGame, PageServer, in_game, in_menu, open_page  # noqa: E402

WIDTH, HEIGHT, RATIO = 390, 844, 3
NOW = "2026-12-20T10:00:00"
# Waiting for something the fault would keep from ever happening; never a bound on how fast.
PATIENCE = 120


class Phone:
    """One page on a phone-sized viewport, read through screenshots and the page's state."""

    def __init__(self, page, server, out):
        self.page, self.server, self.out = page, server, out
        self.g = PageGame(page)
        self.portrait()

    def viewport(self, width, height, angle):
        self.page.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=RATIO,
                       mobile=True, screenOrientation={"type": "portraitPrimary" if angle == 0 else
                                                       "landscapePrimary", "angle": angle})

    def portrait(self):
        self.viewport(WIDTH, HEIGHT, 0)

    def landscape(self):
        self.viewport(HEIGHT, WIDTH, 90)

    def open(self, query):
        open_page(self.page, self.server.url + query)

    def rests(self):
        """How many times the game's loop has gone to rest (its animation frames paused)."""
        return self.page.evaluate("window.tintorix.rests || 0")

    def wait_resting(self, after=None):
        """Until the game's loop rests (again, when `after` is an earlier count of rests)."""
        count = "" if after is None else f" && window.tintorix.rests > {after}"
        self.page.wait_until(f"window.tintorix.resting === true{count}", "the page to rest", seconds=PATIENCE)

    def image(self, clip=None, scale=1.0):
        """The page as the player sees it (CSS-pixel clip), as a PIL image."""
        params = {"format": "png"}
        if clip:
            x, y, w, h = clip
            params["clip"] = {"x": x, "y": y, "width": w, "height": h, "scale": scale}
        elif scale != 1.0:
            viewport = self.page.evaluate("[innerWidth, innerHeight]")
            params["clip"] = {"x": 0, "y": 0, "width": viewport[0], "height": viewport[1], "scale": scale}
        data = self.page.call("Page.captureScreenshot", **params)["data"]
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def save(self, name):
        self.page.screenshot(self.out / name)

    def rect_css(self, d, path):
        """An object's screen rectangle in CSS pixels (the dump gives device pixels)."""
        x, y, w, h = d.by_path[path]["rect"]
        return x / RATIO, y / RATIO, w / RATIO, h / RATIO


def brightness(image):
    """Mean of the image's channels, 0 to 255."""
    pixels = list(image.resize((32, 32)).getdata())
    return sum(sum(p) for p in pixels) / (3 * len(pixels))


def to_menu(phone):
    """A returning player's menu (the consent region answers that no question is needed)."""
    d = phone.g.wait_for("the menu's level buttons", in_menu, step="wait 0.5", limit=60)
    phone.g.send("wait 3")  # the logo and the slide-in
    return phone.g.dump()


# --- the scenarios -------------------------------------------------------------------------

def countdown_ticks_at_rest(phone, consent):
    """The menu's countdown changes on screen with no input: two screenshots a few seconds
    apart differ, on the real clock (a player's page has no ?now=)."""
    phone.open(f"?consent-url={consent.url}")
    d = to_menu(phone)
    clip = phone.rect_css(d, "MainMenu:Canvas/LevelButtons/NextPuzzles")
    phone.wait_resting()
    first = phone.image(clip)
    first_text = d.text("MainMenu:Canvas/LevelButtons/NextPuzzles")
    start = time.monotonic()
    changed = None
    while time.monotonic() - start < PATIENCE:
        time.sleep(0.5)  # the screen is the only thing read: no command may wake the game
        shot = phone.image(clip)
        if list(shot.getdata()) != list(first.getdata()):
            changed = time.monotonic() - start
            break
    phone.save("countdown-rest.png")
    check(changed is not None, f"the countdown ({first_text!r}) changed on screen within {PATIENCE} s at rest")
    print(f"  countdown redrawn on screen {changed:.1f} s after the first screenshot, no input")


def rotation_draws_at_once(phone, consent):
    """A resting menu turned to landscape and back draws the new picture without any input."""
    phone.open(f"?now={NOW}&consent-url={consent.url}")
    to_menu(phone)
    evaluate = phone.page.evaluate
    evaluate("addEventListener('resize', () => { window.resizedMs = performance.now(); }, true)")
    for name, turn, size in (("landscape", phone.landscape, (HEIGHT, WIDTH)),
                             ("portrait", phone.portrait, (WIDTH, HEIGHT))):
        phone.wait_resting()
        evaluate("window.resizedMs = 0")
        start = time.monotonic()
        turn()
        drawn = None
        while time.monotonic() - start < PATIENCE:
            shot = phone.image(scale=0.25)
            turned = (shot.size[0] > shot.size[1]) == (size[0] > size[1])
            if turned and brightness(shot) > 60:
                drawn = time.monotonic() - start
                break
            time.sleep(0.02)
        phone.save(f"rotated-{name}.png")
        check(drawn is not None, f"turned to {name}, the menu is drawn without any input (not black)")
        # In the page's own time: from the resize event to the frame that drew after it.
        in_page = evaluate("window.resizedMs && window.tintorix.presentedMs > window.resizedMs ?"
                           " window.tintorix.presentedMs - window.resizedMs : null")
        check(in_page is not None, f"turned to {name}, a frame was presented after the resize event")
        print(f"  turned to {name}: drawn {in_page:.0f} ms after the resize event (page clock); a drawn"
              f" screenshot {drawn * 1000:.0f} ms after the turn (round trips included)")


def board_follows_turns(phone, consent):
    """An 18-colour puzzle opened on a turned phone, turned upright and back, stands inside the
    screen each time, with no input after the turn."""
    phone.landscape()
    phone.open(f"?now={NOW}&consent-url={consent.url}&game=n18")
    phone.g.wait_for("the puzzle", in_game, step="wait 0.5", limit=60)
    phone.g.send("wait 2")
    for name, turn, (width, height) in (("portrait", phone.portrait, (WIDTH, HEIGHT)),
                                        ("landscape", phone.landscape, (HEIGHT, WIDTH)),
                                        ("portrait-again", phone.portrait, (WIDTH, HEIGHT))):
        phone.wait_resting()
        rests = phone.rests()
        turn()  # no input: the game must follow on its own, then rest again
        phone.page.wait_until(f"innerWidth === {width}", "the turn")
        phone.wait_resting(after=rests)
        phone.save(f"board-{name}.png")
        d = phone.g.dump()
        screen = d.doc["screen"]
        check((screen["width"], screen["height"]) == (width * RATIO, height * RATIO), f"{name}: {screen}")
        tiles = d.tiles()
        check(len(tiles) >= 18, f"{name}: the board's tiles are on screen ({len(tiles)})")
        outside = [(n, side, [round(v / RATIO) for v in rect]) for n, side, rect in tiles
                   if rect[0] < 0 or rect[0] + rect[2] > screen["width"] or rect[1] < 0
                   or rect[1] + rect[3] > screen["height"]]
        check(not outside, f"{name}: every tile inside the {width}x{height} screen: outside (CSS px) {outside[:3]}")


def hostile_commands(phone, consent):
    """Lines the game would refuse are answered, and the page plays on."""
    phone.open(f"?now={NOW}&consent-url={consent.url}")
    to_menu(phone)
    evaluate = phone.page.evaluate
    for what, expr in (("a 3 MiB line", "'x'.repeat(3 << 20)"), ("a 64 KiB + 1 line", "'x'.repeat(65537)"),
                       ("a line starting with NUL", "'\\u0000dump'"), ("a NUL inside", "'wait\\u00001'"),
                       ("a lone NUL", "'\\u0000'")):
        answer = evaluate(f"window.tintorix.command({expr}).then(String)", timeout=60)
        check(isinstance(answer, str) and answer.startswith("error: "), f"{what} is refused: {str(answer)[:80]!r}")
        check(len(answer) < 400, f"the refusal of {what} quotes it cut short ({len(answer)} chars)")
    check(len(phone.g.send("dump")) > 100, "after the hostile lines a dump is still answered")
    answers = evaluate("Promise.all([window.tintorix.command('\\u0000'), window.tintorix.command('frames 1')])")
    check(answers[1] == "ok", f"every line gets its own answer, in order: {answers}")
    check(not evaluate("window.tintorix.stopped === true"), "the game still runs")


def no_store_in_page(phone, consent):
    """The page names no store: the about card and the rating prompt ask only what a page can do."""
    # A fifth visit on a later day: when a store build would ask for a rating.
    for day in range(5):
        phone.open(f"?now=2026-12-{20 + day}T10:00:00&consent-url={consent.url}")
        d = to_menu(phone)
        texts = [o.get("text", "") for o in d.objects]
        check(not [t for t in texts if "store" in t.lower() or "Rate Tintorix" in t],
              f"visit {day + 1}: nothing on screen names a store: "
              f"{[t for t in texts if 'store' in t.lower() or 'Rate' in t]}")
    phone.g.send("tap-object MainMenu:Canvas/BottomBar/AboutButton")
    phone.g.send("wait 1")
    d = phone.g.dump()
    texts = " ".join(o.get("text", "") for o in d.objects)
    check("About" in texts or "Tintorix" in texts, "the about card is open")
    check("store" not in texts.lower(), f"the about card names no store: {texts[:300]!r}")
    phone.save("about.png")
    # A tap beside the card (under it, where the level buttons stood) closes it.
    card = d.by_path.get("MainMenu:Canvas/AboutPanel/Card")
    check(card is not None and card.get("rect"), "the about card is on screen")
    x, y, w, h = card["rect"]
    phone.g.send(f"tap {round(x + w / 2)} {round(y + h + 30 * RATIO)}")
    phone.g.send("wait 1")
    d = phone.g.dump()
    check(not any(o["path"].startswith("Canvas/AboutPanel/") and o.get("interactable") for o in d.objects),
          "a tap beside the about card closed it")


def finger(phone, x, y):
    """A real tap of a finger at a point of the page (CSS pixels)."""
    phone.page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
    phone.page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


def placed(d):
    """How many tiles stand in the right column."""
    return sum(1 for _, side, _ in d.tiles() if side == "R")


def free_slot(d):
    """The rectangle (device pixels) of the topmost slot still drawn: free in this attempt."""
    slots = sorted((o["rect"] for o in d.objects if re.fullmatch(r"Board/Slot \d+", o["path"]) and o.get("color")
                    and o.get("rect")), key=lambda r: r[1])
    check(slots, "a free slot is on the board")
    return slots[0]


def turned_phone_waits(phone, consent):
    """Fingers find a row beside its drawn slot; on its side the phone shows only the notice to
    turn it upright, takes no tap and the puzzle waits; upright again, play goes on."""
    check(phone.page.evaluate("matchMedia('(pointer: coarse)').matches"), "the emulated phone has a finger")
    phone.open(f"?now={NOW}&consent-url={consent.url}&game=n12")
    phone.g.wait_for("a tile on offer", lambda d: in_game(d) and d.offered() is not None, step="wait 0.25", limit=120)
    d = phone.g.dump()
    before = placed(d)
    # Upright: a finger between the columns, beside the drawn slot.
    x, y, w, h = free_slot(d)
    finger(phone, (x - 0.3 * w) / RATIO, (y + h / 2) / RATIO)
    d = phone.g.wait_for("the tile placed beside its slot", lambda d: placed(d) == before + 1, step="wait 0.25",
                         limit=40)
    phone.g.wait_for("the next offer", lambda d: d.offered() is not None, step="wait 0.25", limit=40)
    phone.save("upright.png")

    # On its side: the notice, and nothing under it takes a finger.
    rests = phone.rests()
    phone.landscape()
    phone.page.wait_until(f"innerWidth === {HEIGHT}", "the turn")
    phone.wait_resting(after=rests)
    phone.save("turned.png")
    d = phone.g.dump()
    check(d.text("Start:TurnNotice/Card/Content/Title") == "Turn your phone upright",
          f"the notice stands: {d.text('Start:TurnNotice/Card/Content/Title')!r}")
    shot = phone.image()
    check(brightness(shot) > 60, "the turned screen is drawn, not black")
    before, clock = placed(d), d.text("Game:Canvas/SafeArea/TopHeader/Label2")
    x, y, w, h = free_slot(d)
    for _ in range(3):
        finger(phone, (x + w / 2) / RATIO, (y + h / 2) / RATIO)
    phone.g.send("wait 1")
    d = phone.g.dump()
    check(placed(d) == before, "a finger on the turned phone placed nothing")
    check(d.has("Start:TurnNotice/Card"), "the notice still stands after the taps")

    # Upright again: the notice goes and the same offer takes a finger.
    rests = phone.rests()
    phone.portrait()
    phone.page.wait_until(f"innerWidth === {WIDTH}", "the turn back")
    phone.wait_resting(after=rests)
    d = phone.g.dump()
    check(not d.has("Start:TurnNotice/Card"), "upright again, the notice is gone")
    check(d.text("Game:Canvas/SafeArea/TopHeader/Label2") == clock, "the same attempt goes on")
    x, y, w, h = free_slot(d)
    finger(phone, (x + w / 2) / RATIO, (y + h / 2) / RATIO)
    phone.g.wait_for("a tile placed after the turn back", lambda d: placed(d) == before + 1, step="wait 0.25",
                     limit=40)
    phone.save("upright-again.png")


SCENARIOS = {f.__name__: f for f in (countdown_ticks_at_rest, rotation_draws_at_once, board_follows_turns,
                                     hostile_commands, no_store_in_page, turned_phone_waits)}


def main():
    page_dir = Path(sys.argv[1]).resolve()
    out = Path(sys.argv[2]) if len(sys.argv) > 2 else Path(tempfile.mkdtemp(prefix="tintorix-phone-"))
    names = sys.argv[3:] or list(SCENARIOS)
    out.mkdir(parents=True, exist_ok=True)
    server = PageServer(page_dir)
    telemetry, consent = telemetry_server(), consent_server("N")
    failed = []
    try:
        for name in names:
            # A fresh profile each: a new player, nothing stored, no service worker yet.
            browser = Chromium(log_path=out / f"{name}.chromium.log")
            try:
                browser.page.call("Runtime.enable")
                browser.page.call("Page.enable")
                browser.page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
                folder = out / name
                folder.mkdir(exist_ok=True)
                print(f"{name}:")
                SCENARIOS[name](Phone(browser.page, server, folder), consent)
                print("  ok")
            except (Failure, CdpError) as e:
                print(f"  FAILED: {e}")
                failed.append(name)
            finally:
                browser.close()
    finally:
        server.stop()
        telemetry.close()
        consent.close()
    if failed:
        print("FAILED:", ", ".join(failed))
        sys.exit(1)
    print(f"screenshots in {out}")


if __name__ == "__main__":
    main()
