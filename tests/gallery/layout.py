"""layout.py: what a person would call broken on a screen, computed from one screen dump.

  check(dump, size) -> list of failures, each naming the objects involved

The checks:
  overlap    two texts, or a text and an icon, drawn over each other
  covered    a text partly hidden under a later opaque graphic that is not its own ground
  overflow   a label whose laid-out lines do not fit its box
  unsafe     a text or anything interactive outside the safe area or the screen
  target     a tap target smaller than 44 pt
  small      text smaller than 11 pt
  contrast   text whose colour stands less than 4.5:1 from the ground it is drawn on
Only the top layer counts: whatever lies under the top-most full-screen veil (a dialog's
backdrop, an ad's ground) is context, dimmed on purpose; under an opaque one (a notice that
stands for the whole game) it is not seen at all.
"""

MIN_TARGET_PT = 44
MIN_TEXT_PT = 11
MIN_CONTRAST = 4.5  # WCAG AA for body text; asked of every text here, large or not
INK = 0.8           # share of a line's pixel size that glyphs cover, centred in the line box
TOLERANCE = 1.0     # pixels: rounding, never a visible fault


def rect(r):
    x, y, w, h = r
    return (x, y, x + w, y + h)


def intersect(a, b):
    x0, y0, x1, y1 = max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3])
    return (x0, y0, x1, y1) if x1 - x0 > TOLERANCE and y1 - y0 > TOLERANCE else None


def contains(outer, inner, slack=TOLERANCE):
    return (inner[0] >= outer[0] - slack and inner[1] >= outer[1] - slack and inner[2] <= outer[2] + slack
            and inner[3] <= outer[3] + slack)


def ink_lines(o):
    """The rectangles glyphs of a label cover, one per line."""
    out = []
    for x, y, w, h in o.get("lines", []):
        if w <= 0:
            continue
        band = o["fontPx"] * INK
        top = y + (h - band) / 2
        out.append((x, top, x + w, top + band))
    return out


def icon_rect(o):
    """An icon is drawn in a square centred in its rectangle, within 0.44 of its side."""
    x0, y0, x1, y1 = rect(o["rect"])
    s = min(x1 - x0, y1 - y0) * 0.88
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    return (cx - s / 2, cy - s / 2, cx + s / 2, cy + s / 2)


def opaque(o):
    c = o.get("color")
    return c is not None and c[3] >= 0.9 and "text" not in o and "icon" not in o and "rect" in o


def veil(o, screen):
    """A full-screen graphic that dims or hides what lies below it."""
    c = o.get("color")
    return (c is not None and c[3] >= 0.3 and "text" not in o and "icon" not in o and "rect" in o
            and contains(rect(o["rect"]), screen))


def label(o):
    return f"{o['scene']}:{o['path']}"


def ancestor(a, b):
    """Whether object a is b or one of b's ancestors."""
    return a["scene"] == b["scene"] and (b["path"] == a["path"] or b["path"].startswith(a["path"] + "/"))


def check(doc, size):
    objects = doc["objects"]
    sc = doc["screen"]
    screen = (0, 0, sc["width"], sc["height"])
    sx, sy, sw, sh = sc["safeArea"]
    safe = (sx, sc["height"] - sy - sh, sx + sw, sc["height"] - sy)
    drawn = sorted((o for o in objects if "drawOrder" in o and o.get("color", [0, 0, 0, 0])[3] > 0.02),
                   key=lambda o: o["drawOrder"])
    veils = [o["drawOrder"] for o in drawn if veil(o, screen)]
    floor = max(veils[1:], default=-1) if veils else -1  # the first veil is the scene's own ground
    # An opaque full-screen graphic drawn over marks (a notice that stands for the whole game)
    # hides all of them, whether or not a scene's ground came first.
    first_mark = min((o["drawOrder"] for o in drawn if "text" in o or "icon" in o), default=None)
    floor = max([floor] + [o["drawOrder"] for o in drawn if veil(o, screen) and o["color"][3] >= 0.99
                           and first_mark is not None and o["drawOrder"] > first_mark])
    top = [o for o in drawn if o["drawOrder"] >= floor]
    failures = []

    def fail(kind, what):
        failures.append(f"{kind}: {what}")

    texts = [o for o in top if o.get("lines")]
    icons = [o for o in top if "icon" in o]
    grounds = [o for o in top if opaque(o)]

    def hidden(region, after, owner):
        """Whether an opaque graphic drawn after `after` (not the owner's own ground) covers region."""
        return any(g["drawOrder"] > after and not ancestor(g, owner) and contains(rect(g["rect"]), region, 0)
                   for g in grounds)

    def shown(o):
        return [r for r in (ink_lines(o) if "lines" in o else [icon_rect(o)])
                if not hidden(r, o["drawOrder"], o)]

    visible = {id(o): shown(o) for o in texts + icons}

    # overlap
    marks = texts + icons
    for i, a in enumerate(marks):
        for b in marks[i + 1:]:
            if "icon" in a and "icon" in b:
                continue
            if ancestor(a, b) or ancestor(b, a):
                continue
            for ra in visible[id(a)]:
                hit = next((x for x in (intersect(ra, rb) for rb in visible[id(b)]) if x), None)
                if hit and not hidden(hit, max(a["drawOrder"], b["drawOrder"]), a):
                    fail("overlap", f"{label(a)} ({text_of(a)}) and {label(b)} ({text_of(b)})")
                    break

    # covered
    for t in texts:
        for g in grounds:
            if g["drawOrder"] <= t["drawOrder"] or ancestor(g, t):
                continue
            for line in ink_lines(t):
                part = intersect(line, rect(g["rect"]))
                if part and not contains(rect(g["rect"]), line, 0):
                    fail("covered", f"{label(t)} ({text_of(t)}) partly under {label(g)}")
                    break

    # overflow
    for t in texts:
        box = rect(t["rect"])
        lines = [rect(r) for r in t["lines"]]
        px = t["fontPx"]
        height = (lines[-1][1] - lines[0][1]) + px if lines else 0
        wide = max((r[2] - r[0] for r in lines), default=0)
        if height > box[3] - box[1] + TOLERANCE or wide > box[2] - box[0] + TOLERANCE:
            fail("overflow", f"{label(t)} ({text_of(t)}): {len(lines)} line(s) of {wide:.0f}x{height:.0f} px "
                             f"in a {box[2] - box[0]:.0f}x{box[3] - box[1]:.0f} px box")

    # unsafe
    for t in texts:
        for line in visible[id(t)]:
            if intersect(line, screen) and not contains(safe, line):
                fail("unsafe", f"{label(t)} ({text_of(t)}) outside the safe area")
                break
    targets = [o for o in objects if o.get("interactable") and "rect" in o]
    on_top = {(o["scene"], o["path"]) for o in top}
    for o in targets:
        r = rect(o["rect"])
        if not intersect(r, screen):
            continue  # parked off the screen until it slides in
        if not contains(safe, r):
            fail("unsafe", f"{label(o)} (interactive) outside the safe area")
        if (o["scene"], o["path"]) in on_top and min(r[2] - r[0], r[3] - r[1]) < MIN_TARGET_PT * size.scale - TOLERANCE:
            fail("target", f"{label(o)}: {r[2] - r[0]:.0f}x{r[3] - r[1]:.0f} px, under {MIN_TARGET_PT} pt "
                           f"({MIN_TARGET_PT * size.scale:.0f} px)")

    # small
    for t in texts:
        if t["fontPx"] < MIN_TEXT_PT * size.scale - 0.05:
            fail("small", f"{label(t)} ({text_of(t)}): {t['fontPx'] / size.scale:.1f} pt")

    # contrast: the text's colour over everything drawn below its lines' middle, composed
    back = sc.get("background", [0, 0, 0, 1])
    for t in texts:
        c = t["color"]
        if c[3] < 0.6:
            continue  # fading in or out, or a disabled control's label
        for line in visible[id(t)]:
            mid = ((line[0] + line[2]) / 2, (line[1] + line[3]) / 2)
            if not (0 <= mid[0] < sc["width"] and 0 <= mid[1] < sc["height"]):
                continue  # parked off the screen
            ground = back[:3]
            # Composed as drawn, bottom first. World sprites share a drawOrder; among them a
            # tile's frame ("Edge", a child) lies under the tile itself.
            for g in sorted(drawn, key=lambda g: (g["drawOrder"], not g["path"].endswith("/Edge"))):
                # Filled shapes are grounds, a disc among them; other icons are marks, not grounds.
                if g["drawOrder"] >= t["drawOrder"] or "text" in g or "rect" not in g:
                    continue
                if "icon" in g and g["icon"] != "circle":
                    continue
                x0, y0, x1, y1 = icon_rect(g) if "icon" in g else rect(g["rect"])
                if x0 <= mid[0] <= x1 and y0 <= mid[1] <= y1:
                    ground = over(g["color"], ground)
            ratio = contrast(over(c, ground), ground)
            if ratio < MIN_CONTRAST:
                fail("contrast", f"{label(t)} ({text_of(t)}): {ratio:.2f}:1 on {hex_of(ground)}")
                break
    return failures


def over(c, ground):
    """Colour c (RGBA, 0..1) laid over an opaque ground."""
    a = c[3]
    return [c[i] * a + ground[i] * (1 - a) for i in range(3)]


def luminance(rgb):
    def lin(v):
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def hex_of(rgb):
    return "#" + "".join(f"{round(v * 255):02x}" for v in rgb[:3])


def text_of(o):
    if "text" in o:
        t = o["text"].replace("\n", " ")
        return f'"{t[:30]}"'
    return o.get("icon", "") + " icon"
