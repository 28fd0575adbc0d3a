#!/usr/bin/env python3
"""make_page.py: writes the page around the game's .js/.wasm/.data in the page folder.

index.html (copied), manifest.webmanifest, icons rasterised from the game's SVG icon, and the
service worker, whose cache is named after a hash of every file it caches: a new build gets a
new cache, which replaces the old one on the player's next visit.
"""
import argparse
import hashlib
import json
import math
import shutil
import struct
import xml.etree.ElementTree as ET
import zlib
from pathlib import Path

THEME = "#f3f1ec"  # the scenes' ground colour, so the page and the game meet without a seam


def parse_colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def shapes_of(svg_path):
    """The rect and circle elements of a flat SVG icon, in drawing order."""
    root = ET.parse(svg_path).getroot()
    box = [float(v) for v in root.get("viewBox", "0 0 256 256").split()]
    shapes = []
    for el in root.iter():
        tag = el.tag.split("}")[-1]
        f = lambda name, default=0.0: float(el.get(name, default))
        if tag == "rect":
            shapes.append(("rect", f("x"), f("y"), f("width"), f("height"), f("rx"), parse_colour(el.get("fill"))))
        elif tag == "circle":
            shapes.append(("circle", f("cx"), f("cy"), f("r"), parse_colour(el.get("fill"))))
    return box, shapes


def coverage(shape, x, y):
    """How much of the pixel centred at (x, y) the shape covers, from its signed distance."""
    if shape[0] == "rect":
        _, sx, sy, w, h, r, _ = shape
        r = min(r, w / 2, h / 2)
        qx = abs(x - (sx + w / 2)) - (w / 2 - r)
        qy = abs(y - (sy + h / 2)) - (h / 2 - r)
        d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    else:
        _, cx, cy, r, _ = shape
        d = math.hypot(x - cx, y - cy) - r
    return min(max(0.5 - d, 0.0), 1.0)


def render_png(svg_path, size, out, padding=0.0, background=None):
    """Rasterises the icon at size x size; `padding` (a share of the size) leaves a safe zone."""
    box, shapes = shapes_of(svg_path)
    inner = size * (1 - 2 * padding)
    scale = inner / box[2]
    offset = size * padding
    pixels = bytearray(size * size * 4)
    if background:
        for i in range(size * size):
            pixels[4 * i:4 * i + 4] = bytes(background) + b"\xff"
    for shape in shapes:
        colour = shape[-1]
        # The shape in pixels: its numbers scaled, its colour kept.
        shape = (shape[0],) + tuple(v * scale + (offset if i < 2 else 0)
                                    for i, v in enumerate(shape[1:-1])) + (colour,)
        if shape[0] == "rect":
            left, top, right, bottom = shape[1], shape[2], shape[1] + shape[3], shape[2] + shape[4]
        else:
            left, top, right, bottom = shape[1] - shape[3], shape[2] - shape[3], shape[1] + shape[3], shape[2] + shape[3]
        x0, y0 = max(0, int(left) - 1), max(0, int(top) - 1)
        x1, y1 = min(size, int(right) + 2), min(size, int(bottom) + 2)
        for py in range(y0, y1):
            for px in range(x0, x1):
                a = coverage(shape, px + 0.5, py + 0.5)
                if a <= 0:
                    continue
                i = 4 * (py * size + px)
                da = pixels[i + 3] / 255
                oa = a + da * (1 - a)
                for c in range(3):
                    pixels[i + c] = round((colour[c] * a + pixels[i + c] * da * (1 - a)) / oa) if oa else 0
                pixels[i + 3] = round(oa * 255)
    rows = b"".join(b"\x00" + bytes(pixels[4 * size * y:4 * size * (y + 1)]) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    Path(out).write_bytes(png)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--source", required=True, help="the project's root")
    ap.add_argument("--page", required=True, help="the page folder (holds tintorix.js/.wasm/.data)")
    ap.add_argument("--version", required=True)
    args = ap.parse_args()
    src, page = Path(args.source), Path(args.page)
    svg = src / "packaging" / "tintorix.svg"

    html = (src / "web" / "index.html").read_text()
    (page / "index.html").write_text(html.replace("@VERSION@", args.version))
    shutil.copyfile(svg, page / "icon.svg")
    icons = page / "icons"
    icons.mkdir(exist_ok=True)
    for size in (192, 512):
        target = icons / f"icon-{size}.png"
        if not target.exists() or target.stat().st_mtime < svg.stat().st_mtime:
            render_png(svg, size, target)
    # A maskable icon keeps its drawing inside the middle 80 %, on the ground colour.
    maskable = icons / "maskable-512.png"
    if not maskable.exists() or maskable.stat().st_mtime < svg.stat().st_mtime:
        render_png(svg, 512, maskable, padding=0.1, background=parse_colour(THEME))
    apple = icons / "apple-touch-icon.png"
    if not apple.exists() or apple.stat().st_mtime < svg.stat().st_mtime:
        render_png(svg, 180, apple, background=parse_colour(THEME))

    manifest = {
        "name": "Tintorix",
        "short_name": "Tintorix",
        "description": "A daily colour-ordering puzzle",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "theme_color": THEME,
        "background_color": THEME,
        "icons": [
            {"src": "icons/icon-192.png", "sizes": "192x192", "type": "image/png"},
            {"src": "icons/icon-512.png", "sizes": "512x512", "type": "image/png"},
            {"src": "icons/maskable-512.png", "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
            {"src": "icon.svg", "sizes": "any", "type": "image/svg+xml"},
        ],
    }
    (page / "manifest.webmanifest").write_text(json.dumps(manifest, indent=2) + "\n")

    # Everything the game needs offline; the page itself is cached as "./" and "index.html".
    files = ["index.html", "tintorix.js", "tintorix.wasm", "tintorix.data", "manifest.webmanifest", "icon.svg",
             "icons/icon-192.png", "icons/icon-512.png", "icons/maskable-512.png", "icons/apple-touch-icon.png"]
    digest = hashlib.sha256(args.version.encode())
    for name in files:
        digest.update(name.encode() + b"\0" + (page / name).read_bytes())
    worker = (src / "web" / "sw.js").read_text()
    worker = worker.replace("@CACHE@", "tintorix-" + digest.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps(["./"] + files))
    (page / "sw.js").write_text(worker)


if __name__ == "__main__":
    main()
