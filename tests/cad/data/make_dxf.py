#!/usr/bin/python3
"""Writes the DXF fixtures of the CAD tests with ezdxf (Debian's python3-ezdxf), a writer
independent of ours: python3 tests/cad/data/make_dxf.py [folder]."""
import os
import sys

import ezdxf

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))


def drawing(units):
    doc = ezdxf.new("R2010")
    if units is None:
        del doc.header["$INSUNITS"]
    else:
        doc.header["$INSUNITS"] = units
    return doc


def entities(doc):
    msp = doc.modelspace()
    msp.add_line((1, 2), (3, 4), dxfattribs={"layer": "LINES"})
    msp.add_line((7, 7), (7.00001, 7.00001), dxfattribs={"layer": "LINES"})  # degenerate
    msp.add_arc((0, 0), 10, 0, 90, dxfattribs={"layer": "ARCS"})
    msp.add_circle((5, 6), 2, dxfattribs={"layer": "ARCS"})
    # A block's own entities are no part of the drawing.
    block = doc.blocks.new(name="PART")
    block.add_line((100, 100), (200, 200))
    block.add_circle((100, 100), 50)
    msp.add_blockref("PART", (0, 0))
    msp.add_lwpolyline([(0, 0, 0, 0, 1), (10, 0, 0, 0, 0)], format="xyseb",
                       dxfattribs={"layer": "AB"})


for name, units in (("millimetres.dxf", None), ("inches.dxf", 1)):
    doc = drawing(units)
    entities(doc)
    doc.saveas(os.path.join(out, name))

doc = drawing(4)
msp = doc.modelspace()
msp.add_lwpolyline([(0, 0, 0, 0, 1), (10, 0, 0, 0, 0)], format="xyseb", close=True,
                   dxfattribs={"layer": "AB"})
msp.add_lwpolyline([(0, 0), (5, 0), (5, 5)], dxfattribs={"layer": "A"})
poly = msp.add_polyline2d([(0, 20), (10, 20), (10, 30)], close=True, dxfattribs={"layer": "AB"})
poly.vertices[0].dxf.bulge = 1.0
doc.saveas(os.path.join(out, "polylines.dxf"))
