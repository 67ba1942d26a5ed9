#!/usr/bin/env python3
"""Draws the preview toolbar's buttons and writes them as PNG bytes into toolbar_icons.cpp.

Each button comes in three pictures: normal (raised), pressed (sunk, its sign one pixel further
down and right) and disabled (its sign etched in grey). Run it again after changing a drawing:
    python3 draw_icons.py > toolbar_icons.cpp && clang-format -i toolbar_icons.cpp
"""

import struct
import zlib

WIDTH, HEIGHT = 26, 21

FACE = (192, 192, 192, 255)
LIGHT = (255, 255, 255, 255)
SHADE = (128, 128, 128, 255)
DARK = (0, 0, 0, 255)
RED = (200, 0, 0, 255)
BLUE = (0, 0, 160, 255)
PAPER = (255, 255, 255, 255)


class Picture:
    def __init__(self):
        self.pixels = [[FACE for _ in range(WIDTH)] for _ in range(HEIGHT)]

    def dot(self, x, y, colour):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            self.pixels[y][x] = colour

    def box(self, left, top, right, bottom, colour):
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.dot(x, y, colour)

    def frame(self, left, top, right, bottom, colour):
        for x in range(left, right + 1):
            self.dot(x, top, colour)
            self.dot(x, bottom, colour)
        for y in range(top, bottom + 1):
            self.dot(left, y, colour)
            self.dot(right, y, colour)

    def png(self):
        rows = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


# A sign is a list of (shape, arguments, colour) drawn at an offset; colour None means the ink.
def triangle(picture, dx, dy, tip_x, base_x, middle_y, half, colour):
    """A filled triangle pointing left or right, its tip at tip_x."""
    step = 1 if base_x > tip_x else -1
    span = abs(base_x - tip_x)
    for i in range(span + 1):
        x = tip_x + i * step
        reach = half * i // span
        for y in range(middle_y - reach, middle_y + reach + 1):
            picture.dot(x + dx, y + dy, colour)


def sign_print(p, dx, dy, ink, paper):
    p.box(7 + dx, 3 + dy, 17 + dx, 9 + dy, paper)
    p.frame(7 + dx, 3 + dy, 17 + dx, 9 + dy, ink)
    p.box(4 + dx, 9 + dy, 20 + dx, 15 + dy, ink)
    p.box(6 + dx, 11 + dy, 8 + dx, 12 + dy, paper)
    p.box(7 + dx, 14 + dy, 17 + dx, 17 + dy, paper)
    p.frame(7 + dx, 14 + dy, 17 + dx, 17 + dy, ink)


def sign_page(p, dx, dy, ink, paper):
    p.box(7 + dx, 2 + dy, 17 + dx, 17 + dy, paper)
    p.frame(7 + dx, 2 + dy, 17 + dx, 17 + dy, ink)
    for y in (5, 8, 11, 14):
        p.box(9 + dx, y + dy, 15 + dx, y + dy, ink)


def magnifier(p, dx, dy, ink, paper):
    for y in range(HEIGHT):
        for x in range(WIDTH):
            d = (x - 10) ** 2 + (y - 8) ** 2
            if d <= 16:
                p.dot(x + dx, y + dy, paper)
            elif d <= 30:
                p.dot(x + dx, y + dy, ink)
    for i in range(5):
        p.box(14 + i + dx, 12 + i + dy, 15 + i + dx, 13 + i + dy, ink)


def sign_zoom_in(p, dx, dy, ink, paper):
    magnifier(p, dx, dy, ink, paper)
    p.box(8 + dx, 8 + dy, 12 + dx, 8 + dy, ink)
    p.box(10 + dx, 6 + dy, 10 + dx, 10 + dy, ink)


def sign_zoom_out(p, dx, dy, ink, paper):
    magnifier(p, dx, dy, ink, paper)
    p.box(8 + dx, 8 + dy, 12 + dx, 8 + dy, ink)


def sign_first(p, dx, dy, ink, paper):
    p.box(6 + dx, 4 + dy, 7 + dx, 14 + dy, ink)
    triangle(p, dx, dy, 8, 17, 9, 5, ink)


def sign_back(p, dx, dy, ink, paper):
    triangle(p, dx, dy, 7, 16, 9, 5, ink)


def sign_forward(p, dx, dy, ink, paper):
    triangle(p, dx, dy, 17, 8, 9, 5, ink)


def sign_last(p, dx, dy, ink, paper):
    triangle(p, dx, dy, 16, 7, 9, 5, ink)
    p.box(17 + dx, 4 + dy, 18 + dx, 14 + dy, ink)


def sign_pause(p, dx, dy, ink, paper):
    p.box(8 + dx, 4 + dy, 10 + dx, 14 + dy, ink)
    p.box(14 + dx, 4 + dy, 16 + dx, 14 + dy, ink)


def sign_stop(p, dx, dy, ink, paper):
    colour = RED if ink == DARK else ink
    p.box(7 + dx, 4 + dy, 17 + dx, 14 + dy, colour)
    p.box(9 + dx, 3 + dy, 15 + dx, 15 + dy, colour)
    p.box(6 + dx, 6 + dy, 18 + dx, 12 + dy, colour)


def raised(p):
    p.frame(0, 0, WIDTH - 1, HEIGHT - 1, DARK)
    for x in range(1, WIDTH - 1):
        p.dot(x, 1, LIGHT)
        p.dot(x, HEIGHT - 2, SHADE)
    for y in range(1, HEIGHT - 1):
        p.dot(1, y, LIGHT)
        p.dot(WIDTH - 2, y, SHADE)


def sunk(p):
    p.frame(0, 0, WIDTH - 1, HEIGHT - 1, DARK)
    for x in range(1, WIDTH - 1):
        p.dot(x, 1, SHADE)
    for y in range(1, HEIGHT - 1):
        p.dot(1, y, SHADE)


def draw(sign, state):
    p = Picture()
    if state == "pressed":
        sunk(p)
        sign(p, 1, 1, DARK, PAPER)
    elif state == "disabled":
        raised(p)
        sign(p, 1, 1, LIGHT, FACE)
        sign(p, 0, 0, SHADE, FACE)
    else:
        raised(p)
        sign(p, 0, 0, DARK, PAPER)
    return p.png()


# Name stems as the toolbar asks for them: stem, stem + "d" pressed, stem + "x" disabled.
BUTTONS = [
    ("pvprint", sign_print, False),
    ("pvppage", sign_page, True),
    ("pvzoomi", sign_zoom_in, True),
    ("pvzoomo", sign_zoom_out, True),
    ("pvfirst", sign_first, True),
    ("pvback", sign_back, True),
    ("pvforw", sign_forward, True),
    ("pvlast", sign_last, True),
    ("pvpause", sign_pause, True),
    ("pvstop", sign_stop, False),
]


def main():
    print("// The preview toolbar's pictures, as PNG files. Drawn by draw_icons.py; do not edit.")
    print()
    print('#include "zdk/resource_library.h"')
    print()
    print("namespace zdk::resources {")
    print("namespace {")
    names = []
    for stem, sign, has_disabled in BUTTONS:
        states = [("", "normal"), ("d", "pressed")] + ([("x", "disabled")] if has_disabled else [])
        for suffix, state in states:
            name = stem + suffix
            data = draw(sign, state)
            names.append((name, len(data)))
            print(f"const unsigned char k_{name}[] = {{")
            for i in range(0, len(data), 16):
                print("    " + ", ".join(str(b) for b in data[i:i + 16]) + ",")
            print("};")
    print("}  // namespace")
    print()
    for name, size in names:
        print(f'extern const IconResource {name}{{"{name}", k_{name}, sizeof k_{name}}};')
    print("}  // namespace zdk::resources")


if __name__ == "__main__":
    main()
