#!/usr/bin/env python3
"""Writes the demo measurement files into demo/d/data/map/.

Each file is what a body-surface mapping recorder on Windows writes for one
stretch of a measurement: the record count on the first line, then per record
the time in ms on its own line and the 64 lead values (in microvolts) over
several lines, CR LF line ends.

The 64 leads sit on 8 columns around the torso and 8 rows from top to bottom.
Every lead sees the same moving heart vector (P wave, QRS complex, T wave,
one beat every 800 ms) from its own direction, so neighbouring leads are
alike and the waveform is smooth in time; a little noise and a slow baseline
drift make it look recorded. The output is fully determined by this script:
running it again gives the same bytes.

    python3 demo/make_demo_data.py [output-folder]
"""

import math
import os
import sys

SAMPLE_MS = 4
BEAT_MS = 800
LEADS = 64

# (start of the file's stretch within the beat in ms, records, layout, field width, separator)
# Layout "8x8": 8 lines of 8 values; "6x10+4": 10 lines of 6 values, one of 4.
FILES = [
    ("run01.txt", 0, 80, "8x8", 7, ""),
    ("run02.txt", 320, 100, "6x10+4", 8, ""),
    ("run03.txt", 620, 120, "8x8", 7, ""),
    ("st01.stt", 300, 60, "6x10+4", 7, ","),
    ("st02.stt", 360, 90, "8x8", 8, ","),
]

# Waves of the heart vector: centre in the beat (ms), width (ms), amplitude
# (microvolts at a lead facing it), direction (x: left, y: front, z: down).
WAVES = [
    (110, 22, 260, (0.5, 0.3, 0.8)),  # P
    (196, 6, 700, (-0.6, 0.2, -0.3)),  # Q
    (216, 10, 3400, (0.6, 0.35, 0.7)),  # R
    (240, 8, 1900, (-0.4, -0.6, -0.7)),  # S
    (470, 55, 1150, (0.55, 0.45, 0.5)),  # T
]


class Noise:
    """A small linear congruential generator: the same numbers on every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1103515245 * self.state + 12345) & 0x7FFFFFFF
        return self.state / 0x7FFFFFFF - 0.5  # -0.5 .. 0.5


def lead_geometry():
    """Position of each lead: 8 columns around the torso, 8 rows down."""
    leads = []
    for row in range(8):
        z = (row - 3.5) / 3.5  # -1 at the top, +1 at the bottom
        for column in range(8):
            angle = 2 * math.pi * column / 8  # 0 faces left, pi/2 the front
            leads.append((math.cos(angle), math.sin(angle), z))
    return leads


def heart_vector(t_ms):
    phase = t_ms % BEAT_MS
    vector = [0.0, 0.0, 0.0]
    for centre, width, amplitude, direction in WAVES:
        g = amplitude * math.exp(-0.5 * ((phase - centre) / width) ** 2)
        for k in range(3):
            vector[k] += g * direction[k]
    return vector


def record_values(t_ms, leads, gains, noise):
    h = heart_vector(t_ms)
    drift = 60 * math.sin(2 * math.pi * t_ms / 3700.0)
    values = []
    for (x, y, z), gain in zip(leads, gains):
        # Leads on the front see the heart closer, so larger.
        proximity = 1.0 + 0.35 * y
        v = gain * proximity * (h[0] * x + h[1] * y + h[2] * z) + drift + 25 * noise.next()
        values.append(int(round(v)))
    return values


def layout_lines(values, layout):
    if layout == "8x8":
        sizes = [8] * 8
    else:
        sizes = [6] * 10 + [4]
    lines, i = [], 0
    for size in sizes:
        lines.append(values[i : i + size])
        i += size
    return lines


def write_file(folder, name, start_ms, records, layout, width, separator, seed):
    leads = lead_geometry()
    noise = Noise(seed)
    gains = [1.0 + 0.15 * noise.next() for _ in range(LEADS)]
    out = [f"{records:6d}"]
    for r in range(records):
        t = r * SAMPLE_MS
        out.append(f"{t:8d}")
        values = record_values(start_ms + t, leads, gains, noise)
        for chunk in layout_lines(values, layout):
            out.append(separator.join(f"{v:{width}d}" for v in chunk))
    with open(os.path.join(folder, name), "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in out))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "d", "data", "map")
    os.makedirs(folder, exist_ok=True)
    for seed, (name, start, records, layout, width, separator) in enumerate(FILES, start=1):
        write_file(folder, name, start, records, layout, width, separator, seed)
        print(f"{name}: {records} records")


if __name__ == "__main__":
    main()
