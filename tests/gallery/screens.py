"""screens.py: the table the gallery and the layout check walk: every screen at every size.

A size is a screen in pixels, its scale (pixels per point, as the device reports it) and an
optional safe area. A screen is a name, how the player's files look before the start, the
flags of the run and the steps that bring the game there. Adding a screen or a size is one
entry here; gallery.py and layout.py need no change.
"""
import sys
from dataclasses import dataclass, field
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
from driver import BUTTONS, Failure, place_first_free, play_attempt, wait_offer, write_prefs  # noqa: E402

NOW = "2026-12-20T10:00:00"  # level 21 of every type
LEVEL = 21


@dataclass(frozen=True)
class Size:
    name: str
    width: int
    height: int
    scale: float                 # pixels per point
    safe_area: str = ""          # X,Y,W,H in pixels, origin bottom-left; empty: the whole screen
    args: tuple = ()             # more flags of the run, such as a phone's touch screen
    screens: tuple = ()          # only these screens at this size; empty: every screen

    def shows(self, screen):
        return not self.screens or screen.name in self.screens

    @property
    def window(self):
        return f"{self.width}x{self.height}"


SIZES = [
    Size("360x640", 360, 640, 1),
    Size("390x844", 390, 844, 1),
    Size("720x1280", 720, 1280, 2),
    # A notched phone: the camera cut-out above (59 pt), the home indicator below (34 pt).
    Size("1080x2340", 1080, 2340, 3, safe_area="0,102,1080,2061"),
    # A phone turned on its side: every screen is the notice to turn it upright, and the game
    # waits (no tap reaches it), so only screens reached without a tap are taken there.
    Size("844x390", 844, 390, 1, args=("--touch-screen",),
         screens=("first-launch", "menu", "menu-dark", "menu-largest", "tutorial-first", "tutorial-first-dark")),
    Size("1280x720", 1280, 720, 1),
    Size("1920x1080", 1920, 1080, 1),
    Size("2560x1440", 2560, 1440, 2),
]


@dataclass(frozen=True)
class Screen:
    name: str
    title: str
    steps: object                # function(game) that brings the game to the screen
    prefs: dict = field(default_factory=dict)   # stored integers before the start
    results: str = ""            # results.txt before the start
    game: str = ""               # --game
    args: tuple = ()


# --- steps ------------------------------------------------------------------------------

def in_menu(d):
    return "MainMenu" in d.scenes and d.has("MainMenu:Canvas/LevelButtons/Tutorial8")


def in_game(d):
    return "Game" in d.scenes and len(d.tiles()) > 0


def menu(g):
    g.wait_for("the menu", in_menu, step="wait 0.5", limit=20)
    g.send("wait 3")  # the first start's logo animation and slide-in


def first_launch(g):
    g.wait_for("the consent dialog", lambda d: d.has("MainMenu:Canvas/AdConsentDialog/Body"), step="wait 0.25",
               limit=40)
    g.send("wait 1")


def tap(path, settle=1.0):
    def step(g):
        menu(g)
        g.send(f"tap-object {path}")
        g.send(f"wait {settle}")
    return step


def puzzle(g):
    """A puzzle mid-attempt: three colours placed in the first free rows."""
    g.wait_for("the puzzle", in_game, step="wait 0.25", limit=40)
    g.send("wait 1")
    used, n = g.dump().locked_rows(), None
    rows = len({n for n, _, _ in g.dump().tiles()})
    for _ in range(3):
        n = place_first_free(g, rows, used, n)
    g.send("wait 1")


def ended(colors, attempts, win):
    """A puzzle played to its end (won at the last of `attempts`, or lost in four) with the
    statistics panel open."""
    def step(g):
        g.wait_for("the puzzle", in_game, step="wait 0.25", limit=40)
        g.send("wait 1")
        locked = g.dump().locked_rows()
        for a in range(attempts):
            play_attempt(g, colors, locked, correct=win and a == attempts - 1)
        g.wait_for("the statistics panel", lambda d: d.has("Game:Canvas/StatisticsPanel/Content/Title"),
                   step="wait 0.5", limit=40)
        g.send("wait 1.5")
    return step


def interstitial(g):
    menu(g)
    g.send("tap-object MainMenu:Canvas/LevelButtons/Normal12")
    g.wait_for("the ad", lambda d: d.has("Start:LocalAdCard/Card/CloseButton"), step="wait 0.1", limit=60)
    g.send("wait 0.5")


def offered(g):
    """A puzzle's first tile on offer (the tutorial's pointer shows then)."""
    g.wait_for("the puzzle", in_game, step="wait 0.25", limit=40)
    if wait_offer(g) is None:
        raise Failure("no tile was offered")
    g.send("wait 0.5")


def judged(g):
    """The moment after an attempt's judgement: the count badge and the checks."""
    g.wait_for("the puzzle", in_game, step="wait 0.25", limit=40)
    g.send("wait 1")
    locked = g.dump().locked_rows()
    rows = len({n for n, _, _ in g.dump().tiles()})
    used, n = set(locked), None
    while len(used) < rows:
        n = wait_offer(g, n)
        if n is None:
            raise Failure("no tile was offered")
        row = n if n % 2 == 0 and n not in used else min(r for r in range(rows) if r not in used)
        used.add(row)
        g.send(f"tap-object Board/Slot {row}")
        g.send("frames 2")
    g.wait_for("the count", lambda d: d.has("Game:Canvas/AttemptFeedback/CountBadge"), step="frames 1", limit=240)
    g.send("frames 3")


def after_judged(g):
    """The next attempt on offer, with the last count in the header and the tutorial's hint."""
    judged(g)
    g.send("wait 2")


def taps(*paths):
    """Taps one after the other from the menu, each when the last one's dialog stands."""
    def step(g):
        menu(g)
        for path in paths:
            g.send(f"tap-object {path}")
            g.send("wait 1")
    return step


def help_panel(path):
    def step(g):
        g.send(f"tap-object {path}")
        g.send("wait 1")
    return step


def in_puzzle(*steps):
    def step(g):
        g.wait_for("the puzzle", in_game, step="wait 0.25", limit=40)
        g.send("wait 1")
        for s in steps:
            s(g)
    return step


def answer(show):
    """A lost puzzle with the statistics closed: "Show the answer", or the answer it shows."""
    def step(g):
        if show is None:  # already lost: the statistics open by themselves
            g.wait_for("the statistics panel", lambda d: d.has("Game:Canvas/StatisticsPanel/Content/Title"),
                       step="wait 0.5", limit=40)
            g.send("wait 1.5")
        else:
            ended(12, 4, False)(g)
        g.send("tap-object Game:Canvas/StatisticsPanel/Content/CloseButton")
        g.send("wait 1")
        if show:
            g.send("tap-object Game:Canvas/AnswerView/ShowAnswerButton")
            g.send("wait 0.5")
    return step


# Earlier days' wins: enough for ads, a history for the statistics.
HISTORY = ";".join(f"n12,{level},f,50000,{1 + level % 4},5,12" for level in range(10, 17))
# Today's puzzles in every state a button shows: won, won against the clock, lost.
TODAY = ";".join([f"n12,{LEVEL},f,41000,3,5,9,12", f"n15,{LEVEL},l,90000,4,3,5,8,9",
                  f"t12,{LEVEL},f,83456,2,7,12", f"t18,{LEVEL},l,160000,4,4,6,9,12",
                  f"n18,{LEVEL},s,20000,1,6"])
ANSWERED = {"ads_status": 4}  # consent answered: no dialog over the menu

BASE_SCREENS = [
    Screen("first-launch", "First launch: the consent dialog", first_launch),
    Screen("menu", "Menu, nothing played today", menu, prefs=ANSWERED),
    Screen("menu-results", "Menu, today's puzzles won, lost and started", menu, prefs=ANSWERED,
           results=HISTORY + ";" + TODAY),
    Screen("about", "About", tap("MainMenu:Canvas/BottomBar/AboutButton"), prefs=ANSWERED),
    Screen("settings", "Settings", tap("MainMenu:Canvas/BottomBar/SettingsButton"), prefs={"ads_status": 1}),
    Screen("settings-ads", "Settings with the ad row", tap("MainMenu:Canvas/BottomBar/SettingsButton"),
           prefs=ANSWERED),
    Screen("move-history", "Move your history to another device, a code copied",
           taps("MainMenu:Canvas/BottomBar/SettingsButton", "MainMenu:Canvas/SettingsDialog/Body/MoveHistoryButton",
                "MainMenu:Canvas/MoveHistoryDialog/Body/Give/CopyButton"),
           prefs=ANSWERED, results=HISTORY + ";" + TODAY),
    Screen("rating", "The rating request", menu, prefs={"ads_status": 4, "times_run": 9}),
    *[Screen(f"puzzle-{level_id}", f"Puzzle {level_id}, mid-attempt", puzzle, prefs=ANSWERED, game=level_id)
      for level_id in BUTTONS],
    Screen("win-classic", "Classic win, statistics", ended(12, 2, True), prefs=ANSWERED, results=HISTORY,
           game="n12"),
    Screen("loss-classic", "Classic loss, statistics", ended(12, 4, False), prefs=ANSWERED, results=HISTORY,
           game="n12"),
    Screen("win-timed", "Timed win, statistics", ended(15, 1, True), prefs=ANSWERED, game="t15"),
    Screen("loss-timed", "Timed loss, statistics", ended(12, 4, False), prefs=ANSWERED, game="t12"),
    Screen("help", "How to play, from the menu", tap("MainMenu:Canvas/HelpArea/Column/HelpButton"), prefs=ANSWERED),
    Screen("help-puzzle", "How to play, from a puzzle's header",
           in_puzzle(help_panel("Game:Canvas/SafeArea/TopHeader/HelpButton")), prefs=ANSWERED, game="n18"),
    Screen("menu-first-days", "Menu of a new player: the states in words", menu, prefs=ANSWERED, results=TODAY),
    Screen("tutorial-first", "The first tutorial: the steps and the pointer", offered, prefs=ANSWERED, game="tut8"),
    Screen("tutorial-hint", "The tutorial after its first count", after_judged,
           prefs={"ads_status": 4, "help_shown": 1}, game="tut8"),
    Screen("count", "A judged attempt: the count and the checks", judged, prefs=ANSWERED, game="n15"),
    Screen("count-timed", "A timed puzzle's next attempt: the clock and the last count", after_judged,
           prefs=ANSWERED, game="t18"),
    Screen("loss-answer-offer", "A loss with the statistics closed: \"Show the answer\"", answer(False),
           prefs=ANSWERED, game="n12"),
    Screen("loss-answer", "The answer beside the last order", answer(True), prefs=ANSWERED, game="n12"),
    Screen("loss-rebuilt", "A lost puzzle opened again without its saved game: the answer, said to be it",
           answer(None), prefs=ANSWERED, game="n12", results=f"n12,{LEVEL},l,90000,4,3,5,8,9"),
    Screen("error", "A puzzle that cannot open", lambda g: g.send("wait 2"), prefs=ANSWERED, game="n12:999999"),
    Screen("interstitial", "An interstitial before a puzzle", interstitial,
           prefs={"ads_status": 4, "times_run": 5, "rate_ask_again": 0}, results=HISTORY),
]


def variant(screen, suffix, title, prefs):
    """The same screen with more stored settings."""
    return Screen(f"{screen.name}-{suffix}", f"{screen.title} ({title})", screen.steps, {**screen.prefs, **prefs},
                  screen.results, screen.game, screen.args)


# The darkest colours of the 12-colour pack (level 10) on the dark theme's ground.
DARK_TILES = [Screen("puzzle-dark-tiles-dark", "Puzzle n12 level 10, its darkest colours, in the dark theme", puzzle,
                     prefs={**ANSWERED, "theme": 2}, game="n12:10")]

COLOR_VISION = [Screen("puzzle-n18-red-green", "Puzzle n18 with the red-green help", puzzle,
                       prefs={**ANSWERED, "color_vision": 1}, game="n18"),
                Screen("puzzle-n18-blue-yellow", "Puzzle n18 with the blue-yellow help", puzzle,
                       prefs={**ANSWERED, "color_vision": 2}, game="n18")]

# Every screen, then every screen in the dark theme and with the largest text, and a puzzle
# under each colour-vision help.
VARIANTS = ([variant(s, "dark", "dark theme", {"theme": 2}) for s in BASE_SCREENS]
            + [variant(s, "largest", "largest text", {"text_size": 2}) for s in BASE_SCREENS] + COLOR_VISION
            + DARK_TILES)
SCREENS = BASE_SCREENS + VARIANTS


def prepare(screen, data_dir):
    """The player's files a screen starts from."""
    data_dir.mkdir(parents=True, exist_ok=True)
    if screen.prefs:
        write_prefs(data_dir, ints=screen.prefs)
    if screen.results:
        (data_dir / "results.txt").write_text(screen.results)
