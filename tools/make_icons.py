#!/usr/bin/env python3
"""Makes the game's simple icons: 64 x 64 RGBA PNG pictures of the loot boxes (a chest in the
box's colour), the resources (a coin, a gem, a star, a check mark), the leagues (a shield with
one pip per league), the shop's entries (the picture of what each sells) and the skills (a round badge in the colour of the skill's kind with a glyph
for what it does, one for every "Sprite" of the skill catalogue) and the battle screen's round controls (a disc,
a ring, a crosshair) and the end screen's achievement badges (a medal with a pip per kill), drawn with smooth edges on a clear background.

    tools/make_icons.py [assets]

The output is committed as data; run this again only to change an icon. The same input always
gives the same bytes."""

import json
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


def _segment(x, y, ax, ay, bx, by, width):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(x - ax - vx * t, y - ay - vy * t) < width


def _glyph_arrow_up(x, y):
    return _segment(x, y, 0.5, 0.7, 0.5, 0.32, 0.06) or _segment(x, y, 0.5, 0.3, 0.36, 0.45, 0.06) or \
        _segment(x, y, 0.5, 0.3, 0.64, 0.45, 0.06)


def _glyph_arrow_right(x, y):
    return _segment(x, y, 0.28, 0.5, 0.68, 0.5, 0.06) or _segment(x, y, 0.7, 0.5, 0.55, 0.36, 0.06) or \
        _segment(x, y, 0.7, 0.5, 0.55, 0.64, 0.06) or _segment(x, y, 0.3, 0.38, 0.42, 0.38, 0.03) or \
        _segment(x, y, 0.3, 0.62, 0.42, 0.62, 0.03)


def _glyph_cross(x, y):
    return (abs(x - 0.5) < 0.07 and 0.28 < y < 0.72) or (abs(y - 0.5) < 0.07 and 0.28 < x < 0.72)


def _glyph_shield(x, y):
    dx = abs(x - 0.5)
    if y < 0.28 or y > 0.74:
        return False
    half = 0.18 if y < 0.5 else 0.18 * math.sqrt(max(0.0, 1 - ((y - 0.5) / 0.24) ** 2))
    return dx < half


def _glyph_mine(x, y):
    r = math.hypot(x - 0.5, y - 0.52)
    spikes = any(_segment(x, y, 0.5, 0.52, 0.5 + 0.24 * math.cos(a), 0.52 + 0.24 * math.sin(a), 0.03)
                 for a in (k * math.pi / 4 for k in range(8)))
    return r < 0.13 or spikes


def _glyph_eye(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    lens = abs(y - 0.5) < 0.16 * math.sqrt(max(0.0, 1 - ((x - 0.5) / 0.26) ** 2))
    return lens and not (0.07 < r < 0.1)


def _glyph_bolt(x, y):
    return _segment(x, y, 0.58, 0.26, 0.42, 0.52, 0.05) or _segment(x, y, 0.42, 0.52, 0.6, 0.5, 0.05) or \
        _segment(x, y, 0.6, 0.5, 0.44, 0.76, 0.05)


def _glyph_heart(x, y):
    u, v = (x - 0.5) / 0.22, (0.47 - y) / 0.22
    return (u * u + v * v - 1) ** 3 - u * u * v ** 3 < 0


def _glyph_target(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    return r < 0.06 or 0.14 < r < 0.19 or (abs(x - 0.5) < 0.025 and 0.22 < abs(y - 0.5) < 0.28) or \
        (abs(y - 0.5) < 0.025 and 0.22 < abs(x - 0.5) < 0.28)


def _glyph_clock(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    return 0.17 < r < 0.22 or _segment(x, y, 0.5, 0.5, 0.5, 0.36, 0.035) or _segment(x, y, 0.5, 0.5, 0.61, 0.56, 0.035)


def _glyph_star(x, y):
    angle = math.atan2(x - 0.5, 0.5 - y)
    t = (angle / (2 * math.pi / 5)) % 1.0
    return math.hypot(x - 0.5, y - 0.52) < 0.1 + 0.12 * abs(t - 0.5) * 2


# The first keyword found in the sprite's name picks the glyph.
SKILL_GLYPHS = [("Dash", _glyph_arrow_right), ("Speed", _glyph_arrow_right), ("Mine", _glyph_mine),
                ("Shield", _glyph_shield), ("Armor", _glyph_shield), ("Cloak", _glyph_eye),
                ("Invis", _glyph_eye), ("Overdrive", _glyph_bolt), ("Reload", _glyph_clock),
                ("Repair", _glyph_cross), ("Heal", _glyph_cross), ("Vitality", _glyph_cross),
                ("Life", _glyph_heart), ("Maxhp", _glyph_heart), ("Range", _glyph_target),
                ("Damage", _glyph_bolt), ("Xp", _glyph_star), ("Lvlup", _glyph_star)]
# Badge colours by the skill's kind (the catalogue's Type: A, B, C, D for active, E).
SKILL_COLOURS = ["e0562c", "3a8ee8", "3cb55a", "e8a020", "9a4fd8"]


def skill_icon(sprite, kind):
    glyph = next((g for key, g in SKILL_GLYPHS if key.lower() in sprite.lower()), _glyph_arrow_up)
    colour = SKILL_COLOURS[kind] if 0 <= kind < len(SKILL_COLOURS) else "8a9bb0"
    body, rim = hexcolor(colour), hexcolor(colour, 0.6)

    def shade(x, y):
        r = math.hypot(x - 0.5, y - 0.5)
        if r > 0.46:
            return None
        if r > 0.41:
            return rgba(rim)
        if glyph(x, y):
            return rgba(hexcolor("ffffff"))
        return rgba(body)

    return shade


def skill_sprites(root):
    """(sprite, kind) for every distinct "Sprite" of the skill catalogue, in catalogue order."""
    catalogue = json.loads((root / "config" / "combat" / "Skills.json").read_text(encoding="utf-8"))
    seen = {}
    for skill in catalogue.get("Skills", []):
        sprite = skill.get("Sprite")
        if sprite and sprite not in seen:
            seen[sprite] = int(skill.get("Type", 0))
    return list(seen.items())


SKILL_ICON_FOLDER = "Assets/QV/Art/SkillIcons"


def shop_entries(root):
    """(entry UID, item type, item UID) for every entry of the shop, in shop order."""
    shop = json.loads((root / "config" / "economy" / "Shop.json").read_text(encoding="utf-8"))
    entries = []
    for entry in shop.get("ShopItems", []):
        data = (entry.get("ItemWithPrice") or {}).get("Data") or {}
        if entry.get("UID"):
            entries.append((entry["UID"], data.get("Type", ""), data.get("UID", "")))
    return entries


# The battle screen's round controls, white so the HUD tints them.
def disc(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    return rgba((1.0, 1.0, 1.0)) if r <= 0.48 else None


def ring(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    if r > 0.48:
        return None
    return rgba((1.0, 1.0, 1.0), 1.0 if r > 0.42 else 0.35)


def crosshair(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    if 0.3 < r < 0.38:
        return rgba((1.0, 1.0, 1.0))
    if (abs(x - 0.5) < 0.04 and 0.12 < abs(y - 0.5) < 0.46) or (abs(y - 0.5) < 0.04 and 0.12 < abs(x - 0.5) < 0.46):
        return rgba((1.0, 1.0, 1.0))
    return None


def badge(color, pips):
    """The end screen's achievement badge: a medal in the badge's colour with one pip per kill."""
    body, rim = hexcolor(color), hexcolor(color, 0.6)

    def shade(x, y):
        if y > 0.62 and (abs(x - 0.36) < 0.08 or abs(x - 0.64) < 0.08) and y < 0.94:
            return rgba(hexcolor("c03030"))  # the ribbon's tails
        r = math.hypot(x - 0.5, y - 0.42)
        if r > 0.34:
            return None
        for p in range(pips):
            px = 0.5 + (p - (pips - 1) / 2) * 0.12
            if math.hypot(x - px, y - 0.42) < 0.045:
                return rgba(hexcolor("ffffff"))
        return rgba(rim if r > 0.29 else body)

    return shade


# The achievements a battle gives (CombatStatistics): first blood and the kill streaks.
BADGES = {"FirstBlood": ("d04040", 1), "Doublekill": ("e0a020", 2), "Triplekill": ("e07020", 3),
          "Multikill": ("b040d0", 4), "Unstoppable": ("3080e0", 5)}

HUD = {"Disc": disc, "Ring": ring, "Crosshair": crosshair}
HUD_FOLDER = "UI/Combat"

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
    for uid, (color, pips) in BADGES.items():
        out[f"Badges/{uid}.png"] = badge(color, pips)
    for name, shade in HUD.items():
        out[f"{HUD_FOLDER}/{name}.png"] = shade
    # A shop entry's picture is what it sells: the resource's, or the box's chest.
    for uid, kind, item in shop_entries(root):
        if kind == "Resource" and item in RESOURCES:
            out[f"ShopResources/{uid}.png"] = RESOURCES[item]
        elif kind == "LootBox" and item in BOXES:
            out[f"ShopResources/{uid}.png"] = chest(BOXES[item])
    for sprite, kind in skill_sprites(root):
        out[f"{SKILL_ICON_FOLDER}/{sprite}.png"] = skill_icon(sprite, kind)
    for name, shade in out.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(png(render(shade)))
    print(f"make_icons: wrote {len(out)} icons under {root}")


if __name__ == "__main__":
    main()
