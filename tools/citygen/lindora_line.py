"""Line 1 of the default town, laid out with its roads by lindora_scene.py:
where its stops are (and so its shelters), the path a bus drives, the
timetable, and the line file Maps/Lindora/lines/1.xml.

The line runs round the ring the way the ring is laid (west along the main
street), up Hill Road, round the turning circle, down again and round the
ring's other half back to the main street. The bus keeps right; its doors
open on the right, so every stop is on the right of the way it drives.
"""
import math

LANE = 1.81        # a lane's centre from the road's centre
DOOR_SIDE = 1.275  # the front door's sill from the bus's centre line
SHELTER_OFFSET = 5.0   # a shelter's centre from the road's centre
SHELTER_AHEAD = 4.45   # and ahead of the front door, so that its sign post stands 2 m ahead of it
WAITING_OFFSET = 4.25  # where people wait: in front of the shelter, clear of its panel

# name, road, segment, metres along the segment to the front door (in the
# segment's own direction), driven against the segment's direction, arrivals
# a minute, how much it draws riders, departure (m:ss into the trip), and
# where its shelter stands: ahead of the front door, or where the pavement
# ends ahead, far enough behind it to be clear of the middle door's leaf.
STOPS = [
    ("Market Street", "Ring", 4, 75.0, False, 0.8, 1.0, "1:00"),
    ("West Gate", "Ring", 6, 74.0, False, 0.4, 1.0, "2:10"),
    ("Linden Row", "Ring", 8, 22.0, False, 0.4, 1.0, "3:00"),
    ("Terrace", "Hill Road", 4, 13.0, False, 0.3, 1.2, "4:40"),
    # Down at the foot of the hill, clear of where the ramp meets the flat.
    ("Hill Road", "Hill Road", 0, 5.75, True, 0.3, 1.0, "6:20", -9.0),
    ("North Street", "Ring", 0, 35.0, False, 0.4, 1.0, "7:10"),
    ("East Side", "Ring", 2, 72.0, False, 0.4, 1.0, "8:05"),
    ("Town Hall", "Ring", 4, 15.0, False, 0.6, 1.2, "8:50"),
    ("Market Street", "Ring", 4, 75.0, False, 0.0, 2.0, "9:20"),
]


def num(v):
    text = "%.3f" % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def vec(*values):
    return ",".join(num(v) for v in values)


# ------------------------------------------------- the road builder's view

def builder_centre(b, e, r):
    d = math.hypot(e[0] - b[0], e[1] - b[1])
    m = ((b[0] + e[0]) / 2, (b[1] + e[1]) / 2)
    h = math.sqrt(max(r * r - (d / 2) ** 2, 0.0))
    k = h / d if r > 0 else -h / d
    return m[0] + (b[1] - e[1]) * k, m[1] + (e[0] - b[0]) * k


def rounded(p):
    """A point as the scene file writes it (three decimals)."""
    return tuple(float(num(c)) for c in p)


def sections(road):
    """The road's cross-sections as the road builder lays them from the
    scene file: (x, y, z, side x, side z), a segment that continues the one
    before starting at its second cross-section; and for each segment the
    index of its first cross-section."""
    out, starts = [], []
    for n, s in enumerate(road.segments):
        b, e = rounded(s["b"]), rounded(s["e"])
        points = s["points"]
        starts.append(len(out) - (1 if n > 0 else 0))
        ks = range(1 if n > 0 else 0, points)
        if s["type"] == "line":
            length = math.hypot(e[0] - b[0], e[2] - b[2])
            vx, vz = (e[0] - b[0]) / length, (e[2] - b[2]) / length
            for k in ks:
                t = k / (points - 1)
                y = b[1] + t * (e[1] - b[1]) if s["interpolation"] == "lin" else \
                    b[1] + 0.5 * (1 - math.cos(t * math.pi)) * (e[1] - b[1])
                out.append((b[0] + t * (e[0] - b[0]), y, b[2] + t * (e[2] - b[2]), -vz, vx))
        else:
            r = float(num(s["radius"]))
            cx, cz = builder_centre((b[0], b[2]), (e[0], e[2]), r)
            chord = math.hypot(e[0] - b[0], e[2] - b[2])
            step = 2 * math.asin(min(1.0, chord / 2 / abs(r))) / (points - 1) * (1 if r > 0 else -1)
            a0 = math.atan2(b[2] - cz, b[0] - cx)
            for k in ks:
                a = a0 + k * step
                ox, oz = math.cos(a), math.sin(a)
                side = (ox, oz) if r < 0 else (-ox, -oz)
                out.append((cx + abs(r) * ox, b[1], cz + abs(r) * oz, side[0], side[1]))
    return out, starts


def along(secs):
    d = [0.0]
    for a, b in zip(secs, secs[1:]):
        d.append(d[-1] + math.hypot(b[0] - a[0], b[2] - a[2]))
    return d


class RoadIndex:
    """Distances along each road's centre line as the program measures them."""

    def __init__(self, roads):
        self.roads = {r.name: r for r in roads}
        self.secs, self.dist, self.starts = {}, {}, {}
        for r in roads:
            secs, starts = sections(r)
            self.secs[r.name], self.starts[r.name], self.dist[r.name] = secs, starts, along(secs)

    def length(self, name):
        return self.dist[name][-1]

    def at_segment(self, name, segment, metres):
        """Distance along the road of a point `metres` along a straight segment."""
        return self.dist[name][self.starts[name][segment]] + metres

    def point(self, name, d, offset):
        """The point `d` metres along the road, `offset` along its side
        direction, with its direction of travel."""
        secs, dist = self.secs[name], self.dist[name]
        d = min(max(d, 0.0), dist[-1])
        i = 0
        while i + 2 < len(secs) and dist[i + 1] < d:
            i += 1
        a, b = secs[i], secs[i + 1]
        t = (d - dist[i]) / (dist[i + 1] - dist[i])
        x, y, z = (a[k] + t * (b[k] - a[k]) for k in range(3))
        sx, sz = a[3] + t * (b[3] - a[3]), a[4] + t * (b[4] - a[4])
        n = math.hypot(sx, sz)
        sx, sz = sx / n, sz / n
        length = math.hypot(b[0] - a[0], b[2] - a[2])
        v = ((b[0] - a[0]) / length, (b[2] - a[2]) / length)
        return x + sx * offset, y, z + sz * offset, v


# ------------------------------------------------------------- the stops

def stop_places(index, kerb=0.15):
    """Each stop: its name and data, the front door's point, the waiting
    place, and its shelter's place and facing."""
    places = []
    for stop in STOPS:
        name, road, segment, metres, backwards, rate, draw, time = stop[:8]
        ahead = stop[8] if len(stop) > 8 else SHELTER_AHEAD
        sign = -1.0 if backwards else 1.0
        d = index.at_segment(road, segment, metres)
        right = sign  # the right of travel is the road's side direction, or against it
        door = index.point(road, d, right * (LANE + DOOR_SIDE))
        wait = index.point(road, d + sign * ahead, right * WAITING_OFFSET)
        wait = (wait[0], wait[1] + kerb, wait[2], wait[3])
        shelter = index.point(road, d + sign * ahead, right * SHELTER_OFFSET)
        v = shelter[3]
        # The shelter's front faces the road: against the right of travel.
        towards = (v[1] * right, -v[0] * right)
        places.append(dict(name=name, road=road, segment=segment, metres=metres, rate=rate, draw=draw, time=time,
                           door=door[:3], waiting=wait[:3], shelter=shelter[:3], towards=towards,
                           shelter_metres=metres + sign * ahead, side=1 if right > 0 else -1))
    return places


def shelters(placer, index, kerb):
    """A shelter with its sign at every stop (the terminus shares the first
    stop's)."""
    seen = set()
    for place in stop_places(index):
        key = (place["road"], place["segment"], place["metres"])
        if key in seen:
            continue
        seen.add(key)
        x, y, z = place["shelter"]
        placer.facing("BusStop", x, y + kerb, z, place["towards"])


def lamp_gaps(index, road, segment, side):
    """Stretches of a segment's pavement on one side that a shelter takes."""
    gaps = []
    for place in stop_places(index):
        if place["road"] == road and place["segment"] == segment and place["side"] * 1 == side:
            c = place["shelter_metres"]
            gaps.append((c - 4.0, c + 4.0))
    return tuple(gaps)


# -------------------------------------------------------------- the path

def right_turn(start, heading, radius, degrees=90.0, spacing=1.0):
    """Points of a right turn of `radius` from `start` along `heading`."""
    hx, hz = heading
    rx, rz = -hz, hx  # the right of travel
    cx, cz = start[0] + rx * radius, start[2] + rz * radius
    a0 = math.atan2(start[2] - cz, start[0] - cx)
    n = max(2, int(math.ceil(radius * math.radians(degrees) / spacing)))
    points = []
    for k in range(1, n + 1):
        # Turning right runs the angle about the centre the way +x turns to +z.
        a = a0 + math.radians(degrees) * k / n
        points.append((cx + radius * math.cos(a), start[1], cz + radius * math.sin(a)))
    return points


def bulb(index, circle_centre, circle_radius, entry_radius):
    """The loop round the turning circle: from Hill Road's inner lane a right
    turn of `entry_radius` onto the circle's centre line, round it with the
    island on the left, and a right turn of the same radius into the other
    lane, the two turns symmetric about the street's axis. Returns where the
    street is left and rejoined (x), the angle swept by each turn, and the
    stretch of the circle's centre line between (metres along it, which
    starts at its east point and runs with the island on its left)."""
    cx, cz = circle_centre
    # The entry turn's centre lies below the lane by its radius, at the
    # distance of the two radii from the circle's centre.
    dz = LANE + entry_radius
    dx = math.sqrt((circle_radius + entry_radius) ** 2 - dz ** 2)
    leave_x = cx + dx
    # Where the turns touch the circle: on the line between the centres.
    tx = leave_x + (cx - leave_x) * entry_radius / (circle_radius + entry_radius)
    tz = (cz - dz) + dz * entry_radius / (circle_radius + entry_radius)
    theta = math.atan2(tz - cz, tx - cx)  # negative: below the axis
    turn = math.degrees(math.pi / 2 + theta)  # from heading -x to the circle's tangent there
    # The circle road runs clockwise in angle from its east point.
    return leave_x, turn, -theta * circle_radius, (2 * math.pi + theta) * circle_radius


def path_pieces(index, circle_centre, circle_radius):
    """The line's path: stretches of road (distance from, to, offset to the
    right of travel) and the turns off the roads as points."""
    ring, hill, circle = "Ring", "Hill Road", "Turning Circle"
    seg = index.at_segment
    pieces = []
    road = lambda name, a, b, offset=LANE, speed=None: pieces.append(("road", name, a, b, offset, speed))
    # From behind the bus's start along the main street, round the west side
    # to the ring's north side.
    road(ring, seg(ring, 4, 18.0), seg(ring, 8, 53.0 - 15.0))
    # The right turn into Hill Road, swung wide over the junction's apron so
    # that the rear wheels clear the street's corner: the rear axle turns on
    # 14 m and comes out 0.8 m left of the lane, which it then takes.
    exit_offset = 1.0
    start = index.point(ring, seg(ring, 8, 53.0 - 15.0), LANE)
    turn_radius = 14.0
    first = (105.0 - exit_offset - turn_radius, start[1], start[2])
    pieces.append(("points", [first] + right_turn(first, (1.0, 0.0), turn_radius), 15))
    road(hill, 0.5, seg(hill, 0, 12.0), exit_offset)
    # Up, round the turning circle and down again.
    leave_x, turn, circle_from, circle_to = bulb(index, circle_centre, circle_radius, 12.0)
    leave = seg(hill, 4, 75.0 - leave_x)
    road(hill, seg(hill, 0, 26.0), leave)
    entry = index.point(hill, leave, LANE)
    pieces.append(("points", right_turn(entry, (-1.0, 0.0), 12.0, turn), 10))
    road(circle, circle_from, circle_to, 0.0, 10)
    back = index.point(circle, circle_to, 0.0)
    heading = back[3]
    pieces.append(("points", right_turn(back, heading, 12.0, turn), 10))
    road(hill, leave, seg(hill, 0, 0.5), LANE, 20)
    # The right turn onto the ring's north side: the rear axle straight on
    # until it is 3.25 m past the street's corner, then round on 12 m,
    # coming out 0.8 m left of the lane, which it then takes.
    bottom = index.point(hill, seg(hill, 0, 0.0), -LANE)
    first = (bottom[0], bottom[1], bottom[2] - 3.25)
    pieces.append(("points", [bottom[:3], first] + right_turn(first, (0.0, -1.0), 12.0), 15))
    road(ring, seg(ring, 0, 15.0), seg(ring, 4, 85.0))
    return pieces


def check_path(points, min_radius):
    """No turn of the path is tighter than the bus can steer."""
    for a, b, c in zip(points, points[1:], points[2:]):
        ab = (b[0] - a[0], b[2] - a[2])
        bc = (c[0] - b[0], c[2] - b[2])
        la, lb = math.hypot(*ab), math.hypot(*bc)
        if la < 0.2 or lb < 0.2:
            continue
        turn = abs(math.atan2(ab[0] * bc[1] - ab[1] * bc[0], ab[0] * bc[0] + ab[1] * bc[1]))
        assert turn < 1e-6 or (la + lb) / 2 / turn > min_radius, ("too tight a turn at", b, (la + lb) / 2 / turn)


def path_xml(index, circle_centre, circle_radius):
    lines = ['    <Path offset="%s" speed="30">' % num(LANE)]
    for piece in path_pieces(index, circle_centre, circle_radius):
        if piece[0] == "road":
            _, name, a, b, offset, speed = piece
            extra = "" if abs(offset - LANE) < 1e-9 else ' offset="%s"' % num(offset)
            extra += "" if speed is None else ' speed="%d"' % speed
            lines.append('        <Road name="%s" from="%s" to="%s"%s />' % (name, num(a), num(b), extra))
        else:
            for p in piece[1]:
                lines.append('        <Point position="%s" speed="%d" />' % (vec(*p), piece[2]))
    lines.append("    </Path>")
    return lines


def line_xml(roads, circle_centre, circle_radius):
    index = RoadIndex(roads)
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           "<!-- Line 1 of Lindora. Written by tools/citygen/lindora_scene.py with the",
           "     town: edit that and run it again rather than editing this file. -->",
           '<Line number="1" destination="Market Street">',
           '    <Description author="Lindora" name="Line 1" comment="round the ring, up Hill Road and back" />',
           '    <Timetable start="07:30" headway="12:00" />',
           "    <Stops>"]
    for n, place in enumerate(stop_places(index)):
        sound = "announce/%s.wav" % place["name"].lower().replace(" ", "_")
        out.append('        <Stop name="%s" position="%s" waiting="%s" zone="2" time="%s" rate="%s" alighting="%s" '
                   'announcement="%s" />' % (place["name"], vec(*place["door"]), vec(*place["waiting"]), place["time"],
                                            num(place["rate"]), num(place["draw"]), sound))
    out.append("    </Stops>")
    out += path_xml(index, circle_centre, circle_radius)
    out.append("</Line>")
    return "\n".join(out) + "\n"


def announcements():
    """The stop names the build speaks, one sound file each."""
    names = []
    for name, *_ in STOPS:
        if name not in names:
            names.append(name)
    return names
