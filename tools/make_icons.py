#!/usr/bin/env python3
"""Draws the game's small UI icons as RGBA PNG files in content/textures.

Each icon is drawn from circles and polygons, 4 x 4 supersampled, so running this again writes the
same files. Usage: tools/make_icons.py [output folder]

  Coin   the coin beside every coin balance, price and reward: a gold disc with a darker rim and
         a raised five-pointed star.
  Chevron  one tile of the direction sign by the start: an orange arrow head pointing right on a
         dark board; the sign repeats and scrolls it.
"""
import math
import os
import struct
import sys
import zlib

SAMPLES = 4


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, 0..255."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)
    print(f"{path}: {width} x {height}")


def inside_polygon(x, y, points):
    inside = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def star(cx, cy, outer, inner):
    points = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / 5
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def coin(size=64):
    c = size / 2
    rim, face = size * 0.47, size * 0.38
    points = star(c, c + size * 0.015, size * 0.22, size * 0.09)

    def colour(x, y):
        d = math.hypot(x - c, y - c)
        if d > rim:
            return None
        # Light from the top left: the face and rim are brighter there.
        light = 0.5 - 0.5 * ((x - c) + (y - c)) / (rim * 1.6)
        if d > face:
            base = (176, 112, 20)
        elif inside_polygon(x, y, points):
            base = (255, 236, 140)
        else:
            base = (240, 186, 40)
        k = 0.8 + 0.35 * light
        return tuple(min(255, int(v * k)) for v in base)

    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    col = colour(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    if col:
                        acc[0] += col[0]
                        acc[1] += col[1]
                        acc[2] += col[2]
                        acc[3] += 1
            n = SAMPLES * SAMPLES
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((int(acc[0] / acc[3]), int(acc[1] / acc[3]), int(acc[2] / acc[3]), int(255 * acc[3] / n)))
        rows.append(row)
    return size, size, rows


def chevron(size=64):
    # The arrow head: a bar bent at the tile's middle, pointing to +x.
    t = size * 0.16
    points = [(size * 0.22, size * 0.1), (size * 0.22 + t, size * 0.1), (size * 0.72, size * 0.5),
              (size * 0.22 + t, size * 0.9), (size * 0.22, size * 0.9), (size * 0.72 - t, size * 0.5)]

    def colour(x, y):
        return (255, 150, 30) if inside_polygon(x, y, points) else (30, 32, 40)

    rows = []
    n = SAMPLES * SAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    col = colour(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    for k in range(3):
                        acc[k] += col[k]
            row.append((int(acc[0] / n), int(acc[1] / n), int(acc[2] / n), 255))
        rows.append(row)
    return size, size, rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "textures")
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "Coin.png"), *coin())
    write_png(os.path.join(folder, "Chevron.png"), *chevron())


if __name__ == "__main__":
    main()
