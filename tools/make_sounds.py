#!/usr/bin/env python3
"""Makes the game's small sound clips: short synthesised WAV files (44.1 kHz, 16-bit mono) and the
clip records the asset registry reads, one pair per sound id the game plays by name.

    tools/make_sounds.py [assets/audio]

The output is committed as data; run this again only to change a sound. The same input always
gives the same bytes (the noise is seeded)."""

import json
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 44100

# id: list of notes (start Hz, end Hz, seconds, wave, loudness); noise bursts have wave "noise".
RECIPES = {
    "VoiceFirstBlood": [(220, 220, 0.12, "square", 0.5), (330, 330, 0.12, "square", 0.5), (440, 660, 0.25, "square", 0.5)],
    "VoiceDoublekill": [(330, 330, 0.1, "square", 0.5), (440, 440, 0.2, "square", 0.5)],
    "VoiceTriplekill": [(330, 330, 0.08, "square", 0.5), (440, 440, 0.08, "square", 0.5), (550, 550, 0.2, "square", 0.5)],
    "VoiceMultikill": [(440, 880, 0.3, "square", 0.5)],
    "VoiceUnstoppable": [(440, 440, 0.1, "square", 0.5), (660, 660, 0.1, "square", 0.5), (880, 1320, 0.3, "square", 0.5)],
    "DryShot": [(0, 0, 0.05, "noise", 0.4), (180, 90, 0.05, "square", 0.3)],
    "AddXP": [(600, 1200, 0.15, "sine", 0.5)],
    "ChooseSkill": [(700, 700, 0.06, "sine", 0.5), (1050, 1050, 0.12, "sine", 0.5)],
    "LocationComplete": [(523, 523, 0.12, "sine", 0.5), (659, 659, 0.12, "sine", 0.5), (784, 784, 0.3, "sine", 0.5)],
    "Win": [(523, 523, 0.15, "square", 0.4), (659, 659, 0.15, "square", 0.4), (784, 784, 0.15, "square", 0.4),
            (1047, 1047, 0.4, "square", 0.4)],
    "Spin": [(300, 900, 0.5, "saw", 0.3)],
    "LootBoxJump": [(200, 500, 0.15, "sine", 0.5)],
    "LootBoxBlow": [(0, 0, 0.35, "noise", 0.6)],
    "NewLootBox": [(880, 880, 0.08, "sine", 0.5), (1320, 1320, 0.2, "sine", 0.5)],
    "SwitchPart": [(0, 0, 0.03, "noise", 0.5), (250, 250, 0.08, "square", 0.4)],
    "MechSelect": [(400, 600, 0.1, "sine", 0.5)],
    "Coins": [(1568, 1568, 0.06, "sine", 0.5), (2093, 2093, 0.18, "sine", 0.5)],
    "CollectSound": [(900, 1500, 0.1, "sine", 0.5)],
    "UpgradeSuccess": [(392, 392, 0.1, "sine", 0.5), (523, 523, 0.1, "sine", 0.5), (784, 1568, 0.3, "sine", 0.5)],
}


def note(start, end, seconds, shape, loudness, noise):
    count = int(seconds * RATE)
    phase = 0.0
    out = []
    for i in range(count):
        t = i / max(1, count - 1)
        freq = start + (end - start) * t
        phase += 2.0 * math.pi * freq / RATE
        if shape == "noise":
            v = noise.uniform(-1.0, 1.0)
        elif shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
        elif shape == "saw":
            v = (phase / math.pi) % 2.0 - 1.0
        else:
            v = math.sin(phase)
        # A quick attack and an exponential tail keep clicks out.
        envelope = min(1.0, i / (0.005 * RATE)) * math.exp(-3.0 * t)
        out.append(v * envelope * loudness)
    return out


def main():
    out_dir = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "audio"
    out_dir.mkdir(parents=True, exist_ok=True)
    for sound_id, notes in RECIPES.items():
        noise = random.Random(sound_id)
        samples = []
        for start, end, seconds, shape, loudness in notes:
            samples += note(start, end, seconds, shape, loudness, noise)
        name = f"S_{sound_id}_01"
        with wave.open(str(out_dir / f"{name}.wav"), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))
        length = round(len(samples) / RATE, 3)
        (out_dir / f"{name}.json").write_text(json.dumps({"Name": name, "Length": length}) + "\n")
    print(f"{len(RECIPES)} clips written to {out_dir}")


if __name__ == "__main__":
    main()
