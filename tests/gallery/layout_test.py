#!/usr/bin/env python3
"""layout_test.py: the layout check against small hand-made dumps, one fault each.

Each case is a screen of a few objects that shows one kind of fault, and the same screen
mended; the check must name the fault (and the objects) in the first and be silent in the
second.
"""
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import layout  # noqa: E402
from screens import Size  # noqa: E402

PHONE = Size("360x640", 360, 640, 1)
HIGH_DPI = Size("720x1280", 720, 1280, 2)


def screen(*objects, width=360, height=640, safe=None):
    objs = []
    for i, o in enumerate(objects):
        o = dict(o)
        o.setdefault("scene", "MainMenu")
        o.setdefault("drawOrder", i)
        o.setdefault("color", [0, 0, 0, 1])
        objs.append(o)
    return {"screen": {"width": width, "height": height, "safeArea": safe or [0, 0, width, height]},
            "objects": objs}


def text(path, rect, lines, px=20):
    return {"path": path, "rect": rect, "text": path, "fontPx": px, "lines": lines}


def image(path, rect, alpha=1.0):
    return {"path": path, "rect": rect, "color": [1, 1, 1, alpha]}


def icon(path, rect):
    return {"path": path, "rect": rect, "icon": "play"}


def button(path, rect):
    return {"path": path, "rect": rect, "interactable": True}


GROUND = image("Ground", [0, 0, 360, 640])


class LayoutCheckTest(unittest.TestCase):
    CASES = [
        # kind, broken screen, mended screen, size
        ("overlap",
         screen(GROUND, text("Title", [0, 100, 200, 30], [[10, 100, 120, 30]]),
                text("Subtitle", [0, 108, 200, 30], [[10, 108, 100, 30]])),
         screen(GROUND, text("Title", [0, 100, 200, 30], [[10, 100, 120, 30]]),
                text("Subtitle", [0, 135, 200, 30], [[10, 135, 100, 30]])), PHONE),
        ("overlap",  # a text and an icon
         screen(GROUND, text("Caption", [0, 100, 200, 30], [[60, 100, 100, 30]]), icon("Icon", [40, 95, 40, 40])),
         screen(GROUND, text("Caption", [0, 100, 200, 30], [[90, 100, 100, 30]]), icon("Icon", [40, 95, 40, 40])),
         PHONE),
        ("covered",  # the logo under a button drawn after it
         screen(GROUND, text("Logo", [0, 50, 360, 100], [[60, 60, 240, 80]], px=70), image("Button", [20, 120, 320, 80])),
         screen(GROUND, text("Logo", [0, 20, 360, 100], [[60, 30, 240, 80]], px=70), image("Button", [20, 120, 320, 80])),
         PHONE),
        ("overflow",  # two lines in a box of one
         screen(GROUND, text("Subtitle", [0, 100, 200, 30], [[0, 100, 190, 24], [0, 124, 60, 24]])),
         screen(GROUND, text("Subtitle", [0, 100, 200, 50], [[0, 100, 190, 24], [0, 124, 60, 24]])), PHONE),
        ("overflow",  # one line wider than its box
         screen(GROUND, text("Figure", [0, 100, 80, 30], [[0, 100, 95, 24]])),
         screen(GROUND, text("Figure", [0, 100, 100, 30], [[0, 100, 95, 24]])), PHONE),
        ("unsafe",  # a button under the notch
         screen(GROUND, button("Close", [300, 10, 50, 50]), safe=[0, 0, 360, 600]),
         screen(GROUND, button("Close", [300, 50, 50, 50]), safe=[0, 0, 360, 600]), PHONE),
        ("unsafe",  # a text under the notch
         screen(GROUND, text("Logo", [0, 10, 360, 60], [[60, 20, 240, 40]], px=40), safe=[0, 0, 360, 600]),
         screen(GROUND, text("Logo", [0, 50, 360, 60], [[60, 60, 240, 40]], px=40), safe=[0, 0, 360, 600]), PHONE),
        ("target",
         screen(GROUND, button("Close", [10, 10, 80, 80])),
         screen(GROUND, button("Close", [10, 10, 90, 90])), HIGH_DPI),
        ("small",
         screen(GROUND, text("Caption", [0, 100, 200, 30], [[0, 100, 50, 10]], px=8)),
         screen(GROUND, text("Caption", [0, 100, 200, 30], [[0, 100, 70, 14]], px=12)), PHONE),
        ("small",  # a scene without a ground of its own under a notice: only an opaque one hides it
         screen(text("Caption", [0, 100, 200, 30], [[0, 100, 50, 10]], px=8), image("Notice", [0, 0, 360, 640], 0.5),
                text("Notice/Title", [0, 300, 360, 40], [[40, 300, 280, 30]], px=24)),
         screen(text("Caption", [0, 100, 200, 30], [[0, 100, 50, 10]], px=8), image("Notice", [0, 0, 360, 640]),
                text("Notice/Title", [0, 300, 360, 40], [[40, 300, 280, 30]], px=24)), PHONE),
        ("contrast",  # #777 on white is the classic near miss; #767676 passes
         screen(GROUND, dict(text("Caption", [0, 100, 200, 30], [[0, 100, 70, 20]]), color=[0x77 / 255] * 3 + [1])),
         screen(GROUND, dict(text("Caption", [0, 100, 200, 30], [[0, 100, 70, 20]]), color=[0x76 / 255] * 3 + [1])),
         PHONE),
        ("contrast",  # a white "?" needs its disc under it: a disc counts as a ground
         screen(GROUND, dict(text("Help/Disc/Label", [100, 100, 40, 40], [[110, 105, 20, 30]]), color=[1, 1, 1, 1])),
         screen(GROUND, dict(icon("Help/Disc", [100, 100, 40, 40]), icon="circle", color=[0.2, 0.38, 0.5, 1]),
                dict(text("Help/Disc/Label", [100, 100, 40, 40], [[110, 105, 20, 30]]), color=[1, 1, 1, 1])), PHONE),
    ]

    def test_each_fault_is_named_and_its_mend_passes(self):
        for kind, broken, mended, size in self.CASES:
            with self.subTest(kind=kind):
                found = layout.check(broken, size)
                self.assertTrue(any(f.startswith(kind + ":") for f in found), f"{kind} not found in {found}")
                self.assertEqual(layout.check(mended, size), [])

    def test_a_failure_names_both_objects(self):
        found = layout.check(self.CASES[0][1], PHONE)
        self.assertIn("MainMenu:Title", found[0])
        self.assertIn("MainMenu:Subtitle", found[0])

    def test_what_lies_under_a_dialogs_veil_is_context(self):
        # The same overlap, under a backdrop and an opaque dialog body that covers it, is no fault.
        veiled = screen(GROUND, text("Title", [0, 100, 200, 30], [[10, 100, 120, 30]]),
                        text("Subtitle", [0, 108, 200, 30], [[10, 108, 100, 30]]),
                        image("Backdrop", [0, 0, 360, 640], alpha=0.7),
                        image("Dialog/Body", [20, 300, 320, 200]))
        self.assertEqual(layout.check(veiled, PHONE), [])

    def test_a_group_parked_off_the_screen_is_not_checked(self):
        parked = screen(GROUND, button("Panel/Back", [800, 100, 200, 100]),
                        text("Panel/Text", [800, 300, 200, 30], [[800, 300, 100, 20]]), safe=[0, 0, 360, 600])
        self.assertEqual(layout.check(parked, PHONE), [])


if __name__ == "__main__":
    unittest.main()
