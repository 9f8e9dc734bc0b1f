"""Smooth shapes for the dinosaurs: lofted tubes, ellipsoids, horns and plates gathered into one mesh per
joint, coloured per vertex by a skin (two tones, a pattern, a lighter belly), written as a mesh pack
(content/meshes/dinos/<kind>.json) that the engine's MeshLibrary reads.

Every shape is a stack of rings: a ring is a closed loop of points round a centre line, the ends are
closed by a single point. Shared vertices give smooth normals when the engine works them out; separate
shapes (an eye, a tooth) keep their own, so their edges stay crisp.

Triangles wind so that cross(b - a, c - a) points out of the surface. Units are the rig's design metres
(the templates scale the parts up); positions are rounded to a millimetre so the files stay small and
the same from run to run.
"""
import math


# --- vectors ------------------------------------------------------------------------------------------

def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    n = math.sqrt(dot(a, a))
    return (0.0, 1.0, 0.0) if n < 1e-9 else (a[0] / n, a[1] / n, a[2] / n)


def lerp(a, b, t):
    return a + (b - a) * t


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def rot_point(deg, p):
    """Turns p by Euler degrees the way the engine reads a transform's rotation."""
    hx, hy, hz = (math.radians(d) * 0.5 for d in deg)
    cx, cy, cz = math.cos(hx), math.cos(hy), math.cos(hz)
    sx, sy, sz = math.sin(hx), math.sin(hy), math.sin(hz)
    w = cx * cy * cz + sx * sy * sz
    x = sx * cy * cz - cx * sy * sz
    y = cx * sy * cz + sx * cy * sz
    z = cx * cy * sz - sx * sy * cz
    u = (x, y, z)
    t = mul(cross(u, p), 2.0)
    return add(add(p, mul(t, w)), cross(u, t))


def bezier(p0, p1, p2, t):
    a, b = lerp, lerp
    return tuple(b(a(p0[i], p1[i], t), a(p1[i], p2[i], t), t) for i in range(3))


# --- colour ------------------------------------------------------------------------------------------

def hex_rgb(h):
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


def rgb_hex(c):
    return "#" + "".join(f"{max(0, min(255, int(round(v * 255)))):02x}" for v in c)


def mix(a, b, t):
    return tuple(lerp(a[i], b[i], t) for i in range(3))


def shade(c, f):
    return tuple(v * f for v in c)


def cell_hash(i, j, k, salt):
    """A whole-number hash of a lattice cell: the same on every machine."""
    h = (i * 73856093) ^ (j * 19349663) ^ (k * 83492791) ^ (salt * 2654435761)
    h &= 0xFFFFFFFF
    h ^= h >> 13
    h = (h * 0x5BD1E995) & 0xFFFFFFFF
    h ^= h >> 15
    return h / 0xFFFFFFFF


class Skin:
    """Two-tone skin: `body` above, `belly` below, the back a shade darker, and a pattern in `accent`
    laid over the upper sides (in `mark`, or a deep shade of the body). pattern: "stripes" (bands across the back), "spots", "bands" (rings
    round the tail), "mottle" (patches), or None."""

    def __init__(self, body, belly, dark, accent, pattern=None, scale=2.0, amount=0.8, mark=None):
        self.body, self.belly = hex_rgb(body), hex_rgb(belly)
        self.dark = hex_rgb(dark)
        # The pattern's colour: a deep shade of the body unless the kind names one.
        self.accent = hex_rgb(mark) if mark else mix(self.body, self.dark, 0.8)
        self.back = shade(mix(self.body, self.dark, 0.35), 1.0)
        self.pattern, self.scale, self.amount = pattern, scale, amount

    def mark(self, w):
        """How much of the pattern shows at rig-space point w: 0 or 1 (pattern cells have hard edges;
        the vertex blend softens them)."""
        s = self.scale
        if self.pattern == "stripes":
            # Bands across the body, wavy so they read as skin rather than paint.
            v = (w[2] + 0.6 * math.sin(w[1] * 0.9)) / s
            return 1.0 if (v - math.floor(v)) < 0.32 else 0.0
        if self.pattern == "bands":
            v = w[2] / s
            return 1.0 if (v - math.floor(v)) < 0.4 else 0.0
        if self.pattern in ("spots", "mottle"):
            # Jittered points on a lattice; a vertex near one is in a spot.
            best = 9.0
            ci = [math.floor(w[i] / s) for i in range(3)]
            for di in (-1, 0, 1):
                for dj in (-1, 0, 1):
                    for dk in (-1, 0, 1):
                        c = (ci[0] + di, ci[1] + dj, ci[2] + dk)
                        p = tuple((c[a] + 0.2 + 0.6 * cell_hash(c[0], c[1], c[2], a + 1)) * s for a in range(3))
                        best = min(best, dot(sub(w, p), sub(w, p)) / (s * s))
            r = 0.3 if self.pattern == "spots" else 0.4
            return 1.0 if best < r * r else 0.0
        return 0.0

    def color(self, w, n):
        under = smooth(0.05, -0.55, n[1])
        top = smooth(0.45, 0.95, n[1])
        c = mix(self.body, self.back, top * 0.8)
        m = self.mark(w) * self.amount * (1.0 - smooth(0.0, 0.6, under))
        c = mix(c, self.accent, m)
        c = mix(c, self.belly, under)
        # Quarter steps keep each mesh's palette short.
        return tuple(round(v * 24) / 24 for v in c)


# --- meshes ------------------------------------------------------------------------------------------

class Part:
    """One joint's mesh. `to_rig` turns a point of the joint's space into the rig's (rest pose), for the
    skin pattern; `turn` does the same for a direction."""

    def __init__(self, to_rig, turn):
        self.to_rig, self.turn = to_rig, turn
        self.pos, self.col, self.idx = [], [], []

    def empty(self):
        return not self.idx

    def _vertex(self, p, n, color, skin):
        if skin is not None:
            c = rgb_hex(skin.color(self.to_rig(p), norm(self.turn(n))))
        else:
            c = color
        self.pos.append(p)
        self.col.append(c)
        return len(self.pos) - 1

    def rings(self, rings, normals, color=None, skin=None, start=None, end=None):
        """rings: lists of points, each the same length, going round anticlockwise seen from the end
        the stack runs towards; start, end: the points that close each end (None leaves it open)."""
        segs = len(rings[0])
        base = len(self.pos)
        for ring, nring in zip(rings, normals):
            for p, n in zip(ring, nring):
                self._vertex(p, n, color, skin)
        for i in range(len(rings) - 1):
            for j in range(segs):
                a = base + i * segs + j
                b = base + i * segs + (j + 1) % segs
                c = base + (i + 1) * segs + (j + 1) % segs
                d = base + (i + 1) * segs + j
                self.idx += [a, b, c, a, c, d]
        if start is not None:
            s = self._vertex(start[0], start[1], color, skin)
            for j in range(segs):
                self.idx += [s, base + (j + 1) % segs, base + j]
        if end is not None:
            e = self._vertex(end[0], end[1], color, skin)
            last = base + (len(rings) - 1) * segs
            for j in range(segs):
                self.idx += [last + j, last + (j + 1) % segs, e]

    def loft(self, points, radii, segs=14, side=None, up=None, color=None, skin=None, caps=(True, True), square=1.0,
             flat_bottom=0.0):
        """A tube through `points` with an elliptical section (rx across, ry up) at each; `side` pins the
        across direction (default: up x tangent), `square` < 1 squares the section off, flat_bottom
        0..1 flattens its lower half (a jaw, a sole)."""
        n = len(points)
        rings, normals = [], []
        for i in range(n):
            t = norm(sub(points[min(i + 1, n - 1)], points[max(i - 1, 0)]))
            if side is not None:
                x = norm(sub(side, mul(t, dot(side, t))))
            else:
                u = up if up is not None else (0.0, 1.0, 0.0)
                if abs(dot(u, t)) > 0.95:
                    u = (0.0, 0.0, 1.0) if abs(t[2]) < 0.95 else (0.0, 1.0, 0.0)
                x = norm(cross(u, t))
            y = cross(t, x)
            rx, ry = radii[i]
            ring, nring = [], []
            for j in range(segs):
                a = 2 * math.pi * j / segs
                ca, sa = math.cos(a), math.sin(a)
                ex = math.copysign(abs(ca) ** square, ca)
                ey = math.copysign(abs(sa) ** square, sa)
                if sa < 0:
                    ey *= 1.0 - flat_bottom
                p = add(points[i], add(mul(x, rx * ex), mul(y, ry * ey)))
                ring.append(p)
                nring.append(norm(add(mul(x, ca / max(rx, 1e-3)), mul(y, sa / max(ry, 1e-3)))))
            rings.append(ring)
            normals.append(nring)
        t0 = norm(sub(points[1], points[0]))
        t1 = norm(sub(points[-1], points[-2]))
        start = (points[0], mul(t0, -1)) if caps[0] else None
        end = (points[-1], t1) if caps[1] else None
        self.rings(rings, normals, color, skin, start, end)

    def blob(self, c0, c1, r0, r1, profile, steps=9, segs=14, skin=None, color=None, side=None, bend=(0, 0, 0),
             square=1.0, flat_bottom=0.0):
        """A closed tube from c0 to c1 whose section eases from r0 to r1 (rx, ry) times profile(t), which
        should reach 0 at both ends; `bend` bows the middle of the centre line by that offset."""
        pts, rad = [], []
        mid = mul(add(c0, c1), 0.5)
        ctrl = add(mid, mul(bend, 2.0))
        for i in range(steps + 1):
            t = i / steps
            # The ends bunch up so the rounded caps stay smooth.
            tt = 0.5 - 0.5 * math.cos(math.pi * t)
            pts.append(bezier(c0, ctrl, c1, tt))
            f = max(profile(tt), 0.0)
            rad.append((lerp(r0[0], r1[0], tt) * f, lerp(r0[1], r1[1], tt) * f))
        self.loft(pts, rad, segs, side=side, skin=skin, color=color, square=square, flat_bottom=flat_bottom)

    def ellipsoid(self, c, r, rot=(0, 0, 0), steps=8, segs=14, skin=None, color=None, square=1.0):
        """An ellipsoid of radii r (x, y, z) at c, turned by rot (Euler degrees)."""
        pts, rad = [], []
        for i in range(steps + 1):
            th = math.pi * i / steps
            z = -math.cos(th) * r[2]
            f = math.sin(th)
            pts.append(add(c, rot_point(rot, (0.0, 0.0, z))))
            rad.append((r[0] * f, r[1] * f))
        side = rot_point(rot, (1.0, 0.0, 0.0))
        # Without an exact pole the centre line would have no direction at the ends.
        pts[0] = add(c, rot_point(rot, (0.0, 0.0, -r[2])))
        pts[-1] = add(c, rot_point(rot, (0.0, 0.0, r[2])))
        self.loft(pts, rad, segs, side=side, skin=skin, color=color, square=square)

    def horn(self, base, tip, r, bend=(0, 0, 0), steps=4, segs=7, color=None, skin=None, side=None):
        """A cone from base (radius r) to a point at tip, bowed by `bend` at its middle."""
        ctrl = add(mul(add(base, tip), 0.5), mul(bend, 2.0))
        pts, rad = [], []
        for i in range(steps + 1):
            t = i / steps
            pts.append(bezier(base, ctrl, tip, t))
            f = (1.0 - t) ** 0.9
            rad.append((r * f, r * f))
        rad[-1] = (0.0, 0.0)
        # Round the base into whatever it grows from.
        d = norm(sub(pts[1], pts[0]))
        pts.insert(0, sub(pts[0], mul(d, r * 0.5)))
        rad.insert(0, (r * 0.6, r * 0.6))
        self.loft(pts, rad, segs, side=side, color=color, skin=skin, caps=(True, False))

    def mirror(self, fn):
        """Calls fn(sx) for the left (+x) and right (-x) side."""
        fn(1.0)
        fn(-1.0)

    def bounds(self):
        lo = [min(p[i] for p in self.pos) for i in range(3)]
        hi = [max(p[i] for p in self.pos) for i in range(3)]
        return lo, hi

    def json(self):
        palette, index, cols = [], {}, []
        for c in self.col:
            if c not in index:
                index[c] = len(palette)
                palette.append(c)
            cols.append(index[c])
        flat = []
        for p in self.pos:
            flat += [round(v, 3) + 0.0 for v in p]
        return {"positions": flat, "indices": self.idx, "palette": palette, "colors": cols}

    def triangles(self):
        return len(self.idx) // 3
