#!/usr/bin/env python3
"""Writes the sixteen playable dinosaurs: content/templates/<name>.json (the rig and its components) and
content/anim/<name>.json (its clips), for the city dinosaurs of the roster (roster.py) and their runner
versions. DataManager's roster lists come from the same roster (make_scenes.py writes them).

A rig is a tree of joints (empty objects) whose children carry the low-poly parts. Joints never carry
a scale, so a clip's rotation of a joint turns its parts without shearing them. Every rig has the same
spine of joint names, so the clip code below serves all of them:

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
            a, b = MESH_BOUNDS[c["mesh"]]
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


def part(name, mesh, color, pos, size, rot=(0, 0, 0)):
    t = {"position": r2(pos)}
    if any(rot):
        t["rotation"] = r2(rot)
    t["scale"] = r2(size)
    return {"name": name, "transform": t, "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color}]}


class Joint:
    """A joint node under construction; `path` is its slash path below the rig root."""

    def __init__(self, rig, parent, name, pos, rot=(0, 0, 0)):
        self.rig, self.name, self.rot = rig, name, tuple(float(x) for x in rot)
        self.path = name if parent is None else parent.path + "/" + name
        t = {"position": r2(pos)}
        if any(rot):
            t["rotation"] = r2(rot)
        self.node = {"name": name, "transform": t, "children": []}
        if parent is not None:
            parent.node["children"].append(self.node)
        rig.rest[self.path] = self.rot

    def joint(self, name, pos, rot=(0, 0, 0)):
        return Joint(self.rig, self, name, pos, rot)

    def add(self, name, mesh, color, pos, size, rot=(0, 0, 0)):
        self.node["children"].append(part(name, mesh, color, pos, size, rot))
        return self

    def pair(self, name, mesh, color, pos, size, rot=(0, 0, 0)):
        """A left/right pair of parts mirrored in x (yaw and roll flip with the mirror)."""
        x, y, z = pos
        self.add(name + "L", mesh, color, (x, y, z), size, rot)
        self.add(name + "R", mesh, color, (-x, y, z), size, (rot[0], -rot[1], -rot[2]))
        return self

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

    def __init__(self, half_width):
        self.rest = {}
        # The pivot sits under the +x flank: "die" rolls the animal about it onto its right side (+x).
        self.root = Joint(self, None, "Rig", (half_width, 0, 0))
        self.half_width = half_width
        self.quadruped = False
        self.neck = []  # neck joints, base first
        self.tail = []  # tail joints, base first
        self.arms = []  # (upper, lower) per side, theropods and hadrosaurs
        self.legs = {}  # "L"/"R" hind, "FL"/"FR" front: (thigh, shin, foot)


def seg_capsule(joint, name, color, length, width, height, back=False, z0=0.0, y0=0.0):
    """A capsule lying along z from the joint: forward (+z) or, with back, towards -z."""
    c = z0 + (-length / 2 if back else length / 2)
    joint.add(name, "capsule", color, (0, y0, c), (width, length / 2, height), (90, 0, 0))


def leg(rig, parent, side, pos, thigh, shin, foot_len, foot_h, widths, colors, knee=25.0, toes=3):
    """A leg hanging from `parent`: thigh, shin and a foot that rests flat at the end of the shin.

    knee: degrees the thigh swings forward at rest (the shin swings back twice that, the foot levels off).
    Returns the height the leg reaches below its hip (for placing the hip above the ground).
    """
    tw, sw, fw = widths
    body, dark, claw = colors
    sx = 1 if side in ("L", "FL") else -1
    name = {"L": "LegL", "R": "LegR", "FL": "FrontL", "FR": "FrontR"}[side]
    th = parent.joint(name, (sx * pos[0], pos[1], pos[2]), (-knee, 0, 0))
    th.add("Thigh", "sphere", body, (0, -thigh * 0.45, 0), (tw, thigh * 1.15, tw * 1.15))
    sh = th.joint("Shin", (0, -thigh, 0), (2 * knee, 0, 0))
    sh.add("Calf", "capsule", body, (0, -shin / 2, 0), (sw, shin / 2, sw))
    ft = sh.joint("Foot", (0, -shin, 0), (-knee, 0, 0))
    ft.add("Sole", "box", dark, (0, -foot_h / 2, foot_len * 0.25), (fw, foot_h, foot_len))
    spread = fw * 0.32
    for i in range(toes):
        x = (i - (toes - 1) / 2) * spread
        ft.add(f"Claw{i}", "cone", claw, (x, -foot_h * 0.6, foot_len * 0.72), (fw * 0.22, foot_len * 0.3, foot_h * 0.5),
               (90, 0, 0))
    rig.legs[side] = (th, sh, ft)
    return (thigh + shin) * math.cos(math.radians(knee)) + foot_h


def eyes(head, color, x, y, z, r):
    head.pair("Eye", "sphere", WHITE, (x, y, z), (r * 0.7, r, r))
    head.pair("Pupil", "sphere", PUPIL, (x + r * 0.28, y, z + r * 0.15), (r * 0.35, r * 0.55, r * 0.55))
    head.pair("Brow", "box", color, (x * 0.92, y + r * 0.6, z), (r * 0.9, r * 0.35, r * 1.5), (0, 0, -10))


def teeth(joint, n, x, y, z0, z1, size, down=True):
    for i in range(n):
        z = z0 + (z1 - z0) * i / max(1, n - 1)
        for s in (1, -1):
            joint.add(f"Tooth{'L' if s > 0 else 'R'}{i}", "cone", WHITE, (s * x, y, z), (size, size * 1.4, size),
                      (180, 0, 0) if down else (0, 0, 0))


# --- the eight animals --------------------------------------------------------------------------------
# Each builder returns a Rig whose Rig joint is the only child of the template root. Colours: body,
# belly (lighter, underneath), dark (feet, jaw), accent (readable from the chase camera above and behind).

def theropod(c, body=(4.4, 4.8, 9.0), head=(2.6, 2.3, 3.4), neck_len=3.0, arm=1.0,
             tail=(4.5, 4.0, 4.0), lean=-12.0, leg_len=(4.2, 4.4), snout=1.0):
    """Big two-legged meat eaters: trex, allosaurus, spinosaurus."""
    bw, bh, bl = body
    rig = Rig(bw / 2)
    hip_h = (leg_len[0] + leg_len[1]) * math.cos(math.radians(25)) + 0.8
    # The legs hang from 0.2 m below the hip joint.
    pelvis = rig.root.joint("Pelvis", (-bw / 2, hip_h + 0.2, 0))
    pelvis.add("Hips", "sphere", c["body"], (0, 0.2, -0.4), (bw * 0.92, bh * 0.85, bl * 0.5))
    spine = pelvis.joint("Spine", (0, 0.4, bl * 0.2), (lean, 0, 0))
    spine.add("Chest", "sphere", c["body"], (0, 0.3, bl * 0.22), (bw, bh, bl * 0.62))
    spine.add("Belly", "sphere", c["belly"], (0, -bh * 0.18, bl * 0.25), (bw * 0.8, bh * 0.72, bl * 0.5))
    for i, z in enumerate((-0.25, 0.05, 0.35)):
        spine.add(f"Stripe{i}", "box", c["accent"], (0, bh * 0.46, bl * z), (bw * 0.55, 0.3, 0.55), (lean * -0.3, 0, 0))
    neck = spine.joint("Neck", (0, bh * 0.3, bl * 0.42), (-30, 0, 0))
    seg_capsule(neck, "NeckPart", c["body"], neck_len + 1.0, bw * 0.5, bh * 0.5, z0=-0.5)
    neck.add("Throat", "sphere", c["belly"], (0, -bh * 0.12, neck_len * 0.45), (bw * 0.4, bh * 0.38, neck_len * 0.9))
    hw, hh, hl = head
    hd = neck.joint("Head", (0, 0.2, neck_len), (30 - lean, 0, 0))
    hd.add("Skull", "box", c["body"], (0, hh * 0.3, hl * 0.3), (hw, hh, hl))
    hd.add("Snout", "box", c["body"], (0, hh * 0.12, hl * (0.55 + 0.35 * snout)), (hw * 0.78, hh * 0.66, hl * 0.8 * snout))
    hd.add("Nose", "box", c["accent"], (0, hh * 0.48, hl * (0.7 + 0.45 * snout)), (hw * 0.5, hh * 0.12, hl * 0.25))
    eyes(hd, c["accent"], hw * 0.45, hh * 0.55, hl * 0.35, hh * 0.28)
    teeth(hd, 4, hw * 0.3, -hh * 0.2, hl * 0.45, hl * (0.5 + 0.7 * snout), 0.28)
    jaw = hd.joint("Jaw", (0, -hh * 0.2, 0))
    jaw.add("JawBone", "box", c["dark"], (0, -hh * 0.15, hl * (0.2 + 0.45 * snout)), (hw * 0.72, hh * 0.32, hl * (0.5 + 0.9 * snout)))
    jaw.add("Tongue", "box", "#d9415a", (0, hh * 0.02, hl * (0.25 + 0.3 * snout)), (hw * 0.4, 0.12, hl * 0.7 * snout))
    teeth(jaw, 3, hw * 0.26, 0.0, hl * 0.5, hl * (0.45 + 0.6 * snout), 0.24, down=False)
    rig.neck, rig.head, rig.jaw = [neck], hd, jaw
    # Arms: an upper arm down and forward from the chest, a forearm, two claws.
    for side, sx in (("L", 1), ("R", -1)):
        up = spine.joint("Arm" + side, (sx * bw * 0.42, -bh * 0.05, bl * 0.4), (55, 0, sx * -8))
        up.add("Upper", "capsule", c["body"], (0, -0.9 * arm, 0), (0.75 * arm, 0.9 * arm, 0.75 * arm))
        lo = up.joint("Forearm", (0, -1.7 * arm, 0), (-70, 0, 0))
        lo.add("Lower", "capsule", c["body"], (0, -0.8 * arm, 0), (0.6 * arm, 0.8 * arm, 0.6 * arm))
        for i, x in enumerate((-0.18, 0.18)):
            lo.add(f"Claw{i}", "cone", CLAW, (x * arm, -1.6 * arm, 0.1), (0.25 * arm, 0.6 * arm, 0.25 * arm), (180, 0, 0))
        rig.arms.append((up, lo))
    colors = (c["body"], c["dark"], CLAW)
    for side in ("L", "R"):
        leg(rig, pelvis, side, (bw * 0.36, -0.2, -0.2), leg_len[0], leg_len[1], 3.2, 0.8, (2.2, 1.35, 1.7), colors)
    theropod_tail(rig, pelvis, c, tail, (bw * 0.7, bh * 0.6))
    return rig


def theropod_tail(rig, pelvis, c, lengths, size, y=0.4, droop=-6.0, spikes=False):
    w, h = size
    parent, z = pelvis, -1.0
    for i, ln in enumerate(lengths):
        f = 1.0 - 0.3 * i
        j = parent.joint(f"Tail{i + 1}", (0, y if i == 0 else 0, z), (droop if i == 0 else 4.0, 0, 0))
        if i < len(lengths) - 1:
            seg_capsule(j, "Seg", c["body"], ln + 1.2, w * f, h * f, back=True, z0=0.6)
        else:
            j.add("Tip", "cone", c["body"], (0, 0, 0.4), (w * f, ln + 0.4, h * f), (-90, 0, 0))
        j.add("Band", "box", c["accent"], (0, h * f * 0.42, -ln * 0.45), (w * f * 0.6, 0.3, 0.6))
        if spikes:
            j.pair("Spike", "cone", spikes, (w * f * 0.4, h * f * 0.25, -ln * 0.6), (0.5, 2.2 * f, 0.5), (0, 0, -65))
        rig.tail.append(j)
        parent, z = j, -ln
    return parent


def trex():
    c = dict(body="#4fb548", belly="#f1e7a6", dark="#2b6a2a", accent="#1f4d22")
    return theropod(c, body=(4.6, 5.0, 9.5), head=(3.0, 2.7, 3.6), neck_len=2.6, arm=0.9, snout=0.9), c


def allosaurus():
    c = dict(body="#3d86e0", belly="#eef4ff", dark="#234a8c", accent="#ff4a3d")
    rig = theropod(c, body=(4.0, 4.2, 9.0), head=(2.3, 2.1, 3.6), neck_len=2.8, arm=1.3,
                   tail=(4.5, 4.3, 4.5), lean=-6.0, leg_len=(3.6, 3.9), snout=1.1)
    # Two red horns over the eyes and a red ridge along the snout.
    rig.head.pair("Horn", "cone", c["accent"], (0.75, 2.1, 0.9), (0.7, 1.3, 0.9), (-15, 0, -12))
    rig.head.add("Ridge", "box", c["accent"], (0, 1.55, 2.9), (0.35, 0.4, 2.6))
    return rig, c


def spinosaurus():
    c = dict(body="#e0453a", belly="#ffe5c2", dark="#8e2420", accent="#ffb327")
    rig = theropod(c, body=(4.2, 4.4, 10.0), head=(2.0, 1.8, 3.4), neck_len=3.2, arm=1.5,
                   tail=(4.8, 4.6, 4.6), lean=-4.0, leg_len=(3.5, 3.7), snout=1.6)
    # The sail: a row of tall fins along the back, tallest over the shoulders, with darker tips.
    pelvis = rig.root.node["children"][0]
    for i, (h, z) in enumerate(((4.0, -3.5), (5.2, -1.2))):
        pelvis["children"].append(part(f"SailBack{i}", "box", c["accent"], (0, 2.2 + h / 2, z), (0.45, h, 2.6)))
    sp = [ch for ch in pelvis["children"] if ch["name"] == "Spine"][0]
    for i, (h, z) in enumerate(((5.0, -1.0), (5.3, 1.4), (4.6, 3.6), (3.0, 5.4))):
        sp["children"].append(part(f"Sail{i}", "box", c["accent"], (0, 2.0 + h / 2, z), (0.45, h, 2.5)))
        sp["children"].append(part(f"SailTip{i}", "box", c["dark"], (0, 2.0 + h, z), (0.5, 0.6, 2.5)))
    return rig, c


def parasaurolophus():
    """A hadrosaur: walks on two legs here, leans forward, a long backward crest."""
    c = dict(body="#e8629f", belly="#ffe1ef", dark="#9c2f66", accent="#ffd13b")
    rig = theropod(c, body=(4.0, 4.6, 8.5), head=(1.9, 1.8, 2.4), neck_len=3.0, arm=1.2,
                   tail=(4.0, 3.8, 3.2), lean=-8.0, leg_len=(3.6, 3.8), snout=0.9)
    hd = rig.head
    # Strip the meat-eater's teeth: a duck bill instead.
    hd.node["children"] = [ch for ch in hd.node["children"] if not ch["name"].startswith("Tooth")]
    rig.jaw.node["children"] = [ch for ch in rig.jaw.node["children"] if not ch["name"].startswith("Tooth")]
    hd.add("Bill", "box", c["accent"], (0, 0.1, 3.9), (1.9, 0.6, 1.2))
    # The crest sweeps back and up from the top of the skull.
    hd.add("Crest", "capsule", c["accent"], (0, 2.3, -1.6), (0.75, 2.6, 0.9), (-62, 0, 0))
    hd.add("CrestBand", "box", c["dark"], (0, 2.0, -0.6), (0.85, 0.3, 0.9), (-62, 0, 0))
    for i, z in enumerate((-2.0, 0.5, 3.0)):
        rig.root.node["children"][0]["children"].append(
            part(f"Spot{i}", "sphere", c["accent"], (1.6, 1.4, z), (0.5, 1.2, 1.4)))
        rig.root.node["children"][0]["children"].append(
            part(f"SpotR{i}", "sphere", c["accent"], (-1.6, 1.4, z), (0.5, 1.2, 1.4)))
    return rig, c


def quadruped(c, body=(5.4, 5.0, 10.0), hind=(3.0, 3.0), front=(2.4, 2.6), neck=None, tail=(4.5, 4.0, 3.5),
              tail_size=(2.8, 2.2), head_at=(0, 0.8, 5.2), head_rot=12.0, leg_w=(2.3, 1.9, 2.0)):
    """Four-legged plant eaters. Returns the rig and the Head joint's parent (for the animal's head)."""
    bw, bh, bl = body
    rig = Rig(bw / 2)
    rig.quadruped = True
    colors = (c["body"], c["dark"], CLAW)
    hip_h = (hind[0] + hind[1]) * math.cos(math.radians(15)) + 0.8
    # Hind legs hang from 0.2 m below the hip joint, front legs from 0.4 m below the chest joint.
    pelvis = rig.root.joint("Pelvis", (-bw / 2, hip_h + 0.2, 0))
    pelvis.add("Hips", "sphere", c["body"], (0, 0.6, -0.3), (bw * 0.95, bh * 0.95, bl * 0.72))
    # The chest is level with the hips; the front legs reach down from it to the same ground.
    shoulder_h = (front[0] + front[1]) * math.cos(math.radians(15)) + 0.8
    spine = pelvis.joint("Spine", (0, shoulder_h + 0.4 - (hip_h + 0.2), bl * 0.42))
    spine.add("Chest", "sphere", c["body"], (0, 0.6, 0.1), (bw, bh, bl * 0.72))
    spine.add("Belly", "sphere", c["belly"], (0, -bh * 0.12, -bl * 0.18), (bw * 0.85, bh * 0.7, bl * 0.8))
    for side in ("L", "R"):
        leg(rig, pelvis, side, (bw * 0.31, -0.2, -0.9), hind[0], hind[1], 2.4, 0.8, leg_w, colors, knee=15, toes=3)
        leg(rig, spine, "F" + side, (bw * 0.31, -0.4, 0.9), front[0], front[1], 2.0, 0.8,
            (leg_w[0] * 0.85, leg_w[1], leg_w[2]), colors, knee=-10, toes=3)
    parent = spine
    if neck:
        for i, (ln, w, rot) in enumerate(neck):
            j = parent.joint("Neck" if i == 0 else f"Neck{i + 1}", (0, 0.4 if i == 0 else 0, bl * 0.35 if i == 0 else ln_prev),
                             (rot, 0, 0))
            seg_capsule(j, "NeckPart", c["body"], ln + w * 0.6, w, w * 1.05, z0=-w * 0.3)
            j.add("Ridge", "box", c["accent"], (0, w * 0.5, ln * 0.5), (w * 0.3, 0.3, ln * 0.5))
            rig.neck.append(j)
            parent, ln_prev = j, ln
    else:
        j = spine.joint("Neck", (0, 0.3, bl * 0.32), (head_rot, 0, 0))
        seg_capsule(j, "NeckPart", c["body"], 2.6, bw * 0.55, bh * 0.55)
        rig.neck.append(j)
        parent = j
    hd = parent.joint("Head", head_at)
    jaw = hd.joint("Jaw", (0, -0.6, 0.4))
    rig.head, rig.jaw = hd, jaw
    theropod_tail(rig, pelvis, c, tail, tail_size, y=0.9, droop=-10.0)
    return rig, pelvis, spine, hd, jaw


def triceratops():
    c = dict(body="#f28a26", belly="#ffe3b0", dark="#8f4a12", accent="#2fb8c9")
    rig, pelvis, spine, hd, jaw = quadruped(c, body=(5.0, 5.2, 10.0), hind=(3.2, 3.2), front=(2.9, 2.9),
                                            tail=(3.4, 3.0, 2.6), tail_size=(2.6, 2.2), head_at=(0, 0.2, 2.4))
    hd.add("Skull", "box", c["body"], (0, 0.4, 1.6), (3.0, 2.6, 3.6))
    hd.add("Beak", "box", c["dark"], (0, -0.2, 3.8), (1.5, 1.6, 1.4), (15, 0, 0))
    hd.add("NoseHorn", "cone", CLAW, (0, 1.0, 3.6), (0.8, 1.6, 0.8), (20, 0, 0))
    hd.pair("BrowHorn", "cone", CLAW, (0.9, 1.6, 2.2), (0.75, 4.2, 0.75), (62, 0, -8))
    # The frill: a tall shield behind the head, bright against the body, with a rim of knobs.
    frill_pos, frill_rot, frill_size = (0, 2.2, -0.6), (-62, 0, 0), (5.0, 0.5, 6.2)
    hd.add("Frill", "cylinder", c["accent"], frill_pos, frill_size, frill_rot)
    hd.add("FrillInner", "cylinder", c["belly"], (0, 2.1, -0.35), (3.4, 0.5, 3.8), frill_rot)
    # Knobs round the upper rim, placed on the rim of the frill's own disc.
    frill = mat_trs(frill_pos, frill_rot, frill_size)
    for i in range(9):
        a = math.radians(-100 + 200 * i / 8)
        hd.add(f"Knob{i}", "sphere", c["dark"], mat_point(frill, (0.5 * math.sin(a), 0.6, 0.5 * math.cos(a))),
               (0.7, 0.7, 0.7))
    eyes(hd, c["dark"], 1.35, 1.0, 2.0, 0.55)
    jaw.add("JawBone", "box", c["dark"], (0, -0.2, 1.6), (2.4, 0.7, 2.8))
    return rig, c


def stegosaurus():
    c = dict(body="#2a9fb8", belly="#d8f3ea", dark="#17586a", accent="#ff6a3d")
    rig, pelvis, spine, hd, jaw = quadruped(c, body=(4.8, 5.0, 10.0), hind=(3.6, 3.6), front=(2.3, 2.3),
                                            tail=(4.0, 3.6, 3.4), tail_size=(2.6, 2.1), head_rot=22.0,
                                            head_at=(0, -0.2, 2.4))
    hd.add("Skull", "box", c["body"], (0, 0.2, 1.0), (1.6, 1.4, 2.6))
    hd.add("Snout", "box", c["belly"], (0, -0.1, 2.5), (1.2, 0.9, 1.2))
    eyes(hd, c["dark"], 0.75, 0.55, 1.2, 0.38)
    jaw.add("JawBone", "box", c["dark"], (0, -0.05, 1.3), (1.3, 0.5, 2.2))
    # Two rows of plates down the back, biggest over the hips, and four tail spikes.
    plates = [(pelvis, (-3.0, 2.8, 2.2)), (pelvis, (-0.8, 3.4, 2.8)), (pelvis, (1.6, 3.6, 3.0)),
              (spine, (-1.0, 3.4, 2.8)), (spine, (1.5, 3.0, 2.4)), (spine, (3.8, 2.2, 1.8))]
    for i, (j, (z, h, ln)) in enumerate(plates):
        y0 = 2.4 if j is pelvis else 2.6
        x = 0.4 if i % 2 == 0 else -0.4
        j.add(f"Plate{i}", "box", c["accent"], (x, y0 + h * 0.45, z), (0.35, h, ln), (45, 0, 0))
    for i, t in enumerate(rig.tail[:2]):
        t.add(f"Plate{i}", "box", c["accent"], (0.3 if i % 2 else -0.3, 1.6, -1.6), (0.3, 1.8 - 0.5 * i, 1.8), (45, 0, 0))
    rig.tail[-1].pair("Thag", "cone", CLAW, (0.5, 0.3, -1.6), (0.5, 2.6, 0.5), (0, 0, -60))
    rig.tail[-1].pair("Thag2", "cone", CLAW, (0.4, 0.3, -2.8), (0.45, 2.2, 0.45), (-20, 0, -55))
    return rig, c


def ankylosaurus():
    c = dict(body="#e6b930", belly="#fff2bd", dark="#6b4a2b", accent="#8e5a2b")
    rig, pelvis, spine, hd, jaw = quadruped(c, body=(5.0, 5.6, 10.5), hind=(2.8, 2.8), front=(2.6, 2.6),
                                            tail=(4.2, 4.0, 3.6), tail_size=(2.8, 2.0), head_at=(0, 0.2, 2.2),
                                            head_rot=5.0, leg_w=(2.5, 1.8, 2.2))
    hd.add("Skull", "box", c["body"], (0, 0.4, 1.2), (3.0, 2.0, 2.8))
    hd.add("Armor", "box", c["dark"], (0, 1.5, 1.0), (3.2, 0.5, 2.8))
    hd.pair("HornBack", "cone", c["dark"], (1.5, 1.2, -0.1), (0.7, 1.4, 0.7), (0, 0, -70))
    eyes(hd, c["dark"], 1.4, 0.7, 2.0, 0.42)
    jaw.add("JawBone", "box", c["dark"], (0, -0.1, 1.3), (2.4, 0.6, 2.4))
    # A low shell of armour over the back: a dark dome with rows of knobs and side spikes.
    pelvis.add("Shell", "sphere", c["accent"], (0, 1.6, -0.3), (5.2, 4.0, 7.0))
    spine.add("ShellFront", "sphere", c["accent"], (0, 1.6, 0.2), (5.0, 3.8, 6.6))
    for j, zs in ((pelvis, (-2.2, 0.0, 2.0)), (spine, (-1.0, 1.2, 3.0))):
        for i, z in enumerate(zs):
            for k, x in enumerate((-1.6, 0.0, 1.6)):
                j.add(f"Knob{i}{k}", "cone", c["body"], (x * 0.85, 3.4 - abs(x) * 0.4, z), (0.8, 0.9, 0.8),
                      (0, 0, -x * 22))
            j.pair(f"SideSpike{i}", "cone", c["body"], (2.1, 1.0, z), (0.6, 0.8, 0.6), (0, 0, -80))
    tip = rig.tail[-1]
    tip.add("Club", "sphere", c["dark"], (0, 0, -3.6), (3.0, 1.8, 2.4))
    tip.pair("ClubKnob", "sphere", c["dark"], (1.2, 0, -3.6), (1.4, 1.2, 1.6))
    return rig, c


def apatosaurus():
    c = dict(body="#8b6ad6", belly="#ece0ff", dark="#4e3494", accent="#ffd23f")
    neck = [(4.5, 2.9, -52.0), (4.2, 2.5, 10.0), (4.0, 2.2, 8.0), (3.8, 1.9, 6.0)]
    rig, pelvis, spine, hd, jaw = quadruped(c, body=(5.4, 5.4, 11.0), hind=(3.6, 3.6), front=(3.4, 3.4), neck=neck,
                                            tail=(5.0, 5.0, 4.8, 4.6), tail_size=(2.8, 2.4), head_at=(0, 0.2, 3.8),
                                            leg_w=(2.6, 1.9, 2.3))
    hd.node["transform"]["rotation"] = [28, 0, 0]
    rig.rest[hd.path] = (28.0, 0.0, 0.0)
    hd.add("Skull", "box", c["body"], (0, 0.3, 0.8), (1.8, 1.5, 2.4))
    hd.add("Muzzle", "box", c["belly"], (0, 0.0, 2.1), (1.5, 1.0, 1.2))
    eyes(hd, c["dark"], 0.85, 0.75, 0.8, 0.4)
    jaw.add("JawBone", "box", c["dark"], (0, 0.1, 1.5), (1.4, 0.4, 2.0))
    # Big spots on the back, readable from above.
    for i, (j, x, z) in enumerate(((pelvis, 1.0, -1.5), (pelvis, -1.2, 1.0), (spine, 0.9, 0.0), (spine, -1.0, 2.2))):
        j.add(f"Spot{i}", "sphere", c["accent"], (x, 3.25 if j is pelvis else 3.05, z), (1.8, 0.6, 1.8))
    return rig, c


BUILDERS = dict(trex=trex, triceratops=triceratops, stegosaurus=stegosaurus, apatosaurus=apatosaurus,
                spinosaurus=spinosaurus, ankylosaurus=ankylosaurus, parasaurolophus=parasaurolophus,
                allosaurus=allosaurus)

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


def run(rig):
    c = walk(rig, 0.6, 36.0 if not rig.quadruped else 28.0, name="run")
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
        clips.append(walk(rig, 1.1 if rig.quadruped else 1.0, 24.0 if not rig.quadruped else 18.0))
        if name != "apatosaurus":  # the long-necked one never runs in the city
            clips.append(run(rig))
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


def find(node, name):
    if node.get("name") == name:
        return node
    for ch in node.get("children", []):
        r = find(ch, name)
        if r:
            return r
    return None


def find_path(node, path):
    for part_name in path.split("/"):
        node = next((ch for ch in node.get("children", []) if ch.get("name") == part_name), None)
        if node is None:
            return None
    return node


def add_mounts(rig_node, rig, blood_template):
    """gunMount0..2 on the back, shoulders and head; blood at the chest. They hang under joints so they
    follow the animation (a gun on the head nods with it)."""
    pelvis = find(rig_node, "Pelvis")
    spine = find(pelvis, "Spine")
    head = find_path(rig_node, rig.head.path[len("Rig/"):])
    def top(joint_node, mesh_name, fallback):
        m = find(joint_node, mesh_name)
        if not m:
            return fallback
        t = m["transform"]
        return t["position"][1] + t["scale"][1] * 0.5
    back = top(pelvis, "Hips", 2.5)
    chest = top(spine, "Chest", 2.5)
    mounts = [
        (pelvis, "GunBack", (0, back, -0.5)),
        (spine, "GunShoulders", (0, chest, 0.8)),
        (head, "GunHead", (0, top(head, "Skull", 1.5), 0.6)),
    ]
    for i, (j, n, p) in enumerate(mounts):
        j.setdefault("children", []).append({"name": n, "id": f"gunMount{i}", "transform": {"position": r2(p)}})
    blood = {"name": "Blood", "id": "blood", "transform": {"position": r2((0, 0.5, 2.5))}}
    if blood_template:
        blood["children"] = [{"template": "blood_effect"}]
    spine.setdefault("children", []).append(blood)


def city_template(name, rig, blood_template):
    st = STATS[name]
    lo, hi = bounds({"children": [rig.root.node]})
    rig_node = rig.root.node
    add_mounts(rig_node, rig, blood_template)
    height = hi[1]
    width, length = hi[0] - lo[0], hi[2] - lo[2]
    cam_y = min(20.0, max(14.0, height + 4.0))
    cam_z = -min(30.0, max(22.0, 12.0 + length * 0.45))
    # The body box: flanks, ground to the top of the back, hips to chest (head and tail swing free).
    back_top = max(find(rig_node, "Pelvis")["transform"]["position"][1] + 3.0, height * 0.6)
    body_len = min(length, 14.0)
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
            {"type": "AudioSource", "loop": False, "volume": 0.7, "spatialBlend": 0},
            {"type": "Animation", "clips": name, "clip": "idle"},
            # The dinosaur walks at the height it was put at: what it walks into pushes it aside, never up
            # onto it. Its box starts a little above its feet, so the kerbs pass under it.
            {"type": "Rigidbody", "mass": 5000, "useGravity": True, "freezeRotation": True,
             "constraints": ["FreezePositionY"]},
            {"type": "BoxCollider", "center": r2((0, (back_top + FOOT_CLEARANCE) / 2, 1.0)),
             "size": r2((min(width, 6.0), back_top - FOOT_CLEARANCE, body_len))},
        ],
        "children": [
            rig_node,
            {"name": "Cam", "id": "cam", "transform": {"position": r2((0, cam_y, cam_z)), "rotation": [22, 0, 0]}},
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
    print(f"{'dinosaur':24} {'width':>6} {'height':>7} {'length':>7}")
    for name in CITY:
        rig, _colors = BUILDERS[name]()
        runner_node = copy.deepcopy(rig.root.node)
        city, (w, h, ln) = city_template(name, rig, blood_template)
        print(f"{name:24} {w:6.2f} {h:7.2f} {ln:7.2f}")
        top = 20.5 if name == "apatosaurus" else 16.0
        if not (4.0 <= w <= 6.0) or not (10.0 <= h <= top):
            problems.append(f"{name}: {w:.2f} m wide, {h:.2f} m high (city dinosaurs: 4..6 wide, 10..{top:g} high)")
        # Runner: the same rig shrunk to fit a lane.
        s = min(RUNNER_MAX_WIDTH / w, RUNNER_HEIGHT / h)
        scale_tree(runner_node, s)
        # The fall pivot moves with the scale, so "die" still rolls it onto its side.
        rname = name + RUNNER_SUFFIX
        rlo, rhi = bounds({"children": [runner_node]})
        rsize = (rhi[0] - rlo[0], rhi[1], rhi[2] - rlo[2])
        print(f"{rname:24} {rsize[0]:6.2f} {rsize[1]:7.2f} {rsize[2]:7.2f}")
        if rsize[0] >= 3.0 or not (3.0 <= rsize[1] <= 5.0):
            problems.append(f"{rname}: {rsize[0]:.2f} m wide, {rsize[1]:.2f} m high (runners: under 3 wide, 3..5 high)")
        outputs += [(f"templates/{name}.json", city), (f"anim/{name}.json", clip_set(rig, name, runner=False)),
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
