#!/usr/bin/env python3
"""Makes the lobby's simple icons: 64 x 64 RGBA PNG pictures of the loot boxes (a chest in the
box's colour), the resources (a coin, a gem, a star, a check mark) and the leagues (a shield with
one pip per league), drawn with smooth edges on a clear background.

    tools/make_icons.py [assets]

The output is committed as data; run this again only to change an icon. The same input always
gives the same bytes."""

import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 64
SAMPLES = 4  # per axis, for smooth edges


def png(pixels):
    """pixels: SIZE rows of SIZE (r, g, b, a) tuples, top row first."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def render(shade):
    """shade(x, y) -> (r, g, b, a) floats in [0, 1] or None, for x, y in [0, 1] with y down."""
    rows = []
    for j in range(SIZE):
        row = []
        for i in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    c = shade((i + (si + 0.5) / SAMPLES) / SIZE, (j + (sj + 0.5) / SAMPLES) / SIZE)
                    if c is None:
                        continue
                    for k in range(3):
                        acc[k] += c[k] * c[3]
                    acc[3] += c[3]
            n = SAMPLES * SAMPLES
            a = acc[3] / n
            rgb = [acc[k] / acc[3] if acc[3] > 0 else 0.0 for k in range(3)]
            row.append(tuple(max(0, min(255, round(v * 255))) for v in rgb + [a]))
        rows.append(row)
    return rows


def hexcolor(text, scale=1.0):
    return tuple(min(1.0, int(text[i:i + 2], 16) / 255.0 * scale) for i in (0, 2, 4))


def rgba(rgb, a=1.0):
    return (rgb[0], rgb[1], rgb[2], a)


def chest(body):
    dark, light = hexcolor(body, 0.6), hexcolor(body, 1.15)
    metal = hexcolor("e8c35a")

    def shade(x, y):
        if not (0.1 <= x <= 0.9 and 0.2 <= y <= 0.86):
            return None
        if abs(x - 0.5) < 0.07 and 0.42 <= y <= 0.6:
            return rgba(metal)  # the lock
        edge = min(x - 0.1, 0.9 - x, y - 0.2, 0.86 - y)
        if edge < 0.035 or 0.44 <= y <= 0.49:
            return rgba(dark)  # the rim and the lid's seam
        return rgba(light if y < 0.44 else hexcolor(body))

    return shade


def coin(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    if r > 0.4:
        return None
    if r > 0.33:
        return rgba(hexcolor("c98a12"))
    if abs(x - 0.5) < 0.05 and 0.3 < y < 0.7:
        return rgba(hexcolor("fff1a8"))
    return rgba(hexcolor("f5c431"))


def gem(x, y):
    dx, dy = abs(x - 0.5), y - 0.5
    if dy < -0.12:
        if dy < -0.3 or dx > 0.3 - (-0.12 - dy) * 0.6:
            return None
        return rgba(hexcolor("8ff0ff"))
    if dx + (dy + 0.12) * 0.75 > 0.3:
        return None
    return rgba(hexcolor("25b8e0") if x < 0.5 else hexcolor("1a86b8"))


def star(x, y):
    angle = math.atan2(x - 0.5, 0.5 - y)
    r = math.hypot(x - 0.5, y - 0.52)
    t = (angle / (2 * math.pi / 5)) % 1.0
    limit = 0.2 + 0.22 * abs(t - 0.5) * 2
    if r > limit:
        return None
    return rgba(hexcolor("ffd23f") if r < limit - 0.05 else hexcolor("d99a00"))


def check(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    if r > 0.4:
        return None

    def near(ax, ay, bx, by):
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
        return math.hypot(x - ax - vx * t, y - ay - vy * t) < 0.055

    if near(0.32, 0.5, 0.45, 0.64) or near(0.45, 0.64, 0.7, 0.36):
        return rgba(hexcolor("ffffff"))
    return rgba(hexcolor("3cb55a"))


def shield(color, pips):
    body, rim = hexcolor(color), hexcolor(color, 0.6)

    def shade(x, y):
        dx = abs(x - 0.5)
        if y < 0.12 or y > 0.9:
            return None
        half = 0.36 if y < 0.55 else 0.36 * math.sqrt(max(0.0, 1 - ((y - 0.55) / 0.35) ** 2))
        if dx > half:
            return None
        for p in range(pips):
            px = 0.5 + (p - (pips - 1) / 2) * 0.13
            if math.hypot(x - px, y - 0.42) < 0.05:
                return rgba(hexcolor("ffffff"))
        return rgba(rim if half - dx < 0.04 or y < 0.16 else body)

    return shade


BOXES = {"CommonBox": "8a9bb0", "RareBox": "3f7fe0", "EpicBox": "9a4fd8", "LegendaryBox": "f0a020", "SUPPLY_Box": "6f9a3a"}
RESOURCES = {"SOFT": coin, "HARD": gem, "RATING": star, "TASK_POINTS": check}
LEAGUES = ["b07040", "b8c0c8", "f0c040", "60d0c8", "a070f0"]


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets"
    out = {}
    for uid, color in BOXES.items():
        out[f"LootBox/{uid}.png"] = chest(color)
    for uid, shade in RESOURCES.items():
        out[f"Resource/{uid}.png"] = shade
        out[f"ShopResources/{uid}_1.png"] = shade
    for i, color in enumerate(LEAGUES, start=1):
        out[f"Leagues/League_{i}.png"] = shield(color, i)
    for name, shade in out.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(png(render(shade)))
    print(f"make_icons: wrote {len(out)} icons under {root}")


if __name__ == "__main__":
    main()
