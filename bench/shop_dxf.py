# The drawing of the DXF benchmarks, written by ezdxf (Debian's python3-ezdxf) in DXF R2000:
# rounded rectangles on a grid, each side and corner an entity (four lines and four arcs), in a
# shuffled order, on layer PARTS.
#   python3 shop_dxf.py FILE ENTITIES
import random
import sys

import ezdxf

doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
doc.layers.add("PARTS")
outlines = int(sys.argv[2]) // 8
entities = []
for k in range(outlines):
    x, y = 60.0 * (k % 125), 40.0 * (k // 125)
    w, h, r = 40.0 + k % 7, 20.0 + k % 5, 2.0 + k % 3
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
