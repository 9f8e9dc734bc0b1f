#!/usr/bin/env python3
"""Writes the build list, the scene files and the manager templates under content/.

The city levels get their level rules and HUD here; their streets and buildings come from the city
generator. Run from anywhere: python3 tools/content/make_scenes.py
"""
import json
import math
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "content"))

BUILD = ["Main", "Level1", "Level2", "Level3", "Level4", "Level5", "Sandbox", "MiniGame"]

# Per level: countdown seconds, missions (kind, target), spell seconds, army thresholds.
LEVELS = {
    1: dict(seconds=150, missions=[("Car", 4), ("People", 10), ("Building", 3)], spells=[120, 80, 40],
            army=[800, 2500, 5000]),
    2: dict(seconds=180, missions=[("Car", 8), ("People", 20), ("Building", 6)], spells=[150, 100, 50],
            army=[1000, 3000, 6000]),
    3: dict(seconds=210, missions=[("Car", 10), ("Building", 10), ("Soldier", 15)], spells=[180, 120, 60],
            army=[1200, 3500, 7000]),
    4: dict(seconds=240, missions=[("Car", 12), ("Building", 14), ("Tank", 2), ("ArmyCar", 3)],
            spells=[200, 140, 80, 30], army=[1500, 4000, 8000]),
    5: dict(seconds=300, missions=[("Building", 20), ("People", 40), ("Soldier", 30), ("Tank", 4), ("ArmyCar", 6)],
            spells=[250, 180, 120, 60], army=[2000, 5000, 10000]),
}


def ref(i):
    return {"ref": i}


# --- HUD building blocks -------------------------------------------------------------------------
# Canvas units are those of the 1280x720 reference; anchors and pivots are 0..1 from the bottom left.
ANCHORS = {
    "TL": (0, 1), "TC": (0.5, 1), "TR": (1, 1), "ML": (0, 0.5), "MC": (0.5, 0.5), "MR": (1, 0.5),
    "BL": (0, 0), "BC": (0.5, 0), "BR": (1, 0),
}

# One palette for every screen.
PANEL = "#162033e6"      # card background
DIM = "#05080f99"        # full-screen dimmer behind cards
ACCENT = "#ffc93c"       # gold: scores, combo
GOOD = "#3ecf6e"         # green: play, next
BAD = "#ef4b4b"          # red: health, bite, warning
CALM = "#3a8dde"         # blue: neutral buttons
WHITE = "#ffffff"
OUTLINE = "#0b1220c0"


def rect(anchor="MC", size=(100, 100), pos=(0, 0), pivot=None, stretch=False):
    if stretch:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                "sizeDelta": [0, 0], "anchoredPosition": [0, 0]}
    a = ANCHORS[anchor]
    return {"type": "RectTransform", "anchorMin": list(a), "anchorMax": list(a),
            "pivot": list(pivot if pivot is not None else a), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def node(name, r, comps=(), children=(), id_=None, active=True, tag=None):
    n = {"name": name, "components": [r] + list(comps)}
    if id_:
        n["id"] = id_
    if not active:
        n["active"] = False
    if tag:
        n["tag"] = tag
    if children:
        n["children"] = list(children)
    return n


def image(color, sprite="", kind=None, raycast=None, **extra):
    c = {"type": "Image", "color": color, "sprite": sprite}
    if kind:
        c["imageType"] = kind
    if raycast is not None:
        c["raycastTarget"] = raycast
    c.update(extra)
    return c


def label(value, size, color=WHITE, align="MiddleCenter", bold=False, outline=True, best_fit=False):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align, "bold": bold}
    if outline:
        c["outline"] = OUTLINE
    if best_fit:
        c.update({"bestFit": True, "minSize": max(10, size // 2), "maxSize": size})
    return c


def text_node(name, r, value, size, id_=None, active=True, anim=None, **kw):
    comps = [label(value, size, **kw)]
    if anim:
        comps += [{"type": "Animator"}, {"type": "UiAnimation", "clips": anim}]
    return node(name, r, comps, id_=id_, active=active)


def icon_button(name, r, color, icon, caption=None, calls=(), id_=None, active=True, icon_size=56):
    children = []
    if caption:
        children.append(node("Icon", rect("TC", (icon_size, icon_size), (0, -14)), [image(WHITE, icon, raycast=False)]))
        children.append(text_node("Label", rect("BC", (r["sizeDelta"][0] - 12, 30), (0, 10)), caption, 22,
                                  bold=True, best_fit=True))
    else:
        children.append(node("Icon", rect("MC", (icon_size, icon_size)), [image(WHITE, icon, raycast=False)]))
    return node(name, r, [image(color, "rounded", "Sliced"), {"type": "Button", "calls": list(calls)}],
                children, id_=id_, active=active)


def call(target, action, arg=0):
    return {"target": ref(target), "action": action, "arg": arg}


def pill(name, r, children, id_=None, active=True, color="#0b1220a0"):
    return node(name, r, [image(color, "pill", "Sliced", raycast=False)], children, id_=id_, active=active)


PUNCH = [{"trigger": "Score", "kind": "Punch", "duration": 0.35, "amount": 0.35}]
TITLE = [{"trigger": "win", "kind": "PopIn", "duration": 0.45, "amount": 0.15},
         {"trigger": "lose", "kind": "PopIn", "duration": 0.45, "amount": 0.1}]
SPLASH = [{"trigger": "Splash", "kind": "Flash", "duration": 0.6, "amount": 0.55}]


def hud(mission_count):
    # Top left: health, then the mission lines under it.
    health = node("HealthBar", rect("TL", (360, 30), (40, -26)),
                  [image("#0b1220b0", "pill", "Sliced", raycast=False),
                   {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 100, "interactable": False,
                    "fillRect": ref("hpFill")}],
                  [node("FillArea", rect(stretch=True), [],
                        [node("Fill", rect(stretch=True), [image(BAD, "pill", "Sliced", raycast=False)], id_="hpFill")]),
                   node("Heart", rect("ML", (50, 50), (2, 0), pivot=(0.5, 0.5)), [image(WHITE, "icon_heart", raycast=False)])],
                  id_="hp")
    mission_lines = [text_node(f"Mission{i}", rect("TL", (290, 30), (14, -10 - 32 * i)), "", 22, id_=f"mission{i}",
                               align="MiddleLeft") for i in range(mission_count)]
    missions = node("Missions", rect("TL", (318, 20 + 32 * max(mission_count, 1)), (24, -68)),
                    [image("#0b122080", "rounded", "Sliced", raycast=False)], mission_lines,
                    active=mission_count > 0)
    # Top centre: the countdown; under it the combo.
    timer = pill("TimeBox", rect("TC", (190, 60), (0, -18)),
                 [node("Clock", rect("ML", (38, 38), (30, 0), pivot=(0.5, 0.5)), [image(WHITE, "icon_clock", raycast=False)]),
                  text_node("Time", rect("MC", (130, 56), (18, 0)), "0:00", 40, id_="time", bold=True)])
    combo = text_node("Combo", rect("TC", (420, 70), (0, -96)), "", 54, id_="combo", active=False, anim=PUNCH,
                      color=ACCENT, bold=True)
    # Top right: the banked score and the pause button.
    score = pill("ScoreBox", rect("TR", (230, 60), (-100, -18)),
                 [node("Star", rect("ML", (40, 40), (30, 0), pivot=(0.5, 0.5)), [image(ACCENT, "icon_star", raycast=False)]),
                  text_node("TotalScore", rect("MR", (160, 56), (-18, 0), pivot=(1, 0.5)), "0", 38, id_="totalScore",
                            align="MiddleRight", bold=True)])
    pause = node("PauseButton", rect("TR", (64, 64), (-20, -16)),
                 [image("#0b1220b0", "circle", raycast=True),
                  {"type": "Button", "calls": [call("hud", "UIMapManager.OpenPausePanel")]}],
                 [node("Icon", rect("MC", (30, 30)), [image(WHITE, "icon_pause", raycast=False)])], id_="pause")
    # Bottom left: the stick. Bottom right: bite and the weapon's fire button.
    stick = node("Joystick", rect("BL", (230, 230), (60, 40), pivot=(0.5, 0.5)),
                 [image("#ffffff40", "ring"), {"type": "JoystickController"}],
                 [node("Knob", rect("MC", (100, 100)), [image("#ffffffd0", "circle", raycast=False)])], id_="stick")
    stick["components"][0]["anchoredPosition"] = [175, 155]
    attack = node("AttackButton", rect("BR", (170, 170), (-150, 140), pivot=(0.5, 0.5)),
                  [image(BAD, "circle"), {"type": "Button"}],
                  [node("Icon", rect("MC", (92, 92)), [image(WHITE, "icon_bite", raycast=False)])], id_="attack")
    skill = node("SkillButton", rect("BR", (120, 120), (-330, 110), pivot=(0.5, 0.5)),
                 [image("#ff8a2a", "circle"), {"type": "Button"}],
                 [text_node("Label", rect("MC", (110, 40)), "FIRE", 26, bold=True)], id_="skill", active=False)
    # Bottom centre: four weapon slots.
    slots = []
    for i in range(4):
        slots.append(node(f"Slot{i}", rect("BC", (92, 92), (-153 + 102 * i, 22), pivot=(0.5, 0)),
                          [image("#ff990080", "rounded", "Sliced"), {"type": "WeaponHolding", "index": i,
                                                                     "sliderEnergy": ref(f"energy{i}")}],
                          [node("Icon", rect("MC", (70, 70)), [image("#ffffff00", "", raycast=False)]),
                           text_node("Mag", rect("BR", (60, 28), (-6, 4), pivot=(1, 0)), "", 20, align="LowerRight",
                                     bold=True),
                           node("EnergyBar", rect("BC", (76, 10), (0, 6)), [image("#0b1220b0", "pill", "Sliced", raycast=False)],
                                [node("Energy", rect(stretch=True), [image("#52d6ff", "pill", "Filled", raycast=False,
                                                                           fillMethod="Horizontal", fillAmount=1)],
                                      id_=f"energy{i}")], active=False)],
                          id_=f"slot{i}"))
    weapons = node("Weapons", rect("BC", (420, 120), (0, 0)), [], slots)
    countdown = text_node("TimeCountDown", rect("MC", (600, 120), (0, 60)), "", 72, id_="timeCountDown", active=False,
                          color=ACCENT, bold=True)
    warning = node("Warning", rect("TC", (560, 64), (0, -176)), [image("#7a0d12d8", "pill", "Sliced", raycast=False)],
                   [node("Icon", rect("ML", (44, 44), (38, 0), pivot=(0.5, 0.5)), [image(ACCENT, "icon_warning", raycast=False)]),
                    text_node("Text", rect("MC", (460, 56), (20, 0)), "THE ARMY IS COMING!", 34, bold=True)],
                   id_="warning", active=False)
    sensi = node("SensiWeapon", rect(stretch=True), [image("#ffffff00", "")], id_="sensi", active=False)
    main_game = node("MainGame", rect(stretch=True), [],
                     [sensi, health, missions, timer, combo, score, pause, weapons, stick, attack, skill, countdown,
                      warning], id_="mainGame")

    # The mission briefing: a card over a dimmed level.
    brief_lines = [text_node(f"Line{i}", rect("TC", (460, 40), (0, -118 - 48 * i)), "", 30, id_=f"brief{i}",
                             align="MiddleLeft") for i in range(mission_count)]
    card_h = 270 + 48 * mission_count
    panel_mission = node("PanelMission", rect(stretch=True), [image(DIM, "")],
                         [node("Card", rect("MC", (620, card_h)), [image(PANEL, "rounded", "Sliced")],
                               [text_node("Title", rect("TC", (560, 60), (0, -30)), "MISSIONS", 46, bold=True,
                                          color=ACCENT),
                                node("Rule", rect("TC", (520, 3), (0, -96)), [image("#ffffff30", "", raycast=False)])]
                               + brief_lines +
                               [icon_button("CloseButton", rect("BC", (260, 84), (0, 32)), GOOD, "icon_next",
                                            calls=[call("hud", "UIMapManager.BackToGame", 1)], id_="closeMission",
                                            icon_size=0),
                                ])],
                         id_="panelMission", active=False)
    # The close button reads PLAY rather than showing an icon.
    close = panel_mission["children"][0]["children"][-1]
    close["children"] = [text_node("Label", rect(stretch=True), "PLAY", 40, bold=True)]

    # The one end panel: pause, win and game over.
    anchors = [node(f"Anchor{i}", rect("MC", (150, 130), (-190 + 190 * i, -140)), [], id_=f"anchor{i}")
               for i in range(3)]
    end_buttons = [
        icon_button("BtnBack", rect("MC", (150, 130), (-190, -140)), GOOD, "icon_next", "RESUME",
                    calls=[call("hud", "UIMapManager.BackToGame", 0)], id_="btnBack"),
        icon_button("BtnSetting", rect("MC", (150, 130), (0, -140)), CALM, "icon_gear", "SETTINGS",
                    calls=[call("hud", "UIMapManager.OpenSettingPanel")], id_="btnSetting"),
        icon_button("BtnRetry", rect("MC", (150, 130), (0, -140)), CALM, "icon_retry", "RETRY",
                    calls=[call("map", "MapController.Retry")], id_="btnRetry", active=False),
        icon_button("BtnNextLv", rect("MC", (150, 130), (0, -140)), GOOD, "icon_next", "NEXT",
                    calls=[call("map", "MapController.NextLv")], id_="btnNextLv", active=False),
        icon_button("BtnMenu", rect("MC", (150, 130), (190, -140)), "#6b7690", "icon_home", "MENU",
                    calls=[call("map", "MapController.BackToMenu")], id_="btnMenu"),
    ]
    setting_table = node("SettingTable", rect(stretch=True), [image(DIM, "")],
                         [node("Card", rect("MC", (560, 380)), [image(PANEL, "rounded", "Sliced")],
                               [text_node("Title", rect("TC", (500, 60), (0, -24)), "SETTINGS", 40, bold=True,
                                          color=ACCENT),
                                node("Close", rect("TR", (60, 60), (-14, -14)),
                                     [image(BAD, "circle"),
                                      {"type": "Button", "calls": [call("hud", "UIMapManager.CloseSettingPanel")]}],
                                     [node("Icon", rect("MC", (28, 28)), [image(WHITE, "icon_close", raycast=False)])],
                                     id_="closeSetting")])],
                         id_="settingTable", active=False)
    noti = node("Noti", rect("MC", (560, 96), (0, 40)), [image("#0b1220e0", "rounded", "Sliced", raycast=False)],
                [text_node("Text", rect(stretch=True), "You have played every city! Try the sandbox from the menu.",
                           26, best_fit=True)],
                id_="noti", active=False)
    card = node("Card", rect("MC", (680, 500), (0, 0)), [image(PANEL, "rounded", "Sliced")],
                [text_node("Title", rect("TC", (620, 76), (0, -26)), "", 58, id_="title", anim=TITLE, bold=True,
                           color=ACCENT),
                 text_node("ScoreCaption", rect("TC", (300, 30), (0, -112)), "SCORE", 24, color="#aab4c8",
                           bold=True, outline=False),
                 text_node("ScoreFinal", rect("TC", (420, 70), (0, -140)), "0", 60, id_="scoreFinal", bold=True),
                 text_node("HighScore", rect("TC", (420, 34), (0, -212)), "", 28, id_="highScore", color=ACCENT)]
                + anchors + end_buttons + [noti])
    panel_setting = node("PanelSetting", rect(stretch=True), [image(DIM, "")], [card, setting_table],
                         id_="panelSetting", active=False)
    splash = node("SplashBlood", rect(stretch=True),
                  [image("#c0101000", "", raycast=False), {"type": "Animator"}, {"type": "UiAnimation", "clips": SPLASH}],
                  id_="splash")

    ui = {
        "type": "UIMapManager",
        "Hp": ref("hp"), "joystick": ref("stick"), "attackBtn": ref("attack"), "skillBtn": ref("skill"),
        "weapons": [ref(f"slot{i}") for i in range(4)], "sensiWeapon": ref("sensi"),
        "titleTable": ref("title"), "totalScore": ref("totalScore"), "score": ref("combo"), "time": ref("time"),
        "scoreFinal": ref("scoreFinal"), "highScore": ref("highScore"), "timeCountDown": ref("timeCountDown"),
        "textMission": [ref(f"mission{i}") for i in range(mission_count)],
        "listMission": [ref(f"brief{i}") for i in range(mission_count)],
        "mainGame": ref("mainGame"), "panelSetting": ref("panelSetting"), "panelMission": ref("panelMission"),
        "btnNextLv": ref("btnNextLv"), "btnBack": ref("btnBack"), "btnMenu": ref("btnMenu"),
        "btnRetry": ref("btnRetry"), "btnSetting": ref("btnSetting"), "warningTable": ref("warning"),
        "settingTable": ref("settingTable"), "notiTable": ref("noti"),
        "positions": [ref("anchor0"), ref("anchor1"), ref("anchor2")],
        "splashBlood": ref("splash"),
    }
    return {"name": "HUD", "id": "hud",
            "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                           ui],
            "children": [main_game, splash, panel_mission, panel_setting]}


# --- The 3D stage ---------------------------------------------------------------------------------
# A simple city stand-in: the street grid and blocks that the city generator later fills with real
# buildings, props and traffic.

def mesh(name, pos, scale, color, mesh_name="box", rot=None, shadows=True, emissive=None, id_=None, tag=None):
    t = {"position": [round(v, 3) for v in pos], "scale": [round(v, 3) for v in scale]}
    if rot:
        t["rotation"] = rot
    r = {"type": "MeshRenderer", "mesh": mesh_name, "color": color}
    if not shadows:
        r["castShadows"] = False
    if emissive:
        r["emissive"] = emissive
    n = {"name": name, "transform": t, "components": [r]}
    if id_:
        n["id"] = id_
    if tag:
        n["tag"] = tag
    return n


FACADES = ["#e9d8b4", "#cfd8dc", "#f2b880", "#9fc4d8", "#d9a6a0", "#b8d8b0", "#f0e2a8", "#c8b8e0"]
ROOFS = ["#5d6d7e", "#7b8a8b", "#8e6e5a"]


def stage(index, blocks):
    rng = random.Random(1000 + index)
    street, block = 14.0, 40.0
    pitch = street + block
    half = blocks * pitch / 2
    objects = [
        {"name": "RenderSettings", "components": [{
            "type": "RenderSettings", "skyTop": "#5aa6e8", "skyHorizon": "#cfe6f5", "groundColor": "#b7c7a8",
            "fogColor": "#cfe0ee", "fogStart": 90, "fogEnd": 320, "ambientColor": "#8a9bb0"}]},
        {"name": "Sun", "transform": {"position": [0, 50, 0], "rotation": [50, -35, 0]},
         "components": [{"type": "Light", "color": "#fff1d6", "intensity": 1.1, "shadows": True}]},
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 17, -26], "rotation": [22, 0, 0]},
         "components": [{"type": "Camera", "fieldOfView": 55, "nearClip": 0.5, "farClip": 600},
                        {"type": "CameraFollow"}, {"type": "AudioListener"}]},
        with_components(mesh("Ground", (0, -0.05, 0), (half * 2 + 200, 0.1, half * 2 + 200), "#8fbf6a",
                             shadows=False), [{"type": "BoxCollider", "size": [1, 1, 1]}]),
    ]
    # Streets run between the blocks in both directions; sidewalks ring each block.
    for i in range(blocks + 1):
        c = -half + i * pitch
        objects.append(mesh(f"StreetX{i}", (0, 0.01, c), (half * 2 + street, 0.02, street), "#4a4f57", shadows=False))
        objects.append(mesh(f"StreetZ{i}", (c, 0.02, 0), (street, 0.02, half * 2 + street), "#4a4f57", shadows=False))
    n = 0
    for bx in range(blocks):
        for bz in range(blocks):
            cx = -half + bx * pitch + pitch / 2
            cz = -half + bz * pitch + pitch / 2
            if abs(cx) < pitch / 2 and abs(cz) < pitch / 2:
                # The dinosaur starts in an open square in the middle of the city.
                objects.append(mesh(f"Square{bx}_{bz}", (cx, 0.06, cz), (block, 0.12, block), "#c9c3b3", shadows=False))
                continue
            objects.append(mesh(f"Sidewalk{bx}_{bz}", (cx, 0.1, cz), (block, 0.2, block), "#bdb8aa", shadows=False))
            for qx in (-1, 1):
                for qz in (-1, 1):
                    if rng.random() < 0.15:
                        # A small park: a lawn and a tree.
                        px, pz = cx + qx * block / 4, cz + qz * block / 4
                        objects.append(mesh(f"Lawn{n}", (px, 0.22, pz), (block / 2 - 3, 0.04, block / 2 - 3), "#6fae4f",
                                            shadows=False))
                        objects.append(mesh(f"Trunk{n}", (px, 0.2, pz), (0.6, 3, 0.6), "#7a5a3a", "cylinder"))
                        objects.append(mesh(f"Crown{n}", (px, 4.5, pz), (4, 4, 4), "#4f9d45", "sphere"))
                        n += 1
                        continue
                    w = rng.uniform(11, 16)
                    d = rng.uniform(11, 16)
                    h = rng.choice([8, 10, 12, 16, 20, 26, 34]) * (1.0 + 0.1 * index)
                    px, pz = cx + qx * block / 4, cz + qz * block / 4
                    facade = rng.choice(FACADES)
                    objects.append({"name": f"Building{n}", "tag": "House",
                                    "transform": {"position": [round(px, 2), 0.2, round(pz, 2)]},
                                    "components": [{"type": "BoxCollider", "center": [0, round(h / 2, 2), 0],
                                                    "size": [round(w, 2), round(h, 2), round(d, 2)]}],
                                    "children": [
                                        mesh("Body", (0, h / 2, 0), (w, h, d), facade),
                                        mesh("Roof", (0, h + 0.4, 0), (w + 0.6, 0.8, d + 0.6), rng.choice(ROOFS)),
                                        mesh("Door", (0, 1.6, -d / 2 - 0.05), (2.4, 3.2, 0.12), "#3d4756"),
                                    ]})
                    n += 1
    objects += props(rng, half, pitch, street)
    return objects


def with_components(obj, comps):
    obj["components"] = obj.get("components", []) + comps
    return obj


def loose(name, tag, pos, size, parts, yaw=0.0, mass=2.0):
    """A street prop: frozen (kinematic) until the dinosaur knocks it, with its box collider. Light, so the
    knock (an impulse of 40) throws it some way."""
    return {"name": name, "tag": tag,
            "transform": {"position": [round(v, 2) for v in pos], "rotation": [0, round(yaw, 1), 0]},
            "components": [{"type": "Rigidbody", "isKinematic": True, "mass": mass},
                           {"type": "BoxCollider", "center": [0, size[1] / 2, 0], "size": list(size)}],
            "children": parts}


def bench(name, pos, yaw):
    return loose(name, "CanDestroy", pos, (2.2, 1.0, 0.8), [
        mesh("Seat", (0, 0.5, 0), (2.2, 0.12, 0.7), "#a0673a"),
        mesh("Back", (0, 0.85, -0.3), (2.2, 0.5, 0.1), "#a0673a"),
        mesh("LegL", (-0.9, 0.25, 0), (0.12, 0.5, 0.6), "#444b55"),
        mesh("LegR", (0.9, 0.25, 0), (0.12, 0.5, 0.6), "#444b55")], yaw)


def bin_(name, pos):
    return loose(name, "CanDestroy", pos, (0.8, 1.1, 0.8), [
        mesh("Can", (0, 0, 0), (0.8, 1.0, 0.8), "#3f8f5a", "cylinder"),
        mesh("Lid", (0, 1.05, 0), (0.9, 0.1, 0.9), "#2d6b42", "cylinder")])


def hydrant(name, pos):
    return loose(name, "CanDestroy", pos, (0.5, 0.9, 0.5), [
        mesh("Body", (0, 0, 0), (0.45, 0.75, 0.45), "#d8432f", "cylinder"),
        mesh("Cap", (0, 0.85, 0), (0.35, 0.35, 0.35), "#d8432f", "sphere")], mass=2.0)


def lamp(name, pos):
    return loose(name, "Candestroy5Point", pos, (0.4, 5.5, 0.4), [
        mesh("Pole", (0, 0, 0), (0.2, 5.2, 0.2), "#3b4350", "cylinder"),
        mesh("Arm", (0, 5.2, 0.45), (0.15, 0.15, 1.0), "#3b4350"),
        mesh("Light", (0, 5.05, 0.9), (0.5, 0.25, 0.5), "#fff4c2", emissive=0.6)], mass=3.0)


def gas_tank(name, pos):
    tank = loose(name, "Gas", pos, (1.2, 1.8, 1.2), [
        {"name": "Fire", "active": False, "transform": {"position": [0, 1.8, 0]},
         "children": [{"template": "gas_fire"}] if os.path.exists(os.path.join(ROOT, "templates", "gas_fire.json"))
         else []},
        mesh("Tank", (0, 0, 0), (1.1, 1.6, 1.1), "#c0392b", "cylinder"),
        mesh("Band", (0, 0.9, 0), (1.15, 0.12, 1.15), "#f4f4f4", "cylinder"),
        mesh("Valve", (0, 1.65, 0), (0.3, 0.3, 0.3), "#9aa4ad", "cylinder")], mass=3.0)
    return tank


def props(rng, half, pitch, street):
    """Loose props along the sidewalks of the streets around the start: benches, bins, hydrants, lamps
    and gas tanks, each placed on the kerb so that none stands in another's way."""
    out = []
    n = 0
    kerb = street / 2 + 1.2
    for i in range(int(2 * half / pitch) + 1):
        c = -half + i * pitch
        for along in range(-int(half) + 10, int(half) - 5, 12):
            for side in (-1, 1):
                r = rng.random()
                if r > 0.45:
                    continue
                x, z = along + rng.uniform(-2, 2), c + side * kerb
                yaw = 0 if side > 0 else 180
                maker = rng.choice(["bench", "bin", "hydrant", "lamp", "lamp", "gas"])
                # The same on the cross streets, turned a quarter.
                for cross in (False, True):
                    px, pz = (z, x) if cross else (x, z)
                    name = f"Prop{n}"
                    n += 1
                    if maker == "bench":
                        out.append(bench(name, (px, 0.2, pz), yaw + (90 if cross else 0)))
                    elif maker == "bin":
                        out.append(bin_(name, (px, 0.2, pz)))
                    elif maker == "hydrant":
                        out.append(hydrant(name, (px, 0.2, pz)))
                    elif maker == "lamp":
                        out.append(lamp(name, (px, 0.2, pz)))
                    else:
                        out.append(gas_tank(name, (px, 0.2, pz)))
    # A ring of gas tanks and benches at the edge of the start square, to try first.
    for k in range(6):
        a = k * math.pi / 3 + 0.3
        pos = (math.cos(a) * 16, 0.12, math.sin(a) * 16 + 4)
        out.append(gas_tank(f"StartGas{k}", pos) if k % 2 == 0 else bench(f"StartBench{k}", pos, math.degrees(a)))
    return out


def spell(i, pos):
    """A health spell: an inactive holder whose child carries the collider and the healing."""
    return {"name": f"Spell{i}", "active": False, "transform": {"position": [round(v, 2) for v in pos]},
            "children": [{"name": "Orb", "tag": "Spell", "transform": {"position": [0, 1.6, 0]},
                          "components": [{"type": "SphereCollider", "radius": 1.6},
                                         {"type": "SpellDonate", "hpDonate": 250}],
                          "children": [
                              mesh("Glow", (0, 0, 0), (1.8, 1.8, 1.8), "#5ee07a", "sphere", emissive=0.6),
                              mesh("CrossV", (0, 0, 0), (0.5, 1.3, 2.0), "#ffffff", emissive=0.6),
                              mesh("CrossH", (0, 0, 0), (1.3, 0.5, 2.0), "#ffffff", emissive=0.6)]}]}


WEAPONS = [  # id, indexPos, magazine, delay, laser
    (0, 0, 30, 0.12, False), (1, 1, 8, 0.8, False), (2, 2, 1, 4.0, True), (3, 0, 12, 0.4, False)]


def weapon_pickup(i, pos):
    wid, mount, mag, delay, laser = WEAPONS[i % len(WEAPONS)]
    colors = ["#39424e", "#556b2f", "#2b6cb0", "#8b4513"]
    return {"name": f"Weapon{i}", "id": f"weapon{i}", "tag": "Gun",
            "transform": {"position": [round(v, 2) for v in pos]},
            "components": [{"type": "WeaponItem", "id": wid, "icon": "icon_star", "isLaser": laser,
                            "bulletMagazine": mag, "timeDelayShooting": delay, "indexPos": mount,
                            "col": ref(f"weapon{i}"), "effect": ref(f"weaponGlow{i}"), "cam": ref(f"weaponCam{i}")},
                           {"type": "BoxCollider", "center": [0, 1, 0], "size": [3, 2, 3]}],
            "children": [
                mesh("Body", (0, 1.0, 0), (0.6, 0.6, 3.0), colors[wid]),
                mesh("Barrel", (0, 1.1, 1.8), (0.25, 0.25, 1.4), "#20252b"),
                mesh("Grip", (0, 0.6, -0.5), (0.4, 0.8, 0.4), colors[wid]),
                dict(mesh("Glow", (0, 0.05, 0), (3.2, 0.1, 3.2), "#ffe066", "cylinder", shadows=False,
                          emissive=0.6), id=f"weaponGlow{i}"),
                {"name": "Cam", "id": f"weaponCam{i}", "transform": {"position": [0, 16, -22]}}]}


# The roster, in the order the menu shows it (the long-necked one has no running clip).
DINOSAURS = ["trex", "triceratops", "stegosaurus", "apatosaurus", "spinosaurus", "ankylosaurus", "parasaurolophus",
             "allosaurus"]

SOUNDS = {
    "explose": ["explosion_0"] + [f"crash_{i}" for i in range(1, 6)],
    "peoples": [f"scream_{i}" for i in range(1, 5)],
    "police": ["siren_1", "siren_2"],
    "gunMachine": [f"gun_machine_{i}" for i in range(1, 4)],
    "bgClips": [f"music/loop_{i}" for i in range(1, 4)],
}


def sound_manager():
    """The level's ten shared channels, its music source and clip sets."""
    return {"name": "SoundManager",
            "components": [{"type": "AudioSource", "playOnAwake": False} for _ in range(10)] + [
                dict({"type": "SoundManager", "audioBG": ref("music"), "tank": "tank_shot",
                      "gunVehicle": "gun_vehicle", "gunHelicopter": "gun_helicopter", "helicopter": "helicopter",
                      "winGame": "win_game", "coin": "coin", "loseGame": "lose_game"}, **SOUNDS)],
            "children": [{"name": "Music", "id": "music",
                          "components": [{"type": "AudioSource", "playOnAwake": False, "volume": 0.35}]}]}


def effect_pools():
    return {"name": "ParticlesFactory",
            "components": [{"type": "ParticlesFactory", "small": ref("poolSmall"), "medium": ref("poolMedium"),
                            "big": ref("poolBig")}],
            "children": [{"name": "Small", "id": "poolSmall"}, {"name": "Medium", "id": "poolMedium"},
                         {"name": "Big", "id": "poolBig"}]}


def level_scene(index, name, seconds, missions, spells, army):
    # Spells wait in the streets round the start square; weapons lie at its corners.
    spell_children = [spell(i, (-27 + 13.5 * (i % 5), 0.1, -27 if i < 5 else 27)) for i in range(10)]
    weapons = [weapon_pickup(i, (x, 0.12, z)) for i, (x, z) in enumerate([(-12, 12), (12, 12), (-12, -8), (12, -8)])]
    objects = [
        {"name": "MapController", "id": "map", "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0]},
         "components": [
             {"type": "MapController", "secondPerMap": seconds,
              "missions": [{"type": k, "target": t} for k, t in missions],
              "timeToSpawnSpell": spells, "scoreToSpawnArmy": army,
              "pos": [ref("arrival0"), ref("arrival1")], "hpSpell": ref("spells")},
             {"type": "ScoreManager"}]},
        hud(len(missions)),
        {"name": "ArmyArrival0", "id": "arrival0", "transform": {"position": [-60, 0, 60]}},
        {"name": "ArmyArrival1", "id": "arrival1", "transform": {"position": [60, 0, -60]}},
        {"name": "HpSpell", "id": "spells", "children": spell_children},
        sound_manager(),
        effect_pools(),
    ] + weapons + stage(index, 3 if index <= 2 else 4)
    return {"scene": name, "objects": objects}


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
    write("build.json", {"scenes": BUILD})
    def have(name):
        return os.path.exists(os.path.join(ROOT, "templates", name + ".json"))

    manager = {"type": "DataManager", "timeToGetReward": 86400,
               "playerPrefabs": DINOSAURS,
               "playerPrefabsMiniGame": [d + "_runner" for d in DINOSAURS]}
    for field, effect in (("smallExplosive", "explosion_small"), ("mediumExplosive", "explosion_medium"),
                          ("bigExplosive", "explosion_big")):
        if have(effect):
            manager[field] = effect
    write("templates/DataManager.json", {"name": "DataManager", "components": [manager]})
    write("templates/AdsManager.json", {"name": "AdsManager", "components": [{"type": "AdsManager"}]})
    write("scenes/Main.json", {"scene": "Main", "objects": [{"template": "DataManager"}, {"template": "AdsManager"}]})
    for i in range(1, 6):
        p = LEVELS[i]
        write(f"scenes/Level{i}.json", level_scene(i, f"Level{i}", p["seconds"], p["missions"], p["spells"],
                                                   p["army"]))
    write("scenes/Sandbox.json", level_scene(6, "Sandbox", 120, [], [90, 60, 30], [1000, 3000, 6000]))
    write("scenes/MiniGame.json", {"scene": "MiniGame", "objects": [{"template": "DataManager"}]})


if __name__ == "__main__":
    main()
