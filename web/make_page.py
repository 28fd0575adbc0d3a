#!/usr/bin/env python3
"""make_page.py: writes the page around the game's .js/.wasm in the page folder.

index.html, manifest.webmanifest, icons rasterised from the game's SVG icon, the fonts, the
level packs cut into blocks, files.json and the service worker, whose cache is named after a
hash of every file it caches: a new build gets a new cache, which replaces the old one on the
player's next visit.

files.json is the one list of the page's files: each with its size, its SHA-256, its precompressed
copies (NAME.br, NAME.gz beside it) and when the page needs it:
  "start"  fetched before the first frame, cached by the service worker's install
  "levels" a block of a level pack: the page fetches those of the coming days before the first
           frame and the others in the background after it; the worker keeps each it sees
  "later"  not needed to play (home-screen icons); the worker caches them after it is active
A level pack's block k holds the records of levels k*B+1 .. (k+1)*B, byte for byte as in the
pack; the page writes each block at its offset in /assets/Levels/NAME.bin, so the game reads the
packs in their own format.
"""
import argparse
import gzip
import re
import hashlib
import json
import math
import struct
import xml.etree.ElementTree as ET
import zlib
from pathlib import Path

THEME = "#f3f1ec"  # the scenes' ground colour, so the page and the game meet without a seam
THEME_DARK = "#15171b"  # the dark theme's ground (scenes/Palette.h)
BLOCK_LEVELS = 128  # levels per block of a level pack (128 days: 4-10 kB a block)
# A level type's record: 4 bytes a colour and one a locked colour (as the game's loader reads it).
PACKS = {"Tutorial8": (8, 2), "Normal12": (12, 3), "Normal15": (15, 3), "Normal18": (18, 3),
         "Time12": (12, 3), "Time15": (15, 3), "Time18": (18, 3)}
COMPRESSIBLE = (".html", ".js", ".wasm", ".ttf", ".json", ".webmanifest", ".svg")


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
    ap.add_argument("--page", required=True, help="the page folder (holds tintorix.js/.wasm)")
    ap.add_argument("--assets", required=True, help="the page's assets: fonts/ (cut down) and Levels/")
    ap.add_argument("--version", required=True)
    args = ap.parse_args()
    src, page = Path(args.source), Path(args.page)
    svg = src / "packaging" / "tintorix.svg"

    copy_if_changed(svg, page / "icon.svg")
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
    write_if_changed(page / "manifest.webmanifest", (json.dumps(manifest, indent=2) + "\n").encode())

    # The fonts and the level packs, as the game's files under /assets.
    assets = Path(args.assets)
    (page / "fonts").mkdir(exist_ok=True)
    fonts = sorted(f.name for f in (assets / "fonts").glob("*.ttf"))
    for name in fonts:
        copy_if_changed(assets / "fonts" / name, page / "fonts" / name)
    (page / "levels").mkdir(exist_ok=True)
    packs = []
    blocks = []
    for name, (colours, locked) in PACKS.items():
        data = (assets / "Levels" / f"{name}.bin").read_bytes()
        record = 4 * colours + locked
        if len(data) % record:
            raise SystemExit(f"{name}.bin: {len(data)} bytes is not a whole number of {record}-byte levels")
        count = len(data) // record
        size = BLOCK_LEVELS * record
        for k in range((count + BLOCK_LEVELS - 1) // BLOCK_LEVELS):
            block = f"levels/{name}.{k}.bin"
            write_if_changed(page / block, data[k * size:(k + 1) * size])
            blocks.append(block)
        packs.append([name, record, count])
    for stale in (page / "levels").glob("*.bin"):
        if f"levels/{stale.name}" not in blocks:
            stale.unlink()

    timer = (src / "src" / "Game" / "Level" / "LevelTimer.h").read_text()
    clock = [int(re.search(rf"\b{field}\s*=\s*(\d+)", timer).group(1))
             for field in ("firstDayYear", "firstDayMonth", "firstDayDay", "hourOfNextLevel")]
    # The WebAssembly's size and digest: the page tells a download cut short from an engine too old for it.
    wasm = (page / "tintorix.wasm").read_bytes()
    loader = {"fonts": fonts, "block": BLOCK_LEVELS, "packs": packs, "firstDay": clock[:3], "hour": clock[3],
              "wasm": [len(wasm), hashlib.sha256(wasm).hexdigest()[:32]]}
    html = (src / "web" / "index.html").read_text()
    html = html.replace("@VERSION@", args.version).replace("@PAGE@", json.dumps(loader, separators=(",", ":")))
    html = html.replace("@GROUND@", THEME).replace("@GROUND_DARK@", THEME_DARK)
    write_if_changed(page / "index.html", html.encode())

    start = ["index.html", "tintorix.js", "tintorix.wasm"] + [f"fonts/{name}" for name in fonts]
    later = ["manifest.webmanifest", "icon.svg", "icons/icon-192.png", "icons/icon-512.png",
             "icons/maskable-512.png", "icons/apple-touch-icon.png"]
    entries = []
    digest = hashlib.sha256(args.version.encode())
    for group, names in (("start", start), ("levels", blocks), ("later", later)):
        for name in names:
            data = (page / name).read_bytes()
            digest.update(name.encode() + b"\0" + data)
            entries.append({"path": name, "group": group, "bytes": len(data),
                            "sha256": hashlib.sha256(data).hexdigest(),
                            "encodings": precompress(page / name, data)})
    cache = "tintorix-" + digest.hexdigest()[:16]
    manifest_of_files = {"cache": cache, "files": entries}
    write_if_changed(page / "files.json", (json.dumps(manifest_of_files, indent=1) + "\n").encode())

    # The worker knows each file's digest: what it takes from the browser's HTTP cache is checked.
    worker = (src / "web" / "sw.js").read_text()
    worker = worker.replace("@CACHE@", cache)
    # 128 bits of each digest are plenty to tell this build's file from another's.
    worker = worker.replace("@FILES@", json.dumps({e["path"]: [e["group"], e["sha256"][:32]] for e in entries},
                                                  separators=(",", ":")))
    write_if_changed(page / "sw.js", worker.encode())
    precompress(page / "sw.js", worker.encode())
    (page / "tintorix.data").unlink(missing_ok=True)  # older builds' packed assets


def write_if_changed(path, data):
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)


def copy_if_changed(source, target):
    write_if_changed(target, source.read_bytes())


def precompress(path, data):
    """Writes NAME.br and NAME.gz beside a file that shrinks, for hosts that serve them as they are."""
    made = []
    import brotli  # Debian's python3-brotli
    for coding, suffix, pack in (("br", ".br", lambda b: brotli.compress(b, quality=11)),
                                 ("gzip", ".gz", lambda b: gzip.compress(b, 9, mtime=0))):
        target = path.with_name(path.name + suffix)
        if path.suffix in COMPRESSIBLE:
            packed = pack(data)
            if len(packed) < len(data) * 0.95:
                write_if_changed(target, packed)
                made.append(coding)
                continue
        target.unlink(missing_ok=True)
    return made


if __name__ == "__main__":
    main()
