#!/usr/bin/python3
"""Writes, with ezdxf (Debian's python3-ezdxf), a drawing of arcs, circles and bulged polylines
in object coordinate systems, and beside it the world points of every element they make, each
taken into the world by ezdxf's own ocs().to_wcs():
    python3 ocs_dxf.py DRAWING EXPECTED
EXPECTED holds one line per element: "A sx sy ex ey cx cy turn" for an arc (turn 1 when it runs
counter-clockwise seen from above, -1 when clockwise), "L sx sy ex ey" for a line and
"C cx cy r" for a circle."""
import math
import sys

import ezdxf
from ezdxf.math import Vec3, bulge_center

doc = ezdxf.new("R2010")
doc.header["$INSUNITS"] = 4  # millimetres
msp = doc.modelspace()
down = (0, 0, -1)
out = []


def arc(centre, r, a0, a1, extrusion):
    e = msp.add_arc(centre, r, a0, a1, dxfattribs={"extrusion": extrusion})
    ocs = e.ocs()
    c = Vec3(e.dxf.center)
    s = c + Vec3.from_deg_angle(a0, r)
    t = c + Vec3.from_deg_angle(a1, r)
    ws, wt, wc = ocs.to_wcs(s), ocs.to_wcs(t), ocs.to_wcs(c)
    turn = 1 if ocs.uz.z > 0 else -1
    out.append("A %.17g %.17g %.17g %.17g %.17g %.17g %d" % (ws.x, ws.y, wt.x, wt.y, wc.x, wc.y, turn))


def circle(centre, r, extrusion):
    e = msp.add_circle(centre, r, dxfattribs={"extrusion": extrusion})
    wc = e.ocs().to_wcs(Vec3(e.dxf.center))
    out.append("C %.17g %.17g %.17g" % (wc.x, wc.y, r))


def segments(ocs, points, closed):
    """points: (x, y, z, bulge) in the object system."""
    n = len(points)
    for i in range(n if closed else n - 1):
        p, q = points[i], points[(i + 1) % n]
        a, b = Vec3(p[0], p[1], p[2]), Vec3(q[0], q[1], q[2])
        wa, wb = ocs.to_wcs(a), ocs.to_wcs(b)
        if p[3] == 0:
            out.append("L %.17g %.17g %.17g %.17g" % (wa.x, wa.y, wb.x, wb.y))
            continue
        c = bulge_center(a.vec2, b.vec2, p[3])
        wc = ocs.to_wcs(Vec3(c.x, c.y, p[2]))
        turn = (1 if p[3] > 0 else -1) * (1 if ocs.uz.z > 0 else -1)
        out.append("A %.17g %.17g %.17g %.17g %.17g %.17g %d" % (wa.x, wa.y, wb.x, wb.y, wc.x, wc.y, turn))


def lwpolyline(points, closed, extrusion, elevation=0.0):
    e = msp.add_lwpolyline([(x, y, 0, 0, b) for x, y, b in points], format="xyseb", close=closed,
                           dxfattribs={"extrusion": extrusion, "elevation": elevation})
    segments(e.ocs(), [(x, y, elevation, b) for x, y, b in e.get_points("xyb")], closed)


def polyline(points, closed, extrusion):
    e = msp.add_polyline2d([(x, y) for x, y, _ in points], close=closed, dxfattribs={"extrusion": extrusion})
    for v, (_, _, b) in zip(e.vertices, points):
        v.dxf.bulge = b
    segments(e.ocs(), [(v.dxf.location.x, v.dxf.location.y, v.dxf.location.z, v.dxf.bulge) for v in e.vertices],
             closed)


# Mirrored, as CAD programs write mirrored parts.
arc((10, 0, 3), 5, 30, 120, down)
circle((20, 5), 2, down)
lwpolyline([(0, 0, 0.5), (10, 0, -1), (10, 10, 0), (0, 10, 0)], True, down, elevation=2)
polyline([(30, 0, 1), (40, 0, 0), (40, 10, -0.25)], True, down)
# The world's own plane, given; and mirrored by a direction that is not of unit length.
arc((-5, -5), 3, 200, 10, (0, 0, 1))
arc((5, 5), 4, 0, 90, (0, 0, -2))
lwpolyline([(0, 0, 1), (4, 0, 0)], False, (0, 0, 7))
# Planes that are not the drawing's: left out.
msp.add_arc((0, 0), 5, 0, 90, dxfattribs={"extrusion": (0.6, 0, 0.8)})
msp.add_circle((0, 0), 5, dxfattribs={"extrusion": (0, 1, 0)})
msp.add_lwpolyline([(0, 0), (1, 1)], dxfattribs={"extrusion": (0, 0.01, 1)})
msp.add_lwpolyline([(0, 0), (1, 1)], dxfattribs={"extrusion": (0.001, 0, -1)})

doc.saveas(sys.argv[1])
with open(sys.argv[2], "w") as f:
    f.write("\n".join(out) + "\n")
