"""The dinosaur's five weapons: pick-up templates with their models, muzzles, camera anchors and shells;
the projectiles and beams they fire; burn marks and impact glows; the slot icons; the level's drop
spawner and aim marker. make_scenes.py calls in here; everything is plain data and seeded by nothing,
so the same code writes the same bytes.

Sizes are metres, times seconds. A weapon's root sits on one of the dinosaur's mounts (indexPos): 0 on
the back, 1 on the shoulders. Its model stands on a short post and is what turns toward the aim marker;
the camera anchor is a sibling of the model, so aiming never swings the camera.
"""
import math
import struct
import zlib


def _ref(i):
    return {"ref": i}


def _mesh(name, pos, scale, color, mesh_name="box", rot=None, emissive=None, shadows=True, id_=None):
    t = {"position": [round(v, 3) for v in pos], "scale": [round(v, 3) for v in scale]}
    if rot:
        t["rotation"] = [round(v, 2) for v in rot]
    r = {"type": "MeshRenderer", "mesh": mesh_name, "color": color}
    if not shadows:
        r["castShadows"] = False
    if emissive:
        r["emissive"] = emissive
    n = {"name": name, "transform": t, "components": [r]}
    if id_:
        n["id"] = id_
    return n


def _empty(name, pos, id_=None, children=(), rot=None, active=True, components=()):
    n = {"name": name, "transform": {"position": [round(v, 3) for v in pos]}}
    if rot:
        n["transform"]["rotation"] = list(rot)
    if id_:
        n["id"] = id_
    if not active:
        n["active"] = False
    if components:
        n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n


def _particles(**fields):
    c = {"type": "ParticleSystem"}
    c.update(fields)
    return c


# --- the five weapons -----------------------------------------------------------------------------------
# kind: id, mount, magazine (0 for a beam), seconds between shots (a beam: its whole time), count-down,
# body colour.
WEAPONS = {
    "gun":      dict(id=0, mount=0, magazine=20, delay=0.15, countdown=3, color="#3b4652"),
    "fireball": dict(id=1, mount=1, magazine=6, delay=0.6, countdown=3, color="#a8431c"),
    "rocket":   dict(id=2, mount=0, magazine=4, delay=1.0, countdown=3, color="#4f6b35"),
    "flame":    dict(id=3, mount=1, magazine=0, delay=6.0, countdown=2, color="#8a5a1c"),
    "laser":    dict(id=4, mount=0, magazine=0, delay=5.0, countdown=2, color="#27508f"),
}
KINDS = list(WEAPONS)
MUZZLE_Z = 2.6     # the muzzle's distance ahead of the model's pivot
MODEL_Y = 1.6      # the model's pivot above the mount (the post's height)
CAM = (4.5, 9.0, -16.0)  # camera anchor behind and above the right flank: the view clears the body and its head


def template_name(kind):
    return f"weapon_{kind}"


def _model(kind, color):
    """The visible weapon, pivoting at its middle, barrel along +z; returns (children, shell ids)."""
    dark, metal = "#20252b", "#8c96a3"
    parts, shells = [], []
    if kind == "gun":
        parts += [_mesh("Body", (0, 0, -0.2), (0.8, 0.8, 2.6), color),
                  _mesh("Barrel", (0, 0.1, 1.5), (0.32, 0.32, 2.2), dark, "cylinder", rot=(90, 0, 0)),
                  _mesh("Sight", (0, 0.55, 0.2), (0.16, 0.3, 0.5), dark),
                  _mesh("Drum", (0, -0.5, -0.2), (0.7, 0.4, 0.7), metal, "cylinder")]
    elif kind == "fireball":
        parts += [_mesh("Tank", (0, 0, -0.5), (1.1, 1.1, 1.8), color, "capsule", rot=(90, 0, 0)),
                  _mesh("Nozzle", (0, 0, 1.6), (0.9, 1.4, 0.9), dark, "cone", rot=(-90, 0, 0)),
                  _mesh("Ember", (0, 0, 2.1), (0.6, 0.6, 0.6), "#ffb340", "sphere", emissive=0.9, shadows=False)]
        for i in range(6):
            sid = f"shell{i}"
            side = -1 if i % 2 == 0 else 1
            parts.append(_mesh(f"Orb{i}", (0.75 * side, 0.2, -1.1 + 0.55 * (i // 2)), (0.42, 0.42, 0.42), "#ff7a1a",
                               "sphere", emissive=0.8, shadows=False, id_=sid))
            shells.append(sid)
    elif kind == "rocket":
        parts += [_mesh("Pod", (0, 0, 0), (1.6, 1.2, 2.4), color),
                  _mesh("Rail", (0, -0.75, 0), (0.5, 0.3, 2.0), dark)]
        for i in range(4):
            sid = f"shell{i}"
            x, y = (-0.4 if i % 2 == 0 else 0.4), (0.25 if i < 2 else -0.25)
            parts.append({"name": f"Rocket{i}", "id": sid, "transform": {"position": [x, y, 1.25]},
                          "children": [_mesh("Tip", (0, 0, 0.2), (0.34, 0.5, 0.34), "#d83b2a", "cone", rot=(90, 0, 0))]})
            shells.append(sid)
    elif kind == "flame":
        parts += [_mesh("Tank0", (-0.45, 0, -0.6), (0.7, 0.7, 1.6), "#c9302c", "capsule", rot=(90, 0, 0)),
                  _mesh("Tank1", (0.45, 0, -0.6), (0.7, 0.7, 1.6), "#c9302c", "capsule", rot=(90, 0, 0)),
                  _mesh("Body", (0, 0.1, 0.6), (0.6, 0.6, 1.6), color),
                  _mesh("Pipe", (0, 0.1, 1.8), (0.3, 0.3, 1.4), dark, "cylinder", rot=(90, 0, 0)),
                  _mesh("Pilot", (0, 0.1, 2.5), (0.3, 0.3, 0.3), "#4aa8ff", "sphere", emissive=0.9, shadows=False)]
    elif kind == "laser":
        parts += [_mesh("Body", (0, 0, -0.3), (0.9, 0.7, 2.2), color),
                  _mesh("Coil0", (0, 0, 0.9), (0.9, 0.2, 0.9), metal, "cylinder", rot=(90, 0, 0)),
                  _mesh("Coil1", (0, 0, 1.4), (0.75, 0.2, 0.75), metal, "cylinder", rot=(90, 0, 0)),
                  _mesh("Emitter", (0, 0, 2.2), (0.5, 0.5, 0.8), "#7df9ff", "capsule", rot=(90, 0, 0), emissive=0.9,
                        shadows=False)]
    return parts, shells


def _muzzle(kind):
    """The muzzle's children: a flash for magazine weapons, the beam for the flame and the laser."""
    if kind in ("gun", "fireball", "rocket"):
        return [{"template": "muzzle_flash", "name": "Flash", "id": "flash", "active": False}], None
    if kind == "flame":
        tip = {"name": "FlameTip", "id": "flameTip",
               "components": [_particles(
                   loop=True, duration=1.0, rate=26, maxParticles=40, additive=True, lifetime=[0.4, 0.7],
                   startSpeed=[1.0, 3.0], gravity=-0.3, startSize=[2.0, 3.2], shape="sphere", radius=1.0,
                   spin=[-90, 90], colorOverLife=[[0, "#fff2b0ff"], [0.3, "#ffb53cf0"], [0.7, "#ff5a1ac0"],
                                                  [1, "#60180800"]], sizeOverLife=[[0, 0.6], [1, 1.3]])]}
        jet = {"name": "Jet", "transform": {"rotation": [90, 0, 0]},
               "components": [_particles(
                   loop=True, duration=1.0, rate=90, maxParticles=90, additive=True, lifetime=[0.5, 0.7],
                   startSpeed=[30.0, 38.0], drag=0.8, gravity=-0.2, startSize=[0.8, 1.4], shape="cone", angle=7,
                   radius=0.2, spin=[-180, 180],
                   colorOverLife=[[0, "#d0ecffff"], [0.1, "#ffe27aff"], [0.45, "#ff8a1ff0"], [0.8, "#d0401ab0"],
                                  [1, "#40180800"]], sizeOverLife=[[0, 0.4], [0.5, 1.6], [1, 2.6]])]}
        beam = {"name": "Flame", "id": "beam", "active": False,
                "components": [
                    {"type": "LineRenderer", "width": 1.4, "startColor": "#fff0a0e0", "endColor": "#ff5a1a40",
                     "points": [[0, 0, 0], [0, 0, 0]]},
                    {"type": "Flame", "damage": 9, "forceDamage": 15, "range": 22, "timeDelay": 0.25,
                     "headEffect": _ref("flameTip"), "eff": "burn_mark"},
                    {"type": "AudioSource", "clip": "flamethrower", "loop": True, "playOnAwake": True, "volume": 0.5,
                     "spatialBlend": 0, "group": "background"}],
                "children": [jet, tip]}
        return [beam], "beam"
    impact = {"name": "Impact", "id": "laserImpact",
              "components": [_particles(
                  loop=True, duration=1.0, rate=40, maxParticles=40, additive=True, lifetime=[0.2, 0.4],
                  startSpeed=[3.0, 8.0], gravity=0.6, startSize=[0.3, 0.6], shape="sphere", radius=0.3,
                  colorOverLife=[[0, "#ffffffff"], [0.3, "#8ff6ffff"], [1, "#2a7dff00"]])],
              "children": [_mesh("Glow", (0, 0, 0), (1.6, 1.6, 1.6), "#b8fbff", "sphere", emissive=1.0, shadows=False)]}
    beam = {"name": "Laser", "id": "beam", "active": False,
            "components": [
                {"type": "LineRenderer", "width": 0.45, "startColor": "#e8ffffff", "endColor": "#5ce8ffe0",
                 "points": [[0, 0, 0], [0, 0, 0]]},
                {"type": "LaserController", "damage": 22, "forceDamage": 6, "timeDelay": 0.15,
                 "eff": _ref("laserImpact")},
                {"type": "AudioSource", "clip": "laser", "loop": True, "playOnAwake": True, "volume": 0.45,
                 "spatialBlend": 0, "group": "background"}],
            "children": [impact]}
    return [beam], "beam"


def weapon_template(kind):
    w = WEAPONS[kind]
    model_parts, shells = _model(kind, w["color"])
    muzzle_children, beam = _muzzle(kind)
    model_parts.append(_empty("Muzzle", (0, 0.1, MUZZLE_Z), id_="muzzle", children=muzzle_children))
    item = {"type": "WeaponItem", "id": w["id"], "icon": f"weapon_{kind}", "isLaser": w["magazine"] == 0,
            "bulletMagazine": w["magazine"], "timeDelayShooting": w["delay"], "posShoot": _ref("muzzle"),
            "aim": _ref("model"), "indexPos": w["mount"], "timeCountDown": w["countdown"],
            "effWhenItem": _ref("glow"), "cam": _ref("cam"), "col": _ref("weapon")}
    if beam:
        item["beam"] = _ref(beam)
    else:
        item["bullet"] = f"projectile_{kind}"
        item["shootingEffect"] = _ref("flash")
        item["bulletObjView"] = [_ref(s) for s in shells]
    glow = {"name": "Glow", "id": "glow", "children": [
        _mesh("Disc", (0, 0.06, 0), (3.6, 0.1, 3.6), "#ffe066", "cylinder", emissive=0.7, shadows=False),
        _mesh("Beacon", (0, 4.0, 0), (0.5, 3.0, 0.5), "#fff3b0", "cylinder", emissive=0.8, shadows=False)]}
    return {
        "name": template_name(kind), "id": "weapon", "tag": "Gun",
        "components": [item, {"type": "BoxCollider", "center": [0, 1.3, 0], "size": [3, 2.6, 3.4]}],
        "children": [
            glow,
            _mesh("Post", (0, MODEL_Y / 2, 0), (0.35, MODEL_Y, 0.35), "#2a3038", "cylinder"),
            _empty("Model", (0, MODEL_Y, 0), id_="model", children=model_parts),
            _empty("Cam", CAM, id_="cam"),
        ],
    }


# --- what the weapons throw ---------------------------------------------------------------------------

def projectile_templates():
    bullet = {
        "name": "projectile_gun",
        "components": [
            {"type": "Rigidbody", "mass": 0.2, "useGravity": False, "freezeRotation": True},
            # Long along its flight (its up axis): at 60 m/s a step moves it 1.2 m, less than its length.
            # A trigger: it leaves the muzzle on the dinosaur's back without bouncing off the body.
            {"type": "BoxCollider", "size": [0.5, 1.6, 0.5], "isTrigger": True},
            {"type": "Bullet", "damage": 34, "force": 60, "forceDamage": 40, "soundShoot": "gun_shot", "lifeTime": 2.5}],
        "children": [_mesh("Tracer", (0, 0, 0), (0.5, 1.4, 0.5), "#fff1a0", "capsule", emissive=1.0, shadows=False)]}
    fireball = {
        "name": "projectile_fireball",
        "components": [
            {"type": "Rigidbody", "mass": 1, "useGravity": False},
            {"type": "SphereCollider", "radius": 0.9, "isTrigger": True},
            {"type": "FireBall", "damage": 60, "force": 2200, "forceDamage": 60, "lifeTime": 3,
             "explosePrefabs": "explosion_small"},
            {"type": "AudioSource", "clip": "fireball", "playOnAwake": True, "volume": 0.6, "spatialBlend": 0}],
        "children": [
            _mesh("Core", (0, 0, 0), (1.2, 1.2, 1.2), "#fff0a0", "sphere", emissive=1.0, shadows=False),
            _mesh("Shell", (0, 0, 0), (1.9, 1.9, 1.9), "#ff7a1add", "sphere", emissive=0.9, shadows=False),
            {"name": "Trail", "components": [_particles(
                loop=True, duration=1.0, rate=50, maxParticles=40, additive=True, lifetime=[0.3, 0.5],
                startSpeed=[0.3, 1.0], startSize=[1.0, 1.6], shape="sphere", radius=0.5, spin=[-90, 90],
                colorOverLife=[[0, "#ffd060ff"], [0.5, "#ff6a1ac0"], [1, "#50180800"]],
                sizeOverLife=[[0, 1.0], [1, 0.3]])]}]}
    rocket = {
        "name": "projectile_rocket",
        "components": [
            {"type": "Rigidbody", "mass": 1, "useGravity": False},
            {"type": "CapsuleCollider", "radius": 0.45, "height": 2.2, "direction": 2, "isTrigger": True},
            {"type": "Rocket", "damage": 160, "force": 2000, "forceDamage": 90, "lifeTime": 4, "rangeAOE": 9,
             "explosePrefabs": "explosion_medium"}],
        "children": [
            _mesh("Body", (0, 0, 0), (0.45, 1.6, 0.45), "#d9d4c7", "cylinder", rot=(90, 0, 0)),
            _mesh("Nose", (0, 0, 1.05), (0.45, 0.6, 0.45), "#d83b2a", "cone", rot=(90, 0, 0)),
            _mesh("FinV", (0, 0, -0.65), (0.06, 0.8, 0.5), "#d83b2a"),
            _mesh("FinH", (0, 0, -0.65), (0.8, 0.06, 0.5), "#d83b2a"),
            _mesh("Exhaust", (0, 0, -1.0), (0.45, 0.45, 0.45), "#ffd070", "sphere", emissive=1.0, shadows=False),
            {"name": "Smoke", "transform": {"position": [0, 0, -1.1]}, "components": [_particles(
                loop=True, duration=1.0, rate=40, maxParticles=60, lifetime=[0.6, 1.0], startSpeed=[0.2, 0.8],
                drag=1.0, gravity=-0.05, startSize=[0.6, 1.0], shape="sphere", radius=0.2, spin=[-40, 40],
                colorOverLife=[[0, "#f0e8dcd0"], [0.5, "#b8b2aa90"], [1, "#a09a9400"]],
                sizeOverLife=[[0, 0.6], [1, 2.2]])]}]}
    return {"projectile_gun": bullet, "projectile_fireball": fireball, "projectile_rocket": rocket}


def burn_mark_template():
    """Where the flame licks: a scorch on the surface and small flames on it."""
    return {"name": "burn_mark", "children": [
        _mesh("Scorch", (0, 0, 0), (2.0, 0.06, 2.0), "#1e1612", "cylinder", shadows=False),
        {"name": "Fire", "components": [_particles(
            loop=True, duration=1.0, rate=16, maxParticles=20, additive=True, lifetime=[0.4, 0.7],
            startSpeed=[1.5, 2.5], gravity=-0.2, startSize=[0.7, 1.1], shape="sphere", radius=0.6,
            spin=[-90, 90], colorOverLife=[[0, "#ffe27aff"], [0.4, "#ff8a1ff0"], [1, "#60180800"]],
            sizeOverLife=[[0, 0.8], [1, 0.3]])]}]}


def templates():
    out = {template_name(k): weapon_template(k) for k in KINDS}
    out.update(projectile_templates())
    out["burn_mark"] = burn_mark_template()
    return out


# --- in a level ---------------------------------------------------------------------------------------

START_SPOT = (9, 0)  # beside the dinosaur's flank where it starts (its body is about 6 m wide)


def pickup(kind, name, pos):
    """A weapon lying in the level from the start."""
    return {"template": template_name(kind), "name": name, "transform": {"position": [round(v, 2) for v in pos]}}


def spawner(extent):
    """The level's drop spawner: one of the five every 20 to 40 s, anywhere in the middle of the city."""
    side = round(min(2 * extent, 160.0), 1)
    return {"name": "SpawnGun", "components": [
        {"type": "SpawnGun", "guns": [template_name(k) for k in KINDS], "x": side, "z": side,
         "minTimeSpawn": 20, "maxTimeSpawn": 40}]}


def aim_marker():
    """The aim marker: hidden until a weapon is in hand and the camera looks at something."""
    return {"name": "AimMarker", "id": "aimMarker", "active": False, "children": [
        _mesh("Ring", (0, 0, 0), (2.4, 0.08, 2.4), "#ff3b3b", "cylinder", emissive=1.0, shadows=False),
        _mesh("Dot", (0, 0.05, 0), (0.8, 0.1, 0.8), "#ffffff", "cylinder", emissive=1.0, shadows=False)]}


def aiming_area_component():
    """SensitivityWeapon on the HUD's aiming area."""
    return {"type": "SensitivityWeapon", "smooth": 5, "target": _ref("aimMarker")}


# --- slot icons ----------------------------------------------------------------------------------------
# 96 px RGBA, drawn from signed distances with 3x3 supersampling: a white silhouette with a dark outline
# reads on the slot's green and orange alike.
ICON = 96


def _seg(px, py, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    h = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - dx * h, py - ay - dy * h) - r


def _box(px, py, cx, cy, hx, hy, r=0.0):
    qx, qy = abs(px - cx) - hx + r, abs(py - cy) - hy + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def _circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def _flame_shape(px, py, cx, cy, s):
    # A teardrop pointing up: a circle blended into a cone.
    d1 = _circle(px, py, cx, cy + 0.12 * s, 0.22 * s)
    d2 = _seg(px, py, cx, cy + 0.1 * s, cx + 0.02 * s, cy - 0.42 * s, 0.06 * s) - 0.08 * s * max(0.0, (py - (cy - 0.42 * s)) / (0.55 * s))
    return min(d1, d2)


def _shape(kind, x, y):
    """Signed distance of the icon's silhouette at (x, y) in 0..1, y down."""
    if kind == "gun":
        return min(_box(x, y, 0.42, 0.45, 0.26, 0.1, 0.03), _box(x, y, 0.78, 0.43, 0.16, 0.045),
                   _box(x, y, 0.28, 0.62, 0.07, 0.14, 0.03), _box(x, y, 0.5, 0.6, 0.08, 0.06, 0.03))
    if kind == "fireball":
        core = _circle(x, y, 0.6, 0.55, 0.2)
        tail = min(_seg(x, y, 0.6, 0.55, 0.2, 0.28, 0.08), _seg(x, y, 0.6, 0.55, 0.16, 0.5, 0.06),
                   _seg(x, y, 0.6, 0.55, 0.26, 0.74, 0.06))
        return min(core, tail)
    if kind == "rocket":
        # Diagonal: nose at the top right.
        ax, ay, bx, by = 0.26, 0.74, 0.7, 0.3
        body = _seg(x, y, ax, ay, bx, by, 0.09)
        nose = _seg(x, y, bx, by, 0.82, 0.18, 0.045)
        fins = min(_seg(x, y, 0.3, 0.7, 0.16, 0.66, 0.04), _seg(x, y, 0.3, 0.7, 0.34, 0.84, 0.04))
        return min(body, nose, fins)
    if kind == "flame":
        return min(_flame_shape(x, y, 0.5, 0.58, 1.0), _flame_shape(x, y, 0.3, 0.68, 0.6),
                   _flame_shape(x, y, 0.7, 0.68, 0.6))
    # laser: an emitter and a beam with a star burst at its end
    emitter = _box(x, y, 0.24, 0.62, 0.12, 0.08, 0.03)
    beam = _seg(x, y, 0.34, 0.58, 0.74, 0.36, 0.035)
    burst = min(_seg(x, y, 0.76, 0.35, 0.76 + 0.12 * math.cos(a), 0.35 + 0.12 * math.sin(a), 0.025)
                for a in (0, 1.2566, 2.5133, 3.7699, 5.0265))
    return min(emitter, beam, burst, _circle(x, y, 0.76, 0.35, 0.06))


ICON_TINT = {"gun": (235, 240, 245), "fireball": (255, 176, 64), "rocket": (240, 90, 70),
             "flame": (255, 140, 40), "laser": (120, 240, 255)}


def icon_png(kind):
    tint = ICON_TINT[kind]
    rows = []
    n = 3
    for j in range(ICON):
        row = []
        for i in range(ICON):
            fill = edge = 0.0
            for sj in range(n):
                for si in range(n):
                    x = (i + (si + 0.5) / n) / ICON
                    y = (j + (sj + 0.5) / n) / ICON
                    d = _shape(kind, x, y)
                    if d <= 0:
                        fill += 1
                    elif d <= 0.035:
                        edge += 1
            fill /= n * n
            edge /= n * n
            a = fill + edge
            if a <= 0:
                row.append((0, 0, 0, 0))
                continue
            k = fill / a
            c = tuple(int(round(tint[ch] * k + 18 * (1 - k))) for ch in range(3))
            row.append(c + (int(round(255 * min(1.0, a))),))
        rows.append(row)
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)
    header = struct.pack(">IIBBBBB", ICON, ICON, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def icons():
    """sprites/NAME.png -> bytes."""
    return {f"sprites/weapon_{k}.png": icon_png(k) for k in KINDS}
