#!/usr/bin/env python3
"""Writes the faulty demo files into demo/faulty/, for trying `--check`.

Each file holds one mistake that a merge would trip over or that a merge
takes but is probably wrong:

    run04.txt   5 records in the merged file's layout; record 3's tenth
                channel value is `1O` (the letter O for a zero)
    run05.txt   the count says 6, but the file holds only 5 records
    run06.txt   the time values of records 3 and 4 run backwards
    all.txt     an earlier merge of run01 to run03 (300 records) left among
                the measurement files
    st03.stt    a good file of the other kind

The output is fully determined by this script.

    python3 demo/make_faulty_data.py [output-folder]
"""

import os
import sys

from make_demo_data import FILES, Noise, lead_geometry, layout_lines, record_values


def merged_lines(records):
    """The merged file's layout: the time, then six 12-column fields a line."""
    out = [f"{len(records):12d}"]
    for time, values in records:
        out.append(f"{time:12d}")
        for i in range(0, 64, 6):
            out.append("".join(f"{v:12d}" for v in values[i : i + 6]))
    return out


def recorded(count, start_ms, seed, times=None):
    leads, noise = lead_geometry(), Noise(seed)
    gains = [1.0 + 0.15 * noise.next() for _ in range(64)]
    times = times or [4 * r for r in range(count)]
    return [(t, record_values(start_ms + t, leads, gains, noise)) for t in times]


def recorder_lines(count, records, layout="8x8", width=7):
    out = [f"{count:6d}"]
    for time, values in records:
        out.append(f"{time:8d}")
        out.extend("".join(f"{v:{width}d}" for v in chunk) for chunk in layout_lines(values, layout))
    return out


def write(folder, name, lines):
    with open(os.path.join(folder, name), "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "faulty")
    os.makedirs(folder, exist_ok=True)

    lines = merged_lines(recorded(5, 0, 11))
    # Record 3 starts on line 26 (1 + 2 × 12 + 1); channel 10 is the fourth
    # field of its second channel line, line 28.
    lines[27] = lines[27][:36] + f"{'1O':>12}" + lines[27][48:]
    write(folder, "run04.txt", lines)

    write(folder, "run05.txt", recorder_lines(6, recorded(5, 100, 12)))
    write(folder, "run06.txt", recorder_lines(6, recorded(6, 200, 13, [0, 4, 8, 6, 2, 20])))

    merged, shift = [], 0
    for seed, (name, start, count, _layout, _width, _separator) in enumerate(FILES[:3], start=1):
        merged += [(t + shift, v) for t, v in recorded(count, start, seed)]
        shift += 40000
    write(folder, "all.txt", merged_lines(merged))

    write(folder, "st03.stt", recorder_lines(4, recorded(4, 300, 14), "6x10+4", 8))
    for name in sorted(os.listdir(folder)):
        print(name)


if __name__ == "__main__":
    main()
