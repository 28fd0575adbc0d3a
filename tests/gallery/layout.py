"""layout.py: what a person would call broken on a screen, computed from one screen dump.

  check(dump, size) -> list of failures, each naming the objects involved

The checks:
  overlap    two texts, or a text and an icon, drawn over each other
  covered    a text partly hidden under a later opaque graphic that is not its own ground
  overflow   a label whose laid-out lines do not fit its box
  unsafe     a text or anything interactive outside the safe area or the screen
  target     a tap target smaller than 44 pt
  small      text smaller than 11 pt
Only the top layer counts: whatever lies under the top-most full-screen veil (a dialog's
backdrop, an ad's ground) is context, dimmed on purpose.
"""

MIN_TARGET_PT = 44
MIN_TEXT_PT = 11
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
    return failures


def text_of(o):
    if "text" in o:
        t = o["text"].replace("\n", " ")
        return f'"{t[:30]}"'
    return o.get("icon", "") + " icon"
