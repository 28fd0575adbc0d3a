#!/usr/bin/env python3
"""keyboard.py: the game played and set up with key presses alone, through the automation
interface's `key` commands; no tap anywhere.

  keyboard.py SCENARIO TINTORIX [OUTDIR]

Scenarios:
  win       consent answered by Tab and Enter, a classic 12-colour puzzle opened with "2" and
            won at the first attempt with the arrows and Enter, the statistics left with Escape
  settings  the settings dialog reached by Tab, every display setting changed by keys, stored
            and kept by the next start
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from driver import Failure, Game, check, read_json, read_results, run_scenarios, wait_offer  # noqa: E402

NOW = "2026-12-20T10:00:00"  # level 21 of every type
LEVEL = 21


def in_menu(d):
    return d.scenes == ["Start", "MainMenu"] and d.has("MainMenu:Canvas/LevelButtons/Tutorial8")


def ground(d):
    """The red of the menu's ground as drawn (the dark theme's is near black)."""
    return d.by_path["MainMenu:Ground/Background"]["color"][0]


def in_game(d):
    return d.scenes == ["Start", "Game"] and len(d.tiles()) > 0


def stats_open(d):
    return d.has("Game:Canvas/StatisticsPanel/Content/Figures/Figure1/Value")


def focus_ring(d):
    """The screen rectangle of the ring around the focused control, or None."""
    o = d.by_path.get("Start:KeyboardFocus/Ring")
    return o.get("rect") if o else None


def inside(inner, outer):
    return (outer[0] <= inner[0] and outer[1] <= inner[1] and inner[0] + inner[2] <= outer[0] + outer[2]
            and inner[1] + inner[3] <= outer[1] + outer[3])


def focused(d, candidates):
    """Which of the candidate paths the focus ring surrounds, or None."""
    ring = focus_ring(d)
    if not ring:
        return None
    for path in candidates:
        o = d.by_path.get(path)
        if o and o.get("rect") and inside(o["rect"], ring):
            return path
    return None


def tab_to(g, path, candidates, limit=30):
    """Presses Tab until the ring surrounds `path`."""
    for _ in range(limit):
        g.send("key tab")
        if focused(g.dump(), candidates) == path:
            return
    raise Failure(f"Tab never reached {path}")


def mark_row(d):
    """The slot row the board's keyboard mark stands in, or None when it is hidden."""
    mark = d.by_path.get("Game:Board/KeyFocus")
    if not mark or not mark.get("rect"):
        return None
    cy = mark["rect"][1] + mark["rect"][3] / 2
    best = None
    for o in d.objects:
        if o["path"].startswith("Board/Slot ") and o.get("rect"):
            r = o["rect"]
            if r[1] <= cy <= r[1] + r[3]:
                best = int(o["path"].split(" ")[1])
    return best


def place_by_keys(g, row):
    """Moves the board's mark to `row` with up and down, then presses Enter."""
    for _ in range(40):
        at = mark_row(g.dump())
        if at == row:
            g.send("key enter")
            g.send("frames 2")
            return
        g.send("key down" if at is None or at < row else "key up")
    raise Failure(f"the mark never reached row {row}")


def win(exe, work, out):
    data = work / "data"
    g = Game(exe, data, NOW)
    g.wait_for("the consent dialog", lambda d: d.has("MainMenu:Canvas/AdConsentDialog/Body/YesButton"),
               step="wait 0.5", limit=20)
    g.send("wait 1")
    answers = ["MainMenu:Canvas/AdConsentDialog/Body/YesButton", "MainMenu:Canvas/AdConsentDialog/Body/NoButton"]
    tab_to(g, answers[1], answers)
    g.send(f"screenshot {out / '01-consent-focus.png'}")
    check(focused(g.dump(), answers) == answers[1], "Tab puts a visible ring around the consent dialog's answer")
    g.send("key enter")
    g.send("wait 1")
    check(read_json(data / "prefs.json")["int"].get("ads_status") == 4, "Enter gave the focused answer: general ads")
    d = g.wait_for("the menu", in_menu, step="wait 0.5", limit=20)
    check(not d.has("MainMenu:Canvas/AdConsentDialog/Body"), "the dialog is gone")

    g.send("key 2")
    d = g.wait_for("the game scene", in_game, step="wait 0.25", limit=40)
    check(d.text("Game:Canvas/SafeArea/TopHeader/Label1") == "12 COLORS", "the number key 2 opened the 12-colour classic")
    g.send("wait 1")
    locked = d.locked_rows()
    n = None
    for i in range(12 - len(locked)):
        n = wait_offer(g, n)
        if n is None:
            raise Failure("no tile was offered")
        if i == 3:
            g.send(f"screenshot {out / '02-board-mark.png'}")
            d = g.dump()
            check(mark_row(d) is not None and mark_row(d) not in {c for c in d.columns()[1].values()},
                  "the board's mark stands on a free slot")
        place_by_keys(g, n)
    d = g.wait_for("the statistics panel", stats_open, step="wait 0.25", limit=60)
    g.send("wait 1")
    g.send(f"screenshot {out / '03-won.png'}")
    result = read_results(data).get(("n12", LEVEL))
    check(result is not None and result[0] == "f" and result[2] == 1 and result[3] == [12],
          f"the win is stored: finished at the first attempt, 12 right: {result}")
    g.send("key escape")
    g.wait_for("the menu again", in_menu, step="wait 0.25", limit=40)
    check(g.quit() == 0, "the game ends cleanly")


SETTINGS = "MainMenu:Canvas/SettingsDialog/Body/"
ROWS = {"Theme": ("System", "Light", "Dark"), "Motion": ("System", "Full", "Reduced"),
        "TextSize": ("Normal", "Large", "Largest"), "ColorVision": ("Normal", "Red-green", "Blue-yellow")}
KEYS = {"Theme": "theme", "Motion": "motion", "TextSize": "text_size", "ColorVision": "color_vision"}


def settings(exe, work, out):
    data = work / "data"
    data.mkdir()
    (data / "prefs.json").write_text('{"int": {"ads_status": 4}, "float": {}, "string": {}}')
    g = Game(exe, data, NOW)
    g.wait_for("the menu", in_menu, step="wait 0.5", limit=20)
    g.send("wait 2")
    menu = ["MainMenu:Canvas/BottomBar/AboutButton", "MainMenu:Canvas/BottomBar/SettingsButton"]
    tab_to(g, menu[1], menu + [f"MainMenu:Canvas/LevelButtons/{b}" for b in
                               ("Tutorial8", "Normal12", "Normal15", "Normal18", "Time12", "Time15", "Time18")])
    g.send("key enter")
    g.send("wait 1")
    d = g.dump()
    check(d.has(SETTINGS + "Theme/Dark"), "Enter on the focused Settings button opened the dialog")
    choices = [SETTINGS + f"{row}/{choice}" for row, names in ROWS.items() for choice in names]
    choices += [SETTINGS + "SoundSlider", SETTINGS + "CloseButton", SETTINGS + "AdSettings/ChangeButton"]
    wanted = {"Theme": "Dark", "Motion": "Reduced", "TextSize": "Largest", "ColorVision": "Blue-yellow"}
    for row, choice in wanted.items():
        tab_to(g, SETTINGS + f"{row}/{choice}", choices)
        g.send("key enter")
        g.send("frames 2")
        stored = read_json(data / "prefs.json")["int"].get(KEYS[row])
        check(stored == ROWS[row].index(choice), f"{row} set to {choice} by Tab and Enter, stored at once: {stored}")
    d = g.dump()
    check(d.doc["screen"]["textScale"] > 1.25, "the largest text size is in force")
    check(ground(d) < 0.15, "the dark theme is drawn: a dark ground")
    g.send(f"screenshot {out / '01-settings-by-keys.png'}")
    g.send("key escape")
    g.send("wait 1")
    check(not g.dump().has(SETTINGS + "Theme/Dark"), "Escape closed the dialog")
    check(g.quit() == 0, "the first run ends cleanly")

    g = Game(exe, data, NOW)
    d = g.wait_for("the menu", in_menu, step="wait 0.5", limit=20)
    check(d.doc["screen"]["textScale"] > 1.25 and ground(d) < 0.15,
          "the next start keeps the dark theme and the largest text")
    g.send("wait 2")
    g.send(f"screenshot {out / '02-next-start.png'}")
    check(g.quit() == 0, "the second run ends cleanly")


SCENARIOS = {f.__name__: f for f in (win, settings)}


if __name__ == "__main__":
    run_scenarios(SCENARIOS)
