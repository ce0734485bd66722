# The drawing of the DXF benchmarks, written by ezdxf (Debian's python3-ezdxf) in DXF R2000:
# rounded rectangles on a grid, each side and corner an entity (four lines and four arcs), in a
# shuffled order, on layer PARTS. Near the origin in millimetres by default; "far" moves it
# 100 km out (in x and y), "metres" draws it in metres, its grid stretched to 100 km long.
#   python3 shop_dxf.py FILE ENTITIES [near|far|metres]
import random
import sys

import ezdxf

kind = sys.argv[3] if len(sys.argv) > 3 else "near"
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 6 if kind == "metres" else 4
msp = doc.modelspace()
doc.layers.add("PARTS")
outlines = int(sys.argv[2]) // 8
columns = 125
# Pitch and sizes in the drawing's units; the metres drawing's columns span 100 km.
pitch_x, pitch_y, size = 60.0, 40.0, 1.0
if kind == "metres":
    pitch_x, pitch_y, size = 100000.0 / columns, 40.0, 1.0
offset = 100000000.0 if kind == "far" else 0.0
entities = []
for k in range(outlines):
    x, y = offset + pitch_x * (k % columns), offset + pitch_y * (k // columns)
    w, h, r = size * (40.0 + k % 7), size * (20.0 + k % 5), size * (2.0 + k % 3)
    entities.append(("l", (x + r, y), (x + w - r, y)))
    entities.append(("a", (x + w - r, y + r), r, 270, 360))
    entities.append(("l", (x + w, y + r), (x + w, y + h - r)))
    entities.append(("a", (x + w - r, y + h - r), r, 0, 90))
    entities.append(("l", (x + w - r, y + h), (x + r, y + h)))
    entities.append(("a", (x + r, y + h - r), r, 90, 180))
    entities.append(("l", (x, y + h - r), (x, y + r)))
    entities.append(("a", (x + r, y + r), r, 180, 270))
random.Random(7).shuffle(entities)
for e in entities:
    if e[0] == "l":
        msp.add_line(e[1], e[2], dxfattribs={"layer": "PARTS"})
    else:
        msp.add_arc(e[1], e[2], e[3], e[4], dxfattribs={"layer": "PARTS"})
doc.saveas(sys.argv[1])
