"""The endless runner's scene: a ring of 60 m street blocks recycled ahead of the runner, each a
crossroads with pavements and buildings in its four corners, its things (tanks, road barriers, people,
cars, a gas canister) pooled in the block and laid out by the game on the two arms along the track; the
camera rig with the ground that travels with it, the chasing police car, the score and the ready, pause
and game-over panels.

The track runs along +x; its three lanes are z = 4, 0 and -4. A block's arm a is its direction
-a * 90 degrees about y in the block's own frame: turned by r * 90 degrees, arms r and r + 2 lie along
the track. Slots of arm a carry that turn, so a placed thing's own axes are the same on every arm.

Called by make_scenes.py with that module, whose helpers (meshes, UI nodes, buildings) it uses.
"""
import math
import random

BLOCKS = 6              # the ring: 360 m of track
BLOCK = 60.0            # block length, metres
FIRST_X = -60.0         # the first block sits behind the start
ROAD = 14.0             # roadway width (the lanes take 12)
LANES = (4, 0, -4)
SPAWN_X = -14.0
# Arm-frame distances from the block centre of each kind's slots.
BARRIER_AT = (4.0, 14.0, 24.0)
PEOPLE_AT = (7.5, 17.5, 27.5)
CAR_AT = (10.0, 20.0, 29.0)

TANK_GREEN = "#5b6b3a"


def r3(v):
    return [round(x, 3) for x in v]


def arm_local(a, d, lane):
    """The block-frame position of arm a's point (d along the arm, lane across it): the arm frame
    turned by -a * 90 degrees about y."""
    t = math.radians(-90.0 * a)
    return (d * math.cos(t) + lane * math.sin(t), 0.0, -d * math.sin(t) + lane * math.cos(t))


def slot_sets(ms, prefix, k, distances):
    """Four position sets (one per arm) of empty slot objects; returns (children, sets)."""
    children, sets = [], []
    for a in range(4):
        ids = []
        for i, d in enumerate(distances):
            for lane in LANES:
                sid = f"{prefix}{k}_{a}_{i}_{lane}"
                children.append({"name": f"{prefix}Slot{a}_{i}_{lane}", "id": sid,
                                 "transform": {"position": r3(arm_local(a, d, lane)), "rotation": [0, -90 * a, 0]}})
                ids.append(ms.ref(sid))
        sets.append({"listPos": ids})
    return children, sets


def tank(ms, name):
    """An army tank across no lane: its hull along the object's x (the way the track runs), deadly."""
    g = TANK_GREEN
    parts = [ms.mesh("Hull", (0, 0.9, 0), (7.0, 1.2, 3.2), g),
             ms.mesh("TrackL", (0, 0.45, 1.45), (7.2, 0.9, 0.5), "#2f3326"),
             ms.mesh("TrackR", (0, 0.45, -1.45), (7.2, 0.9, 0.5), "#2f3326"),
             ms.mesh("Turret", (0.4, 1.95, 0), (3.0, 0.9, 2.4), "#66773f"),
             ms.mesh("Gun", (-2.6, 2.0, 0), (3.6, 0.3, 0.3), "#3e4a2a", rot=(0, 0, 90), mesh_name="cylinder"),
             ms.mesh("Star", (0.4, 2.42, 0), (0.9, 0.05, 0.9), "#f2f2f2", shadows=False)]
    parts[4]["transform"]["scale"] = [0.3, 3.6, 0.3]
    return {"name": name, "tag": "Tank", "active": False,
            "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False, "mass": 40},
                           {"type": "BoxCollider", "center": [0, 1.3, 0], "size": [7.0, 2.6, 3.2]}],
            "children": parts}


def road_barrier(ms, name):
    """A striped road barrier across a lane: knocked flying, it scores."""
    parts = [ms.mesh("Board", (0, 0.85, 0), (0.3, 0.5, 3.4), "#f4f4f4"),
             ms.mesh("StripeA", (0, 0.85, -0.9), (0.32, 0.5, 0.5), "#e8402f"),
             ms.mesh("StripeB", (0, 0.85, 0.9), (0.32, 0.5, 0.5), "#e8402f"),
             ms.mesh("LegA", (0, 0.3, -1.4), (0.5, 0.6, 0.2), "#3d4756"),
             ms.mesh("LegB", (0, 0.3, 1.4), (0.5, 0.6, 0.2), "#3d4756"),
             ms.mesh("Lamp", (0, 1.2, 0), (0.25, 0.25, 0.25), "#ffb03c", "sphere", emissive=0.7)]
    return {"name": name, "tag": "CanDestroy", "active": False,
            "components": [{"type": "Rigidbody", "isKinematic": True, "mass": 2},
                           {"type": "BoxCollider", "center": [0, 0.6, 0], "size": [0.6, 1.2, 3.4]},
                           {"type": "MnG_ThingCollision", "isRespawn": True, "timeRespawn": 2.5}],
            "children": parts}


def fire(ms):
    return {"name": "Fire", "active": False, "transform": {"position": [0, 1.6, 0]},
            "children": [{"template": "gas_fire"}]}


def car(ms, name, paint_template, explode):
    """A city car along the track (its model turned to lie along x), knocked with a crash, or burning."""
    base = ms.vehicle_templates()[paint_template]
    model = [c for c in base["children"] if c["name"] != "Wreck"]
    return {"name": name, "tag": "CanDestroy", "active": False,
            "components": [{"type": "Rigidbody", "isKinematic": True, "mass": 4},
                           {"type": "BoxCollider", "center": [0, 0.75, 0], "size": [4.5, 1.5, 1.9]},
                           {"type": "MnG_ThingCollision", "isRespawn": True, "timeRespawn": 3.0,
                            "isExplose": explode}],
            "children": [fire(ms), ms.group("Model", (0, 0, 0), model, rot=(0, 90, 0))]}


def canister(ms, name):
    """A gas canister at the kerb: it goes up in flames."""
    parts = [ms.mesh("Tank", (0, 0.8, 0), (1.1, 1.6, 1.1), "#d9412b", "cylinder"),
             ms.mesh("Band", (0, 1.1, 0), (1.15, 0.15, 1.15), "#f4f1ea", "cylinder"),
             ms.mesh("Valve", (0, 1.7, 0), (0.3, 0.2, 0.3), "#3d4756", "cylinder")]
    return {"name": name, "tag": "CanDestroy", "active": False,
            "components": [{"type": "Rigidbody", "isKinematic": True, "mass": 2},
                           {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [1.1, 1.6, 1.1]},
                           {"type": "MnG_ThingCollision", "isRespawn": True, "timeRespawn": 3.0, "isExplose": True}],
            "children": [fire(ms)] + parts}


def person(ms, name, i):
    """A passer-by on the track: walks along it (or stands), knocked flying by the runner."""
    base = ms.person_template(i)
    return {"name": name, "tag": "CanDestroy", "active": False,
            "components": [{"type": "Rigidbody", "isKinematic": True, "mass": 1, "freezeRotation": True,
                            "useGravity": False},
                           {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8,
                            "direction": 1},
                           {"type": "Mng_PeopleController", "isRespawn": True, "timeRespawn": 3.0},
                           {"type": "Animation", "clips": "person", "clip": "idle"},
                           {"type": "Animator", "controller": "person"}],
            "children": base["children"]}


def scenery(ms, k, rng):
    """The look of one block, the same under every quarter turn: a crossroads of two roadways, lane
    lines on its four arms, corner pavements with a building each, lamps and trees."""
    out = []
    half, road = BLOCK / 2, ROAD / 2
    out.append(ms.mesh("RoadX", (0, 0.02, 0), (BLOCK, 0.04, ROAD), ms.ASPHALT, shadows=False))
    out.append(ms.mesh("RoadZ", (0, 0.021, 0), (ROAD, 0.04, BLOCK), ms.ASPHALT, shadows=False))
    for a in range(4):
        # Dashed lane lines and solid edge lines on each arm, clear of the crossing.
        for lane in (-2, 2):
            d = road + 2.0
            while d < half - 1.0:
                x, _, z = arm_local(a, d + 1.0, lane)
                size = (2.0, 0.02, 0.18) if a % 2 == 0 else (0.18, 0.02, 2.0)
                out.append(ms.mesh(f"Dash{a}_{lane}_{int(d)}", (x, 0.05, z), size, "#f4f1ea", shadows=False))
                d += 4.0
        for edge in (-6.2, 6.2):
            x, _, z = arm_local(a, (road + half) / 2, edge)
            size = (half - road, 0.02, 0.2) if a % 2 == 0 else (0.2, 0.02, half - road)
            out.append(ms.mesh(f"Edge{a}_{edge}", (x, 0.05, z), size, "#ffd54a", shadows=False))
    corner = (half + road) / 2
    side = half - road
    for qx in (-1, 1):
        for qz in (-1, 1):
            cx, cz = qx * corner, qz * corner
            out.append(ms.mesh(f"Pavement{qx}_{qz}", (cx, 0.1, cz), (side, 0.2, side), ms.PAVEMENT))
            out.append(ms.mesh(f"Lawn{qx}_{qz}", (cx + qx * 2.5, 0.22, cz + qz * 2.5), (side - 8, 0.04, side - 8),
                               ms.LAWN, shadows=False))
            # A building on the corner lot, its front to the track.
            w, d = rng.uniform(12, 15), rng.uniform(12, 15)
            style = rng.choice(["office", "grid", "shop", "house", "tower"])
            floors = {"house": 2, "shop": rng.choice((2, 3)), "tower": rng.randrange(8, 14)}.get(
                style, rng.randrange(3, 8))
            if style == "tower":
                w = d = 14.0
            unit, _ = ms.building(f"{k}_{qx}_{qz}", cx + qx * 2.0, cz + qz * 2.0, w, d, floors, style, (0, -qz), rng)
            unit["name"] = f"Building{qx}_{qz}"
            unit["children"][0].pop("components", None)
            unit["children"][0].pop("tag", None)
            out.append(unit)
            # A street lamp at the kerb of each arm the corner touches.
            for lx, lz in ((qx * (road + 1.2), qz * (road + 5.0)), (qx * (road + 5.0), qz * (road + 1.2))):
                out.append(ms.group(f"Lamp{qx}_{qz}_{lx:.0f}", (lx, 0.2, lz), [
                    ms.mesh("Post", (0, 2.2, 0), (0.18, 4.4, 0.18), "#39424e", "cylinder"),
                    ms.mesh("Light", (0, 4.5, 0), (0.5, 0.3, 0.5), "#fff1c9", "sphere", emissive=0.6)]))
    return out


def block(ms, k, rng):
    bid = f"block{k}"
    pool = []
    barriers = [tank(ms, f"Tank{i}") for i in range(3)] + [road_barrier(ms, f"Barrier{i}") for i in range(2)]
    people = [person(ms, f"Person{i}", rng.randrange(6)) for i in range(3)]
    cars = [car(ms, "Car0", f"car_{rng.randrange(4)}", False), car(ms, "Car1", f"car_{rng.randrange(4)}", True),
            canister(ms, "Canister")]
    refs = {}
    for kind, things in (("barrier", barriers), ("people", people), ("car", cars)):
        refs[kind] = []
        for t in things:
            t["id"] = f"{bid}_{t['name']}"
            refs[kind].append(ms.ref(t["id"]))
            pool.append(t)
    b_slots, b_sets = slot_sets(ms, "B", k, BARRIER_AT)
    p_slots, p_sets = slot_sets(ms, "P", k, PEOPLE_AT)
    c_slots, c_sets = slot_sets(ms, "C", k, CAR_AT)
    detector = {"name": "Detector", "transform": {"position": [0, 2, 0]},
                "components": [{"type": "BoxCollider", "isTrigger": True, "size": [12, 4, 12]},
                               {"type": "MnG_PosDetect"}]}
    return {"name": f"Block{k}", "id": bid, "transform": {"position": [FIRST_X + BLOCK * k, 0, 0]},
            "components": [{"type": "Mng_BlockController", "barrier": refs["barrier"], "listBarrierPos": b_sets,
                            "people": refs["people"], "listPeoplePos": p_sets, "car": refs["car"],
                            "listCarPos": c_sets}],
            "children": [{"name": "Scenery", "children": scenery(ms, k, rng)}, detector,
                         {"name": "Slots", "children": b_slots + p_slots + c_slots},
                         {"name": "Pool", "children": pool}]}


def enemy(ms):
    base = ms.vehicle_templates()["police_car"]
    model = [c for c in base["children"] if c["name"] != "Wreck"]
    return {"name": "ChasingCar", "id": "enemy", "active": False, "transform": {"position": [SPAWN_X - 15, 0, 0]},
            "components": [{"type": "MnG_enemy"}],
            "children": [ms.group("Model", (0, 0, 0), model, rot=(0, 90, 0), scale=(1.2, 1.2, 1.2))]}


def camera_rig(ms):
    """The rig follows the runner along x; the camera under it takes the shakes. The ground and its
    collider travel with the rig, so the track never runs off the world."""
    return {"name": "CameraRig", "transform": {"position": [SPAWN_X - 7, 0, 0]},
            "components": [{"type": "Mng_CameraFollow", "shake": ms.ref("camera")}],
            "children": [
                {"name": "Main Camera", "id": "camera", "tag": "MainCamera",
                 "transform": {"position": [-8, 7.5, 0], "rotation": [20, 90, 0]},
                 "components": [{"type": "Camera", "fieldOfView": 60, "nearClip": 0.3, "farClip": 420},
                                {"type": "AudioListener"}]},
                ms.mesh("Ground", (80, -0.06, 0), (700, 0.1, 700), ms.GROUND, shadows=False),
                {"name": "GroundBody", "transform": {"position": [80, -0.5, 0]},
                 "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                                {"type": "BoxCollider", "size": [500, 1, 500]}]}]}


def panel_button(ms, name, pos, color, icon, caption, action, id_=None):
    return ms.icon_button(name, ms.rect("MC", (170, 130), pos), color, icon, caption,
                          calls=[ms.call("game", action)], id_=id_)


def hud(ms):
    W = ms.WHITE
    touch = ms.node("TouchArea", ms.rect(stretch=True), [ms.image("#ffffff00", ""), {"type": "Mng_Controller"}])
    score = ms.pill("ScoreBox", ms.rect("TR", (230, 60), (-100, -18)),
                    [ms.node("Star", ms.rect("ML", (40, 40), (30, 0), pivot=(0.5, 0.5)),
                             [ms.image(ms.ACCENT, "icon_star", raycast=False)]),
                     ms.text_node("Score", ms.rect("MR", (160, 56), (-18, 0), pivot=(1, 0.5)), "0", 38, id_="score",
                                  align="MiddleRight", bold=True)])
    pause = ms.node("PauseButton", ms.rect("TR", (64, 64), (-20, -16)),
                    [ms.image("#0b1220b0", "circle"), {"type": "Button", "calls": [ms.call("game", "MnG_GameController.Pause")]}],
                    [ms.node("Icon", ms.rect("MC", (30, 30)), [ms.image(W, "icon_pause", raycast=False)])])
    hint = ms.text_node("Hint", ms.rect("BC", (900, 40), (0, 24)), "Swipe left or right to change lane", 24,
                        color="#ffffffc0")

    def card(name, title, children, id_, active, h=420):
        return ms.node(name, ms.rect(stretch=True), [ms.image(ms.DIM, "")],
                       [ms.node("Card", ms.rect("MC", (640, h)), [ms.image(ms.PANEL, "rounded", "Sliced")],
                                [ms.text_node("Title", ms.rect("TC", (600, 70), (0, -26)), title, 54, bold=True,
                                              color=ms.ACCENT)] + children)],
                       id_=id_, active=active)

    start = card("StartPanel", "CITY RUN", [
        ms.text_node("Text", ms.rect("MC", (560, 90), (0, 30)),
                     "Knock things over, dodge the tanks, keep off the edge!", 28, best_fit=True),
        panel_button(ms, "BtnPlay", (0, -110), ms.GOOD, "icon_next", "RUN", "MnG_GameController.Ready")],
        "startPanel", True, 380)
    ready = ms.node("ReadyPanel", ms.rect(stretch=True), [],
                    [ms.text_node("TxtReady", ms.rect("MC", (600, 200), (0, 60)), "Ready", 120, id_="txtReady",
                                  color=ms.ACCENT, bold=True)], id_="readyPanel", active=False)
    paused = card("PausePanel", "PAUSED", [
        ms.text_node("Score", ms.rect("TC", (420, 70), (0, -120)), "0", 60, id_="txtScorePause", bold=True),
        panel_button(ms, "BtnResume", (-190, -110), ms.GOOD, "icon_next", "RESUME", "MnG_GameController.Resume"),
        panel_button(ms, "BtnSetting", (0, -110), ms.CALM, "icon_gear", "SETTINGS", "MnG_GameController.OpenSettings"),
        panel_button(ms, "BtnMenu", (190, -110), "#6b7690", "icon_home", "MENU", "MnG_GameController.MainMenu")],
        "pausePanel", False)
    over = card("GameoverPanel", "GAME OVER", [
        ms.text_node("ScoreResult", ms.rect("TC", (520, 80), (0, -110)), "0", 64, id_="txtScoreResult", bold=True),
        ms.text_node("HighScore", ms.rect("TC", (520, 36), (0, -190)), "", 30, id_="txtHighScore", color=ms.ACCENT),
        panel_button(ms, "BtnContinue", (-190, -110), ms.GOOD, "icon_next", "CONTINUE",
                     "MnG_GameController.RespawnAds", id_="btnRespawn"),
        panel_button(ms, "BtnRestart", (0, -110), ms.CALM, "icon_retry", "RESTART", "MnG_GameController.Restart"),
        panel_button(ms, "BtnMenu", (190, -110), "#6b7690", "icon_home", "MENU", "MnG_GameController.MainMenu")],
        "gameoverPanel", False, 460)
    import desktop_ui
    settings = desktop_ui.settings_card("game", "MnG_GameController.CloseSettings")
    hud = {"name": "HUD", "id": "hud",
           "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}],
           "children": [touch, score, pause, hint, ready, start, paused, over, settings]}
    desktop_ui.add_named_layouts([hud], desktop_ui.RUNNER_NARROW)
    return hud


def scene(ms, seed):
    """The MiniGame scene's objects."""
    rng = random.Random(seed * 7919 + 7 * 104729)
    blocks = [block(ms, k, rng) for k in range(BLOCKS)]
    sound = ms.sound_manager()
    # The first six crash clips are for explosions, the rest for plain knocks.
    sound["components"][-1]["explose"] = ["explosion_0"] + [f"crash_{i}" for i in range(1, 6)] + \
        [f"crash_{i}" for i in range(1, 6)]
    controller = {"name": "GameController", "id": "game", "components": [
        {"type": "MnG_GameController", "blocks": [ms.ref(f"block{k}") for k in range(BLOCKS)],
         "posPlayerSpawn": ms.ref("spawn"), "explosePrefab": "explosion_medium", "exploseContainer": ms.ref("explosions"),
         "speedDifficult": 20.0, "timeShowEnemy": 3.0, "enemy": ms.ref("enemy"), "btnRespawn": ms.ref("btnRespawn"),
         "gameoverPanel": ms.ref("gameoverPanel"), "pausePanel": ms.ref("pausePanel"),
         "readyPanel": ms.ref("readyPanel"), "txtReady": ms.ref("txtReady"),
         "txtScoreResult": ms.ref("txtScoreResult"), "txtHighScore": ms.ref("txtHighScore"),
         "txtScorePause": ms.ref("txtScorePause"), "startPanel": ms.ref("startPanel"),
         "settingTable": ms.ref("settingTable")},
        {"type": "Mng_ScoreController", "txtScore": ms.ref("score")}]}
    objects = [
        {"template": "DataManager"},
        {"name": "RenderSettings", "components": [{
            "type": "RenderSettings", "skyTop": "#5aa6e8", "skyHorizon": "#d8ebf7", "groundColor": "#b7c7a8",
            "fogColor": "#d8e6f0", "fogStart": 120, "fogEnd": 330, "ambientColor": "#8a9bb0"}]},
        {"name": "Sun", "transform": {"position": [0, 50, 0], "rotation": [50, -35, 0]},
         "components": [{"type": "Light", "color": "#fff1d6", "intensity": 1.1, "shadows": True}]},
        controller,
        {"name": "PlayerSpawn", "id": "spawn", "transform": {"position": [SPAWN_X, 0, 0], "rotation": [0, 90, 0]}},
        camera_rig(ms),
        enemy(ms),
        {"name": "Explosions", "id": "explosions"},
        sound,
        hud(ms),
        {"name": "Track", "children": blocks},
    ]
    return {"scene": "MiniGame", "objects": objects}
