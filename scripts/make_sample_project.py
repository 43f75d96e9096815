#!/usr/bin/env python3
"""Writes a small sample project (.tvl3) with three painted key frames.

Usage: make_sample_project.py OUTPUT.tvl3 [WIDTH HEIGHT EXTRA_POINTS]

The pictures are drawn here from simple shapes, so the project needs no image
files. A larger output size and extra free points (a grid, moved a little in
every key frame and joined by boundary lines) make frames slow to render, for
pictures of a rendering in progress (scripts/screenshot-rendering).
"""
import math
import struct
import sys

WIDTH, HEIGHT = 200, 150


def be_int(value):
    return struct.pack(">i", value)


def scene(kind):
    """One picture as rows of (r, g, b): sky, sun or moon, and hills."""
    w, h = 240, 180
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            t = y / h
            if kind == 0:    # morning: pale blue sky, yellow sun, green hills
                sky = (int(120 + 100 * t), int(170 + 60 * t), 255)
                sun = ((x - 70) ** 2 + (y - 55) ** 2) < 28 ** 2
                hill = y > 120 + 18 * math.sin(x / 30.0)
                colour = (60, 150 + (y % 7) * 3, 60) if hill else ((255, 220, 40) if sun else sky)
            elif kind == 1:  # evening: orange sky, red sun low, dark hills
                sky = (255, int(150 - 80 * t), int(60 + 40 * t))
                sun = ((x - 150) ** 2 + (y - 110) ** 2) < 34 ** 2
                hill = y > 125 + 14 * math.sin(x / 22.0 + 1)
                colour = (70, 60, 40) if hill else ((230, 40, 30) if sun else sky)
            else:            # night: navy sky, white moon, black hills, stars
                sky = (10, 20, int(70 + 60 * t))
                moon = ((x - 180) ** 2 + (y - 45) ** 2) < 22 ** 2
                star = (x * 7 + y * 13) % 97 == 0 and y < 100
                hill = y > 118 + 20 * math.sin(x / 26.0 + 2)
                colour = (20, 30, 25) if hill else ((240, 240, 220) if moon or star else sky)
            row.append(colour)
        rows.append(row)
    return w, h, rows


def key_frame(method, n_frame, points, image, offsets=(20, 15)):
    out = [be_int(method), be_int(n_frame), be_int(offsets[0]), be_int(offsets[1])]
    out += [be_int(0)] * 3
    for x, y in points:
        out += [be_int(x), be_int(y)]
    w, h, rows = image
    out += [be_int(w), be_int(h)]
    out.append(bytes(c for row in rows for pixel in row for c in pixel))
    return b"".join(out)


def grid_points(width, height, count, k):
    """`count` free points on a grid over the output, shifted by key frame k."""
    side = max(1, math.isqrt(count))
    points = []
    for i in range(count):
        gx, gy = i % side, i // side
        x = (gx + 1) * width // (side + 1) + ((gx * 3 + gy + k * 5) % 7) - 3
        y = (gy + 1) * height // (count // side + 2) + ((gy * 5 + gx + k * 3) % 7) - 3
        points.append((x, y))
    return points


def main():
    if len(sys.argv) not in (2, 5):
        sys.exit("usage: make_sample_project.py OUTPUT.tvl3 [WIDTH HEIGHT EXTRA_POINTS]")
    width, height, extra = (int(a) for a in sys.argv[2:5]) if len(sys.argv) == 5 else (WIDTH, HEIGHT, 0)
    corners = [(0, 0), (width, 0), (width, height), (0, height)]
    # Two extra points joined by a boundary: the sun (or moon) and the hill top.
    extras = [[(50, 40), (100, 105)], [(130, 95), (110, 110)], [(160, 30), (90, 100)]]
    extras = [[(x * width // WIDTH, y * height // HEIGHT) for x, y in e] for e in extras]
    boundaries = [(0, 1), (1, 2), (2, 3), (3, 0), (4, 5)]
    # The grid points joined in a chain, as far as the boundary capacity goes.
    boundaries += [(6 + i, 7 + i) for i in range(min(extra - 1, 1024 - len(boundaries)))]
    offsets = (20, 15) if (width, height) == (WIDTH, HEIGHT) else (0, 0)
    data = [struct.pack(">H", 4), b"3.00"]
    data += [be_int(6 + extra), be_int(len(boundaries)), be_int(3), be_int(width), be_int(height)]
    data += [be_int(0)] * 6
    for a, b in boundaries:
        data += [be_int(a), be_int(b)]
    for k in range(3):
        data.append(key_frame(0, 10, corners + extras[k] + grid_points(width, height, extra, k), scene(k),
                              offsets))
    with open(sys.argv[1], "wb") as f:
        f.write(b"".join(data))


if __name__ == "__main__":
    main()
