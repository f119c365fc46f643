#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Draws the two built-in icons (notifier and configuration window) as 16-colour .ico files,
# the sample notifiers' icons, and the program icon of the desktop's icon theme.
"""Writes app/icons/Vistela.ico, app/icons/VistelaConfig.ico, app/icons/samples/*.ico and
the program icon for the desktop (app/icons/hicolor/: PNG files of 16 to 256 pixels and an SVG).

Each icon holds a 32x32 and a 16x16 image, 4 bits per pixel, in the standard 16-colour
palette, stored as BMP images with an AND mask (the classic icon layout that every reader
understands). The artwork is a small browser page; the notifier shows a yellow bell on it,
the configuration window a grey gear. Run from anywhere: python3 tools/draw_icons.py
"""

import math
import os
import struct
import zlib

# The standard 16-colour palette, in the usual index order, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, NAVY, OLIVE, SILVER, GREY = 0, 4, 3, 7, 8
YELLOW, BLUE, AQUA, WHITE = 11, 12, 14, 15
CLEAR = None  # transparent pixel


class Canvas:
    """A square picture of palette indices; None is transparent."""

    def __init__(self, size):
        self.size = size
        self.pixels = [[CLEAR] * size for _ in range(size)]

    def put(self, x, y, colour):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), both included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def shape(self, inside, fill, outline=BLACK, shade=None):
        """Paints the pixels for which inside(x, y) holds, with a one-pixel outline.

        `shade(x, y)` may return a colour that replaces the fill on that pixel.
        """
        mask = [[inside(x, y) for x in range(self.size)] for y in range(self.size)]

        def filled(x, y):
            return 0 <= x < self.size and 0 <= y < self.size and mask[y][x]

        for y in range(self.size):
            for x in range(self.size):
                if not mask[y][x]:
                    continue
                edge = not all(filled(x + dx, y + dy)
                               for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                if edge:
                    self.put(x, y, outline)
                else:
                    self.put(x, y, (shade(x, y) if shade else None) or fill)


def draw_page(size):
    """The browser page both icons share: a framed window with a blue title bar."""
    c = Canvas(size)
    if size == 32:
        c.rect(2, 3, 31, 30, GREY)        # drop shadow
        c.rect(1, 2, 29, 28, BLACK)       # frame
        c.rect(2, 3, 28, 7, BLUE)         # title bar
        c.rect(2, 3, 28, 3, AQUA)         # light top edge of the title bar
        c.rect(2, 8, 28, 8, BLACK)
        c.rect(2, 9, 28, 27, WHITE)       # page
        for x in (20, 23, 26):            # the title bar's three buttons
            c.rect(x, 5, x + 1, 6, WHITE)
        c.rect(4, 5, 12, 5, WHITE)        # the address, as a short bar
        c.rect(4, 6, 12, 6, NAVY)
    else:
        c.rect(0, 0, 15, 15, BLACK)
        c.rect(1, 1, 14, 3, BLUE)
        c.rect(1, 1, 14, 1, AQUA)
        c.rect(1, 4, 14, 14, WHITE)
        c.rect(2, 2, 7, 2, WHITE)
        c.rect(2, 3, 7, 3, NAVY)
        for x in (9, 11, 13):
            c.put(x, 2, WHITE)
    return c


# The small symbols, drawn by hand: '#' is inside the shape.
SMALL_BELL = [
    "....#....",
    "...###...",
    "..#####..",
    "..#####..",
    "..#####..",
    ".#######.",
    "#########",
    "....#....",
]
SMALL_GEAR = [
    "...###...",
    ".#.###.#.",
    ".#######.",
    "###...###",
    "###...###",
    "###...###",
    ".#######.",
    ".#.###.#.",
    "...###...",
]


def grid_shape(rows, left, top):
    """inside(x, y) for a hand-drawn grid placed with its top left corner at (left, top)."""

    def inside(x, y):
        gx, gy = x - left, y - top
        return 0 <= gy < len(rows) and 0 <= gx < len(rows[gy]) and rows[gy][gx] == "#"

    return inside


def draw_bell(c):
    """A yellow bell with a clapper, in the middle of the page."""
    if c.size == 16:
        inside = grid_shape(SMALL_BELL, 3, 5)
        c.shape(inside, YELLOW, BLACK, lambda x, y: OLIVE if x >= 8 else None)
        c.put(7, 12, BLACK)           # the clapper is black all through
        return

    cx, top, bottom = 15.0, 10, 24
    # Half widths of the bell's body, row by row from the top.
    half = [1.5, 3.5, 4.5, 5.0, 5.5, 5.5, 5.5, 6.0, 6.0, 6.5, 7.0, 7.5, 8.5, 9.5, 9.5]

    def inside(x, y):
        return top <= y <= bottom and abs(x - cx) <= half[y - top]

    def shade(x, y):
        if x - cx > half[y - top] * 0.45:
            return OLIVE                  # shadow on the right side
        if top + 2 <= y <= bottom - 3 and x == int(cx - half[y - top] + 2):
            return WHITE                  # highlight on the left side
        return None

    c.shape(inside, YELLOW, BLACK, shade)
    c.rect(15, 9, 16, 9, BLACK)           # the knob on top
    c.rect(9, bottom, 21, bottom, BLACK)  # the rim
    c.rect(14, 25, 16, 26, BLACK)         # the clapper
    c.put(15, 25, YELLOW)


def draw_gear(c):
    """A grey gear with eight teeth and a hole, in the middle of the page."""
    if c.size == 16:
        inside = grid_shape(SMALL_GEAR, 3, 5)
        # Too small for an outline: solid grey, its lower and right edges black.
        for y in range(c.size):
            for x in range(c.size):
                if inside(x, y):
                    edge = not inside(x + 1, y) or not inside(x, y + 1)
                    c.put(x, y, BLACK if edge else GREY)
        return

    cx, cy, body, tooth, hole, teeth, width = 15.0, 18.0, 6.0, 9.5, 2.5, 8, 0.40

    def polar(x, y):
        dx, dy = x - cx, y - cy
        return math.hypot(dx, dy), math.atan2(dy, dx)

    def inside(x, y):
        r, a = polar(x, y)
        if r <= hole:
            return False
        if r <= body:
            return True
        # Teeth: straight-sided blocks around each of the evenly spaced directions.
        step = 2 * math.pi / teeth
        off = a - round(a / step) * step
        return r <= tooth and r * math.sin(abs(off)) <= width * tooth * 0.5 + 0.3

    def shade(x, y):
        r, a = polar(x, y)
        # Light from the top left: the lower right half is darker (y grows downwards).
        if math.cos(a - math.pi / 4) > 0.35 and r > hole + 1:
            return GREY
        return None

    c.shape(inside, SILVER, BLACK, shade)


def bmp_image(canvas):
    """One icon image: BITMAPINFOHEADER, palette, 4-bit colour rows, 1-bit AND mask."""
    size = canvas.size
    colour_row = size // 2                 # 4 bits a pixel, already a multiple of 4 bytes
    mask_row = ((size + 31) // 32) * 4     # 1 bit a pixel, padded to 4 bytes
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0,
                         (colour_row + mask_row) * size, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    colours = bytearray()
    mask = bytearray()
    for y in reversed(range(size)):        # rows are stored bottom-up
        row = canvas.pixels[y]
        for x in range(0, size, 2):
            hi = row[x] if row[x] is not None else 0
            lo = row[x + 1] if row[x + 1] is not None else 0
            colours.append(hi << 4 | lo)
        bits = bytearray(mask_row)
        for x in range(size):
            if row[x] is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + palette + bytes(colours) + bytes(mask)


def ico_file(canvases):
    images = [bmp_image(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for canvas, image in zip(canvases, images):
        out += struct.pack("<BBBBHHII", canvas.size, canvas.size, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def make_icon(symbol, background=draw_page):
    """An icon of a 32x32 and a 16x16 image: the symbol drawn over the background."""
    canvases = []
    for size in (32, 16):
        c = background(size)
        symbol(c)
        canvases.append(c)
    return ico_file(canvases)


# The program icon of the desktop's icon theme: the notifier's picture, pixel for pixel. Each
# size is the 16 or the 32 picture, enlarged by a whole factor (sharp edges) or set in the
# middle of a larger transparent square where no whole factor fits.
THEME_ICON = "example.orvanti.Vistela"
THEME_SIZES = {16: (16, 1), 22: (16, 1), 24: (16, 1), 32: (32, 1), 48: (16, 3), 64: (32, 2),
               128: (32, 4), 256: (32, 8)}


def rgba_rows(canvas, factor, size):
    """Rows of RGBA bytes: the canvas enlarged by factor, centred in a size x size square."""
    drawn = canvas.size * factor
    margin = (size - drawn) // 2
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            sx, sy = (x - margin) // factor, (y - margin) // factor
            inside = 0 <= x - margin < drawn and 0 <= y - margin < drawn
            colour = canvas.pixels[sy][sx] if inside else None
            row += bytes(PALETTE[colour]) + b"\xff" if colour is not None else b"\0\0\0\0"
        rows.append(bytes(row))
    return rows


def png_file(rows):
    """A PNG of 8-bit RGBA rows, without filtering."""
    size = len(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    pixels = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels)
            + chunk(b"IEND", b""))


def svg_file(canvas):
    """The canvas as squares of colour, one per pixel, merged along each row."""
    n = canvas.size
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
             'viewBox="0 0 %d %d" shape-rendering="crispEdges">' % (n, n, n, n)]
    for y, row in enumerate(canvas.pixels):
        x = 0
        while x < n:
            colour = row[x]
            end = x
            while end + 1 < n and row[end + 1] == colour:
                end += 1
            if colour is not None:
                parts.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>'
                             % ((x, y, end - x + 1) + PALETTE[colour]))
            x = end + 1
    parts.append("</svg>")
    return ("\n".join(parts) + "\n").encode()


def theme_icons():
    """(path under app/icons, data) of the program icon in every size of the theme."""
    pictures = {}
    for size in (16, 32):
        c = draw_page(size)
        draw_bell(c)
        pictures[size] = c
    files = []
    for size, (source, factor) in THEME_SIZES.items():
        files.append(("hicolor/%dx%d/apps/%s.png" % (size, size, THEME_ICON),
                      png_file(rgba_rows(pictures[source], factor, size))))
    files.append(("hicolor/scalable/apps/%s.svg" % THEME_ICON, svg_file(pictures[32])))
    return files


# The sample notifiers' icons: a plain symbol each, no page behind it.

def draw_sun(c):
    n = c.size
    mid, r = (n - 1) / 2, n * 0.26
    c.shape(lambda x, y: (x - mid) ** 2 + (y - mid) ** 2 <= r * r, YELLOW, outline=OLIVE)
    for k in range(8):
        a = k * math.pi / 4
        for t in range(int(n * 0.34), int(n * 0.47) + 1):
            c.put(round(mid + t * math.cos(a)), round(mid + t * math.sin(a)), YELLOW)


def draw_bars(c):
    n = c.size
    step = n // 4
    for i, height in enumerate((0.35, 0.55, 0.8)):
        x0 = step // 2 + i * step + i
        c.rect(x0, n - 2 - int(n * height), x0 + step - 1, n - 2, 10 if i == 2 else 2)
    c.rect(0, n - 1, n - 1, n - 1, BLACK)


def draw_globe(c):
    n = c.size
    mid, r = (n - 1) / 2, n * 0.45
    c.shape(lambda x, y: (x - mid) ** 2 + (y - mid) ** 2 <= r * r, BLUE, outline=NAVY,
            shade=lambda x, y: 2 if (x * 7 + y * 3) % 11 < 4 and abs(x - mid) < r * 0.7 else None)
    # A meridian down the middle.
    for y in range(n):
        if (round(mid) - mid) ** 2 + (y - mid) ** 2 < r * r:
            c.put(round(mid), y, AQUA)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "app", "icons")
    os.makedirs(os.path.join(folder, "samples"), exist_ok=True)
    icons = [("Vistela.ico", make_icon(draw_bell)), ("VistelaConfig.ico", make_icon(draw_gear)),
             ("samples/meteo.ico", make_icon(draw_sun, Canvas)),
             ("samples/bourse.ico", make_icon(draw_bars, Canvas)),
             ("samples/lemonde.ico", make_icon(draw_globe, Canvas))] + theme_icons()
    for name, data in icons:
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print("wrote", path)


if __name__ == "__main__":
    main()
