#!/usr/bin/env python3
"""Draws the program's icon, a flat-screen TV, and writes kelvarin.png (32 x 32 RGBA) and kelvarin.ico
(32 x 32 and 16 x 16, 32-bit BGRA with AND mask). Standard library only; the output is the same on every run.

    python3 tools/icon/make_icon.py [--out-dir DIR]
"""

import argparse
import os
import struct
import zlib

SUBSAMPLES = 8  # per pixel and axis, for smooth edges

FRAME = (18, 18, 20)
FRAME_EDGE = (72, 72, 78)
SCREEN_TOP = (226, 38, 46)
SCREEN_BOTTOM = (150, 14, 24)
SHEEN = (255, 214, 214)
LIGHT = (240, 28, 28)
LIGHT_CORE = (255, 130, 110)
STAND = (18, 18, 20)


class Layout:
    """Where the parts lie, in pixels of one icon size: each size is laid out on its own pixel grid, so that
    the small icon stays crisp instead of being a blurred copy of the large one."""

    def __init__(self, body, edge, screen, sheen, light, light_radius, neck, base):
        self.body = body  # left, top, right, bottom, corner radius
        self.edge = edge  # width of the lighter rim of the frame
        self.screen = screen
        self.sheen = sheen  # bands of (start, end, strength) across the screen's diagonal
        self.light = light  # centre
        self.light_radius = light_radius
        self.neck = neck
        self.base = base


LAYOUTS = {
    32: Layout(body=(1.0, 3.0, 31.0, 24.0, 2.0), edge=0.7, screen=(3.0, 5.0, 29.0, 20.5, 0.6),
               sheen=[(9.0, 14.5, 0.38), (16.0, 17.6, 0.24)], light=(27.4, 22.3), light_radius=1.0,
               neck=(14.0, 23.5, 18.0, 27.5, 0.0), base=(8.5, 26.5, 23.5, 29.0, 1.2)),
    16: Layout(body=(0.0, 2.0, 16.0, 12.0, 1.0), edge=0.0, screen=(1.0, 3.0, 15.0, 9.0, 0.3),
               sheen=[(4.0, 7.0, 0.38), (8.0, 9.0, 0.24)], light=(13.5, 10.5), light_radius=0.62,
               neck=(7.0, 12.0, 9.0, 13.0, 0.0), base=(4.0, 13.0, 12.0, 14.0, 0.4)),
}


def in_rounded_rect(x, y, rect):
    left, top, right, bottom, radius = rect
    if not (left <= x < right and top <= y < bottom):
        return False
    # Distance to the inner rectangle whose corners are the arcs' centres.
    dx = max(left + radius - x, 0.0, x - (right - radius))
    dy = max(top + radius - y, 0.0, y - (bottom - radius))
    return dx * dx + dy * dy <= radius * radius


def shrunk(rect, by):
    left, top, right, bottom, radius = rect
    return (left + by, top + by, right - by, bottom - by, max(radius - by, 0.0))


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def screen_colour(layout, x, y):
    left, top, right, bottom, _ = layout.screen
    colour = mix(SCREEN_TOP, SCREEN_BOTTOM, (y - top) / (bottom - top))
    # The sheen runs from lower left to upper right.
    u = (x - left) + (y - top) * 1.15
    for start, end, strength in layout.sheen:
        if start <= u < end:
            colour = mix(colour, SHEEN, strength)
    return colour


def colour_at(layout, x, y):
    """RGB of the topmost part under the point, or None where the ground shows through."""
    dx, dy = x - layout.light[0], y - layout.light[1]
    distance = (dx * dx + dy * dy) ** 0.5
    if distance <= layout.light_radius:
        return mix(LIGHT_CORE, LIGHT, min(1.0, distance / (layout.light_radius * 0.8)))
    if in_rounded_rect(x, y, layout.screen):
        return screen_colour(layout, x, y)
    if in_rounded_rect(x, y, layout.body):
        return FRAME if in_rounded_rect(x, y, shrunk(layout.body, layout.edge)) else FRAME_EDGE
    if in_rounded_rect(x, y, layout.neck) or in_rounded_rect(x, y, layout.base):
        return STAND
    return None


def render(size):
    """Rows of (r, g, b, a) tuples, top row first."""
    layout = LAYOUTS[size]
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0.0, 0.0, 0.0]
            covered = 0
            for sy in range(SUBSAMPLES):
                for sx in range(SUBSAMPLES):
                    colour = colour_at(layout, px + (sx + 0.5) / SUBSAMPLES, py + (sy + 0.5) / SUBSAMPLES)
                    if colour is not None:
                        covered += 1
                        for i in range(3):
                            total[i] += colour[i]
            if covered == 0:
                row.append((0, 0, 0, 0))
                continue
            alpha = round(255 * covered / SUBSAMPLES**2)
            row.append(tuple(round(c / covered) for c in total) + (alpha,))
        rows.append(row)
    return rows


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def encode_png(rows):
    height, width = len(rows), len(rows[0])
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8 bits, RGBA, deflate, no interlace
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in rows)  # filter: none
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(raw, 9)) +
            png_chunk(b"IEND", b""))


def encode_dib(rows):
    """The icon's image: BITMAPINFOHEADER, BGRA rows bottom up, then the 1-bit AND mask (1: transparent)."""
    height, width = len(rows), len(rows[0])
    mask_stride = (width + 31) // 32 * 4
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, width * height * 4 + mask_stride * height,
                         0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            if pixel[3] < 128:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + pixels + bytes(mask)


def encode_ico(images):
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, data = b"", b""
    for rows in images:
        dib = encode_dib(rows)
        size = len(rows)
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(dib), offset + len(data))
        data += dib
    return directory + entries + data


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out-dir", default=os.path.dirname(os.path.abspath(__file__)))
    out_dir = parser.parse_args().out_dir
    icon32, icon16 = render(32), render(16)
    with open(os.path.join(out_dir, "kelvarin.png"), "wb") as f:
        f.write(encode_png(icon32))
    with open(os.path.join(out_dir, "kelvarin.ico"), "wb") as f:
        f.write(encode_ico([icon32, icon16]))


if __name__ == "__main__":
    main()
