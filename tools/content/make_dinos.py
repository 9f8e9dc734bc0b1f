#!/usr/bin/env python3
"""Writes the sixteen playable dinosaurs: content/templates/<name>.json (the rig and its components) and
content/anim/<name>.json (its clips) and content/meshes/dinos/<name>.json (its shapes), for the city
dinosaurs of the roster (roster.py) and their runner versions. DataManager's roster lists come from the
same roster (make_scenes.py writes them).

A rig is a tree of joints (empty objects); each joint's shapes (dino_shapes.py: lofted bodies, horns,
teeth, eyes) are one smooth mesh, hung under it as its "Skin" part and stored in the kind's mesh pack
(content/meshes/dinos/<name>.json). Joints never carry a scale, so a clip's rotation of a joint turns its
parts without shearing them. The rig is built at a design size (the menu shows it so); the city template
scales it by GIANT and the runner shrinks it to a lane, both through the parts' scales. Every rig has the
same spine of joint names, so the clip code below serves all of them:

  Rig                      at ground level under the side the animal falls to ("die" turns it)
    Pelvis                 the hips
      Spine                chest; carries Neck, arms or front legs
        Neck[/Neck2...]    Head, Head/Jaw at its end
      LegL, LegR           thigh, with Shin, Shin/Foot below
      Tail1/Tail2/Tail3    tail segments
    (quadrupeds: Spine/FrontL, Spine/FrontR with Shin and Foot)

Units are metres, y up, the animal faces +z; rotations are Euler degrees as the engine reads them (a
positive x rotation tips +z downwards). Clips only turn joints and carry no root motion: the game moves
the dinosaur itself each frame (PlayerController.speedRun, the runner's lanes), so root motion would
move it twice.

Run from anywhere: python3 tools/content/make_dinos.py [--content DIR]   (add --check to verify sizes without
writing); tools/content/make_content.py runs it with the other generators.
"""
import copy
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dino_shapes as shapes  # noqa: E402
from roster import NAMES as CITY, RUNNER_SUFFIX  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "content"))

# The runner's pace: metres per second at the start, the push on a knocked thing, and the speed added
# every frame (about 10 m/s more per minute).
RUNNER = {"type": "MnG_PlayerController", "speed": 14.0, "force": 16.0, "speedIncreate": 0.003}
# Runner lanes are 4 m apart: a runner stays under this width, and about 3..5 m high.
RUNNER_MAX_WIDTH = 2.7
RUNNER_HEIGHT = 4.2

WHITE = "#fbf7ec"
PUPIL = "#1b1b24"
CLAW = "#f3ecd2"


# --- small vector maths, matching the engine's conventions (glm::quat from Euler radians, T * R * S) ----


# Height of the dinosaur's body box above its feet: more than a kerb (0.2).
FOOT_CLEARANCE = 0.3

def quat_from_euler(deg):
    hx, hy, hz = (math.radians(d) * 0.5 for d in deg)
    cx, cy, cz = math.cos(hx), math.cos(hy), math.cos(hz)
    sx, sy, sz = math.sin(hx), math.sin(hy), math.sin(hz)
    return (cx * cy * cz + sx * sy * sz,  # w
            sx * cy * cz - cx * sy * sz,  # x
            cx * sy * cz + sx * cy * sz,  # y
            cx * cy * sz - sx * sy * cz)  # z


def mat_trs(pos, rot, scale):
    w, x, y, z = quat_from_euler(rot)
    r = [[1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
         [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
         [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)]]
    m = [[r[i][j] * scale[j] for j in range(3)] + [pos[i]] for i in range(3)]
    return m + [[0, 0, 0, 1]]


def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def mat_point(m, p):
    return [m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3] for i in range(3)]


# The corners of each built-in mesh's bounding box (engine/render/MeshLibrary: unit sizes; box, sphere and
# capsule centred, the capsule 2 long in y; cylinder and cone standing on y = 0).
MESH_BOUNDS = {
    "box": ((-0.5, -0.5, -0.5), (0.5, 0.5, 0.5)),
    "sphere": ((-0.5, -0.5, -0.5), (0.5, 0.5, 0.5)),
    "capsule": ((-0.5, -1.0, -0.5), (0.5, 1.0, 0.5)),
    "cylinder": ((-0.5, 0.0, -0.5), (0.5, 1.0, 0.5)),
    "cone": ((-0.5, 0.0, -0.5), (0.5, 1.0, 0.5)),
}


# The boxes of the meshes the rigs were given (Rig.finish fills it in), by mesh name.
MESH_BOXES = {}


def bounds(node, parent=None, lo=None, hi=None):
    """World-space box around every part of a rig at rest: (min xyz, max xyz)."""
    if lo is None:
        lo, hi = [1e9] * 3, [-1e9] * 3
    t = node.get("transform", {})
    m = mat_trs(t.get("position", [0, 0, 0]), t.get("rotation", [0, 0, 0]), t.get("scale", [1, 1, 1]))
    if parent is not None:
        m = mat_mul(parent, m)
    for c in node.get("components", []):
        if c["type"] == "MeshRenderer":
            a, b = MESH_BOXES[c["mesh"]] if c["mesh"] in MESH_BOXES else MESH_BOUNDS[c["mesh"]]
            for cx in (a[0], b[0]):
                for cy in (a[1], b[1]):
                    for cz in (a[2], b[2]):
                        p = mat_point(m, (cx, cy, cz))
                        for i in range(3):
                            lo[i], hi[i] = min(lo[i], p[i]), max(hi[i], p[i])
    for ch in node.get("children", []):
        if "template" not in ch:
            bounds(ch, m, lo, hi)
    return lo, hi


# --- rig building -------------------------------------------------------------------------------------

def r2(v):
    return [round(float(x), 3) for x in v]


class Joint:
    """A joint node under construction; `path` is its slash path below the rig root, `matrix` its
    rest pose in the rig's space (for the skin's pattern), `part` the mesh its shapes gather into."""

    def __init__(self, rig, parent, name, pos, rot=(0, 0, 0)):
        self.rig, self.name, self.rot = rig, name, tuple(float(x) for x in rot)
        self.path = name if parent is None else parent.path + "/" + name
        t = {"position": r2(pos)}
        if any(rot):
            t["rotation"] = r2(rot)
        self.node = {"name": name, "transform": t, "children": []}
        if parent is not None:
            parent.node["children"].append(self.node)
        m = mat_trs(pos, rot, (1, 1, 1))
        self.matrix = m if parent is None else mat_mul(parent.matrix, m)
        self.part = None
        rig.rest[self.path] = self.rot
        rig.joints.append(self)

    def joint(self, name, pos, rot=(0, 0, 0)):
        return Joint(self.rig, self, name, pos, rot)

    def shape(self):
        """The joint's mesh, to add shapes to."""
        if self.part is None:
            m = self.matrix
            self.part = shapes.Part(lambda p: mat_point(m, p), lambda n: mat_dir(m, n))
        return self.part

    def empty(self, name, pos, rot=(0, 0, 0), id_=None):
        n = {"name": name}
        if id_:
            n["id"] = id_
        t = {"position": r2(pos)}
        if any(rot):
            t["rotation"] = r2(rot)
        n["transform"] = t
        self.node["children"].append(n)
        return n


class Rig:
    """Joint tree plus what the clip code needs to know about it."""

    def __init__(self, half_width, kind, skin):
        self.rest = {}
        self.joints = []
        self.kind, self.skin = kind, skin
        # The pivot sits under the +x flank: "die" rolls the animal about it onto its right side (+x).
        self.root = Joint(self, None, "Rig", (half_width, 0, 0))
        self.half_width = half_width
        self.quadruped = False
        self.neck = []  # neck joints, base first
        self.tail = []  # tail joints, base first
        self.arms = []  # (upper, lower) per side, theropods and hadrosaurs
        self.legs = {}  # "L"/"R" hind, "FL"/"FR" front: (thigh, shin, foot)
        self.hip_height = 0.0

    def finish(self):
        """Hangs each joint's mesh under it as a "Skin" part and returns the pack: {mesh name: mesh}."""
        pack = {}
        for j in self.joints:
            if j.part is None or j.part.empty():
                continue
            key = j.path[len("Rig/"):].replace("/", ".") if j.path != "Rig" else "Rig"
            name = f"dinos/{self.kind}/{key}"
            pack[key] = j.part
            MESH_BOXES[name] = j.part.bounds()
            j.node["children"].append({
                "name": "Skin", "transform": {"position": [0, 0, 0], "scale": [1, 1, 1]},
                "components": [{"type": "MeshRenderer", "mesh": name, "flatShading": False}]})
        return pack

    def triangles(self):
        return sum(j.part.triangles() for j in self.joints if j.part is not None)

    def back_height(self):
        """The top of the hips' and chest's meshes above the ground at rest (plates and shell included)."""
        top = 0.0
        for j in self.joints:
            if j.name in ("Pelvis", "Spine") and j.part is not None:
                for p in j.part.pos:
                    top = max(top, mat_point(j.matrix, p)[1])
        return top


def mat_dir(m, n):
    return [m[i][0] * n[0] + m[i][1] * n[1] + m[i][2] * n[2] for i in range(3)]


def rounded(power):
    """A blob profile closed at both ends: the lower the power, the fuller the middle."""
    return lambda t: math.sin(math.pi * t) ** power


def leg(rig, parent, side, pos, thigh, shin, foot_len, foot_h, widths, knee=25.0, toes=3, theropod=True):
    """A leg hanging from `parent`: thigh, shin and a foot that rests flat at the end of the shin.

    knee: degrees the thigh swings forward at rest (the shin swings back twice that, the foot levels off).
    widths: thigh, shin, foot. Returns the height the leg reaches below its hip.
    """
    tw, sw, fw = widths
    skin = rig.skin
    sx = 1 if side in ("L", "FL") else -1
    name = {"L": "LegL", "R": "LegR", "FL": "FrontL", "FR": "FrontR"}[side]
    th = parent.joint(name, (sx * pos[0], pos[1], pos[2]), (-knee, 0, 0))
    # A thick thigh that narrows to the knee.
    th.shape().blob((0, tw * 0.35, -0.1), (0, -thigh * 1.02, 0.05), (tw * 0.5, tw * 0.62), (sw * 0.55, sw * 0.6),
                    rounded(0.35), skin=skin, segs=14, steps=10)
    sh = th.joint("Shin", (0, -thigh, 0), (2 * knee, 0, 0))
    sh.shape().blob((0, sw * 0.3, 0), (0, -shin - foot_h * 0.3, 0), (sw * 0.5, sw * 0.55), (sw * 0.36, sw * 0.4),
                    rounded(0.25), skin=skin, segs=12, steps=8)
    ft = sh.joint("Foot", (0, -shin, 0), (-knee, 0, 0))
    f = ft.shape()
    if theropod:
        # A heel pad and long toes, each with a hooked claw.
        f.ellipsoid((0, -foot_h * 0.5, 0.1), (fw * 0.42, foot_h * 0.5, fw * 0.5), skin=skin, steps=5, segs=10)
        for i in range(toes):
            a = (i - (toes - 1) / 2) * 0.42
            tip = (math.sin(a) * foot_len * 0.8, -foot_h * 0.62, math.cos(a) * foot_len * 0.8)
            f.blob((0, -foot_h * 0.5, 0.2), tip, (fw * 0.2, foot_h * 0.42), (fw * 0.13, foot_h * 0.3), rounded(0.3),
                   skin=skin, segs=7, steps=5)
            d = shapes.norm((tip[0], 0, tip[2]))
            f.horn(shapes.add(tip, shapes.mul(d, -0.1)), (tip[0] + d[0] * fw * 0.45, -foot_h, tip[2] + d[2] * fw * 0.45),
                   fw * 0.12, bend=(0, foot_h * 0.12, 0), color=CLAW, steps=3, segs=6)
    else:
        # A round elephant's foot with blunt nails at the front.
        f.blob((0, foot_h * 0.4, 0), (0, -foot_h, 0.05), (fw * 0.45, fw * 0.5), (fw * 0.55, fw * 0.6),
               lambda t: math.sin(math.pi * min(t * 0.62 + 0.1, 0.999)) ** 0.3, skin=skin, segs=12, steps=6)
        for i in range(toes):
            a = (i - (toes - 1) / 2) * 0.55
            f.ellipsoid((math.sin(a) * fw * 0.5, -foot_h * 0.78, math.cos(a) * fw * 0.5),
                        (fw * 0.13, foot_h * 0.2, fw * 0.12), steps=4, segs=8, color=CLAW)
    rig.legs[side] = (th, sh, ft)
    return (thigh + shin) * math.cos(math.radians(knee)) + foot_h


def eyes(part, skin, x, y, z, r, brow=True, angle=18.0):
    """Two eyes on the sides of a head: white, a dark pupil looking forward and out, a heavy brow."""
    def one(s):
        a = math.radians(angle)
        part.ellipsoid((s * x, y, z), (r * 0.55, r * 0.8, r * 0.8), color=WHITE, steps=5, segs=9)
        part.ellipsoid((s * (x + r * 0.32), y + r * 0.05, z + r * 0.2), (r * 0.3, r * 0.45, r * 0.42), rot=(0, s * 20, 0),
                       color=PUPIL, steps=4, segs=7)
        if brow:
            part.ellipsoid((s * (x - r * 0.05), y + r * 0.7, z - r * 0.1), (r * 0.55, r * 0.32, r * 1.15),
                           rot=(-8, 0, s * -math.degrees(a)), skin=skin, steps=5, segs=8)
    part.mirror(one)


def teeth(part, row, size, down=True):
    """A row of cone teeth: row is [(x, y, z)] on the left side (mirrored to the right)."""
    for i, (x, y, z) in enumerate(row):
        h = size * (1.0 - 0.25 * abs(i - len(row) * 0.4) / len(row))
        for s in (1, -1):
            tip = (s * x * 0.96, y - h if down else y + h, z + h * 0.1)
            part.horn((s * x, y + (0.1 if down else -0.1), z), tip, size * 0.28, steps=2, segs=5, color=WHITE)


def tube_row(c0, c1, r0, r1, profile, z):
    """Where a blob made by Part.blob(c0, c1, r0, r1, profile) has its centre and radii at depth z:
    ((cx, cy), (rx, ry)), for placing teeth and eyes on it."""
    tt = max(0.0, min(1.0, (z - c0[2]) / (c1[2] - c0[2])))
    f = profile(tt)
    return ((shapes.lerp(c0[0], c1[0], tt), shapes.lerp(c0[1], c1[1], tt)),
            (shapes.lerp(r0[0], r1[0], tt) * f, shapes.lerp(r0[1], r1[1], tt) * f))


# --- the eight animals --------------------------------------------------------------------------------
# Each builder returns a Rig whose Rig joint is the only child of the template root, and its colours:
# body, belly (lighter, underneath), dark (back, nails, crests), accent (the pattern and the display).

def theropod(kind, c, pattern, body=(4.0, 4.6, 9.5), head=(2.8, 2.6, 3.6), neck_len=2.8, arm=0.9,
             tail=(4.6, 4.2, 4.4), lean=-12.0, leg_len=(4.2, 4.4), snout=1.0, fingers=2, scale=2.2):
    """Two-legged animals: trex, allosaurus, spinosaurus, parasaurolophus."""
    bw, bh, bl = body
    skin = shapes.Skin(c["body"], c["belly"], c["dark"], c["accent"], pattern, scale=scale)
    rig = Rig(bw / 2, kind, skin)
    foot_h = 0.8
    hip_h = (leg_len[0] + leg_len[1]) * math.cos(math.radians(25)) + foot_h
    rig.hip_height = hip_h
    # The legs hang from 0.2 m below the hip joint.
    pelvis = rig.root.joint("Pelvis", (-bw / 2, hip_h + 0.2, 0))
    pelvis.shape().blob((0, 0.55, -3.2), (0, 0.1, 2.6), (bw * 0.36, bh * 0.34), (bw * 0.5, bh * 0.47), rounded(0.45),
                        skin=skin, steps=10, segs=14)
    spine = pelvis.joint("Spine", (0, 0.4, bl * 0.2), (lean, 0, 0))
    spine.shape().blob((0, 0.1, -2.6), (0, 0.6, bl * 0.62), (bw * 0.5, bh * 0.5), (bw * 0.34, bh * 0.36),
                       rounded(0.38), bend=(0, -0.4, 0), skin=skin, steps=12, segs=14)
    hw, hh, hl = head
    neck = spine.joint("Neck", (0, bh * 0.3, bl * 0.42), (-30, 0, 0))
    neck.shape().blob((0, -0.1, -1.6), (0, 0.15, neck_len + 0.5), (bw * 0.33, bh * 0.34), (hw * 0.36, hh * 0.4),
                      rounded(0.22), skin=skin, steps=8, segs=14)
    hd = neck.joint("Head", (0, 0.2, neck_len), (30 - lean, 0, 0))
    h = hd.shape()
    tip_z = hl * (0.75 + 0.75 * snout)
    s0, s1, sr0, sr1 = (0, hh * 0.4, -1.0), (0, hh * 0.12, tip_z), (hw * 0.5, hh * 0.55), (hw * 0.27, hh * 0.3)
    sprof = rounded(0.28)
    h.blob(s0, s1, sr0, sr1, sprof, skin=skin, steps=11, segs=16, square=0.8, flat_bottom=0.5)
    # Nostrils at the tip of the snout.
    (cx, cy), (rx, ry) = tube_row(s0, s1, sr0, sr1, sprof, tip_z - 0.45)
    for s in (1, -1):
        h.ellipsoid((s * rx * 0.45, cy + ry * 0.75, tip_z - 0.45), (0.14, 0.1, 0.2), color=PUPIL, steps=4, segs=6)
    (cx, cy), (rx, ry) = tube_row(s0, s1, sr0, sr1, sprof, hl * 0.12)
    eyes(h, skin, rx * 0.82, cy + ry * 0.42, hl * 0.12, hh * 0.2)
    row = []
    for i in range(6):
        z = shapes.lerp(hl * 0.35, tip_z - 0.55, i / 5)
        (cx, cy), (rx, ry) = tube_row(s0, s1, sr0, sr1, sprof, z)
        row.append((rx * 0.78, cy - ry * 0.5 + 0.05, z))
    jaw = hd.joint("Jaw", (0, -hh * 0.04, 0))
    j = jaw.shape()
    j0, j1, jr0, jr1 = (0, -hh * 0.05, -0.9), (0, -hh * 0.02, tip_z * 0.94), (hw * 0.42, hh * 0.24), (hw * 0.22, hh * 0.13)
    jprof = rounded(0.3)
    j.blob(j0, j1, jr0, jr1, jprof, skin=skin, steps=9, segs=12, square=0.8)
    j.ellipsoid((0, hh * 0.1, tip_z * 0.45), (hw * 0.2, 0.12, tip_z * 0.3), color="#d9415a", steps=5, segs=8)
    lower = []
    for i in range(5):
        z = shapes.lerp(hl * 0.45, tip_z * 0.86, i / 4)
        (cx, cy), (rx, ry) = tube_row(j0, j1, jr0, jr1, jprof, z)
        lower.append((rx * 0.75, cy + ry * 0.8, z))
    rig.teeth_rows = (row, lower)
    rig.neck, rig.head, rig.jaw = [neck], hd, jaw
    # Arms: an upper arm down and forward from the chest, a forearm, hooked claws.
    for side, sx in (("L", 1), ("R", -1)):
        up = spine.joint("Arm" + side, (sx * bw * 0.38, -bh * 0.05, bl * 0.4), (55, 0, sx * -8))
        up.shape().blob((0, 0.3 * arm, 0), (0, -1.8 * arm, 0), (0.42 * arm, 0.48 * arm), (0.28 * arm, 0.3 * arm),
                        rounded(0.35), skin=skin, steps=7, segs=10)
        lo = up.joint("Forearm", (0, -1.7 * arm, 0), (-70, 0, 0))
        lp = lo.shape()
        lp.blob((0, 0.2 * arm, 0), (0, -1.45 * arm, 0.1 * arm), (0.3 * arm, 0.32 * arm), (0.22 * arm, 0.2 * arm),
                rounded(0.3), skin=skin, steps=6, segs=10)
        for i in range(fingers):
            x = (i - (fingers - 1) / 2) * 0.22 * arm
            lp.horn((x, -1.35 * arm, 0.1 * arm), (x * 1.3, -2.0 * arm, 0.45 * arm), 0.12 * arm, bend=(0, 0, -0.1 * arm),
                    color=CLAW, steps=3, segs=6)
        rig.arms.append((up, lo))
    for side in ("L", "R"):
        leg(rig, pelvis, side, (bw * 0.33, -0.2, -0.2), leg_len[0], leg_len[1], 3.0, foot_h, (3.0, 1.6, 1.8))
    theropod_tail(rig, pelvis, tail, (bw * 0.34, bh * 0.3))
    return rig


def finish_teeth(rig, size=0.42):
    row, lower = rig.teeth_rows
    teeth(rig.head.shape(), row, size, down=True)
    teeth(rig.jaw.shape(), lower, size * 0.85, down=False)


def theropod_tail(rig, pelvis, lengths, size, y=0.45, droop=-6.0):
    """Tail segments that taper from the hips' size to a point, each overlapping the one before."""
    w, h = size
    parent, z = pelvis, -2.4
    n = len(lengths)
    for i, ln in enumerate(lengths):
        f0, f1 = 1.0 - 0.8 * i / n, 1.0 - 0.8 * (i + 1) / n
        j = parent.joint(f"Tail{i + 1}", (0, y if i == 0 else 0, z), (droop if i == 0 else 4.0, 0, 0))
        last = i == n - 1
        prof = (lambda t: math.sin(math.pi * min(t * 0.55 + 0.02, 0.5)) ** 0.3 * (1 - t) ** 0.6) if last \
            else rounded(0.18)
        j.shape().blob((0, 0, 1.0), (0, 0, -ln - (0.6 if not last else 1.2)), (w * f0, h * f0), (w * f1, h * f1), prof,
                       skin=rig.skin, steps=8 if not last else 10, segs=14)
        rig.tail.append(j)
        parent, z = j, -ln
    return parent


def trex():
    c = dict(body="#4fb548", belly="#f1e7a6", dark="#2b6a2a", accent="#1f4d22")
    rig = theropod("trex", c, "stripes", body=(4.2, 5.0, 9.5), head=(3.1, 2.8, 3.7), neck_len=2.6, arm=0.8, snout=0.85,
                   scale=2.4)
    finish_teeth(rig, 0.5)
    return rig, c


def allosaurus():
    c = dict(body="#3d86e0", belly="#eef4ff", dark="#234a8c", accent="#ff4a3d")
    rig = theropod("allosaurus", c, "stripes", body=(3.8, 4.2, 9.0), head=(2.3, 2.1, 3.6), neck_len=2.8, arm=1.3,
                   tail=(4.5, 4.3, 4.5), lean=-6.0, leg_len=(3.6, 3.9), snout=1.1, fingers=3, scale=1.6)
    finish_teeth(rig, 0.36)
    h = rig.head.shape()
    # Two red horns over the eyes and a red ridge along the snout.
    h.mirror(lambda s: h.horn((s * 0.6, 1.6, 0.5), (s * 0.75, 2.6, 0.2), 0.42, bend=(0, 0, 0.15), color=c["accent"]))
    h.blob((0, 1.3, 1.0), (0, 1.0, 4.2), (0.18, 0.35), (0.12, 0.2), rounded(0.4), color=c["accent"], steps=6, segs=8)
    return rig, c


def spinosaurus():
    c = dict(body="#e0453a", belly="#ffe5c2", dark="#8e2420", accent="#ffb327")
    rig = theropod("spinosaurus", c, "mottle", body=(3.9, 4.4, 10.0), head=(2.0, 1.8, 3.4), neck_len=3.2, arm=1.5,
                   tail=(4.8, 4.6, 4.6), lean=-4.0, leg_len=(3.5, 3.7), snout=1.6, fingers=3, scale=1.8)
    finish_teeth(rig, 0.34)
    # The sail: a tall rounded fin along the back, tallest over the shoulders, ribbed in two colours.
    sail = shapes.Skin(c["accent"], c["accent"], c["dark"], c["dark"], "bands", scale=1.3, amount=0.55)
    pj = next(j for j in rig.joints if j.name == "Pelvis")
    sj = next(j for j in rig.joints if j.name == "Spine")
    def fin(part, zs, hs, base):
        pts = [(0, base + hh / 2, z) for z, hh in zip(zs, hs)]
        rad = [(0.22, hh / 2) for hh in hs]
        part.loft(pts, rad, segs=10, side=(1, 0, 0), skin=sail)
    fin(pj.shape(), [-4.6, -3.6, -2.4, -1.0, 0.6], [0.2, 2.6, 4.2, 5.2, 5.6], 1.4)
    fin(sj.shape(), [-1.6, 0.0, 1.6, 3.2, 4.6, 5.8], [5.4, 6.0, 5.8, 4.8, 3.2, 0.2], 1.5)
    return rig, c


def parasaurolophus():
    """A hadrosaur: walks on two legs here, leans forward, a long backward crest, a duck bill."""
    c = dict(body="#e8629f", belly="#ffe1ef", dark="#9c2f66", accent="#ffd13b")
    rig = theropod("parasaurolophus", c, "spots", body=(3.8, 4.6, 8.5), head=(1.9, 1.8, 2.4), neck_len=3.0, arm=1.2,
                   tail=(4.0, 3.8, 3.2), lean=-8.0, leg_len=(3.6, 3.8), snout=0.9, fingers=3, scale=1.7)
    h = rig.head.shape()
    h.blob((0, 0.3, 2.0), (0, 0.1, 4.1), (0.8, 0.4), (0.85, 0.3), rounded(0.3), color=c["accent"], steps=6, segs=12,
           square=0.7)
    rig.jaw.shape().blob((0, 0.05, 2.0), (0, 0.05, 3.9), (0.7, 0.28), (0.72, 0.2), rounded(0.3), color=c["accent"],
                         steps=5, segs=10, square=0.7)
    # The crest sweeps back and up from the top of the skull, banded near its end.
    h.blob((0, 0.9, 1.2), (0, 2.6, -3.4), (0.45, 0.55), (0.4, 0.45), lambda t: math.sin(math.pi * min(0.5, t * 3.0)) ** 0.5
           * math.sin(math.pi * max(0.5, t)) ** 0.3, bend=(0, 0.15, 0), steps=10, segs=12,
           skin=shapes.Skin(c["accent"], c["accent"], c["dark"], c["dark"], "bands", scale=1.5, amount=0.7))
    return rig, c


def quadruped(kind, c, pattern, body=(5.0, 5.0, 10.0), hind=(3.0, 3.0), front=(2.4, 2.6), neck=None,
              tail=(4.5, 4.0, 3.5), tail_size=(2.8, 2.2), head_at=(0, 0.8, 5.2), head_rot=12.0, leg_w=(2.3, 1.9, 2.0),
              scale=2.2):
    """Four-legged plant eaters. Returns the rig and its pelvis, spine, head and jaw joints."""
    bw, bh, bl = body
    skin = shapes.Skin(c["body"], c["belly"], c["dark"], c["accent"], pattern, scale=scale)
    rig = Rig(bw / 2, kind, skin)
    rig.quadruped = True
    hip_h = (hind[0] + hind[1]) * math.cos(math.radians(15)) + 0.8
    rig.hip_height = hip_h
    # Hind legs hang from 0.2 m below the hip joint, front legs from 0.4 m below the chest joint.
    pelvis = rig.root.joint("Pelvis", (-bw / 2, hip_h + 0.2, 0))
    pelvis.shape().blob((0, 0.7, -bl * 0.42), (0, 0.4, bl * 0.45), (bw * 0.4, bh * 0.36), (bw * 0.5, bh * 0.5),
                        rounded(0.4), skin=skin, steps=10, segs=14)
    # The chest is level with the hips; the front legs reach down from it to the same ground.
    shoulder_h = (front[0] + front[1]) * math.cos(math.radians(15)) + 0.8
    spine = pelvis.joint("Spine", (0, shoulder_h + 0.4 - (hip_h + 0.2), bl * 0.42))
    spine.shape().blob((0, 0.35, -bl * 0.45), (0, 0.5, bl * 0.38), (bw * 0.5, bh * 0.5), (bw * 0.38, bh * 0.4),
                       rounded(0.38), bend=(0, -0.35, 0), skin=skin, steps=11, segs=14)
    for side in ("L", "R"):
        leg(rig, pelvis, side, (bw * 0.31, -0.2, -0.9), hind[0], hind[1], 2.4, 0.8, leg_w, knee=15, toes=3,
            theropod=False)
        leg(rig, spine, "F" + side, (bw * 0.31, -0.4, 0.9), front[0], front[1], 2.0, 0.8,
            (leg_w[0] * 0.85, leg_w[1], leg_w[2]), knee=-10, toes=3, theropod=False)
    parent = spine
    if neck:
        ln_prev = 0
        for i, (ln, w, rot) in enumerate(neck):
            j = parent.joint("Neck" if i == 0 else f"Neck{i + 1}", (0, 0.4 if i == 0 else 0, bl * 0.35 if i == 0 else ln_prev),
                             (rot, 0, 0))
            w1 = neck[i + 1][1] if i + 1 < len(neck) else w * 0.75
            j.shape().blob((0, 0, -w * 0.5), (0, 0, ln + w1 * 0.4), (w * 0.5, w * 0.52), (w1 * 0.5, w1 * 0.52),
                           rounded(0.15), skin=skin, steps=7, segs=14)
            rig.neck.append(j)
            parent, ln_prev = j, ln
    else:
        j = spine.joint("Neck", (0, 0.3, bl * 0.32), (head_rot, 0, 0))
        j.shape().blob((0, 0, -1.0), (0, 0, 2.8), (bw * 0.3, bh * 0.3), (bw * 0.24, bh * 0.26), rounded(0.2), skin=skin,
                       steps=6, segs=14)
        rig.neck.append(j)
        parent = j
    hd = parent.joint("Head", head_at)
    jaw = hd.joint("Jaw", (0, -0.6, 0.4))
    rig.head, rig.jaw = hd, jaw
    theropod_tail(rig, pelvis, tail, (tail_size[0] * 0.5, tail_size[1] * 0.5), y=0.9, droop=-10.0)
    return rig, pelvis, spine, hd, jaw


def triceratops():
    c = dict(body="#f28a26", belly="#ffe3b0", dark="#8f4a12", accent="#2fb8c9")
    rig, pelvis, spine, hd, jaw = quadruped("triceratops", c, "stripes", body=(5.0, 5.2, 10.0), hind=(3.2, 3.2),
                                            front=(2.9, 2.9), tail=(3.4, 3.0, 2.6), tail_size=(2.6, 2.2),
                                            head_at=(0, 0.2, 2.4), scale=2.6)
    skin = rig.skin
    h = hd.shape()
    h.blob((0, 0.7, -0.6), (0, -0.1, 3.9), (1.55, 1.35), (0.8, 0.75), rounded(0.3), skin=skin, steps=9, segs=14,
           square=0.8)
    # A hooked beak, three horns: a short one on the nose, two long ones over the eyes.
    h.horn((0, -0.1, 3.6), (0, -0.9, 4.6), 0.55, bend=(0, 0.25, 0.1), color=c["dark"])
    h.horn((0, 0.9, 3.1), (0, 2.0, 3.8), 0.42, bend=(0, 0, -0.1), color=CLAW)
    h.mirror(lambda s: h.horn((s * 0.8, 1.6, 1.6), (s * 1.1, 3.0, 5.2), 0.5, bend=(0, 0.35, -0.2), color=CLAW, steps=7))
    # The frill: a broad shield behind the head, bright against the body, with a rim of knobs.
    frill = shapes.Skin(c["accent"], c["belly"], c["dark"], c["dark"], "spots", scale=1.1, amount=0.5)
    h.ellipsoid((0, 2.3, -0.7), (3.0, 3.2, 0.35), rot=(-28, 0, 0), skin=frill, steps=6, segs=20)
    for i in range(9):
        a = math.radians(-100 + 200 * i / 8)
        p = shapes.rot_point((-28, 0, 0), (3.0 * math.sin(a), 3.2 * math.cos(a), 0))
        h.ellipsoid((p[0], 2.3 + p[1], -0.7 + p[2]), (0.45, 0.45, 0.45), color=c["dark"], steps=5, segs=8)
    eyes(h, skin, 1.25, 1.0, 1.9, 0.5)
    jaw.shape().blob((0, -0.2, -0.2), (0, -0.1, 3.4), (1.2, 0.45), (0.55, 0.3), rounded(0.3), skin=skin, steps=7,
                     segs=12)
    return rig, c


def stegosaurus():
    c = dict(body="#2a9fb8", belly="#d8f3ea", dark="#17586a", accent="#ff6a3d")
    rig, pelvis, spine, hd, jaw = quadruped("stegosaurus", c, "mottle", body=(4.6, 5.0, 10.0), hind=(3.6, 3.6),
                                            front=(2.3, 2.3), tail=(4.0, 3.6, 3.4), tail_size=(2.6, 2.1),
                                            head_rot=22.0, head_at=(0, -0.2, 2.4), scale=2.0)
    skin = rig.skin
    h = hd.shape()
    h.blob((0, 0.3, -0.5), (0, -0.1, 3.0), (0.8, 0.72), (0.45, 0.4), rounded(0.3), skin=skin, steps=8, segs=12)
    eyes(h, skin, 0.62, 0.5, 0.9, 0.32)
    jaw.shape().blob((0, 0.05, -0.2), (0, 0.05, 2.4), (0.65, 0.3), (0.35, 0.2), rounded(0.3), skin=skin, steps=6,
                     segs=10)
    # Two rows of leaf-shaped plates down the back, biggest over the hips, and four tail spikes.
    plate = shapes.Skin(c["accent"], c["accent"], c["dark"], c["dark"], "bands", scale=0.9, amount=0.0)

    def leaf(part, x, y0, z, hgt, ln, lean=0.0):
        pts, rad = [], []
        for i in range(7):
            t = i / 6
            pts.append((x + lean * t, y0 + hgt * t, z - ln * 0.15 * t))
            w = ln * 0.5 * math.sin(math.pi * min(0.15 + t * 0.85, 0.999)) ** 0.7 * (1 - 0.35 * t)
            rad.append((0.16 * (1 - t * 0.7), w))
        rad[-1] = (0.0, 0.0)
        part.loft(pts, rad, segs=10, side=(1, 0, 0), skin=plate, caps=(True, True))

    plates = [(pelvis, -3.0, 2.8, 2.2), (pelvis, -0.8, 3.4, 2.8), (pelvis, 1.6, 3.6, 3.0),
              (spine, -1.0, 3.4, 2.8), (spine, 1.5, 3.0, 2.4), (spine, 3.8, 2.2, 1.8)]
    for i, (j, z, hgt, ln) in enumerate(plates):
        y0 = 2.0 if j is pelvis else 2.2
        x = 0.35 if i % 2 == 0 else -0.35
        leaf(j.shape(), x, y0, z, hgt, ln, lean=x * 0.6)
    for i, t in enumerate(rig.tail[:2]):
        x = 0.3 if i % 2 else -0.3
        leaf(t.shape(), x, 0.6, -1.4, 1.7 - 0.5 * i, 1.8, lean=x)
    tip = rig.tail[-1].shape()
    for z, r in ((-1.4, (0.2, 0.6)), (-2.6, (-0.1, 0.5))):
        tip.mirror(lambda s: tip.horn((s * 0.25, 0.2, z), (s * 2.2, 0.9 + r[0], z - 0.8), 0.3, bend=(0, 0.2, 0), color=CLAW,
                                      steps=5))
    return rig, c


def ankylosaurus():
    c = dict(body="#e6b930", belly="#fff2bd", dark="#6b4a2b", accent="#8e5a2b")
    rig, pelvis, spine, hd, jaw = quadruped("ankylosaurus", c, None, body=(5.0, 5.0, 10.5), hind=(2.8, 2.8),
                                            front=(2.6, 2.6), tail=(4.2, 4.0, 3.6), tail_size=(2.8, 2.0),
                                            head_at=(0, 0.2, 2.2), head_rot=5.0, leg_w=(2.5, 1.8, 2.2))
    skin = rig.skin
    h = hd.shape()
    h.blob((0, 0.5, -0.6), (0, 0.1, 3.0), (1.55, 1.1), (1.0, 0.7), rounded(0.3), skin=skin, steps=8, segs=14, square=0.7)
    h.ellipsoid((0, 1.3, 1.0), (1.6, 0.35, 1.6), color=c["dark"], steps=5, segs=12)
    h.mirror(lambda s: h.horn((s * 1.2, 1.0, -0.2), (s * 2.2, 1.3, -0.8), 0.38, color=c["dark"]))
    eyes(h, skin, 1.3, 0.75, 1.8, 0.4)
    jaw.shape().blob((0, -0.1, -0.3), (0, -0.05, 2.7), (1.2, 0.35), (0.8, 0.25), rounded(0.3), skin=skin, steps=6,
                     segs=12)
    # A low shell of armour over the back: a dark dome studded with rows of knobs, spikes along the flanks.
    shell = shapes.Skin(c["accent"], c["accent"], c["dark"], c["body"], "spots", scale=1.2, amount=0.6)
    pelvis.shape().ellipsoid((0, 1.5, -0.8), (2.75, 2.0, 4.2), skin=shell, steps=10, segs=16)
    spine.shape().ellipsoid((0, 1.4, 0.4), (2.65, 1.9, 3.9), skin=shell, steps=10, segs=16)
    for j, zs, y0 in ((pelvis, (-3.0, -1.0, 1.0), 3.2), (spine, (-1.2, 0.8, 2.8), 3.1)):
        p = j.shape()
        for z in zs:
            for x in (-1.7, 0.0, 1.7):
                p.horn((x, y0 - abs(x) * 0.35 - 0.2, z), (x * 1.08, y0 - abs(x) * 0.3 + 0.55, z), 0.42, color=c["body"],
                       steps=2, segs=6)
            p.mirror(lambda s: p.horn((s * 2.4, 1.0, z), (s * 3.2, 0.8, z - 0.2), 0.38, color=c["body"], steps=2, segs=6))
    tip = rig.tail[-1].shape()
    tip.ellipsoid((0, 0, -3.6), (1.5, 0.9, 1.2), color=c["dark"], steps=7, segs=14)
    tip.mirror(lambda s: tip.ellipsoid((s * 0.9, 0, -3.6), (0.75, 0.65, 0.85), color=c["dark"], steps=6, segs=12))
    return rig, c


def apatosaurus():
    c = dict(body="#8b6ad6", belly="#ece0ff", dark="#4e3494", accent="#ffd23f")
    neck = [(4.5, 2.9, -52.0), (4.2, 2.5, 10.0), (4.0, 2.2, 8.0), (3.8, 1.9, 6.0)]
    rig, pelvis, spine, hd, jaw = quadruped("apatosaurus", c, "spots", body=(5.2, 5.4, 11.0), hind=(3.6, 3.6),
                                            front=(3.4, 3.4), neck=neck, tail=(5.0, 5.0, 4.8, 4.6), tail_size=(2.8, 2.4),
                                            head_at=(0, 0.2, 3.8), leg_w=(2.6, 1.9, 2.3), scale=2.2)
    hd.node["transform"]["rotation"] = [28, 0, 0]
    rig.rest[hd.path] = (28.0, 0.0, 0.0)
    hd.matrix = mat_mul(rig.neck[-1].matrix, mat_trs((0, 0.2, 3.8), (28, 0, 0), (1, 1, 1)))
    skin = rig.skin
    h = hd.shape()
    h.blob((0, 0.4, -0.6), (0, 0.0, 2.6), (0.9, 0.8), (0.7, 0.5), rounded(0.3), skin=skin, steps=8, segs=12, square=0.85)
    eyes(h, skin, 0.72, 0.65, 0.6, 0.36, brow=False)
    jaw.shape().blob((0, 0.1, -0.2), (0, 0.1, 2.0), (0.75, 0.28), (0.55, 0.2), rounded(0.3), skin=skin, steps=6, segs=10)
    return rig, c


def finished(builder):
    """The builder with each joint's mesh hung under it (rig.pack holds the meshes by name)."""
    def build():
        rig, colors = builder()
        rig.pack = rig.finish()
        return rig, colors
    return build


BUILDERS = {name: finished(fn) for name, fn in dict(
    trex=trex, triceratops=triceratops, stegosaurus=stegosaurus, apatosaurus=apatosaurus, spinosaurus=spinosaurus,
    ankylosaurus=ankylosaurus, parasaurolophus=parasaurolophus, allosaurus=allosaurus).items()}

# The rigs are drawn at a design size (the menu shows them so); a city level's dinosaur is this much
# bigger, so that it stands over most of the city and climbs past only its towers.
GIANT = 2.5
CITY_HEIGHT = (24.0, 42.0)
CITY_MAX_WIDTH = 17.0
# A dinosaur's triangles, all parts together: smooth enough to shade well, cheap enough for a phone.
MAX_TRIANGLES = 10000

# Health is counted in the army's shots (a soldier's takes 40): the table's 600..2000 times
# ARMY_HEALTH_FACTOR lets a dinosaur stand a wave while it stamps on it.
ARMY_HEALTH_FACTOR = 2.5

# health 600..2000 (before the factor), damage 20..80, speedRun m/frame walking at 60 fps, speedRot deg/frame, timeSkill s,
# speedAudioRun footstep pitch (heavier lower), heavy picks the footstep sound.
STATS = {
    "trex": dict(skill="bite", health=1200, damage=60, speedRun=0.15, speedRot=2.0, timeSkill=0.8, audio=1.0, heavy=True),
    "triceratops": dict(skill="headbutt", health=1500, damage=55, speedRun=0.14, speedRot=1.8, timeSkill=1.0, audio=0.95,
                        heavy=True),
    "stegosaurus": dict(skill="tailwhip", health=1400, damage=45, speedRun=0.12, speedRot=1.7, timeSkill=1.1, audio=0.9,
                        heavy=True),
    "apatosaurus": dict(skill="stomp", health=2000, damage=75, speedRun=0.10, speedRot=1.5, timeSkill=1.5, audio=0.8,
                        heavy=True),
    "spinosaurus": dict(skill="bite", health=1300, damage=65, speedRun=0.16, speedRot=2.2, timeSkill=0.9, audio=1.05,
                        heavy=True),
    "ankylosaurus": dict(skill="tailwhip", health=1800, damage=50, speedRun=0.11, speedRot=1.6, timeSkill=1.2, audio=0.85,
                         heavy=True),
    "parasaurolophus": dict(skill="stomp", health=800, damage=30, speedRun=0.19, speedRot=2.8, timeSkill=0.7, audio=1.25,
                            heavy=False),
    "allosaurus": dict(skill="bite", health=900, damage=45, speedRun=0.18, speedRot=2.6, timeSkill=0.6, audio=1.2,
                       heavy=False),
}


# --- clips ---------------------------------------------------------------------------------------------

class Clip:
    def __init__(self, rig, name, length, loop, smooth=True):
        self.rig, self.name, self.length, self.loop, self.smooth = rig, name, length, loop, smooth
        self.tracks = {}

    def keys(self, joint, keys):
        """keys: [(time as a fraction of the length, dx, dy, dz)] added to the joint's rest rotation."""
        path = joint.path if isinstance(joint, Joint) else joint
        rest = self.rig.rest[path]
        out = self.tracks.setdefault(path, [])
        for f, dx, dy, dz in keys:
            out.append([round(f * self.length, 4), round(rest[0] + dx, 2), round(rest[1] + dy, 2),
                        round(rest[2] + dz, 2)])
        out.sort(key=lambda k: k[0])

    def cycle(self, joint, axis, amp, phase=0.0, offset=0.0, steps=4):
        """A sine swing about one axis over the whole clip, `phase` in cycles."""
        ks = []
        for i in range(steps + 1):
            f = i / steps
            v = offset + amp * math.sin(2 * math.pi * (f + phase))
            d = [0.0, 0.0, 0.0]
            d[axis] = v
            ks.append((f, *d))
        self.keys(joint, ks)

    def json(self):
        out = {"name": self.name, "length": round(self.length, 3), "loop": self.loop}
        if self.smooth:
            out["interpolation"] = "smooth"
        out["tracks"] = [{"joint": p, "rotation": k} for p, k in self.tracks.items()]
        return out


X, Y, Z = 0, 1, 2


def gait(clip, rig, amp, lift, phases):
    """Legs swing about x: forward (negative) at the start of the cycle, back at the half; the shin bends
    while the leg swings forward (second half of its own cycle) so the foot clears the ground."""
    for side, phase in phases.items():
        if side not in rig.legs:
            continue
        th, sh, ft = rig.legs[side]
        # Phase 0 = thigh furthest forward. sin shifted so the value is -amp at phase 0.
        clip.cycle(th, X, amp, phase=phase - 0.25, steps=8)
        ks = []
        for i in range(9):
            f = i / 8
            p = (f + phase) % 1.0
            bend = lift * math.sin(math.pi * (p - 0.5) / 0.5) if p > 0.5 else 0.0
            ks.append((f, bend, 0, 0))
        clip.keys(sh, ks)
        clip.keys(ft, [(k[0], -k[1] * 0.6, 0, 0) for k in ks])


def tail_sway(clip, rig, amp, cycles=1.0, lag=0.12, axis=Y):
    for i, t in enumerate(rig.tail):
        steps = 8
        ks = []
        for s in range(steps + 1):
            f = s / steps
            d = [0.0, 0.0, 0.0]
            d[axis] = amp * (1 + 0.35 * i) * math.sin(2 * math.pi * (cycles * f - lag * i))
            ks.append((f, *d))
        clip.keys(t, ks)


def idle(rig):
    c = Clip(rig, "idle", 3.0, True)
    # Breathing: the chest rises and falls a few degrees, the head follows; the tail sways slowly.
    c.cycle("Rig/Pelvis/Spine", X, 2.5, phase=0.25, steps=4)
    # Front legs hang from the chest: they turn back as much so the front feet stay on the ground.
    for side in ("FL", "FR"):
        if side in rig.legs:
            c.cycle(rig.legs[side][0], X, -2.5, phase=0.25, steps=4)
    for n in rig.neck:
        c.cycle(n, X, 2.0, phase=0.2, steps=4)
    c.cycle(rig.head, Y, 4.0, phase=0.0, steps=4)
    c.keys(rig.jaw, [(0, 0, 0, 0), (0.4, 6, 0, 0), (0.6, 6, 0, 0), (1, 0, 0, 0)])
    tail_sway(c, rig, 5.0)
    for up, lo in rig.arms:
        c.cycle(up, X, 4.0, phase=0.3, steps=4)
    return c


def walk(rig, length, amp, name="walk"):
    c = Clip(rig, name, length, True, smooth=False)
    gait(c, rig, amp, amp * 1.6, {"L": 0.0, "R": 0.5, "FL": 0.5, "FR": 0.0})
    pelvis = "Rig/Pelvis"
    c.cycle(pelvis, Z, 2.5 if not rig.quadruped else 1.5, steps=8)
    # The head bobs twice a step cycle and counters the pelvis roll; the tail swings opposite the legs.
    for n in rig.neck[:1]:
        c.keys(n, [(f / 8, 2.5 * math.sin(4 * math.pi * f / 8), 0, 0) for f in range(9)])
    tail_sway(c, rig, 6.0 if name == "walk" else 4.0, lag=0.1)
    for i, (up, lo) in enumerate(rig.arms):
        c.cycle(up, X, 10.0, phase=0.5 * i)
    return c


def run(rig, length=0.6, amp=None):
    c = walk(rig, length, amp if amp is not None else (36.0 if not rig.quadruped else 28.0), name="run")
    # Lean into the run: the pelvis tips forward, the neck stretches out level.
    pel = c.tracks.pop("Rig/Pelvis")
    c.keys("Rig/Pelvis", [(k[0] / c.length, 8.0 if not rig.quadruped else 3.0, 0, k[3]) for k in pel])
    if rig.neck:
        c.tracks.pop(rig.neck[0].path, None)
        c.keys(rig.neck[0], [(f / 8, 10.0 + 4.0 * math.sin(4 * math.pi * f / 8), 0, 0) for f in range(9)])
    for up, lo in rig.arms:
        c.tracks.pop(lo.path, None)
        c.keys(lo, [(0, -25, 0, 0), (1, -25, 0, 0)])
    return c


def die(rig):
    c = Clip(rig, "die", 1.8, False)
    # Stagger, then roll about the pivot under the right flank onto the right side, bounce, and hold.
    c.keys("Rig", [(0, 0, 0, 0), (0.15, 0, 0, 6), (0.65, 0, 0, -92), (0.78, 0, 0, -84), (0.9, 0, 0, -90),
                   (1.0, 0, 0, -90)])
    for n in rig.neck:
        c.keys(n, [(0, 0, 0, 0), (0.2, -12, 0, 0), (0.7, 6, 0, 6), (1.0, 6, 0, 10)])
    c.keys(rig.jaw, [(0, 0, 0, 0), (0.2, 28, 0, 0), (0.8, 18, 0, 0), (1.0, 20, 0, 0)])
    for side, (th, sh, ft) in rig.legs.items():
        up = side in ("L", "FL")
        c.keys(th, [(0, 0, 0, 0), (0.5, -18 if up else 10, 0, 0), (1.0, -22 if up else 12, 0, 0)])
        c.keys(sh, [(0, 0, 0, 0), (0.5, 15, 0, 0), (1.0, 20, 0, 0)])
    for i, t in enumerate(rig.tail):
        c.keys(t, [(0, 0, 0, 0), (0.6, 0, 8, 0), (1.0, 0, 4 + 2 * i, 0)])
    for up, lo in rig.arms:
        c.keys(up, [(0, 0, 0, 0), (0.3, -30, 0, 0), (1.0, 20, 0, 0)])
    return c


def attack(rig, skill, length):
    c = Clip(rig, skill, length, False)
    spine = "Rig/Pelvis/Spine"
    if skill == "bite":
        # Rear back with the jaw opening, lunge down and snap shut at 55 %, recover.
        c.keys("Rig/Pelvis", [(0, 0, 0, 0), (0.3, -6, 0, 0), (0.55, 10, 0, 0), (1.0, 0, 0, 0)])
        for side in ("L", "R"):  # the feet stay planted while the hips pitch
            c.keys(rig.legs[side][0], [(0, 0, 0, 0), (0.3, 6, 0, 0), (0.55, -10, 0, 0), (1.0, 0, 0, 0)])
        c.keys(spine, [(0, 0, 0, 0), (0.3, -6, 0, 0), (0.55, 8, 0, 0), (1.0, 0, 0, 0)])
        for n in rig.neck:
            c.keys(n, [(0, 0, 0, 0), (0.3, -14, 0, 0), (0.55, 22, 0, 0), (0.75, 18, 0, 0), (1.0, 0, 0, 0)])
        c.keys(rig.head, [(0, 0, 0, 0), (0.3, -16, 0, 0), (0.55, 6, 0, 0), (1.0, 0, 0, 0)])
        c.keys(rig.jaw, [(0, 0, 0, 0), (0.35, 42, 0, 0), (0.55, 0, 0, 0), (0.62, 10, 0, 0), (0.7, 0, 0, 0),
                         (1.0, 0, 0, 0)])
        for up, lo in rig.arms:
            c.keys(up, [(0, 0, 0, 0), (0.4, -35, 0, 0), (0.6, 10, 0, 0), (1.0, 0, 0, 0)])
    elif skill == "headbutt":
        # Lower the head, rock back on the hind legs and drive the horns forward.
        c.keys("Rig/Pelvis", [(0, 0, 0, 0), (0.35, -4, 0, 0), (0.6, 5, 0, 0), (1.0, 0, 0, 0)])
        for side in ("L", "R"):  # the hind feet stay planted while the hips rock
            c.keys(rig.legs[side][0], [(0, 0, 0, 0), (0.35, 4, 0, 0), (0.6, -5, 0, 0), (1.0, 0, 0, 0)])
        c.keys(rig.neck[0], [(0, 0, 0, 0), (0.35, 18, 0, 0), (0.6, -14, 0, 0), (0.75, -10, 0, 0), (1.0, 0, 0, 0)])
        c.keys(rig.head, [(0, 0, 0, 0), (0.35, 12, 0, 0), (0.6, -18, 0, 0), (1.0, 0, 0, 0)])
        for side in ("FL", "FR"):
            c.keys(rig.legs[side][0], [(0, 0, 0, 0), (0.35, -6, 0, 0), (0.6, 14, 0, 0), (1.0, 0, 0, 0)])
    elif skill == "tailwhip":
        # Wind up to one side, then whip the tail round the other way, each segment a little later.
        c.keys("Rig/Pelvis", [(0, 0, 0, 0), (0.3, 0, 12, 0), (0.6, 0, -18, 0), (1.0, 0, 0, 0)])
        for side in ("L", "R"):  # the hind feet stay planted while the hips twist
            c.keys(rig.legs[side][0], [(0, 0, 0, 0), (0.3, 0, -12, 0), (0.6, 0, 18, 0), (1.0, 0, 0, 0)])
        c.keys(rig.neck[0], [(0, 0, 0, 0), (0.3, 0, -10, 0), (0.6, 0, 12, 0), (1.0, 0, 0, 0)])
        for i, t in enumerate(rig.tail):
            lag = 0.05 * i
            c.keys(t, [(0, 0, 0, 0), (0.3 + lag, 0, -18 - 6 * i, 0), (min(0.62 + lag, 0.9), 0, 30 + 8 * i, 0),
                       (1.0, 0, 0, 0)])
    elif skill == "stomp":
        # Rear up on the hind legs (the hind thighs turn back as much so the feet stay down), then slam.
        rear = -22.0 if rig.quadruped else -14.0
        c.keys("Rig/Pelvis", [(0, 0, 0, 0), (0.45, rear, 0, 0), (0.62, 4, 0, 0), (0.72, 0, 0, 0), (1.0, 0, 0, 0)])
        for side in ("L", "R"):
            th, sh, ft = rig.legs[side]
            c.keys(th, [(0, 0, 0, 0), (0.45, -rear, 0, 0), (0.62, -4, 0, 0), (0.72, 0, 0, 0), (1.0, 0, 0, 0)])
        lifted = ("FL", "FR") if rig.quadruped else ("R",)
        for side in lifted:
            th, sh, ft = rig.legs[side]
            c.keys(th, [(0, 0, 0, 0), (0.45, -30 - (0 if rig.quadruped else -rear), 0, 0), (0.62, 6, 0, 0),
                        (1.0, 0, 0, 0)])
            c.keys(sh, [(0, 0, 0, 0), (0.45, 35, 0, 0), (0.62, 0, 0, 0), (1.0, 0, 0, 0)])
        for n in rig.neck:
            c.keys(n, [(0, 0, 0, 0), (0.45, 6, 0, 0), (0.62, 6, 0, 0), (1.0, 0, 0, 0)])
        c.keys(rig.jaw, [(0, 0, 0, 0), (0.45, 25, 0, 0), (0.7, 25, 0, 0), (1.0, 0, 0, 0)])
        for t in rig.tail[:1]:
            c.keys(t, [(0, 0, 0, 0), (0.45, 14, 0, 0), (0.62, -4, 0, 0), (1.0, 0, 0, 0)])
    else:
        raise SystemExit(f"make_dinos: no attack clip for skill \"{skill}\"")
    return c


def jump(rig):
    c = Clip(rig, "jump", 0.8, False)
    # Crouch, spring with the legs tucked and the tail up for balance, stretch out to land.
    c.keys("Rig/Pelvis", [(0, 0, 0, 0), (0.15, 6, 0, 0), (0.5, -8, 0, 0), (0.9, 2, 0, 0), (1.0, 0, 0, 0)])
    for side, (th, sh, ft) in rig.legs.items():
        c.keys(th, [(0, 0, 0, 0), (0.15, -10, 0, 0), (0.5, -40, 0, 0), (0.85, -15, 0, 0), (1.0, 0, 0, 0)])
        c.keys(sh, [(0, 0, 0, 0), (0.15, 20, 0, 0), (0.5, 60, 0, 0), (0.85, 15, 0, 0), (1.0, 0, 0, 0)])
        c.keys(ft, [(0, 0, 0, 0), (0.5, -20, 0, 0), (1.0, 0, 0, 0)])
    for i, t in enumerate(rig.tail):
        c.keys(t, [(0, 0, 0, 0), (0.5, 8 + 3 * i, 0, 0), (1.0, 0, 0, 0)])
    for n in rig.neck[:1]:
        c.keys(n, [(0, 0, 0, 0), (0.5, 10, 0, 0), (1.0, 0, 0, 0)])
    return c


def clip_set(rig, name, runner):
    st = STATS[name]
    clips = [idle(rig)]
    if runner:
        clips += [run(rig), jump(rig), die(rig)]
    else:
        # The giant's steps: a stride long enough for its legs at the game's speed, so the feet do not
        # skate; a slower, longer cycle than the runner's, which reads as weight.
        leg_len = rig.hip_height * GIANT
        speed = st["speedRun"] * 60.0
        base = 24.0 if not rig.quadruped else 18.0
        cycle = min(2.4, max(1.2, 4.0 * leg_len * math.sin(math.radians(base)) / speed))

        def swing(v, t):
            return math.degrees(math.asin(min(0.5, v * t / (4.0 * leg_len))))

        clips.append(walk(rig, cycle, max(8.0, swing(speed, cycle))))
        if name != "apatosaurus":  # the long-necked one never runs in the city
            clips.append(run(rig, cycle * 0.6, max(12.0, swing(2.0 * speed, cycle * 0.6))))
        clips += [die(rig), attack(rig, st["skill"], st["timeSkill"])]
    return {"clips": [c.json() for c in clips]}


# --- templates -------------------------------------------------------------------------------------------

def scale_tree(node, s):
    """The runner rig: the same tree shrunk by s (positions and part sizes; rotations unchanged)."""
    t = node.get("transform")
    if t:
        t["position"] = r2([v * s for v in t["position"]])
        if "scale" in t:
            t["scale"] = r2([v * s for v in t["scale"]])
    for ch in node.get("children", []):
        scale_tree(ch, s)


def add_mounts(rig, blood_template):
    """gunMount0..2 on the back, shoulders and head; blood at the chest. They hang under joints so they
    follow the animation (a gun on the head nods with it). In the rig's design metres."""
    pelvis = next(j for j in rig.joints if j.name == "Pelvis")
    spine = next(j for j in rig.joints if j.name == "Spine")

    def top(joint):
        return joint.part.bounds()[1][1] if joint.part is not None and not joint.part.empty() else 2.5

    mounts = [(pelvis, "GunBack", (0, top(pelvis), -0.5)), (spine, "GunShoulders", (0, top(spine), 0.8)),
              (rig.head, "GunHead", (0, top(rig.head), 0.6))]
    # A mount carries the rig's scale (1 at the design size), so a weapon in hand, and the camera anchor
    # it brings, grow with the animal.
    for i, (j, n, p) in enumerate(mounts):
        j.node["children"].append({"name": n, "id": f"gunMount{i}", "transform": {"position": r2(p), "scale": [1, 1, 1]}})
    blood = {"name": "Blood", "id": "blood", "transform": {"position": r2((0, 0.5, 2.5))}}
    if blood_template:
        blood["children"] = [{"template": "blood_effect"}]
    spine.node["children"].append(blood)


CAM_PITCH = 20  # degrees the chase camera looks down


def city_template(name, rig, rig_node):
    """rig_node: the rig's tree already scaled to the giant's size."""
    st = STATS[name]
    lo, hi = bounds({"children": [rig_node]})
    height = hi[1]
    width, length = hi[0] - lo[0], hi[2] - lo[2]
    # The chase camera stands well back and above the head, looking a little down: the animal stands
    # low in the middle of the picture with the street it walks into showing above its head, and most
    # roofs pass under the lens. A low animal with a long tail (the armoured one) needs the lens higher
    # to clear the tail.
    cam_y = max(height * 1.35 + 4.0, length * 0.7)
    cam_z = -(length * 0.42 + height * 0.55) * 1.35
    # The body box: the trunk's width, ground to the top of the back, hips to chest (head, tail and the
    # legs' swing stay free, so a street is still wide enough to walk).
    back_top = rig.back_height() * GIANT
    body_len = min(length, 14.0 * GIANT)
    body_w = min(width, rig.half_width * 2 * GIANT * 0.8, 9.0)
    return {
        "name": name,
        "id": name,
        "tag": "Player",
        "components": [
            {"type": "PlayerController", "skill": st["skill"], "health": int(st["health"] * ARMY_HEALTH_FACTOR), "timeSkill": st["timeSkill"],
             "speedRun": st["speedRun"], "speedRot": st["speedRot"], "speedAudioRun": st["audio"], "isReverse": False,
             "posGun": [{"ref": "gunMount0"}, {"ref": "gunMount1"}, {"ref": "gunMount2"}], "blood": {"ref": "blood"},
             "cam": {"ref": "cam"}},
            {"type": "PlayerManager", "damage": st["damage"],
             "run": "footsteps_heavy" if st["heavy"] else "footsteps_light", "attack": f"roar_{name}",
             "dead": f"death_{name}", "audioSource": {"ref": name}},
            # Its footsteps run under the action: big impacts dip them with the music.
            {"type": "AudioSource", "loop": False, "volume": 0.7, "spatialBlend": 0, "group": "background"},
            {"type": "Animation", "clips": name, "clip": "idle"},
            # The rig's joint meshes drawn as one mesh, one draw call per pass.
            {"type": "SkinnedMesh"},
            # The dinosaur walks at the height it was put at: what it walks into pushes it aside, never up
            # onto it. Its box starts a little above its feet, so the kerbs pass under it.
            {"type": "Rigidbody", "mass": 5000, "useGravity": True, "freezeRotation": True,
             "constraints": ["FreezePositionY"]},
            {"type": "BoxCollider", "center": r2((0, (back_top + FOOT_CLEARANCE) / 2, 1.0 * GIANT)),
             "size": r2((body_w, back_top - FOOT_CLEARANCE, body_len))},
        ],
        "children": [
            rig_node,
            {"name": "Cam", "id": "cam", "transform": {"position": r2((0, cam_y, cam_z)), "rotation": [CAM_PITCH, 0, 0]}},
            {"name": "Range", "tag": "Range", "components": [{"type": "SphereCollider", "radius": 25, "isTrigger": True}]},
        ],
    }, (width, height, length)


def runner_template(name, rig_node, size):
    w, h, ln = size
    return {
        "name": name,
        "id": name,
        "tag": "Player",
        "components": [
            {"type": "Animation", "clips": name, "clip": "run"},
            {"type": "SkinnedMesh"},
            {"type": "AudioSource", "loop": False, "volume": 0.7, "spatialBlend": 0},
            {"type": "Rigidbody", "mass": 5000, "isKinematic": True, "useGravity": False},
            # A trigger: the runner knocks things and meets tanks by overlap, it never bounces off them.
            {"type": "BoxCollider", "center": r2((0, h / 2, 0)), "size": r2((w, h, min(ln, 6.0))), "isTrigger": True},
            dict(RUNNER),
        ],
        "children": [rig_node],
    }


# --- writing ---------------------------------------------------------------------------------------------

def dumps(value, indent=0):
    """JSON with one object key per line but short lists of plain values kept on one line."""
    pad = " " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f'{pad} {json.dumps(k)}: {dumps(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value):
            return json.dumps(value)
        return "[\n" + ",\n".join(pad + " " + dumps(v, indent + 1) for v in value) + "\n" + pad + "]"
    return json.dumps(value)


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(dumps(data))
        f.write("\n")


def main():
    import argparse
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="check the sizes, write nothing")
    parser.add_argument("--content", default=None, help="content folder to write (default: the repository's)")
    args = parser.parse_args()
    global ROOT
    if args.content:
        ROOT = os.path.abspath(args.content)
    check_only = args.check
    # make_effects.py writes the blood effect the city dinosaurs carry.
    blood_template = True
    problems, outputs = [], []
    print(f"{'dinosaur':24} {'width':>6} {'height':>7} {'length':>7} {'triangles':>9}")
    for name in CITY:
        rig, _colors = BUILDERS[name]()
        runner_node = copy.deepcopy(rig.root.node)
        add_mounts(rig, blood_template)
        city_node = copy.deepcopy(rig.root.node)
        scale_tree(city_node, GIANT)
        city, (w, h, ln) = city_template(name, rig, city_node)
        tris = rig.triangles()
        print(f"{name:24} {w:6.2f} {h:7.2f} {ln:7.2f} {tris:9d}")
        top = CITY_HEIGHT[1] * 1.3 if name == "apatosaurus" else CITY_HEIGHT[1]
        if not (w <= CITY_MAX_WIDTH) or not (CITY_HEIGHT[0] <= h <= top):
            problems.append(f"{name}: {w:.2f} m wide, {h:.2f} m high (city dinosaurs: up to {CITY_MAX_WIDTH:g} wide, "
                            f"{CITY_HEIGHT[0]:g}..{top:g} high)")
        if not (1000 <= tris <= MAX_TRIANGLES):
            problems.append(f"{name}: {tris} triangles (1000..{MAX_TRIANGLES})")
        # Runner: the same rig at a lane's size.
        rlo, rhi = bounds({"children": [rig.root.node]})
        s = min(RUNNER_MAX_WIDTH / (rhi[0] - rlo[0]), RUNNER_HEIGHT / rhi[1])
        scale_tree(runner_node, s)
        # The fall pivot moves with the scale, so "die" still rolls it onto its side.
        rname = name + RUNNER_SUFFIX
        rlo, rhi = bounds({"children": [runner_node]})
        rsize = (rhi[0] - rlo[0], rhi[1], rhi[2] - rlo[2])
        print(f"{rname:24} {rsize[0]:6.2f} {rsize[1]:7.2f} {rsize[2]:7.2f} {tris:9d}")
        if rsize[0] >= 3.0 or not (3.0 <= rsize[1] <= 5.0):
            problems.append(f"{rname}: {rsize[0]:.2f} m wide, {rsize[1]:.2f} m high (runners: under 3 wide, 3..5 high)")
        outputs += [(f"meshes/dinos/{name}.json", {"meshes": {k: p.json() for k, p in rig.pack.items()}}),
                    (f"templates/{name}.json", city), (f"anim/{name}.json", clip_set(rig, name, runner=False)),
                    (f"templates/{rname}.json", runner_template(rname, runner_node, rsize)),
                    (f"anim/{rname}.json", clip_set(rig, name, runner=True))]
    if problems:
        for p in problems:
            print("make_dinos: " + p, file=sys.stderr)
        print("make_dinos: nothing written", file=sys.stderr)
        return 1
    if not check_only:
        for path, data in outputs:
            write(path, data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
