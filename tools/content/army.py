"""The army's content: the ten unit templates (soldiers, police car and ambulance of the waves, army
car, tank, helicopter), the helicopter's rockets with their trails, the soldiers' clips and controller,
the rotor's clip, DataManager's army fields and the level's ArmyFactory on the pool holders.

Imported by make_scenes.py; every function returns plain JSON-ready data. Sizes in metres, nose along
+z, units stand on their origin. Pool templates are stored inactive: the factory places a new unit
before it activates it.
"""

from nodes import mesh, ref

# --- small builders (the same JSON shapes as make_scenes.py writes) ------------------------------


def group(name, pos, children, rot=None, id_=None, active=True, components=None):
    t = {"position": [round(v, 3) for v in pos]}
    if rot:
        t["rotation"] = [round(v, 2) for v in rot]
    n = {"name": name, "transform": t}
    if id_:
        n["id"] = id_
    if not active:
        n["active"] = False
    if components:
        n["components"] = components
    n["children"] = children
    return n


def wreck(size, scale=2.2):
    """The burning wreck a Vehicle shows when it dies: its first child, off until then."""
    w, h, l = size
    return {"name": "Wreck", "active": False, "children": [
        mesh("Char", (0, h * 0.45, 0), (w + 0.06, h * 0.7, l + 0.06), "#2a2624"),
        {"template": "gas_fire", "transform": {"position": [0, h * 0.6, 0], "scale": [scale, scale, scale]}}]}


def model(parts):
    """The child that holds a vehicle's meshes: hits shake it and leave the collider's object still."""
    return {"name": "Model", "children": parts}


def wheels(half_w, axles, r=0.42, width=0.32, color="#22262b"):
    out = []
    for side, sx in (("L", -1), ("R", 1)):
        for k, z in enumerate(axles):
            out.append(mesh(f"Wheel{side}{k}", (sx * half_w + 0.16, r, z), (2 * r, width, 2 * r), color, "cylinder",
                            rot=(0, 0, 90)))
    return out


# --- soldiers ------------------------------------------------------------------------------------
# Four kinds the waves send and the shotgun soldier they never call. Each kind reads at a glance by its
# uniform and by what it carries: the rifleman a long rifle, the submachine gunner a stubby gun with a
# drum, the sniper a very long barrel with a scope, the rocket soldier a fat tube over the shoulder.
# timeToReload is the rhythm of its shots (40 health each); speed is the agent's walking speed.
SOLDIERS = {
    "armyRPG": dict(name="soldier_rpg", uniform="#6e3b2c", helmet="#4a2a20", trim="#e8a33a", reload=9.0,
                    speed=4.0, weapon="rpg"),
    "armyRife": dict(name="soldier_rifle", uniform="#5a6b2e", helmet="#3f4b20", trim="#c9c27a", reload=7.0,
                     speed=4.6, weapon="rifle"),
    "armySniper": dict(name="soldier_sniper", uniform="#b89b62", helmet="#8a7245", trim="#5a4a2a", reload=9.0,
                       speed=4.2, weapon="sniper"),
    "armySubmachine": dict(name="soldier_submachine", uniform="#34415e", helmet="#222a3d", trim="#9fb3d9",
                           reload=5.5, speed=5.0, weapon="submachine"),
    "armyShotgun": dict(name="soldier_shotgun", uniform="#5d6066", helmet="#3b3e44", trim="#d9483a", reload=6.0,
                        speed=4.8, weapon="shotgun"),
}

GUNMETAL = "#262a30"
WOOD = "#7a5233"


def weapon(kind):
    """The gun held in front of the chest, pointing along +z (children of the spine)."""
    if kind == "rifle":
        parts = [mesh("Stock", (0, 0, -0.15), (0.07, 0.12, 0.3), WOOD),
                 mesh("Receiver", (0, 0.01, 0.15), (0.08, 0.1, 0.35), GUNMETAL),
                 mesh("Barrel", (0, 0.03, 0.55), (0.04, 0.04, 0.5), GUNMETAL),
                 mesh("Mag", (0, -0.1, 0.18), (0.06, 0.16, 0.08), GUNMETAL, rot=(15, 0, 0))]
    elif kind == "submachine":
        parts = [mesh("Body", (0, 0, 0.1), (0.1, 0.13, 0.34), GUNMETAL),
                 mesh("Barrel", (0, 0.02, 0.34), (0.05, 0.05, 0.16), GUNMETAL),
                 mesh("Drum", (0, -0.12, 0.12), (0.2, 0.2, 0.08), "#3c4048", "cylinder", rot=(90, 0, 0))]
    elif kind == "sniper":
        parts = [mesh("Stock", (0, -0.01, -0.2), (0.08, 0.14, 0.36), "#4f5a3a"),
                 mesh("Receiver", (0, 0.01, 0.14), (0.08, 0.1, 0.34), GUNMETAL),
                 mesh("Barrel", (0, 0.03, 0.75), (0.035, 0.035, 0.95), GUNMETAL),
                 mesh("Scope", (0, 0.12, 0.12), (0.07, 0.07, 0.3), "#111418", "cylinder", rot=(90, 0, 0)),
                 mesh("Lens", (0, 0.12, 0.28), (0.06, 0.02, 0.06), "#7fd0ff", "cylinder", rot=(90, 0, 0),
                      emissive=0.6)]
    elif kind == "rpg":
        # The tube rides on the right shoulder, so it sits higher and to the side.
        parts = [mesh("Tube", (0.08, 0.28, 0.1), (0.16, 0.16, 1.2), "#4b5a34", "cylinder", rot=(90, 0, 0)),
                 mesh("Warhead", (0.08, 0.28, 0.78), (0.22, 0.3, 0.22), "#b83a24", "cone", rot=(90, 0, 0)),
                 mesh("Grip", (0.08, 0.14, 0.1), (0.05, 0.16, 0.06), GUNMETAL)]
    else:  # shotgun: a short thick barrel over a pump
        parts = [mesh("Stock", (0, 0, -0.12), (0.08, 0.12, 0.28), WOOD),
                 mesh("Barrel", (0, 0.04, 0.38), (0.06, 0.06, 0.6), GUNMETAL),
                 mesh("Pump", (0, -0.03, 0.36), (0.08, 0.07, 0.2), WOOD)]
    tips = {"rifle": 0.82, "submachine": 0.44, "sniper": 1.25, "rpg": 0.95, "shotgun": 0.7}
    parts.append(shot_flash((0.08 if kind == "rpg" else 0, 0.28 if kind == "rpg" else 0.03, tips[kind]),
                            1.6 if kind == "rpg" else 1.0))
    return group("Weapon", (0.1, 0.22, 0.26), parts)


def shot_flash(pos, scale):
    """The flash of one shot at the muzzle, played by the soldier each time it fires: a short burst of
    bright sparks, big enough to catch the eye from the dinosaur's camera."""
    sparks = {"type": "ParticleSystem", "additive": True, "playOnAwake": False, "duration": 0.1, "rate": 0,
              "bursts": [[0, 5]], "maxParticles": 5, "lifetime": [0.08, 0.14], "startSpeed": [0.5, 2.5],
              "startSize": [0.7 * scale, 1.1 * scale], "shape": "cone", "angle": 15,
              "colorOverLife": [[0, "#fff4c0ff"], [0.5, "#ffb040d0"], [1, "#ff6a1000"]], "worldSpace": False}
    return {"name": "Flash", "transform": {"position": [round(v, 3) for v in pos], "rotation": [90, 0, 0]},
            "components": [sparks]}


def soldier_template(kind):
    s = SOLDIERS[kind]
    uniform, helmet, trim = s["uniform"], s["helmet"], s["trim"]
    skin = "#d9a27a"

    def leg(side, x):
        return group(f"Leg{side}", (x, 0, 0), [
            mesh("Thigh", (0, -0.22, 0), (0.18, 0.46, 0.2), uniform),
            group(f"Shin{side}", (0, -0.44, 0), [
                mesh("Calf", (0, -0.2, 0), (0.16, 0.42, 0.18), uniform),
                mesh("Boot", (0, -0.42, 0.05), (0.18, 0.14, 0.3), "#1f1c1a")])])

    def arm(side, x):
        return group(f"Arm{side}", (x, 0.5, 0), [
            mesh("Sleeve", (0, -0.15, 0), (0.14, 0.32, 0.15), uniform),
            mesh("Glove", (0, -0.42, 0), (0.12, 0.24, 0.13), "#2a2624")])

    hips = group("Hips", (0, 0.82, 0), [
        mesh("Belt", (0, 0.02, 0), (0.4, 0.18, 0.24), "#2f2a22"),
        leg("L", -0.1), leg("R", 0.1),
        group("Spine", (0, 0.08, 0), [
            mesh("Torso", (0, 0.27, 0), (0.42, 0.52, 0.26), uniform),
            mesh("Vest", (0, 0.3, 0.02), (0.44, 0.36, 0.28), helmet),
            mesh("Badge", (-0.12, 0.42, 0.15), (0.1, 0.08, 0.02), trim, emissive=0.3),
            arm("L", -0.27), arm("R", 0.27),
            weapon(s["weapon"]),
            group("Head", (0, 0.5, 0), [
                mesh("Neck", (0, 0.02, 0), (0.1, 0.08, 0.1), skin),
                mesh("Face", (0, 0.16, 0), (0.22, 0.24, 0.22), skin),
                mesh("Helmet", (0, 0.28, -0.01), (0.3, 0.16, 0.3), helmet, "sphere"),
                mesh("Brim", (0, 0.24, 0.02), (0.32, 0.04, 0.32), helmet, "cylinder")])])])
    return {"name": s["name"], "tag": "People", "active": False,
            "components": [{"type": "Rigidbody", "isKinematic": True, "mass": 1, "freezeRotation": True,
                            "useGravity": False},
                           {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8,
                            "direction": 1},
                           {"type": "ArmyManager", "speed": s["speed"], "timeToReload": s["reload"]},
                           {"type": "NavMeshAgent", "speed": s["speed"], "acceleration": 8, "angularSpeed": 360,
                            "stoppingDistance": 12, "radius": 0.45, "height": 1.8},
                           {"type": "Animation", "clips": "soldier", "clip": "run"},
                           {"type": "Animator", "controller": "soldier"}],
            "children": [group("Body", (0, 0.1, 0), [hips])]}


def soldier_clips():
    """run (loop, arms on the gun; the agent moves the soldier), idle, shoot (loop: aim and recoil),
    reload (the off hand to the gun and back) and die (falls back, holds)."""
    def track(joint, keys):
        return {"joint": joint, "rotation": [[round(t, 3), x, y, z] for t, x, y, z in keys]}
    aim_l, aim_r = (-75, 20, 0), (-80, -10, 0)
    hold = [track("Body/Hips/Spine/ArmL", [(0, *aim_l), (1, *aim_l)]),
            track("Body/Hips/Spine/ArmR", [(0, *aim_r), (1, *aim_r)])]
    idle = {"name": "idle", "length": 2.0, "loop": True, "interpolation": "smooth", "tracks": [
        track("Body/Hips/Spine", [(0, 0, 0, 0), (1.0, 2, 0, 0), (2.0, 0, 0, 0)]),
        track("Body/Hips/Spine/Head", [(0, 0, -8, 0), (1.0, 0, 8, 0), (2.0, 0, -8, 0)])] + hold}
    T = 0.55
    run = {"name": "run", "length": T, "loop": True, "tracks": [
        track("Body/Hips", [(0, 10, 0, 0), (T / 4, 13, 0, 0), (T / 2, 10, 0, 0), (3 * T / 4, 13, 0, 0), (T, 10, 0, 0)]),
        track("Body/Hips/LegL", [(0, -40, 0, 0), (T / 2, 35, 0, 0), (T, -40, 0, 0)]),
        track("Body/Hips/LegR", [(0, 35, 0, 0), (T / 2, -40, 0, 0), (T, 35, 0, 0)]),
        track("Body/Hips/LegL/ShinL", [(0, 20, 0, 0), (T / 4, 70, 0, 0), (T / 2, 10, 0, 0), (T, 20, 0, 0)]),
        track("Body/Hips/LegR/ShinR", [(0, 10, 0, 0), (T / 2, 20, 0, 0), (3 * T / 4, 70, 0, 0), (T, 10, 0, 0)]),
        track("Body/Hips/Spine/ArmL", [(0, -65, 20, 0), (T / 2, -60, 20, 0), (T, -65, 20, 0)]),
        track("Body/Hips/Spine/ArmR", [(0, -70, -10, 0), (T / 2, -66, -10, 0), (T, -70, -10, 0)])]}
    shoot = {"name": "shoot", "length": 0.4, "loop": True, "tracks": [
        track("Body/Hips/Spine", [(0, 0, 0, 0), (0.05, -6, 0, 0), (0.2, 0, 0, 0), (0.4, 0, 0, 0)]),
        track("Body/Hips/Spine/ArmL", [(0, *aim_l), (0.05, -85, 20, 0), (0.2, *aim_l), (0.4, *aim_l)]),
        track("Body/Hips/Spine/ArmR", [(0, *aim_r), (0.05, -90, -10, 0), (0.2, *aim_r), (0.4, *aim_r)]),
        track("Body/Hips/LegL", [(0, -12, 0, 0), (0.4, -12, 0, 0)]),
        track("Body/Hips/LegR", [(0, 10, 0, 0), (0.4, 10, 0, 0)])]}
    reload = {"name": "reload", "length": 0.6, "loop": False, "interpolation": "smooth", "tracks": [
        track("Body/Hips/Spine", [(0, 0, 0, 0), (0.3, 8, 10, 0), (0.6, 0, 0, 0)]),
        track("Body/Hips/Spine/ArmL", [(0, *aim_l), (0.3, -20, 10, -20), (0.6, *aim_l)]),
        track("Body/Hips/Spine/ArmR", [(0, *aim_r), (0.3, -50, -10, 0), (0.6, *aim_r)])]}
    die = {"name": "die", "length": 0.9, "loop": False, "interpolation": "smooth", "tracks": [
        track("Body", [(0, 0, 0, 0), (0.15, 8, 0, 0), (0.75, -90, 0, 0), (0.9, -88, 0, 0)]),
        track("Body/Hips/Spine/ArmL", [(0, *aim_l), (0.6, -20, 0, -70), (0.9, -10, 0, -80)]),
        track("Body/Hips/Spine/ArmR", [(0, *aim_r), (0.6, -20, 0, 70), (0.9, -10, 0, 80)]),
        track("Body/Hips/LegL", [(0, 0, 0, 0), (0.9, 0, 0, -12)]),
        track("Body/Hips/LegR", [(0, 0, 0, 0), (0.9, 0, 0, 12)])]}
    return {"clips": [idle, run, shoot, reload, die]}


def soldier_controller():
    """Walking by default; "shoot" plants it and aims, "reload" works the gun, "die" from anywhere."""
    def when(param, value):
        return [{"parameter": param, "op": "equals", "value": value}]
    return {"parameters": [{"name": "shoot", "type": "bool", "default": False},
                           {"name": "reload", "type": "bool", "default": False},
                           {"name": "die", "type": "trigger"}],
            "entry": "run",
            "states": [{"name": "run", "clip": "run"}, {"name": "shoot", "clip": "shoot"},
                       {"name": "reload", "clip": "reload"}, {"name": "die", "clip": "die"}],
            "transitions": [
                {"from": "any", "to": "die", "conditions": [{"parameter": "die"}], "duration": 0.1},
                {"from": "run", "to": "shoot", "conditions": when("shoot", True), "duration": 0.12},
                {"from": "shoot", "to": "reload", "conditions": when("reload", True), "duration": 0.1},
                {"from": "reload", "to": "shoot", "conditions": when("reload", False), "duration": 0.1},
                {"from": "shoot", "to": "run", "conditions": when("shoot", False), "duration": 0.15},
                {"from": "reload", "to": "run", "conditions": when("shoot", False), "duration": 0.15}]}


# --- vehicles ------------------------------------------------------------------------------------

AMBULANCE_SIZE = (2.2, 2.6, 5.5)
ARMY_CAR_SIZE = (2.4, 2.2, 5.0)
TANK_SIZE = (3.6, 2.6, 7.0)
OLIVE = "#55632f"
OLIVE_DARK = "#3f4a22"


def body_of(size):
    w, h, l = size
    return [{"type": "Rigidbody", "isKinematic": True, "mass": 6},
            {"type": "BoxCollider", "center": [0, h / 2, 0], "size": [w, h, l]}]


def ambulance_template():
    """The wave's ambulance: a boxy white van with red bands and a light bar; it drives in with a siren
    like a police car (the PoliceCar behaviour)."""
    w, h, l = AMBULANCE_SIZE
    parts = wheels(1.0, (1.7, -1.7), 0.42) + [
        mesh("Cab", (0, 1.05, 1.9), (2.2, 1.5, 1.7), "#f4f4f2"),
        mesh("Windscreen", (0, 1.5, 2.76), (1.9, 0.6, 0.05), "#5b7a99"),
        mesh("Box", (0, 1.4, -0.75), (2.2, 2.3, 3.9), "#f4f4f2"),
        mesh("Band", (0, 1.0, -0.2), (2.22, 0.28, 5.0), "#e03a2f"),
        mesh("CrossV", (0, 1.85, -0.75), (2.24, 0.9, 0.3), "#e03a2f"),
        mesh("CrossH", (0, 1.85, -0.75), (2.24, 0.3, 0.9), "#e03a2f"),
        mesh("LightL", (-0.45, 2.68, 1.5), (0.6, 0.18, 0.3), "#ff3b30", emissive=0.9),
        mesh("LightR", (0.45, 2.68, 1.5), (0.6, 0.18, 0.3), "#2f7bff", emissive=0.9)]
    return {"name": "ambulance", "tag": "Car", "active": False,
            "components": body_of(AMBULANCE_SIZE) + [
                {"type": "PoliceCar", "health": 120, "maxHp": 120, "starScore": 40},
                {"type": "NavMeshAgent", "speed": 8, "acceleration": 8, "stoppingDistance": 10, "radius": 1.4,
                 "height": 2.6}],
            "children": [wreck(AMBULANCE_SIZE), model(parts)]}


def muzzle_flash(name, pos, scale, id_=None, active=False, loop=True):
    """A bright flicker at a barrel's end: an emissive ball and a looping burst of sparks."""
    sparks = {"type": "ParticleSystem", "additive": True, "loop": loop, "playOnAwake": loop, "duration": 0.12,
              "rate": 0, "bursts": [[0, 3]], "maxParticles": 12, "lifetime": [0.06, 0.12],
              "startSpeed": [1.0, 3.0], "startSize": [0.5 * scale, 0.9 * scale], "shape": "cone", "angle": 20,
              "colorOverLife": [[0, "#fff2b0ff"], [1, "#ff8a1f00"]], "worldSpace": False}
    return group(name, pos, [mesh("Glow", (0, 0, 0), (0.35 * scale, 0.35 * scale, 0.5 * scale), "#ffd27a", "sphere",
                                  emissive=1.0, shadows=False)],
                 rot=(90, 0, 0), id_=id_, active=active, components=[sparks])


def army_car_template():
    """An olive jeep with a roll bar and a pintle machine gun that turns on its ring (the Gun)."""
    w, h, l = ARMY_CAR_SIZE
    gun = group("Turret", (0, 1.75, -0.9), [
        mesh("Ring", (0, 0, 0), (0.9, 0.12, 0.9), GUNMETAL, "cylinder"),
        mesh("Shield", (0, 0.35, 0.35), (0.9, 0.55, 0.06), OLIVE_DARK),
        mesh("Body", (0, 0.3, 0.1), (0.2, 0.22, 0.7), GUNMETAL),
        mesh("Barrel", (0, 0.32, 0.9), (0.08, 0.08, 1.0), GUNMETAL),
        muzzle_flash("Muzzle", (0, 0.32, 1.45), 1.4, id_="muzzle")], id_="gun")
    parts = wheels(1.08, (1.6, -1.6), 0.5, 0.38) + [
        mesh("Hull", (0, 0.95, 0), (2.4, 0.8, 4.8), OLIVE),
        mesh("Hood", (0, 1.4, 1.4), (2.2, 0.14, 1.8), OLIVE_DARK),
        mesh("Grille", (0, 1.0, 2.42), (1.8, 0.5, 0.05), "#1f2419"),
        mesh("Windscreen", (0, 1.75, 0.45), (2.1, 0.6, 0.06), "#5b7a99", rot=(-12, 0, 0)),
        mesh("BarL", (-1.05, 1.95, -0.5), (0.08, 1.1, 0.08), GUNMETAL),
        mesh("BarR", (1.05, 1.95, -0.5), (0.08, 1.1, 0.08), GUNMETAL),
        mesh("BarTop", (0, 2.5, -0.5), (2.18, 0.08, 0.08), GUNMETAL),
        mesh("Star", (0, 1.49, 1.4), (0.6, 0.02, 0.6), "#f4f4ee", "cylinder"),
        mesh("Spare", (0, 1.15, -2.5), (0.9, 0.3, 0.9), "#22262b", "cylinder", rot=(90, 0, 0))]
    return {"name": "army_car", "tag": "ArmyCar", "active": False,
            "components": body_of(ARMY_CAR_SIZE) + [
                {"type": "ArmyVehicle", "health": 150, "maxHp": 150, "starScore": 60, "speed": 8, "damage": 20,
                 "Gun": ref("gun"), "particle": ref("muzzle")},
                {"type": "NavMeshAgent", "speed": 8, "acceleration": 8, "stoppingDistance": 18, "radius": 1.5,
                 "height": 2.2},
                {"type": "Animator"}],
            "children": [wreck(ARMY_CAR_SIZE), model(parts + [gun])]}


def tank_template():
    """A tank: tracks, a sloped hull and a turret (the Gun) with a long barrel and a muzzle blast."""
    w, h, l = TANK_SIZE
    track = []
    for side, sx in (("L", -1), ("R", 1)):
        track.append(mesh(f"Track{side}", (sx * 1.45, 0.55, 0), (0.7, 1.1, 7.0), "#2b2e2a"))
        for k in range(5):
            track.append(mesh(f"Roller{side}{k}", (sx * 1.45 + 0.05, 0.45, -2.6 + 1.3 * k), (0.8, 0.4, 0.8),
                              "#4a4f45", "cylinder", rot=(0, 0, 90)))
    blast = {"name": "Blast", "transform": {"position": [0, 0.12, 5.3], "rotation": [90, 0, 0]},
             "components": [{"type": "ParticleSystem", "additive": True, "playOnAwake": False, "duration": 0.2,
                             "rate": 0, "bursts": [[0, 10]], "maxParticles": 24, "lifetime": [0.15, 0.35],
                             "startSpeed": [3, 9], "startSize": [1.2, 2.2], "shape": "cone", "angle": 18,
                             "colorOverLife": [[0, "#fff0b0ff"], [0.4, "#ff9a30c0"], [1, "#50403000"]],
                             "worldSpace": True}]}
    turret = group("Turret", (0, 2.05, -0.4), [
        mesh("Dome", (0, 0.35, 0), (2.5, 0.8, 3.0), OLIVE),
        mesh("Mantlet", (0, 0.3, 1.6), (0.9, 0.6, 0.5), OLIVE_DARK),
        mesh("Barrel", (0, 0.32, 3.4), (0.26, 0.26, 3.4), "#3a4028", "cylinder", rot=(90, 0, 0)),
        mesh("Brake", (0, 0.32, 5.15), (0.4, 0.4, 0.35), GUNMETAL, "cylinder", rot=(90, 0, 0)),
        mesh("Hatch", (0.5, 0.8, -0.5), (0.7, 0.14, 0.7), OLIVE_DARK, "cylinder"),
        group("Muzzle", (0, 0.2, 0), [blast])], id_="turret")
    parts = track + [
        mesh("Hull", (0, 1.25, 0), (2.6, 0.9, 6.6), OLIVE),
        mesh("Glacis", (0, 1.5, 3.1), (2.6, 0.5, 0.8), OLIVE_DARK, rot=(-30, 0, 0)),
        mesh("Deck", (0, 1.75, -0.6), (2.9, 0.2, 4.6), OLIVE_DARK),
        mesh("StarL", (-1.46, 1.3, 0.5), (0.02, 0.6, 0.6), "#f4f4ee"),
        mesh("StarR", (1.46, 1.3, 0.5), (0.02, 0.6, 0.6), "#f4f4ee")]
    return {"name": "tank", "tag": "Tank", "active": False,
            "components": body_of(TANK_SIZE) + [
                {"type": "TankVehicle", "health": 400, "maxHp": 400, "starScore": 150, "speed": 5, "damage": 60,
                 "Gun": ref("turret")},
                {"type": "NavMeshAgent", "speed": 5, "acceleration": 4, "angularSpeed": 60, "stoppingDistance": 50,
                 "radius": 2.2, "height": 2.6},
                {"type": "Animator"}],
            "children": [wreck(TANK_SIZE, 3.0), model(parts + [turret])]}


# --- the helicopter and its rockets ---------------------------------------------------------------

ROCKETS = 4


def rocket(i, x):
    """One of the helicopter's rockets: a trigger ball on a gravity-free body with a smoke trail and a
    hot core, tagged "Bullet" so the others fly through it."""
    # About four puffs a metre at the rocket's 45 m/s: one unbroken ribbon of smoke behind a hot head.
    trail = {"type": "ParticleSystem", "playOnAwake": False, "loop": True, "duration": 1.0, "rate": 180,
             "maxParticles": 140, "lifetime": [0.45, 0.7], "startSpeed": [0, 0.4], "startSize": [0.7, 0.95],
             "shape": "point", "worldSpace": True,
             "colorOverLife": [[0, "#fff6d0ff"], [0.12, "#ffb347e0"], [0.4, "#d8d2c8b0"], [1, "#9a948c00"]],
             "sizeOverLife": [[0, 0.8], [1, 2.2]]}
    return {"name": f"Rocket{i}", "tag": "Bullet", "transform": {"position": [x, -0.4, 1.2]},
            "components": [{"type": "Rigidbody", "mass": 1, "useGravity": False, "freezeRotation": True},
                           {"type": "SphereCollider", "radius": 0.5, "isTrigger": True},
                           {"type": "BulletController", "damage": 40, "speed": 45, "timeAlive": 3.0}, trail],
            "children": [mesh("Shell", (0, 0, 0), (0.3, 0.3, 0.9), "#e8e4d8", "sphere", shadows=False),
                         mesh("Core", (0, 0, 0), (0.5, 0.5, 0.5), "#ffb347", "sphere", emissive=1.0, shadows=False)]}


def helicopter_template():
    """A gunship 3 x 12 x 4 with a main rotor and a tail rotor that spin (the "fly" clip) and four
    rockets under its stub wings. Tagged "Flight": its own rockets fly through it."""
    blades = [mesh("Hub", (0, 0, 0), (0.5, 0.3, 0.5), GUNMETAL, "cylinder"),
              mesh("BladeA", (0, 0.1, 0), (0.45, 0.06, 11.0), "#20242a"),
              mesh("BladeB", (0, 0.1, 0), (11.0, 0.06, 0.45), "#20242a")]
    tail_blades = [mesh("BladeA", (0, 0, 0), (0.08, 2.2, 0.25), "#20242a"),
                   mesh("BladeB", (0, 0, 0), (0.08, 0.25, 2.2), "#20242a")]
    parts = [
        mesh("Cabin", (0, 1.6, 1.0), (2.6, 2.2, 5.0), OLIVE),
        mesh("Nose", (0, 1.3, 3.8), (2.2, 1.6, 1.6), OLIVE_DARK, "sphere"),
        mesh("Canopy", (0, 2.0, 3.2), (1.9, 1.2, 1.8), "#7fb4d8", "sphere"),
        mesh("Boom", (0, 2.0, -3.6), (0.7, 0.7, 5.6), OLIVE),
        mesh("Fin", (0, 2.8, -6.2), (0.15, 1.8, 1.0), OLIVE_DARK),
        mesh("Stabiliser", (0, 2.1, -5.6), (2.0, 0.1, 0.6), OLIVE_DARK),
        mesh("WingL", (-1.7, 1.1, 1.2), (1.4, 0.15, 0.9), OLIVE_DARK),
        mesh("WingR", (1.7, 1.1, 1.2), (1.4, 0.15, 0.9), OLIVE_DARK),
        mesh("SkidL", (-0.9, 0.1, 1.0), (0.12, 0.12, 4.0), GUNMETAL),
        mesh("SkidR", (0.9, 0.1, 1.0), (0.12, 0.12, 4.0), GUNMETAL),
        mesh("Mast", (0, 2.9, 1.0), (0.35, 0.6, 0.35), GUNMETAL, "cylinder"),
        mesh("Beacon", (0, 0.6, -1.2), (0.25, 0.25, 0.25), "#ff3b30", "sphere", emissive=0.9),
        group("Rotor", (0, 3.25, 1.0), blades),
        group("Tail", (0.45, 2.8, -6.2), [group("TailRotor", (0, 0, 0), tail_blades)])]
    rockets = [rocket(i, x) for i, x in enumerate((-2.0, -1.45, 1.45, 2.0))]
    return {"name": "helicopter", "tag": "Flight", "active": False,
            "components": [{"type": "HelicopterManager", "speed": 1.6},
                           {"type": "Animation", "clips": "helicopter", "clip": "fly"}],
            "children": parts + rockets}


def helicopter_clips():
    """fly: the main rotor turns five times a second, the tail rotor faster."""
    def spin(joint, axis, period):
        keys = []
        for k in range(4):
            angle = [0, 0, 0]
            angle[axis] = 120 * k
            keys.append([round(period * k / 3, 4)] + angle)
        return {"joint": joint, "rotation": keys}
    return {"clips": [{"name": "fly", "length": 0.2, "loop": True,
                       "tracks": [spin("Rotor", 1, 0.2), spin("Tail/TailRotor", 0, 0.2)]}]}


# --- what make_scenes.py asks for ---------------------------------------------------------------

# ArmyType order: the pools, the factory's fields and DataManager's fields all follow it.
ARMY_TYPES = ["helicopter", "tank", "armyCar", "policeCar", "ambulance", "armyRPG", "armyRife", "armySniper",
              "armySubmachine", "armyShotgun"]
TEMPLATE_OF = {"helicopter": "helicopter", "tank": "tank", "armyCar": "army_car", "policeCar": "police_car",
               "ambulance": "ambulance", **{k: v["name"] for k, v in SOLDIERS.items()}}

# How many of each unit the three waves bring together (missions on them must stay within reach).
WAVE_TOTALS = {"Soldier": 10 + 16 + 40, "ArmyCar": 3 + 3, "Tank": 2}


def templates():
    out = {SOLDIERS[k]["name"]: soldier_template(k) for k in SOLDIERS}
    out["ambulance"] = ambulance_template()
    out["army_car"] = army_car_template()
    out["tank"] = tank_template()
    out["helicopter"] = helicopter_template()
    return out


def patch_templates(all_templates):
    """The police car comes only from the army's pool: stored inactive, like the other units."""
    if "police_car" in all_templates:
        all_templates["police_car"]["active"] = False


def data_manager_fields():
    return {t: TEMPLATE_OF[t] for t in ARMY_TYPES}


def clip_files():
    """(path under content/, data) of the army's clips and controllers."""
    return [("anim/soldier.json", soldier_clips()), ("anim/controllers/soldier.json", soldier_controller()),
            ("anim/helicopter.json", helicopter_clips())]


def add_factory(objects):
    """Puts the ArmyFactory on the level's pool holders (ArmyPools and its ten children, in ArmyType
    order, at the scene origin)."""
    for o in objects:
        if o.get("name") != "ArmyPools":
            continue
        fields = {"type": "ArmyFactory"}
        for t, holder in zip(ARMY_TYPES, o["children"]):
            holder["id"] = "pool_" + t
            fields[t] = ref("pool_" + t)
        o.setdefault("components", []).append(fields)
