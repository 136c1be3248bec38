#!/usr/bin/env python3
"""Draws the application icon (a calendar page with a clock face) as PNG files.

Run from this directory to regenerate vantrell-16.png ... vantrell-64.png; the
PNGs are committed so the build needs nothing but Qt's resource compiler.
"""
import math
import struct
import zlib

SIZES = (16, 24, 32, 48, 64)

PAGE = (250, 250, 245, 255)
BAR = (196, 48, 43, 255)
RING = (40, 60, 110, 255)
FACE = (255, 255, 255, 255)
HAND = (25, 25, 25, 255)
TICK = (90, 90, 90, 255)


def coverage(f, x, y, n=4):
    """Fraction of the pixel (x, y) for which f(px, py) holds, by n*n supersampling."""
    hits = 0
    for i in range(n):
        for j in range(n):
            if f(x + (i + 0.5) / n, y + (j + 0.5) / n):
                hits += 1
    return hits / (n * n)


def blend(dst, src, a):
    a = a * src[3] / 255.0
    out_a = a + dst[3] / 255.0 * (1 - a)
    if out_a == 0:
        return (0, 0, 0, 0)
    rgb = [(src[k] * a + dst[k] * dst[3] / 255.0 * (1 - a)) / out_a for k in range(3)]
    return tuple(int(round(c)) for c in rgb) + (int(round(out_a * 255)),)


def segment(cx, cy, angle, length, width):
    ex, ey = cx + math.sin(angle) * length, cy - math.cos(angle) * length

    def inside(px, py):
        vx, vy = ex - cx, ey - cy
        t = max(0.0, min(1.0, ((px - cx) * vx + (py - cy) * vy) / (vx * vx + vy * vy)))
        dx, dy = px - (cx + t * vx), py - (cy + t * vy)
        return dx * dx + dy * dy <= (width / 2) ** 2

    return inside


def draw(size):
    s = size / 64.0
    img = [[(0, 0, 0, 0)] * size for _ in range(size)]
    cx, cy, r = 36 * s, 38 * s, 22 * s
    shapes = [
        (lambda px, py: 4 * s <= px <= 56 * s and 6 * s <= py <= 54 * s, PAGE),
        (lambda px, py: 4 * s <= px <= 56 * s and 6 * s <= py <= 17 * s, BAR),
        (lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r, RING),
        (lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= (r - 3.5 * s) ** 2, FACE),
    ]
    for hour in range(12):
        a = hour * math.pi / 6
        inner = r - 8 * s if hour % 3 == 0 else r - 6.5 * s
        x0, y0 = cx + math.sin(a) * inner, cy - math.cos(a) * inner
        shapes.append((segment(x0, y0, a, 2.5 * s, max(1.0, 1.6 * s)), TICK))
    shapes.append((segment(cx, cy, math.radians(300), 10 * s, max(1.2, 3.2 * s)), HAND))
    shapes.append((segment(cx, cy, math.radians(30), 14 * s, max(1.0, 2.2 * s)), HAND))
    for f, color in shapes:
        for y in range(size):
            for x in range(size):
                a = coverage(f, x, y)
                if a > 0:
                    img[y][x] = blend(img[y][x], color, a)
    return img


def write_png(path, img):
    size = len(img)
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in img)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    for n in SIZES:
        write_png(f"vantrell-{n}.png", draw(n))
