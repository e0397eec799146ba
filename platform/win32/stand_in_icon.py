#!/usr/bin/env python3
"""Writes a stand-in kelvarin.ico (one 32 x 32 image, 24-bit colour) for builds made before the
program's own icon is in the tree: a flat-screen TV with a black frame, a red screen crossed by a
lighter diagonal sheen, a small red light at the bottom right and a black stand."""
import struct
import sys

SIZE = 32
CLEAR = None
BLACK = (0, 0, 0)
RED = (200, 24, 24)
SHEEN = (236, 110, 110)
LIGHT = (255, 40, 40)


def pixel(x, y):
    """Colour at (x, y), y counted from the top; None where the ground shows through."""
    if 2 <= x <= 29 and 4 <= y <= 23:
        if 4 <= x <= 27 and 6 <= y <= 20:
            return SHEEN if 0 <= (x + y) - 26 <= 3 else RED
        if x in (26, 27) and y == 22:
            return LIGHT
        return BLACK
    if 14 <= x <= 17 and 24 <= y <= 26:
        return BLACK
    if 9 <= x <= 22 and 27 <= y <= 28:
        return BLACK
    return CLEAR


def ico_bytes():
    colour = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):  # bitmaps are stored bottom-up
        bits = 0
        for x in range(SIZE):
            c = pixel(x, y)
            colour += bytes(reversed(c)) if c else b"\0\0\0"
            bits = (bits << 1) | (1 if c is None else 0)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 24, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 24, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(ico_bytes())
