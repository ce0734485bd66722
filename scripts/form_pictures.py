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
    if g < 200:                                     # a mill: the part in section, Z up
        mill_outline(d, g)
        return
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


def mill_outline(d, g):
    """The hole drilled into a block seen in section, the disc from above for the disc cycles;
    the milled outline from above and the Z section for the milling cycles."""
    if g in (103, 150, 151) or 161 <= g <= 168 or 173 <= g <= 178 or g in (187, 188):
        d.rounded_rectangle([60, 30, 380, 170], radius=20, outline=BLACK, width=2)
        d.rectangle([60, 200, 380, 290], outline=BLACK, width=2)
        d.line([(120, 200), (140, 250), (300, 250), (320, 200)], fill=BLUE, width=2)
        return
    d.line([(10, 120), (10, 295)], fill=GRAY, width=1)           # Z axis
    d.line([(40, 180), (280, 180), (280, 290), (40, 290), (40, 180)], fill=BLACK, width=2)
    d.line([(145, 180), (145, 260), (160, 275), (175, 260), (175, 180)], fill=BLUE, width=2)
    d.line([(150, 40), (150, 170)], fill=BLACK, width=2)          # the tool
    d.line([(170, 40), (170, 170)], fill=BLACK, width=2)
    d.line([(20, 150), (300, 150)], fill=RED, width=1)            # the safety level
    if 169 <= g <= 172:                             # the pattern seen from above
        d.rectangle([20, 20, 410, 120], fill=WHITE)
        for x in range(60, 400, 50):
            d.ellipse([x - 6, 60 - 6, x + 6, 60 + 6], outline=BLUE, width=2)
    if g in (101, 102):
        d.ellipse([300, 20, 420, 140], outline=BLACK, width=2)
        d.ellipse([345, 65, 375, 95], outline=BLUE, width=2)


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
    "ICO_AXIS_XY": 2, "ICO_NEW_DISC": 2, "ICO_HALF": 2, "ICO_CENTRE": 2, "ICO_HOLES": 2,
    "ICO_DASHED": 2, "ICO_SPOKES": 3, "ICO_SLOTS": 3, "ICO_ENTRY": 4, "ICO_HOLE": 2,
    "ICO_DIRECTION": 2, "ICO_THREAD_PASSES": 2, "ICO_THREAD_SIDE": 2, "ICO_STAGGER": 2,
    "ICO_PATH": 2, "ICO_DRILL_CYCLE": 4, "ICO_CORNER": 3, "ICO_DESCENT": 2, "ICO_WALL": 2,
    "ICO_PASSES_X": 2, "ICO_ALIGN": 3, "ICO_MIRROR_H": 2, "ICO_MIRROR_V": 2, "ICO_TEXT_PATH": 2,
    "ICO_TOOL_SIDE": 3, "ICO_START_POINT": 2, "ICO_MARK_ENTRY": 2, "ICO_LEVEL_PASSES": 4,
    "ICO_POLYGON": 2, "ICO_POLYGON_RADIUS": 2, "ICO_MIRROR": 4, "ICO_POCKET_ENTRY": 2,
    "ICO_GRIND_TOOL": 3, "ICO_GRIND_POINTS": 2, "ICO_GRIND_DIAMETER": 2,
}
# The sets of the large dials and their image sizes; all others are 32 x 32.
SIZES = {"ICO_THREAD_PASSES": (48, 48), "ICO_THREAD_SIDE": (48, 48), "ICO_DRILL_CYCLE": (140, 100),
         "ICO_MIRROR": (120, 100)}


def draw_icon(name, state):
    w, h = SIZES.get(name, (32, 32))
    image = blank(w, h)
    d = ImageDraw.Draw(image)
    d.rectangle([0, 0, w - 1, h - 1], outline=GRAY)
    kind = name[4:]
    if kind == "DRILL_CYCLE":
        d.rectangle([10, 60, 130, 95], outline=BLACK, width=2)     # the workpiece in section
        if state == 0:
            d.line([(10, 95), (130, 60)], fill=RED, width=3)
        else:
            d.rectangle([62, 10, 78, 55], outline=BLACK, width=2)  # the tool
            depth = [0, 70, 92, 85][state]
            d.rectangle([62, 60, 78, depth], fill=GRAY)
            if state == 3:
                for y in range(62, 85, 6):
                    d.line([(58, y), (82, y + 3)], fill=BLUE, width=1)
    elif kind in ("STAGGER", "PATH"):
        if kind == "STAGGER":
            rows = [[6, 16, 26], [11, 21]] if state == 0 else [[11, 21], [6, 16, 26]]
            for r, xs in enumerate(rows):
                for x in xs:
                    d.rectangle([x - 2, 8 + 12 * r, x + 2, 12 + 12 * r], fill=BLACK)
        else:
            pts = [(6, 24), (11, 12), (21, 12), (26, 24)]
            for x, y in pts:
                d.ellipse([x - 2, y - 2, x + 2, y + 2], fill=BLACK)
            if state == 0:
                d.line(pts, fill=BLUE, width=1)
            else:
                d.arc([4, 4, 28, 44], 200, 340, fill=BLUE, width=1)
    elif kind in ("THREAD_PASSES", "THREAD_SIDE"):
        d.line([(6, 40), (24, 8), (42, 40)], fill=BLACK, width=2)   # a thread flank
        if kind == "THREAD_PASSES":
            ys = [16, 26, 36] if state == 0 else [14, 24, 31, 36, 39]
            for y in ys:
                d.line([(4, y), (44, y)], fill=BLUE, width=1)
        else:
            d.rectangle([14, 4, 34, 44], outline=BLUE, width=2)
            if state == 0:
                d.line([(4, 4), (4, 44)], fill=GRAY, width=3)
    elif kind == "HOLE":
        for k, (x, y) in enumerate([(9, 22), (16, 10), (23, 22)]):
            d.ellipse([x - 4, y - 4, x + 4, y + 4], outline=BLACK, fill=BLACK if k == 0 else None)
        if state == 1:
            d.line([(3, 28), (15, 16)], fill=RED, width=2)
    elif kind == "DIRECTION":
        d.arc([6, 6, 26, 26], 0, 300, fill=BLUE, width=2)
        d.polygon([(26, 12), (22, 4), (30, 6)] if state == 1 else [(6, 12), (2, 6), (10, 4)], fill=BLUE)
    elif kind == "SPINDLE":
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
    elif kind == "AXIS_XY":
        d.text((16, 16), "XY"[state], fill=BLACK, font=ImageFont.load_default(), anchor="mm")
    elif kind in ("NEW_DISC", "HALF", "CENTRE", "HOLES", "DASHED", "SPOKES", "SLOTS"):
        d.ellipse([4, 4, 28, 28], outline=BLACK, width=2)
        if kind == "HALF":
            d.pieslice([4, 4, 28, 28], 90 if state == 0 else 270, 270 if state == 0 else 90, fill=GRAY)
        elif kind == "CENTRE":
            d.regular_polygon((16, 16, 6), 6 if state == 0 else 30, outline=BLUE)
        elif kind == "DASHED":
            for y in ([16] if state == 0 else [12, 20]):
                d.line([(2, y), (30, y)], fill=BLUE, width=1)
        else:
            for k in range(state + 1):
                d.point((10 + 6 * k, 16 + (k % 2) * 4), fill=BLUE)
        if state == 2:
            d.line([(4, 28), (28, 4)], fill=RED, width=2)
    elif kind == "ENTRY":
        d.text((8, 16), "F", fill=BLACK, font=ImageFont.load_default(), anchor="mm")
        if state == 0:
            d.line([(2, 28), (14, 4)], fill=RED, width=2)
        else:
            d.line([(22, 4), (22, 28)], fill=BLACK, width=1)
            for y in [(4, 16), (16, 28), (4, 28)][state - 1]:
                d.polygon([(19, y - 3), (25, y - 3), (22, y + 1)], fill=BLACK)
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
            marks = tags[name]                      # a picture with no mark: "-1 -1"
            if int(x) >= 0 and (int(x), int(y), caption) not in marks:
                marks.append((int(x), int(y), caption))
    os.makedirs(OUT, exist_ok=True)
    for name, marks in sorted(tags.items()):
        draw_picture(name, marks)
    for name, states in ICONS.items():
        for s in range(states):
            draw_icon(name, s)


if __name__ == "__main__":
    main()
