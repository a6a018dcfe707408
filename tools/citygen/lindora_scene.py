#!/usr/bin/env python3
"""Writes data/Maps/Lindora/scene.xml, the default town: its roads as chains
of lines and arcs joined tangentially, and the houses, shops, lamps, trees and
props along them.

    python3 tools/citygen/lindora_scene.py [OUT]    (default: the map in data/)

It also writes line 1 (lindora_line.py) into the lines/ folder beside OUT.

The output depends on nothing but this file. The ground it is laid on is the
height map of tools/assetgen/src/HeightMap.cpp: the town is flat at 0 for x
from -12 to 216 and z from -178 to 2, the terrace flat at grey 77 (6.04 m)
for x from 0 to 120 and z from 90 to 166, and a ramp along x = 105 climbs
between them, from z = 5 to z = 95 along half a cosine wave. Change both
files together.
"""
import math
import os
import sys

import lindora_line

MAX_HEIGHT = 20.0
TERRACE = 77 * MAX_HEIGHT / 255.0  # the terrace's grey level, in metres
LIFT = 0.08       # roads lie this far above the ground, so it never shows through
KERB = 0.15       # pavements stand this far above the road
HALF_WIDTH = 6.25  # the street's half-width, outer faces of the pavements included
LANE = 1.81       # a lane's centre from the road's centre
RAMP_X, RAMP_Z0, RAMP_Z1 = 105.0, 5.0, 95.0
# The junction's open side reaches this far from the ring's centre line: an
# apron of asphalt in which a bus swings into Hill Road, which starts there.
JUNCTION_OPEN = 16.25
# The turning circle at the top of Hill Road: its centre line's centre and
# radius. It lies on the terrace, which the height map makes reach far
# enough west and north for it.
CIRCLE_X, CIRCLE_Z, CIRCLE_R = 28.0, 140.0, 14.0
CIRCLE_OUTER = CIRCLE_R + 6.25  # where its asphalt ends


def ramp_height(z):
    """Ground height on the ramp's band (and in town and on the terrace)."""
    t = min(max((z - RAMP_Z0) / (RAMP_Z1 - RAMP_Z0), 0.0), 1.0)
    return TERRACE * 0.5 * (1.0 - math.cos(t * math.pi))


def num(v):
    text = "%.3f" % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def vec(*values):
    return ",".join(num(v) for v in values)


# ---------------------------------------------------------------- roads

class Road:
    """A chain of segments drawn like a turtle: each segment starts where
    the last ended, in the direction it ended in, so they join tangentially.
    Headings are unit vectors in the x-z plane."""

    def __init__(self, name, profile, x, z, heading, y):
        self.name, self.profile = name, profile
        self.x, self.z, self.y = x, z, y
        self.h = heading
        self.segments = []

    def side(self):
        """The road's positive side (its lanes' +x offsets): the heading
        turned from +x towards +z, as the road builder turns it."""
        return (-self.h[1], self.h[0])

    def line(self, length, y=None, spacing=10.0, interpolation="lin"):
        y = self.y if y is None else y
        ex, ez = self.x + self.h[0] * length, self.z + self.h[1] * length
        points = max(2, int(math.ceil(length / spacing)) + 1)
        self.segments.append(dict(type="line", radius=0.0, b=(self.x, self.y, self.z), e=(ex, y, ez),
                                  points=points, interpolation=interpolation))
        self.x, self.z, self.y = ex, ez, y

    def arc(self, radius, degrees, turn, spacing=2.0):
        """A circular arc of `radius` through `degrees` (at most 180),
        turning to the road's positive side (turn = +1) or away from it (-1)."""
        n = self.side()
        cx, cz = self.x + turn * n[0] * radius, self.z + turn * n[1] * radius
        a = math.radians(degrees) * (1 if turn > 0 else -1)
        # Rotating the begin point about the centre, from +x towards +z for a > 0.
        dx, dz = self.x - cx, self.z - cz
        ex = cx + dx * math.cos(a) - dz * math.sin(a)
        ez = cz + dx * math.sin(a) + dz * math.cos(a)
        points = max(3, int(math.ceil(radius * math.radians(degrees) / spacing)) + 1)
        signed = arc_radius_sign((self.x, self.z), (ex, ez), (cx, cz), radius)
        self.segments.append(dict(type="arc", radius=signed, b=(self.x, self.y, self.z), e=(ex, self.y, ez),
                                  points=points, interpolation="lin", centre=(cx, cz)))
        hx, hz = self.h
        self.h = (hx * math.cos(a) - hz * math.sin(a), hx * math.sin(a) + hz * math.cos(a))
        self.x, self.z = ex, ez

    def at(self, distance_along_segment, segment, offset):
        """A point on a straight segment, `offset` to its positive side,
        with the heading that faces the road from there."""
        s = self.segments[segment]
        (bx, by, bz), (ex, ey, ez) = s["b"], s["e"]
        length = math.hypot(ex - bx, ez - bz)
        vx, vz = (ex - bx) / length, (ez - bz) / length
        t = distance_along_segment / length
        y = by + t * (ey - by) if s["interpolation"] == "lin" else by + 0.5 * (1 - math.cos(t * math.pi)) * (ey - by)
        return bx + vx * distance_along_segment - vz * offset, y, bz + vz * distance_along_segment + vx * offset, (vx, vz)


def builder_centre(b, e, r):
    """The arc centre as the road builder finds it from the two ends and the
    signed radius."""
    d = math.hypot(e[0] - b[0], e[1] - b[1])
    m = ((b[0] + e[0]) / 2, (b[1] + e[1]) / 2)
    h = math.sqrt(max(r * r - (d / 2) ** 2, 0.0))
    k = h / d if r > 0 else -h / d
    return m[0] + (b[1] - e[1]) * k, m[1] + (e[0] - b[0]) * k


def arc_radius_sign(b, e, c, radius):
    for r in (radius, -radius):
        bc = builder_centre(b, e, r)
        if math.hypot(bc[0] - c[0], bc[1] - c[1]) < 1e-6 * max(1.0, radius):
            return r
    raise ValueError("arc centre %s is on neither side of %s-%s" % (c, b, e))


def check_road(road):
    """The road builder's view of each arc: it must start at the begin point
    heading where the previous segment ended, and end at the end point."""
    heading = None
    for s in road.segments:
        b, e = s["b"], s["e"]
        if s["type"] == "line":
            length = math.hypot(e[0] - b[0], e[2] - b[2])
            start = end = ((e[0] - b[0]) / length, (e[2] - b[2]) / length)
        else:
            r = s["radius"]
            cx, cz = builder_centre((b[0], b[2]), (e[0], e[2]), r)
            chord = math.hypot(e[0] - b[0], e[2] - b[2])
            assert abs(r) >= chord / 2, road.name
            sign = 1 if r > 0 else -1
            a0 = math.atan2(b[2] - cz, b[0] - cx)
            step = sign * 2 * math.asin(chord / 2 / abs(r)) / (s["points"] - 1)
            a1 = a0 + step * (s["points"] - 1)
            assert math.hypot(cx + abs(r) * math.cos(a1) - e[0], cz + abs(r) * math.sin(a1) - e[2]) < 1e-3, road.name
            start = (-math.sin(a0) * sign, math.cos(a0) * sign)
            end = (-math.sin(a1) * sign, math.cos(a1) * sign)
        if heading is not None:
            assert math.hypot(start[0] - heading[0], start[1] - heading[1]) < 1e-4, (road.name, s)
        heading = end


def road_xml(road):
    lines = ['        <Road name="%s" profile="%s">' % (road.name, road.profile)]
    for s in road.segments:
        lines.append('            <Segment type="%s" radius="%s" beginPoint="%s" endPoint="%s" points="%d" '
                     'interpolation="%s" />' % (s["type"], num(s["radius"]), vec(*s["b"]), vec(*s["e"]),
                                                s["points"], "cos" if s["interpolation"] == "cos" else "lin"))
    lines.append("        </Road>")
    return lines


def build_roads():
    """The ring round the town square, the mouth of the side street on its
    north side, and the side street climbing out of town to the terrace."""
    y = LIFT
    # The ring starts at the east edge of the junction, heading east along
    # its north side; its positive side is the outside of the ring. Every
    # corner is a quarter circle of 20 m turning away from the positive side.
    ring = Road("Ring", "Street", 117.0, -30.0, (1.0, 0.0), y)
    ring.line(53.0)          # 0: north side, east part, to x = 170
    ring.arc(20.0, 90, -1)   # 1: to (190, -50)
    ring.line(80.0)          # 2: east side, heading -z
    ring.arc(20.0, 90, -1)   # 3: to (170, -150)
    ring.line(130.0)         # 4: the main street, heading -x: the bus stop and the first view
    ring.arc(20.0, 90, -1)   # 5: to (20, -130)
    ring.line(80.0)          # 6: west side, heading +z
    ring.arc(20.0, 90, -1)   # 7: to (40, -30)
    ring.line(53.0)          # 8: north side, west part, to x = 93
    junction = Road("Junction", "Junction", 93.0, -30.0, (1.0, 0.0), y)
    junction.line(24.0)
    # The side street leaves the junction's open (positive) side heading +z,
    # runs flat to the town's edge, climbs the ramp, then bends west along
    # the terrace to a dead end.
    branch = Road("Hill Road", "Street", RAMP_X, -30.0 + JUNCTION_OPEN, (0.0, 1.0), y)
    branch.line(RAMP_Z0 - branch.z)                                  # 0
    branch.line(RAMP_Z1 - RAMP_Z0, TERRACE + LIFT, 2.0, "cos")       # 1: the climb
    branch.line(15.0)                                                # 2
    branch.arc(30.0, 90, +1)                                         # 3: to (75, 140), heading -x
    # 4: to the turning circle's edge, where the street's corners meet it
    branch.line(75.0 - (CIRCLE_X + math.sqrt(CIRCLE_OUTER ** 2 - HALF_WIDTH ** 2)))
    # The turning circle, driven round with its island on the left: four
    # quarters from its east point. It lies 2 cm below the street, so that
    # where the street's end reaches over its edge the street is seen.
    circle = Road("Turning Circle", "Turning", CIRCLE_X + CIRCLE_R, CIRCLE_Z, (0.0, -1.0), TERRACE + LIFT - 0.02)
    for _ in range(4):
        circle.arc(CIRCLE_R, 90, -1)
    roads = [ring, junction, branch, circle]
    for road in roads:
        check_road(road)
    assert math.hypot(ring.x - 93.0, ring.z + 30.0) < 1e-6, "the ring must end at the junction"
    assert math.hypot(circle.x - CIRCLE_X - CIRCLE_R, circle.z - CIRCLE_Z) < 1e-6, "the circle must close"
    return roads


# ---------------------------------------------------------------- objects

class Placer:
    def __init__(self):
        self.objects = []

    def put(self, name, x, y, z, rotation=0.0):
        self.objects.append((name, x, y, z, rotation))

    def facing(self, name, x, y, z, towards):
        """An object whose front (+z) looks along the ground direction `towards`."""
        self.put(name, x, y, z, math.degrees(math.atan2(towards[0], towards[1])))


BUILDINGS = {"House1": (9.6, 8.0), "House2": (9.6, 8.0), "Shop1": (8.1, 10.0), "Shop2": (8.1, 10.0)}
SETBACK = 7.5  # from a street's centre to the building fronts


def row(placer, road, segment, side, start, end, kinds, ground=0.0):
    """Buildings along a straight segment, fronts towards the street, from
    `start` to `end` metres along it, side +1 or -1, in the order of `kinds`
    (repeated)."""
    d, i = start, 0
    while True:
        kind = kinds[i % len(kinds)]
        width, depth = BUILDINGS[kind]
        if d + width > end:
            break
        x, _, z, v = road.at(d + width / 2, segment, side * (SETBACK + depth / 2))
        placer.facing(kind, x, ground, z, (v[1] * side, -v[0] * side))
        d += width + 2.6
        i += 1


def lamps(placer, road, segment, side, start, end, spacing=25.0, skip=()):
    d = start
    while d <= end + 1e-6:
        if not any(a <= d <= b for a, b in skip):
            x, y, z, v = road.at(d, segment, side * 5.6)
            placer.facing("StreetLamp", x, y + KERB, z, (v[1] * side, -v[0] * side))
        d += spacing


def build_objects(ring, branch, index):
    p = Placer()
    lindora_line.shelters(p, index, KERB)
    gaps = lambda road, segment, side: lindora_line.lamp_gaps(index, road, segment, side)
    town = ["House1", "House2", "Shop2", "House1", "House1", "House2", "Shop1", "House2"]
    # The main street (ring segment 4, heading -x from x = 170; its positive
    # side is the south). Line 1's shelters stand on the pavements on the
    # right of its way, lamps keeping clear of them.
    row(p, ring, 4, +1, 4.0, 128.0, ["House2", "Shop1", "House1", "House2", "House1", "Shop2", "House1", "House2"])
    row(p, ring, 4, -1, 10.0, 122.0, ["Shop2", "House1", "House2", "House1", "Shop1", "House2", "House1"])
    lamps(p, ring, 4, +1, 8.0, 128.0, skip=gaps("Ring", 4, +1))
    lamps(p, ring, 4, -1, 20.5, 128.0)
    # The north side: west part (segment 8, heading +x from x = 40), east
    # part (segment 0, heading +x from x = 117); the junction between.
    row(p, ring, 8, +1, 4.0, 44.0, town)
    row(p, ring, 8, -1, 5.0, 53.0, town[2:])
    row(p, ring, 0, +1, 9.0, 50.0, town[3:])
    row(p, ring, 0, -1, 0.0, 48.0, town[1:])
    lamps(p, ring, 8, +1, 5.0, 50.0, skip=gaps("Ring", 8, +1))
    lamps(p, ring, 8, -1, 17.5, 50.0)
    lamps(p, ring, 0, +1, 5.0, 53.0, skip=gaps("Ring", 0, +1))
    lamps(p, ring, 0, -1, 17.5, 53.0)
    # The east and west sides (segments 2 and 6, 80 m each).
    for segment in (2, 6):
        row(p, ring, segment, +1, 6.0, 78.0, town[segment % 4:])
        row(p, ring, segment, -1, 8.0, 74.0, town[(segment + 1) % 4:])
        lamps(p, ring, segment, +1, 2.5, 80.0, skip=gaps("Ring", segment, +1))
        lamps(p, ring, segment, -1, 15.0, 80.0)
    # Trees where the ring turns.
    for cx, cz in ((170.0, -50.0), (170.0, -130.0), (40.0, -130.0), (40.0, -50.0)):
        for a in (20.0, 45.0, 70.0):
            for r in (30.0, 36.0):
                outward = (1 if cx > 100 else -1, 1 if cz > -90 else -1)
                ang = math.radians(a)
                p.put("Tree1", cx + outward[0] * r * math.cos(ang), 0.0, cz + outward[1] * r * math.sin(ang),
                      (a * 7.0 + r * 3.0) % 360.0)
    build_square(p)
    build_branch(p, branch, gaps)
    build_props(p, ring)
    return p.objects


def build_square(p):
    """The town square inside the ring: the fountain, benches round it, a
    ring of hedges with four gaps, lamps, and trees in rows."""
    fx, fz = 105.0, -90.0
    p.put("Fountain", fx, 0.0, fz, 0.0)
    for k in range(4):
        a = math.radians(45.0 + 90.0 * k)
        bx, bz = fx + 7.0 * math.cos(a), fz + 7.0 * math.sin(a)
        p.facing("Bench", bx, 0.0, bz, (fx - bx, fz - bz))
        lx, lz = fx + 11.0 * math.cos(a), fz + 11.0 * math.sin(a)
        p.facing("StreetLamp", lx, 0.0, lz, (fx - lx, fz - lz))
    # Hedges on a square of 32 m, 2 m each, leaving 4 m gaps in the middle
    # of each side for the paths.
    half = 16.0
    for t in range(-7, 8):
        if abs(t) <= 1:
            continue
        along = t * 2.0
        p.put("Hedge", fx + along, 0.0, fz - half, 0.0)
        p.put("Hedge", fx + along, 0.0, fz + half, 0.0)
        p.put("Hedge", fx - half, 0.0, fz + along, 90.0)
        p.put("Hedge", fx + half, 0.0, fz + along, 90.0)
    # Trees in a grid across the rest of the square, outside the hedges and
    # clear of the buildings round the ring.
    for gx in range(52, 166, 14):
        for gz in range(-124, -54, 14):
            if abs(gx - fx) < 24 and abs(gz - fz) < 24:
                continue
            jitter = ((gx * 7 + gz * 13) % 5 - 2) * 0.6
            p.put("Tree1", gx + jitter, 0.0, gz - jitter, float((gx * 37 + gz * 11) % 360))


def build_branch(p, branch, gaps):
    """Trees and lamps up the ramp, two houses on the terrace, and the
    turning circle's island with a tree, a bench and bollards."""
    for d in range(6, 90, 12):
        for side in (-1, 1):
            x, y, z, v = branch.at(d, 1, side * 7.3)
            p.put("Tree1", x, y - LIFT, z, float((d * 29 + side * 50) % 360))
    lamps(p, branch, 1, -1, 0.0, 90.0, spacing=30.0)
    top_length = math.hypot(branch.segments[4]["e"][0] - branch.segments[4]["b"][0],
                            branch.segments[4]["e"][2] - branch.segments[4]["b"][2])
    lamps(p, branch, 4, +1, 2.0, top_length, spacing=18.0, skip=gaps("Hill Road", 4, +1))
    row(p, branch, 4, -1, 2.0, top_length, ["House1", "House2"], ground=TERRACE)
    for d, offset in ((6.0, 9.5), (19.0, 10.5)):
        x, y, z, v = branch.at(d, 4, offset)
        p.put("Tree1", x, TERRACE, z, (d * 41.0) % 360.0)
    # A grove inside the bend and a few trees beyond it, and round the
    # turning circle.
    for x, z in ((84.0, 99.0), (92.0, 104.0), (79.0, 112.0), (88.0, 117.0), (97.0, 97.0), (116.0, 101.0),
                 (117.0, 124.0), (115.0, 138.0), (40.0, 113.0), (22.0, 112.0), (6.0, 128.0), (8.0, 152.0),
                 (24.0, 164.0), (42.0, 163.0)):
        p.put("Tree1", x, TERRACE, z, (x * 13.0 + z * 7.0) % 360.0)
    # A bench on the south pavement looking out over the town.
    x, y, z, v = branch.at(5.0, 4, 5.4)
    p.facing("Bench", x, y + KERB, z, (-v[1], v[0]))
    # The island: a tree in its lawn, bollards round it on its pavement.
    island_y = TERRACE + LIFT - 0.02 + KERB
    p.put("Tree1", CIRCLE_X, TERRACE, CIRCLE_Z, 30.0)
    for k in range(10):
        a = math.radians(36.0 * k + 18.0)
        p.put("Bollard", CIRCLE_X + 9.0 * math.cos(a), island_y, CIRCLE_Z + 9.0 * math.sin(a), 0.0)


def build_props(p, ring):
    """Things the bus can push: a delivery of crates in the loading bay by
    the bakery on the west side, and roadworks closing the inner lane of the
    east side with cones. Both stand in the lanes against the ring's way, so
    that line 1, which keeps to the ring's way, passes them."""
    x, y, z, v = ring.at(40.0, 6, -LANE)
    for k in range(3):
        p.put("Crate", x + 0.0, y + 0.5, z + (k - 1) * 1.05, 0.0)
    p.put("Crate", x, y + 1.5, z, 12.0)
    for k in range(7):
        cx, cy, cz, v = ring.at(30.0 + k * 2.5, 2, -(LANE + 1.2 - min(k, 3) * 0.4))
        p.put("Cone", cx, cy + 0.01, cz, 0.0)


# ---------------------------------------------------------------- file

def scene_xml():
    roads = build_roads()
    ring, junction, branch, circle = roads
    index = lindora_line.RoadIndex(roads)
    objects = build_objects(ring, branch, index)
    # The bus stands at the stop in the main street's right-hand lane,
    # heading west (-x), its front door by the shelter; the start camera
    # looks along the street from 30 m behind it.
    sx, sy, sz, v = ring.at(30.0, 4, LANE)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- The town of Lindora. Written by tools/citygen/lindora_scene.py: edit",
             "     that and run it again rather than editing this file. -->",
             "<Scene>",
             '    <Start position="%s" rotation="0,-90,0" />' % vec(sx, sy + 0.12, sz),
             '    <Terrain heightmap="heightmap.png" material="Grass" />',
             "    <Objects>"]
    for name, x, y, z, rot in objects:
        lines.append('        <Object name="%s" position="%s" rotation="%s" />' % (name, vec(x, y, z), vec(0, rot, 0)))
    lines.append("    </Objects>")
    lines.append("    <Roads>")
    for road in roads:
        lines += road_xml(road)
    lines.append("    </Roads>")
    lines.append("</Scene>")
    return "\n".join(lines) + "\n"


def main():
    """Writes the scene and line 1 (OUT's folder gets lines/1.xml)."""
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Maps", "Lindora", "scene.xml")
    text = scene_xml()
    with open(out, "w") as f:
        f.write(text)
    print("%s: %d objects" % (os.path.normpath(out), text.count("<Object ")))
    lines = os.path.join(os.path.dirname(out), "lines")
    os.makedirs(lines, exist_ok=True)
    line = os.path.join(lines, "1.xml")
    with open(line, "w") as f:
        f.write(lindora_line.line_xml(build_roads(), (CIRCLE_X, CIRCLE_Z), CIRCLE_R))
    print("%s: line 1" % os.path.normpath(line))


if __name__ == "__main__":
    main()
