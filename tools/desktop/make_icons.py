#!/usr/bin/env python3
"""Draws the game's icon: an SVG and PNGs at the desktop's usual sizes, from one list of flat shapes.

    python3 tools/desktop/make_icons.py [--out DIR] [--window-icon FILE]

Writes DIR/stompolis.svg and DIR/<N>x<N>/stompolis.png (default DIR: desktop/icons), and the window's
own icon (default content/icon.png, 64x64). The PNGs are rasterised here, with 4x4 samples per pixel,
so the output depends on nothing but this file: the same bytes every time.
"""
import argparse
import math
import os
import struct
import zlib

VIEW = 256  # the shapes' coordinate space: 0..256 on both axes, y down
SIZES = [16, 24, 32, 48, 64, 128, 256]
SAMPLES = 4


def rounded_rect(x0, y0, x1, y1, r, steps=8):
    pts = []
    for cx, cy, a0 in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        for i in range(steps + 1):
            a = math.radians(a0 + 90 * i / steps)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def circle(cx, cy, r, steps=20):
    return [(cx + r * math.cos(2 * math.pi * i / steps), cy + r * math.sin(2 * math.pi * i / steps)) for i in range(steps)]


def shapes():
    """Back to front: (colour, polygon)."""
    out = [("#2f8fd8", rounded_rect(8, 8, 248, 248, 44))]
    out.append(("#ffcf5a", circle(196, 64, 22)))  # the sun
    # The skyline the dinosaur stands in: grey blocks with lit windows.
    for x0, top, x1 in ((20, 120, 62), (58, 92, 100), (150, 130, 190), (186, 104, 236)):
        out.append(("#5d6b7a", rect(x0, top, x1, 236)))
        for wy in range(top + 12, 224, 22):
            for wx in range(x0 + 8, x1 - 10, 14):
                out.append(("#ffe58a", rect(wx, wy, wx + 7, wy + 10)))
    out.append(("#3b4650", rect(16, 226, 240, 240)))  # the street
    # The dinosaur's head and neck, jaws open, facing right.
    out.append(("#4caf3c", [(70, 240), (84, 170), (96, 128), (120, 98), (160, 88), (204, 96), (222, 112),
                            (218, 128), (176, 132), (150, 138), (196, 150), (206, 166), (160, 170),
                            (132, 176), (124, 240)]))
    out.append(("#2f7d24", [(96, 128), (120, 98), (140, 92), (118, 118), (104, 150)]))  # the brow ridge
    out.append(("#ffffff", [(176, 132), (150, 138), (196, 150), (190, 140)]))  # teeth
    out.append(("#ffffff", circle(160, 108, 9)))
    out.append(("#1d1d1d", circle(162, 108, 4.5)))
    return out


def svg(shape_list):
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">']
    for colour, poly in shape_list:
        d = " ".join(f"{x:.2f},{y:.2f}" for x, y in poly)
        lines.append(f'  <polygon fill="{colour}" points="{d}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def rasterise(shape_list, size):
    n = size * SAMPLES
    scale = n / VIEW
    planes = [bytearray(n * n) for _ in range(4)]  # r, g, b, a
    for colour, poly in shape_list:
        rgb = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
        pts = [(x * scale, y * scale) for x, y in poly]
        ys = [p[1] for p in pts]
        for row in range(max(0, int(min(ys))), min(n, int(max(ys)) + 1)):
            yc = row + 0.5
            xs = []
            for (xa, ya), (xb, yb) in zip(pts, pts[1:] + pts[:1]):
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                a = max(0, int(math.ceil(xs[i] - 0.5)))
                b = min(n, int(math.ceil(xs[i + 1] - 0.5)))
                if b <= a:
                    continue
                base = row * n
                for plane, value in zip(planes, rgb + [255]):
                    plane[base + a:base + b] = bytes([value]) * (b - a)
    # Box filter down to the icon's size, colours weighted by coverage.
    out = bytearray()
    for y in range(size):
        out.append(0)  # PNG filter: none
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                base = (y * SAMPLES + sy) * n + x * SAMPLES
                for sx in range(SAMPLES):
                    alpha = planes[3][base + sx]
                    acc[3] += alpha
                    if alpha:
                        for c in range(3):
                            acc[c] += planes[c][base + sx] * alpha
            if acc[3]:
                out.extend(round(acc[c] / acc[3]) for c in range(3))
            else:
                out.extend((0, 0, 0))
            out.append(round(acc[3] / (SAMPLES * SAMPLES)))
    return bytes(out)


def png(size, raw):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "w" if isinstance(data, str) else "wb"
    with open(path, mode) as f:
        f.write(data)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(root, "desktop", "icons"))
    ap.add_argument("--window-icon", default=os.path.join(root, "content", "icon.png"))
    args = ap.parse_args()
    shape_list = shapes()
    write(os.path.join(args.out, "stompolis.svg"), svg(shape_list))
    for size in SIZES:
        write(os.path.join(args.out, f"{size}x{size}", "stompolis.png"), png(size, rasterise(shape_list, size)))
    write(args.window_icon, png(64, rasterise(shape_list, 64)))


if __name__ == "__main__":
    main()
