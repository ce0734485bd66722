#!/usr/bin/python3
"""Draws the help pictures and dial images of the built-in macro forms into data/C/SYS/IMGBIN.

The pictures are line art of our own: the part (a shaft, a bore, a face with a hole) drawn with
the Z axis horizontal, or vertical for the names ending in V (machine type 4), and every field's
letter written where the form puts its tag. The tag list comes from the form test:

    FORM_TAGS=/tmp/tags.txt build/test/tests/macros/test_macros --gtest_filter='FormPictures*'
    /usr/bin/python3 scripts/form_pictures.py /tmp/tags.txt   (Debian's python3-pil)

Picture file format (MainFrame::LoadImageBin): 8 header bytes (byte 5: a palette follows),
28 bytes, flags (run-length), bits per pixel, big-endian width and height, 10 bytes, then each
row's run-length records (platform/gui/Bitmap.h) of palette indexes of the GUI's 16 colours.
"""
import collections
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "C", "SYS", "IMGBIN")
WHITE, BLACK, GRAY, BLUE, RED = 15, 0, 8, 12, 9
RLE = 0x02


def rle_row(row):
    """One row as run-length records: a run (0x80 | n-1, byte) or a literal (n-1, bytes)."""
    out, i = bytearray(), 0
    while i < len(row):
        n = 1
        while i + n < len(row) and row[i + n] == row[i] and n < 128:
            n += 1
        if n >= 3:
            out += bytes([0x80 | (n - 1), row[i]])
            i += n
            continue
        j = i
        while j < len(row) and j - i < 128 and not (j + 2 < len(row) and row[j] == row[j + 1] == row[j + 2]):
            j += 1
        out += bytes([j - i - 1]) + row[i:j]
        i = j
    return bytes(out)


def write_bin(name, image):
    w, h = image.size
    pixels = image.tobytes()
    data = b"".join(rle_row(pixels[y * w:(y + 1) * w]) for y in range(h))
    header = bytes([0, 0, 0, 0, 0, 0, 0, 0]) + bytes(28)
    body = struct.pack(">BBHH", RLE, 8, w, h) + bytes(10) + data
    with open(os.path.join(OUT, name + ".bin"), "wb") as f:
        f.write(header + body)


def blank(w, h):
    return Image.new("P", (w, h), WHITE)


def part_outline(d, name, vertical):
    """The part of a help picture in the Z-horizontal frame; vertical drawings swap the axes."""
    def line(points, fill=BLACK, width=2):
        if vertical:
            points = [(y * 430 // 300, x * 300 // 430) for x, y in points]
        d.line(points, fill=fill, width=width)

    internal = name.rstrip("V").endswith("I")
    g = int(name[1:4])
    line([(10, 290), (420, 290)], GRAY, 1)          # Z axis
    line([(20, 10), (20, 295)], GRAY, 1)            # X axis
    if g >= 281:                                    # face or side drilling: part and hole
        line([(60, 80), (330, 80), (330, 260), (60, 260), (60, 80)])
        if g in (289, 299):
            line([(60, 120), (330, 120)], RED)      # the levelled flat
        elif g >= 291:
            line([(180, 80), (180, 180), (210, 180), (210, 80)], BLUE)
        else:
            line([(330, 150), (230, 150), (230, 180), (330, 180)], BLUE)
        return
    if internal:                                    # a block with a bore
        line([(60, 60), (380, 60), (380, 270), (60, 270), (60, 60)])
        line([(60, 140), (380, 140)], BLUE)
        line([(60, 200), (380, 200)], BLUE)
    else:                                           # a stepped shaft
        line([(40, 270), (40, 110), (220, 110), (220, 60), (400, 60), (400, 270)])
        line([(220, 110), (400, 110)], BLUE)        # the cut
    if g == 267:                                    # thread teeth
        line([(x, 110 if x % 40 == 0 else 120) for x in range(220, 400, 20)], RED, 1)
    if g in (264, 277):                             # the rounding or the swell
        d.arc((180, 70, 300, 190) if not vertical else (100, 126, 184, 210), 180, 360, fill=RED, width=2)
    if g == 266:                                    # the groove
        line([(260, 110), (270, 160), (320, 160), (330, 110)], RED)


def draw_picture(name, tags):
    image = blank(430, 300)
    d = ImageDraw.Draw(image)
    d.rectangle([0, 0, 429, 299], outline=GRAY)
    part_outline(d, name, name.endswith("V"))
    font = ImageFont.load_default()
    for x, y, caption in tags:
        d.text((x, y), caption, fill=BLACK, font=font, anchor="mm")
    write_bin(name, image)


# Dial images: a frame and one small drawing per state of each set.
ICONS = {
    "ICO_PROFILE": 2, "ICO_PASS": 2, "ICO_SPINDLE": 3, "ICO_COOLANT": 3, "ICO_TAPER_END": 2,
    "ICO_TAPER_START": 2, "ICO_PASS_DIR": 2, "ICO_AXIS": 4, "ICO_ROUNDING": 2, "ICO_GROOVE": 3,
    "ICO_FACE_GROOVE": 3, "ICO_PASS_DEPTH": 2, "ICO_INFEED": 3, "ICO_INFEED_FLANKS": 4,
    "ICO_ZDIR_272": 2, "ICO_ZDIR_277": 2, "ICO_ROUGHING": 2, "ICO_FINISHING": 2,
    "ICO_PASS_LINK": 2, "ICO_SWELL": 2, "ICO_CLAMP": 2,
}


def draw_icon(name, state):
    image = blank(32, 32)
    d = ImageDraw.Draw(image)
    d.rectangle([0, 0, 31, 31], outline=GRAY)
    kind = name[4:]
    if kind == "SPINDLE":
        d.arc([6, 6, 26, 26], 30, 330, fill=BLUE, width=2)
        d.polygon([(26, 12), (22, 4), (30, 6)] if state == 0 else [(6, 12), (2, 6), (10, 4)], fill=BLUE)
        if state == 2:
            d.line([(4, 4), (28, 28)], fill=RED, width=2)
    elif kind == "COOLANT":
        d.line([(8, 6), (20, 6), (20, 14)], fill=BLUE, width=3)
        for y in (18, 23, 28):
            d.point((20, y), fill=BLUE)
        if state == 1:
            d.line([(14, 10), (14, 28)], fill=BLUE, width=2)
        if state == 2:
            d.line([(4, 28), (28, 4)], fill=RED, width=2)
    elif kind == "CLAMP":
        gap = 2 if state else 8
        d.ellipse([11, 11, 21, 21], outline=BLACK)
        d.rectangle([11 - gap - 4, 12, 11 - gap, 20], fill=GRAY)
        d.rectangle([21 + gap, 12, 21 + gap + 4, 20], fill=GRAY)
    elif kind == "PROFILE":
        if state == 0:
            d.line([(4, 26), (4, 14), (16, 14), (16, 8), (28, 8), (28, 26)], fill=BLACK, width=2)
        else:
            d.rectangle([4, 6, 28, 26], outline=BLACK, width=2)
            d.rectangle([4, 12, 28, 20], outline=BLUE)
    else:
        # Arrows, passes and shapes: a line per state index, turned by the state.
        for k in range(state + 1):
            y = 8 + 6 * k
            d.line([(6, y), (26, y)], fill=BLACK, width=2)
            d.polygon([(6, y), (10, y - 3), (10, y + 3)], fill=BLACK)
        d.text((22, 22), kind[0], fill=RED, font=ImageFont.load_default(), anchor="mm")
    write_bin("%s%d" % (name, state), image)


def main():
    tags = collections.defaultdict(list)
    with open(sys.argv[1]) as f:
        for line in f:
            name, x, y, caption = line.rstrip("\n").split("\t")
            if (int(x), int(y), caption) not in tags[name]:
                tags[name].append((int(x), int(y), caption))
    os.makedirs(OUT, exist_ok=True)
    for name, marks in sorted(tags.items()):
        draw_picture(name, marks)
    for name, states in ICONS.items():
        for s in range(states):
            draw_icon(name, s)


if __name__ == "__main__":
    main()
