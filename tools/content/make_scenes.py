#!/usr/bin/env python3
"""Writes the build list, the scene files and the manager templates under content/.

The city levels get their level rules and HUD here; their streets and buildings come from the city
generator. Run from anywhere: python3 tools/content/make_scenes.py [--seed N] [--content DIR];
tools/content/make_content.py runs it with the other generators.
"""
import json
import math
import os
import random
import sys
import types

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_ui  # noqa: E402
import feel_ui  # noqa: E402
from nodes import mesh, ref  # noqa: E402,F401

import army as army_content

import regions
import trees

import weapons as weapon_content

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "content"))

BUILD = ["Main", "Level1", "Level2", "Level3", "Level4", "Level5", "Sandbox", "MiniGame"]

# Per level: countdown seconds, missions (kind, target), spell seconds, army thresholds, where the army
# arrives (see level_scene), and the city generator's parameters:
#   blocks      blocks per side (the one at the origin is the start square)
#   street      roadway width; block: block side, pavement ring included (metres)
#   density     share of lots that get a building; parks: share of blocks that are parks
#   heights     building height range (metres); patterns: how blocks are cut into lots ("tower": one
#               tower on a forecourt)
#   toughness   buildings' health against the size rule of building_stats (1: as it gives)
#   furniture   share of places between the lamps that get a prop
#   people, cars, trucks   how many; near: how many of the cars and of the people stand near the start
LEVELS = {
    1: dict(seconds=150, missions=[("Car", 4), ("People", 20), ("Building", 6)], spells=[120, 80, 40],
            army=[2500, 15000, 30000],
            city=dict(blocks=3, street=14, block=44, density=0.9, heights=(8, 18), parks=0.1, toughness=1.2,
                      patterns=["2x2", "3x2", "2x3", "3x3"], furniture=0.5, people=80, cars=14, trucks=2,
                      near=(10, 26))),
    2: dict(seconds=190, missions=[("Car", 8), ("People", 18), ("Building", 10)], spells=[150, 100, 50],
            army=[3000, 25000, 60000],
            city=dict(blocks=4, street=14, block=44, density=0.88, heights=(8, 26), parks=0.12,
                      patterns=["2x2", "3x2", "2x3"], furniture=0.5, people=80, cars=22, trucks=3, near=(8, 24))),
    3: dict(seconds=270, missions=[("Car", 10), ("People", 30), ("Building", 16), ("Soldier", 8)], spells=[180, 120, 60],
            army=[2500, 6000, 10000], arrivals="edges",
            city=dict(blocks=4, street=15, block=46, density=0.9, heights=(10, 34), parks=0.1, toughness=0.6,
                      patterns=["2x2", "2x2", "3x2", "2x3"], furniture=0.55, people=90, cars=26, trucks=4,
                      near=(6, 20))),
    4: dict(seconds=300, missions=[("Car", 12), ("People", 38), ("Building", 10), ("Soldier", 15),
                                             ("ArmyCar", 2)], spells=[200, 140, 80, 30],
            army=[3000, 8000, 14000], arrivals="edges",
            city=dict(blocks=5, street=15, block=46, density=0.92, heights=(10, 44), parks=0.08, toughness=0.6,
                      patterns=["2x2", "2x2", "3x2", "tower"], furniture=0.55, people=110, cars=30, trucks=5,
                      near=(6, 20))),
    5: dict(seconds=360, missions=[("Car", 15), ("People", 30), ("Building", 10), ("Soldier", 20),
                                             ("ArmyCar", 3), ("Tank", 1)], spells=[250, 180, 120, 60],
            army=[3000, 9000, 16000], arrivals="edges",
            city=dict(blocks=6, street=16, block=48, density=0.95, heights=(12, 60), parks=0.06, toughness=0.55,
                      patterns=["2x2", "2x2", "tower", "tower"], furniture=0.6, people=140, cars=36, trucks=6,
                      near=(6, 20))),
}
# The sandbox's city and rules: tools/content/sandbox.py.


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


# The widget helpers, for the layout modules beside this file.
HELPERS = types.SimpleNamespace(node=node, rect=rect, text_node=text_node, image=image, label=label, call=call,
                                ref=ref)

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
    for line in mission_lines:
        line.setdefault("children", []).append(feel_ui.mission_tick(HELPERS))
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
    # Bottom right, above the bite and fire buttons: clear of the dinosaur's feet at the bottom centre.
    weapons = node("Weapons", rect("BR", (420, 120), (-24, 250)), [], slots)
    countdown = text_node("TimeCountDown", rect("MC", (600, 120), (0, 60)), "", 72, id_="timeCountDown", active=False,
                          color=ACCENT, bold=True)
    warning = node("Warning", rect("TC", (560, 64), (0, -176)), [image("#7a0d12d8", "pill", "Sliced", raycast=False)],
                   [node("Icon", rect("ML", (44, 44), (38, 0), pivot=(0.5, 0.5)), [image(ACCENT, "icon_warning", raycast=False)]),
                    text_node("Text", rect("MC", (460, 56), (20, 0)), "THE ARMY IS COMING!", 34, bold=True)],
                   id_="warning", active=False)
    sensi = node("SensiWeapon", rect(stretch=True), [image("#ffffff00", ""), weapon_content.aiming_area_component()],
                 id_="sensi", active=False)
    main_game = node("MainGame", rect(stretch=True), [],
                     [sensi, feel_ui.pointer(HELPERS), health, missions, timer, combo, score, pause, weapons, stick, attack, skill, countdown,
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
    setting_table = desktop_ui.settings_card("hud", "UIMapManager.CloseSettingPanel")
    # The notice after the last city: in the gap between the high-score line and the buttons, covering
    # neither.
    noti = node("Noti", rect("MC", (600, 66), (0, -37)), [image("#0b1220e0", "rounded", "Sliced", raycast=False)],
                [text_node("Text", rect(stretch=True), "You have played every city! Try the sandbox from the menu.",
                           26, best_fit=True)],
                id_="noti", active=False)
    card = node("Card", rect("MC", (680, 500), (0, 0)), [image(PANEL, "rounded", "Sliced")],
                [text_node("Title", rect("TC", (620, 76), (0, -26)), "", 58, id_="title", anim=TITLE, bold=True,
                           color=ACCENT),
                 text_node("ScoreCaption", rect("TC", (300, 30), (0, -112)), "SCORE", 24, color="#aab4c8",
                           bold=True, outline=False),
                 text_node("ScoreFinal", rect("TC", (420, 70), (0, -140)), "0", 60, id_="scoreFinal", bold=True),
                 text_node("HighScore", rect("TC", (420, 34), (0, -212)), "", 28, id_="highScore", color=ACCENT),
                 # The anchors and the buttons share one row, which the HUD slides to centre the buttons shown.
                 node("ButtonRow", rect(stretch=True), [], anchors + end_buttons, id_="buttonRow"),
                 noti])
    desktop_ui.add_narrow_layouts([main_game, card])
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
        "positions": [ref("anchor0"), ref("anchor1"), ref("anchor2")], "buttonRow": ref("buttonRow"),
        "splashBlood": ref("splash"),
    }
    return {"name": "HUD", "id": "hud",
            "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                           ui],
            "children": [main_game, splash, panel_mission, panel_setting]}


# --- The 3D stage ---------------------------------------------------------------------------------
# The city generator. A city is a square grid of blocks with streets between them and a ring road
# round the edge; the block at the origin is the open square the dinosaur starts in. Every solid thing
# (building, prop, car, person) takes a footprint in one occupancy map, so nothing is placed inside
# anything else; roadways are footprints too, so only cars stand in them.
#
# Heights: ground (and the roadway and the start square) at y = 0, block sidewalks at y = SIDEWALK_TOP.

SIDEWALK = 3.0       # width of the ring of pavement round each block, metres
SIDEWALK_TOP = 0.2   # height of a block's pavement above the road
FURNITURE = 1.0      # distance of lamps, bins and benches from the kerb
START_CLEAR = 11.0   # radius round the origin that stays empty: the dinosaur spawns there

TEXTURES = {}        # texture name under content/textures/ -> PNG bytes, written by main()


def group(name, pos, children, rot=None, scale=None, active=True):
    t = {"position": [round(v, 3) for v in pos]}
    if rot:
        t["rotation"] = [round(v, 2) for v in rot]
    if scale:
        t["scale"] = [round(v, 3) for v in scale]
    n = {"name": name, "transform": t, "children": children}
    if not active:
        n["active"] = False
    return n


def instance(template, name, pos, yaw=0.0):
    t = {"position": [round(v, 2) for v in pos]}
    if yaw:
        t["rotation"] = [0, round(yaw, 1), 0]
    return {"template": template, "name": name, "transform": t}


# --- PNG textures, standard library only ---------------------------------------------------------

def png(width, height, rows):
    """RGB PNG bytes from rows (top row first) of (r, g, b) tuples."""
    import struct
    import zlib
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def rgb(hex_):
    return tuple(int(hex_[i:i + 2], 16) for i in (1, 3, 5))


WALL = rgb("#f4f1ea")     # facades are drawn near-white and tinted by the renderer's colour
GLASS = rgb("#5b7a99")
GLASS_HI = rgb("#8fb1cc")
FRAME = rgb("#d9d4c8")
DARK = rgb("#3d4756")
CELL = 16                 # pixels per window bay and per floor


def facade(style, floors, cols):
    """The texture name of a facade of `floors` storeys and `cols` window bays; the box it goes on
    stretches it over each face, so a face `cols` x 3 m wide shows windows about 3 m apart."""
    name = f"facades/{style}_{floors}x{cols}.png"
    if name in TEXTURES:
        return name
    w, h = cols * CELL, floors * CELL
    px = [[WALL] * w for _ in range(h)]

    def fill(x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(h, y1)):
            row = px[y]
            for x in range(max(0, x0), min(w, x1)):
                row[x] = c

    for f in range(floors):
        top = f * CELL              # image rows run top down; floor 0 here is the top storey
        ground = f == floors - 1
        for b in range(cols):
            x = b * CELL
            if style == "office":
                # A continuous band of glass per storey, mullions at each bay.
                fill(x, top + 4, x + CELL, top + 12, GLASS)
                fill(x, top + 4, x + CELL, top + 6, GLASS_HI)
                fill(x, top + 4, x + 1, top + 12, FRAME)
            elif style == "tower":
                fill(x, top + 2, x + CELL, top + 14, GLASS)
                fill(x + 2, top + 3, x + 7, top + 7, GLASS_HI)
                fill(x, top + 2, x + 1, top + 14, FRAME)
            elif style == "house":
                if ground and b == cols // 2:
                    fill(x + 5, top + 5, x + 11, top + 16, DARK)
                else:
                    fill(x + 4, top + 4, x + 12, top + 12, FRAME)
                    fill(x + 5, top + 5, x + 11, top + 11, GLASS)
                    fill(x + 5, top + 5, x + 11, top + 7, GLASS_HI)
                    fill(x + 7, top + 5, x + 8, top + 11, FRAME)
            else:  # shop and grid offices: punched windows, shops with a glazed ground floor
                if style == "shop" and ground:
                    fill(x + 1, top + 3, x + CELL - 1, top + 16, GLASS)
                    fill(x + 1, top + 3, x + CELL - 1, top + 6, GLASS_HI)
                    if b == cols // 2:
                        fill(x + 5, top + 6, x + 11, top + 16, DARK)
                else:
                    fill(x + 3, top + 3, x + 13, top + 12, FRAME)
                    fill(x + 4, top + 4, x + 12, top + 11, GLASS)
                    fill(x + 4, top + 4, x + 12, top + 6, GLASS_HI)
        if style in ("office", "grid"):
            fill(0, top + CELL - 1, w, top + CELL, FRAME)  # the floor slab line
    TEXTURES[name] = png(w, h, px)
    return name


def road_texture(along_x):
    """A street segment between two crossings: a dashed centre line, edge lines and a zebra crossing
    at each end. Drawn along x (u) or along z (v)."""
    name = "roads/segment_x.png" if along_x else "roads/segment_z.png"
    if name in TEXTURES:
        return name
    L, W = 176, 56  # pixels along and across (4 px per metre for a 44 x 14 segment)
    asphalt, paint = rgb("#4a4f57"), rgb("#eeeee4")
    grid = [[asphalt] * L for _ in range(W)]
    for a in range(L):
        for c in range(W):
            dash = (a // 12) % 2 == 0 and 26 <= c < 30 and 20 <= a < L - 20
            edge = c in (3, W - 4) and 14 <= a < L - 14
            zebra = (a < 12 or a >= L - 12) and 4 <= c < W - 4 and (c // 4) % 2 == 0
            if dash or edge or zebra:
                grid[c][a] = paint
    if along_x:
        rows = grid                       # u along x, v across
    else:
        rows = [[grid[c][a] for c in range(W)] for a in range(L)]
    TEXTURES[name] = png(len(rows[0]), len(rows), rows)
    return name


def awning_texture():
    name = "props/awning.png"
    if name not in TEXTURES:
        rows = [[(255, 255, 255) if (x // 8) % 2 == 0 else rgb("#c8c8c8") for x in range(64)] for _ in range(16)]
        TEXTURES[name] = png(64, 16, rows)
    return name


# --- The palette ------------------------------------------------------------------------------------

GROUND = "#8fbf6a"
ASPHALT = "#4a4f57"
PAVEMENT = "#c9c3b5"
KERB = "#a7a397"
PLAZA = "#ddd3bf"
LAWN = "#78b957"
PATH = "#e2d6b8"
WATER = "#5fb4e0"
TINTS = ["#f3e3c3", "#e8c9a0", "#cfdce6", "#f0b9a5", "#c9e0c0", "#f5d98c", "#d8cbe8", "#e9e4dc", "#b9d4e8"]
GLASS_TINTS = ["#cfe3f0", "#bcd5e6", "#d9e6e0", "#e0dcea"]
ROOF_FLAT = ["#6b7785", "#7d848c", "#8a8073"]
ROOF_PITCHED = ["#c0553f", "#9a4a3a", "#5d6d7e", "#a8643c"]
AWNINGS = ["#e85d4a", "#3a8dde", "#3ecf6e", "#ffb03c", "#a45ee0"]


# --- Buildings --------------------------------------------------------------------------------------

def building_stats(w, d, h):
    """Health, score and collapse time grow with the building's volume: the smallest (8 x 8 x 8) takes
    about three seconds of contact, the largest (24 x 24 x 60) half a minute."""
    v_min, v_max = 8 * 8 * 8, 24 * 24 * 60
    t = max(0.0, min(1.0, (w * d * h - v_min) / (v_max - v_min))) ** 0.6
    health = int(round((150 + 1350 * t) / 10) * 10)
    score = int(round((50 + 450 * t) / 10) * 10)
    time = round(4 + 4 * t, 1)
    return health, score, time


def bays(width):
    return max(2, int(round(width / 3.0)))


def flat_roof(h, w, d, rng, parts):
    parts.append(mesh("Roof", (0, h + 0.3, 0), (w + 0.3, 0.6, d + 0.3), rng.choice(ROOF_FLAT)))
    for k in range(rng.randint(1, 3)):
        sx, sz = rng.uniform(1.6, 3.2), rng.uniform(1.6, 3.2)
        ox = rng.uniform(-(w / 2 - sx / 2 - 0.8), w / 2 - sx / 2 - 0.8)
        oz = rng.uniform(-(d / 2 - sz / 2 - 0.8), d / 2 - sz / 2 - 0.8)
        if rng.random() < 0.3:
            parts.append(mesh(f"Tank{k}", (ox, h + 0.6, oz), (sx, 2.2, sx), "#9aa4ad", "cylinder"))
        else:
            parts.append(mesh(f"Unit{k}", (ox, h + 1.1, oz), (sx, 1.0, sz), "#b9c0c6"))


def building(n, x, z, w, d, floors, style, front, rng, toughness=1.0):
    """A building unit at (x, z) on the pavement: the unit object, its "Block" child (the tag, the
    collider and the game's BuildingContruction) and the meshes under Block's "Model" child, which sink
    with Block and shake on their own, so that a hit never moves the collider. `front` is the unit vector (fx, fz) towards the street it faces. Returns (unit, height)."""
    parts = []
    tint = rng.choice(TINTS)
    if style == "house":
        body = floors * 3.0
        parts.append(mesh("Body", (0, body / 2, 0), (w, body, d), tint,
                          texture=facade("house", floors, bays(max(w, d)))))
        # A pitched roof: a box turned 45 degrees about the ridge, flattened by its parent; the lower half
        # of the diamond hides inside the body.
        along_x = w >= d
        span = d if along_x else w
        length = (w if along_x else d) + 0.6
        s = (span + 0.8) / math.sqrt(2)
        ridge = 0.55 * (span + 0.8) / 2
        roof = mesh("Slab", (0, 0, 0), (length, s, s) if along_x else (s, s, length), rng.choice(ROOF_PITCHED),
                    rot=(45, 0, 0) if along_x else (0, 0, 45))
        parts.append(group("Roof", (0, body, 0), [roof], scale=(1, 0.55, 1)))
        chim = (w / 4 if along_x else 0, body + ridge * 0.6, 0 if along_x else d / 4)
        parts.append(mesh("Chimney", chim, (0.8, ridge * 1.1, 0.8), "#8e6e5a"))
        h = body + ridge
    elif style == "tower":
        # Setbacks: a podium, a shaft and a crown, each narrower, then a mast.
        h = floors * 3.6
        segments = [(0.0, 0.38, 1.0), (0.38, 0.76, 0.8), (0.76, 1.0, 0.6)]
        tint = rng.choice(GLASS_TINTS)
        for k, (a, b, f) in enumerate(segments):
            fl = max(1, int(round(floors * (b - a))))
            y0, y1 = h * a, h * b
            sw, sd = w * f, d * f
            parts.append(mesh(f"Tier{k}", (0, (y0 + y1) / 2, 0), (sw, y1 - y0, sd), tint,
                              texture=facade("tower", fl, bays((sw + sd) / 2))))
            parts.append(mesh(f"Ledge{k}", (0, y1 + 0.2, 0), (sw + 0.4, 0.4, sd + 0.4), "#8c96a3"))
        parts.append(mesh("Mast", (0, h + 0.4, 0), (0.5, 6.0, 0.5), "#9aa4ad", "cylinder"))
        parts.append(mesh("Beacon", (0, h + 6.6, 0), (0.7, 0.7, 0.7), "#ff5a4a", "sphere", emissive=0.8))
        h += 0.4
    elif style == "shop":
        body = floors * 4.0
        parts.append(mesh("Body", (0, body / 2, 0), (w, body, d), tint,
                          texture=facade("shop", floors, bays(max(w, d)))))
        h = body + 0.6
        parts.append(mesh("Parapet", (0, body + 0.3, 0), (w + 0.3, 0.6, d + 0.3), rng.choice(ROOF_FLAT)))
        # The awning and sign over the shop front.
        fx, fz = front
        face = (d / 2) if fz else (w / 2)
        across = (w if fz else d) - 1.0
        colour = rng.choice(AWNINGS)
        pos = (fx * (face + 0.75), 3.9, fz * (face + 0.75))
        tilt = (25 * fz, 0, -25 * fx)
        size = (across, 0.12, 1.6) if fz else (1.6, 0.12, across)
        parts.append(mesh("Awning", pos, size, colour, rot=tilt, texture=awning_texture()))
        sign = (across * 0.6, 0.9, 0.2) if fz else (0.2, 0.9, across * 0.6)
        parts.append(mesh("Sign", (fx * (face + 0.1), 5.4, fz * (face + 0.1)), sign, colour, emissive=0.25))
    else:  # "office" (window bands) and "grid" (punched windows): flat roofs with plant on top
        body = floors * 3.4
        parts.append(mesh("Body", (0, body / 2, 0), (w, body, d), tint,
                          texture=facade(style, floors, bays((w + d) / 2))))
        flat_roof(body, w, d, rng, parts)
        h = body + 0.6
        fx, fz = front
        face = (d / 2) if fz else (w / 2)
        canopy = (4.0, 0.25, 1.8) if fz else (1.8, 0.25, 4.0)
        parts.append(mesh("Canopy", (fx * (face + 0.9), 3.4, fz * (face + 0.9)), canopy, "#3d4756"))
    health, score, time = building_stats(w, d, h)
    health = max(150, int(round(health * toughness / 10) * 10))  # never below the smallest of building_stats
    block = {"name": "Block", "tag": "House",
             "components": [{"type": "BoxCollider", "center": [0, round(h / 2, 2), 0],
                             "size": [round(w, 2), round(h, 2), round(d, 2)]},
                            {"type": "BuildingContruction", "health": health, "time": time, "score": score}],
             "children": [model(parts)]}
    unit = {"name": f"Building{n}", "transform": {"position": [round(x, 2), SIDEWALK_TOP, round(z, 2)]},
            "children": [block]}
    return unit, h


# --- Templates: props, trees, vehicles, people, rubble ----------------------------------------------

def loose(name, tag, size, parts, mass=2.0):
    """A street prop: frozen (kinematic) until the dinosaur knocks it, with its box collider. Light, so the
    knock (an impulse of 40) throws it some way."""
    return {"name": name, "tag": tag,
            "components": [{"type": "Rigidbody", "isKinematic": True, "mass": mass},
                           {"type": "BoxCollider", "center": [0, size[1] / 2, 0], "size": list(size)},
                           {"type": "ThingCollision", "isRespawn": False, "timeRespawn": 10}],
            "children": parts}


# Footprints (width along x, depth along z) of the props as placed with no turn.
PROP_SIZES = {"bench": (2.2, 0.8), "bin": (0.8, 0.8), "hydrant": (0.5, 0.5), "lamp": (0.4, 0.4),
              "gas_tank": (1.2, 1.2), "sign": (0.9, 0.3)}


def prop_templates():
    return {
        "bench": loose("bench", "CanDestroy", (2.2, 1.0, 0.8), [
            mesh("Seat", (0, 0.5, 0), (2.2, 0.12, 0.7), "#a0673a"),
            mesh("Back", (0, 0.85, -0.3), (2.2, 0.5, 0.1), "#a0673a"),
            mesh("LegL", (-0.9, 0.25, 0), (0.12, 0.5, 0.6), "#444b55"),
            mesh("LegR", (0.9, 0.25, 0), (0.12, 0.5, 0.6), "#444b55")]),
        "bin": loose("bin", "CanDestroy", (0.8, 1.1, 0.8), [
            mesh("Can", (0, 0, 0), (0.8, 1.0, 0.8), "#3f8f5a", "cylinder"),
            mesh("Lid", (0, 1.0, 0), (0.9, 0.1, 0.9), "#2d6b42", "cylinder")]),
        "hydrant": loose("hydrant", "CanDestroy", (0.5, 0.9, 0.5), [
            mesh("Body", (0, 0, 0), (0.45, 0.75, 0.45), "#d8432f", "cylinder"),
            mesh("Cap", (0, 0.8, 0), (0.35, 0.35, 0.35), "#d8432f", "sphere")]),
        "lamp": loose("lamp", "Candestroy5Point", (0.4, 5.5, 0.4), [
            mesh("Pole", (0, 0, 0), (0.2, 5.2, 0.2), "#3b4350", "cylinder"),
            mesh("Arm", (0, 5.2, 0.45), (0.15, 0.15, 1.0), "#3b4350"),
            mesh("Light", (0, 5.05, 0.9), (0.5, 0.25, 0.5), "#fff4c2", emissive=0.6)], mass=3.0),
        "sign": loose("sign", "Candestroy5Point", (0.9, 2.8, 0.3), [
            mesh("Pole", (0, 0, 0), (0.12, 2.2, 0.12), "#8a939c", "cylinder"),
            mesh("Plate", (0, 2.4, 0), (0.8, 0.8, 0.06), "#2b6cb0"),
            mesh("Mark", (0, 2.4, 0.04), (0.5, 0.12, 0.02), "#ffffff")], mass=1.5),
        "gas_tank": loose("gas_tank", "Gas", (1.2, 1.8, 1.2), [
            {"name": "Fire", "active": False, "transform": {"position": [0, 1.8, 0]},
             "children": [{"template": "gas_fire"}]},
            mesh("Tank", (0, 0, 0), (1.1, 1.6, 1.1), "#c0392b", "cylinder"),
            mesh("Band", (0, 0.9, 0), (1.15, 0.12, 1.15), "#f4f4f4", "cylinder"),
            mesh("Valve", (0, 1.6, 0), (0.3, 0.3, 0.3), "#9aa4ad", "cylinder")], mass=3.0),
    }


def tree_templates():
    """Trees that the dinosaur fells as it walks into them (trees.py)."""
    return {
        "tree_0": trees.falling({"name": "tree_0", "children": [
            mesh("Trunk", (0, 0, 0), (0.5, 3.0, 0.5), "#7a5a3a", "cylinder"),
            mesh("Crown", (0, 4.2, 0), (3.8, 3.6, 3.8), "#4f9d45", "sphere"),
            mesh("Top", (0.4, 5.6, -0.3), (2.4, 2.2, 2.4), "#5cae4a", "sphere")]}, 4.2, "#4f9d45"),
        "tree_1": trees.falling({"name": "tree_1", "children": [
            mesh("Trunk", (0, 0, 0), (0.45, 1.6, 0.45), "#6e4f33", "cylinder"),
            mesh("Lower", (0, 1.2, 0), (3.4, 3.6, 3.4), "#3f8c3f", "cone"),
            mesh("Upper", (0, 3.4, 0), (2.4, 3.2, 2.4), "#4a9a46", "cone")]}, 2.8, "#3f8c3f"),
        "tree_2": trees.falling({"name": "tree_2", "children": [
            mesh("Trunk", (0, 0, 0), (0.4, 2.4, 0.4), "#7a5a3a", "cylinder"),
            mesh("Crown", (0, 3.4, 0), (3.0, 2.6, 3.0), "#7cbf4e", "sphere")]}, 3.4, "#7cbf4e"),
    }


TREE_RADIUS = 1.9  # the widest crown's half width: trees keep this far from walls and each other


def wheels(half_w, axle, r=0.36):
    out = []
    for side, sx in (("L", -1), ("R", 1)):
        for end, z in (("F", axle), ("B", -axle)):
            # A cylinder stands on its base; turned onto its side it reaches 0.28 towards -x from there.
            out.append(mesh(f"Wheel{side}{end}", (sx * half_w + 0.14, r, z), (2 * r, 0.28, 2 * r), "#22262b",
                            "cylinder", rot=(0, 0, 90)))
    return out


def lights(half_w, half_l, y):
    return [mesh("HeadL", (-half_w + 0.3, y, half_l), (0.35, 0.18, 0.06), "#fff6d0", emissive=0.7),
            mesh("HeadR", (half_w - 0.3, y, half_l), (0.35, 0.18, 0.06), "#fff6d0", emissive=0.7),
            mesh("TailL", (-half_w + 0.3, y, -half_l), (0.35, 0.16, 0.06), "#e03a2f", emissive=0.5),
            mesh("TailR", (half_w - 0.3, y, -half_l), (0.35, 0.16, 0.06), "#e03a2f", emissive=0.5)]


def model(parts):
    """The child that holds an object's meshes: hits shake it and leave the collider's object still."""
    return {"name": "Model", "children": parts}


def wreck(size, scale=2.2):
    """The burning wreck a vehicle shows when it dies (its first child, off until then): the charred
    shell over the body and the gas fire, scaled up."""
    w, h, l = size
    return {"name": "Wreck", "active": False, "children": [
        mesh("Char", (0, h * 0.45, 0), (w + 0.06, h * 0.7, l + 0.06), "#2a2624"),
        {"template": "gas_fire", "transform": {"position": [0, h * 0.6, 0], "scale": [scale, scale, scale]}}]}


CAR_SIZE = (1.9, 1.5, 4.5)  # width, height, length


def car_body(kind, paint):
    """Primitives of a civil car, 1.9 x 1.5 x 4.5, nose along +z."""
    glass = "#5b7a99"
    parts = wheels(0.86, 1.45)
    if kind == "hatchback":
        parts += [mesh("Body", (0, 0.62, 0), (1.9, 0.62, 4.3), paint),
                  mesh("Cabin", (0, 1.18, -0.35), (1.7, 0.6, 2.5), paint),
                  mesh("Windscreen", (0, 1.18, 0.92), (1.6, 0.5, 0.05), glass, rot=(-25, 0, 0)),
                  mesh("SideGlass", (0, 1.2, -0.35), (1.72, 0.42, 2.2), glass)]
    elif kind == "sedan":
        parts += [mesh("Body", (0, 0.6, 0), (1.9, 0.56, 4.5), paint),
                  mesh("Cabin", (0, 1.12, -0.15), (1.7, 0.52, 2.2), paint),
                  mesh("SideGlass", (0, 1.14, -0.15), (1.72, 0.36, 1.9), glass),
                  mesh("Windscreen", (0, 1.12, 0.98), (1.6, 0.44, 0.05), glass, rot=(-30, 0, 0))]
    elif kind == "van":
        parts += [mesh("Body", (0, 0.9, -0.2), (1.9, 1.2, 4.1), paint),
                  mesh("Nose", (0, 0.6, 1.95), (1.9, 0.6, 0.6), paint),
                  mesh("Windscreen", (0, 1.18, 1.86), (1.7, 0.5, 0.05), glass, rot=(-20, 0, 0)),
                  mesh("Stripe", (0, 0.9, -0.2), (1.92, 0.16, 3.9), "#ffffff")]
    else:  # taxi
        parts += [mesh("Body", (0, 0.6, 0), (1.9, 0.56, 4.5), paint),
                  mesh("Cabin", (0, 1.12, -0.15), (1.7, 0.52, 2.2), paint),
                  mesh("SideGlass", (0, 1.14, -0.15), (1.72, 0.36, 1.9), glass),
                  mesh("Checker", (0, 0.72, 0), (1.92, 0.12, 3.0), "#22262b"),
                  mesh("TaxiSign", (0, 1.46, -0.1), (0.7, 0.2, 0.3), "#fff6d0", emissive=0.5)]
    return parts + lights(0.95, 2.25, 0.68)


def vehicle_templates():
    out = {}
    w, h, l = CAR_SIZE
    collider = {"type": "BoxCollider", "center": [0, h / 2, 0], "size": [w, h, l]}
    cars = [("hatchback", "#e85d4a", 60, 20), ("sedan", "#3a8dde", 80, 25), ("van", "#f2f2ee", 120, 40),
            ("taxi", "#ffc93c", 90, 30)]
    for i, (kind, paint, health, stars) in enumerate(cars):
        out[f"car_{i}"] = {"name": f"car_{i}", "tag": "Car",
                           "components": [{"type": "Rigidbody", "isKinematic": True, "mass": 4}, dict(collider),
                                          {"type": "Car", "health": health, "starScore": stars, "speed": 5}],
                           "children": [wreck(CAR_SIZE), model(car_body(kind, paint))]}
    police = car_body("sedan", "#f4f4f4") + [
        mesh("Doors", (0, 0.62, 0), (1.92, 0.4, 2.0), "#1f2a44"),
        mesh("Bar", (0, 1.44, -0.1), (1.2, 0.16, 0.35), "#22262b"),
        mesh("BarRed", (-0.32, 1.56, -0.1), (0.5, 0.14, 0.3), "#ff3b30", emissive=0.8),
        mesh("BarBlue", (0.32, 1.56, -0.1), (0.5, 0.14, 0.3), "#2f7bff", emissive=0.8)]
    out["police_car"] = {"name": "police_car", "tag": "Car",
                         "components": [{"type": "Rigidbody", "isKinematic": True, "mass": 4}, dict(collider),
                                        {"type": "PoliceCar", "health": 100, "maxHp": 100, "starScore": 40},
                                        {"type": "NavMeshAgent", "speed": 9, "acceleration": 10,
                                         "stoppingDistance": 8, "radius": 1.2, "height": 1.6}],
                         "children": [wreck(CAR_SIZE), model(police)]}
    # Trucks and buses: simple destructibles that only take hits.
    for name, size, health, make in (("truck", TRUCK_SIZE, 120, truck_body), ("bus", BUS_SIZE, 150, bus_body)):
        out[name] = {"name": name, "tag": "Vehicle",
                     "components": [{"type": "Rigidbody", "isKinematic": True, "mass": 4},
                                    {"type": "BoxCollider", "center": [0, size[1] / 2, 0], "size": list(size)},
                                    {"type": "VehicleManager", "health": health}],
                     "children": make()}
    return out


TRUCK_SIZE = (2.4, 3.2, 7.5)
BUS_SIZE = (2.5, 3.2, 11.0)


def truck_body():
    return wheels(1.1, 2.6, 0.5) + [
        mesh("Cab", (0, 1.35, 2.85), (2.4, 2.1, 1.8), "#3a8dde"),
        mesh("Windscreen", (0, 1.85, 3.76), (2.1, 0.7, 0.05), "#5b7a99"),
        mesh("Chassis", (0, 0.6, 0), (2.2, 0.3, 7.3), "#3b4350"),
        mesh("Box", (0, 1.95, -0.9), (2.4, 2.5, 5.6), "#f2f2ee"),
        mesh("Band", (0, 1.4, -0.9), (2.42, 0.3, 5.6), "#ef4b4b")] + lights(1.2, 3.75, 0.9)


def bus_body():
    return wheels(1.15, 3.8, 0.5) + [
        mesh("Body", (0, 1.75, 0), (2.5, 2.7, 11.0), "#ffb03c"),
        mesh("Windows", (0, 2.2, 0.2), (2.52, 0.9, 9.8), "#5b7a99"),
        mesh("Windscreen", (0, 1.9, 5.5), (2.2, 1.4, 0.05), "#5b7a99"),
        mesh("Stripe", (0, 1.2, 0), (2.52, 0.25, 11.0), "#ffffff"),
        mesh("Roof", (0, 3.15, 0), (2.3, 0.1, 10.6), "#f2f2ee")] + lights(1.25, 5.5, 0.8)


PEOPLE = [  # shirt, trousers, skin, hair
    ("#e85d4a", "#2f3d5c", "#f1c9a5", "#3b2a1e"), ("#3a8dde", "#4a4f57", "#c68a5e", "#1d1a18"),
    ("#3ecf6e", "#6b5a45", "#e8b890", "#c8a050"), ("#ffc93c", "#2f3d5c", "#8d5a3b", "#1d1a18"),
    ("#a45ee0", "#e9e4dc", "#f1c9a5", "#8a4a2a"), ("#f2f2ee", "#3a8dde", "#d9a27a", "#5a3a28"),
]


def person_template(i):
    """A pedestrian 1.8 m tall on a small jointed rig. Body is the joint at the feet (the "die" clip
    lays the whole figure down about it); the others are hips, spine, neck, shoulders, hips and knees."""
    shirt, trousers, skin, hair = PEOPLE[i]

    def leg(side, x):
        return group(f"Leg{side}", (x, 0, 0), [
            mesh("Thigh", (0, -0.22, 0), (0.17, 0.46, 0.19), trousers),
            group(f"Shin{side}", (0, -0.44, 0), [
                mesh("Calf", (0, -0.2, 0), (0.15, 0.42, 0.17), trousers),
                mesh("Shoe", (0, -0.43, 0.05), (0.16, 0.1, 0.28), "#2a2624")])])

    def arm(side, x):
        return group(f"Arm{side}", (x, 0.5, 0), [
            mesh("Sleeve", (0, -0.14, 0), (0.13, 0.3, 0.14), shirt),
            mesh("Forearm", (0, -0.4, 0), (0.11, 0.26, 0.12), skin),
            mesh("Hand", (0, -0.56, 0), (0.11, 0.1, 0.11), skin)])

    hips = group("Hips", (0, 0.82, 0), [
        mesh("Pelvis", (0, 0.02, 0), (0.38, 0.18, 0.22), trousers),
        leg("L", -0.1), leg("R", 0.1),
        group("Spine", (0, 0.08, 0), [
            mesh("Torso", (0, 0.27, 0), (0.4, 0.52, 0.24), shirt),
            arm("L", -0.26), arm("R", 0.26),
            group("Head", (0, 0.5, 0), [
                mesh("Neck", (0, 0.02, 0), (0.1, 0.08, 0.1), skin),
                mesh("Face", (0, 0.16, 0), (0.22, 0.24, 0.22), skin),
                mesh("Hair", (0, 0.27, -0.02), (0.24, 0.07, 0.25), hair)])])])
    return {"name": f"person_{i}", "tag": "People",
            # Alive, people run on the level they stand on: what they run into pushes them aside, never up
            # onto it. The game frees the height when one is trampled, and the corpse falls.
            "components": [{"type": "Rigidbody", "isKinematic": True, "mass": 1, "freezeRotation": True,
                            "useGravity": True, "constraints": ["FreezePositionY"]},
                           {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8,
                            "direction": 1},
                           {"type": "PeopleManager"},
                           {"type": "Animation", "clips": "person", "clip": "idle"},
                           {"type": "Animator", "controller": "person"}],
            "children": [group("Body", (0, 0.1, 0), [hips])]}


def person_clips():
    """idle (loop), run (loop, carries the person at 4.5 m/s) and die (falls flat on its back, holds)."""
    def track(joint, keys):
        return {"joint": joint, "rotation": [[round(t, 3), x, y, z] for t, x, y, z in keys]}
    idle = {"name": "idle", "length": 2.0, "loop": True, "interpolation": "smooth", "tracks": [
        track("Body/Hips/Spine", [(0, 0, 0, 0), (1.0, 2, 0, 0), (2.0, 0, 0, 0)]),
        track("Body/Hips/Spine/Head", [(0, 0, -6, 0), (1.0, -3, 6, 0), (2.0, 0, -6, 0)]),
        track("Body/Hips/Spine/ArmL", [(0, 0, 0, -4), (1.0, 3, 0, -7), (2.0, 0, 0, -4)]),
        track("Body/Hips/Spine/ArmR", [(0, 0, 0, 4), (1.0, -3, 0, 7), (2.0, 0, 0, 4)])]}
    T = 0.5  # one stride pair per half second: 4.5 m/s at about 1.1 m a step
    run = {"name": "run", "length": T, "loop": True, "rootMotion": [0, 0, 4.5], "tracks": [
        track("Body/Hips", [(0, 8, 0, 0), (T / 4, 10, 0, 0), (T / 2, 8, 0, 0), (3 * T / 4, 10, 0, 0), (T, 8, 0, 0)]),
        track("Body/Hips/Spine", [(0, 6, -8, 0), (T / 2, 6, 8, 0), (T, 6, -8, 0)]),
        track("Body/Hips/LegL", [(0, -40, 0, 0), (T / 2, 35, 0, 0), (T, -40, 0, 0)]),
        track("Body/Hips/LegR", [(0, 35, 0, 0), (T / 2, -40, 0, 0), (T, 35, 0, 0)]),
        track("Body/Hips/LegL/ShinL", [(0, 20, 0, 0), (T / 4, 70, 0, 0), (T / 2, 10, 0, 0), (3 * T / 4, 30, 0, 0),
                                       (T, 20, 0, 0)]),
        track("Body/Hips/LegR/ShinR", [(0, 10, 0, 0), (T / 4, 30, 0, 0), (T / 2, 20, 0, 0), (3 * T / 4, 70, 0, 0),
                                       (T, 10, 0, 0)]),
        track("Body/Hips/Spine/ArmL", [(0, 45, 0, -8), (T / 2, -45, 0, -8), (T, 45, 0, -8)]),
        track("Body/Hips/Spine/ArmR", [(0, -45, 0, 8), (T / 2, 45, 0, 8), (T, -45, 0, 8)])]}
    die = {"name": "die", "length": 0.9, "loop": False, "interpolation": "smooth", "tracks": [
        track("Body", [(0, 0, 0, 0), (0.15, 8, 0, 0), (0.75, -90, 0, 0), (0.9, -88, 0, 0)]),
        track("Body/Hips/Spine/ArmL", [(0, 0, 0, 0), (0.6, -20, 0, -70), (0.9, -10, 0, -80)]),
        track("Body/Hips/Spine/ArmR", [(0, 0, 0, 0), (0.6, -20, 0, 70), (0.9, -10, 0, 80)]),
        track("Body/Hips/LegL", [(0, 0, 0, 0), (0.9, 0, 0, -12)]),
        track("Body/Hips/LegR", [(0, 0, 0, 0), (0.9, 0, 0, 12)]),
        track("Body/Hips/Spine/Head", [(0, 0, 0, 0), (0.9, 15, 0, 0)])]}
    return {"clips": [idle, run, die]}


def person_controller():
    return {"parameters": [{"name": "run", "type": "bool", "default": False}, {"name": "die", "type": "trigger"}],
            "entry": "idle",
            "states": [{"name": "idle", "clip": "idle"}, {"name": "run", "clip": "run"},
                       {"name": "die", "clip": "die"}],
            "transitions": [
                {"from": "any", "to": "die", "conditions": [{"parameter": "die"}], "duration": 0.1},
                {"from": "idle", "to": "run", "conditions": [{"parameter": "run", "op": "equals", "value": True}],
                 "duration": 0.15},
                {"from": "run", "to": "idle", "conditions": [{"parameter": "run", "op": "equals", "value": False}],
                 "duration": 0.2}]}


def rubble_template():
    """What a collapsed building leaves: a pile of slabs and chunks. The game places it with a uniform
    scale of 0.006..0.008, so it is built 1/0.007 = ~143 times too big: ~2000 across and ~570 high here,
    14 m by 4 m in the street. No colliders: the dinosaur wades through it."""
    rng = random.Random(77)
    k = 1 / 0.007
    parts = [mesh("Mound", (0, 0, 0), (14 * k, 5.0 * k, 13 * k), "#a89f90", "sphere", shadows=False),
             mesh("Dust", (0, 0.05 * k, 0), (16 * k, 0.3 * k, 15 * k), "#bdb4a4", "cylinder", shadows=False)]
    colours = ["#cfc8bb", "#b7aea0", "#9c9486", "#e0d2b8", "#8a8378"]
    for i in range(16):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(0.5, 5.5)
        x, z = math.cos(a) * r, math.sin(a) * r
        top = 2.5 * max(0.0, 1 - (r / 7.0) ** 2)
        sx, sy, sz = rng.uniform(2.0, 4.5), rng.uniform(0.35, 0.6), rng.uniform(1.5, 3.5)
        parts.append(mesh(f"Slab{i}", (x * k, (top + 0.2) * k, z * k), (sx * k, sy * k, sz * k), rng.choice(colours),
                          rot=(rng.uniform(-35, 35), rng.uniform(0, 180), rng.uniform(-35, 35))))
    for i in range(10):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(0.0, 4.5)
        x, z = math.cos(a) * r, math.sin(a) * r
        top = 2.5 * max(0.0, 1 - (r / 7.0) ** 2)
        s = rng.uniform(0.8, 1.8)
        parts.append(mesh(f"Chunk{i}", (x * k, (top + 0.3) * k, z * k), (s * k, s * 0.8 * k, s * 1.1 * k),
                          rng.choice(colours), rot=(rng.uniform(0, 90), rng.uniform(0, 90), rng.uniform(0, 90))))
    for i in range(5):
        a = rng.uniform(0, 2 * math.pi)
        parts.append(mesh(f"Rebar{i}", (math.cos(a) * 2.5 * k, 1.5 * k, math.sin(a) * 2.5 * k),
                          (0.12 * k, 2.2 * k, 0.12 * k), "#6b4a3a", "cylinder",
                          rot=(rng.uniform(-40, 40), 0, rng.uniform(-40, 40))))
    return {"name": "rubble", "children": parts}


# --- The occupancy map ------------------------------------------------------------------------------

class Occupancy:
    """Axis-aligned footprints on the ground, hashed in 8 m cells."""
    CELL = 8.0

    def __init__(self):
        self.cells = {}

    def _keys(self, r):
        x0, z0, x1, z1 = r
        for i in range(int(math.floor(x0 / self.CELL)), int(math.floor(x1 / self.CELL)) + 1):
            for j in range(int(math.floor(z0 / self.CELL)), int(math.floor(z1 / self.CELL)) + 1):
                yield (i, j)

    def free(self, r, gap=0.0):
        x0, z0, x1, z1 = r[0] - gap, r[1] - gap, r[2] + gap, r[3] + gap
        for k in self._keys((x0, z0, x1, z1)):
            for o in self.cells.get(k, ()):
                if x0 < o[2] and o[0] < x1 and z0 < o[3] and o[1] < z1:
                    return False
        return True

    def add(self, r):
        for k in self._keys(r):
            self.cells.setdefault(k, []).append(r)

    def take(self, r, gap=0.0):
        if not self.free(r, gap):
            return False
        self.add(r)
        return True


def footprint(x, z, w, d):
    return (x - w / 2, z - d / 2, x + w / 2, z + d / 2)


def turned(size, yaw):
    return (size[1], size[0]) if int(round(yaw)) % 180 == 90 else size


# --- The generator ----------------------------------------------------------------------------------

# Metres on a side of the cells the draw-call optimiser merges the static scenery by.
SCENERY_CELL = 64

class City:
    """One city from its parameters (see LEVELS) and a seed. Fills scenery (static meshes, merged by the
    DrawCallOptimizer), colliders (mesh-less static boxes for the ground and pavements), buildings,
    props, vehicles and people."""

    def __init__(self, p, seed, index):
        self.p = p
        self.rng = random.Random(seed * 7919 + index * 104729)
        self.n, self.street, self.block = p["blocks"], p["street"], p["block"]
        self.pitch = self.street + self.block
        n, pitch = self.n, self.pitch
        # The block at index n // 2 sits on the origin: that is the start square.
        self.centres = [(i - n // 2) * pitch for i in range(n)]
        self.lines = [(k - n // 2 - 0.5) * pitch for k in range(n + 1)]  # street centre lines
        self.lo, self.hi = self.lines[0] - self.street / 2, self.lines[-1] + self.street / 2
        self.extent = max(-self.lo, self.hi)
        self.occ = Occupancy()      # everything solid on foot level, roadways included
        self.parking = Occupancy()  # vehicles among themselves
        self.scenery, self.colliders, self.buildings, self.props = [], [], [], []
        self.vehicles, self.people, self.trees = [], [], []
        self.slots = []             # (x, z, yaw) kerbside parking places
        self.walk = []              # (x, y, z) candidate spots for pedestrians
        self.count = {"building": 0, "prop": 0, "tree": 0}

    # Streets -----------------------------------------------------------------------------------------
    def streets(self):
        S, B = self.street, self.block
        road_x, road_z = road_texture(True), road_texture(False)
        for k, a in enumerate(self.lines):
            for l, b in enumerate(self.lines):
                self.scenery.append(mesh(f"Cross{k}_{l}", (a, 0.03, b), (S, 1, S), ASPHALT, "plane"))
                self.occ.add(footprint(a, b, S, S))
        for k in range(self.n + 1):
            for i, c in enumerate(self.centres):
                z = self.lines[k]
                self.scenery.append(mesh(f"RoadX{k}_{i}", (c, 0.03, z), (B, 1, S), "#ffffff", "plane",
                                         texture=road_x))
                self.scenery.append(mesh(f"RoadZ{k}_{i}", (z, 0.03, c), (S, 1, B), "#ffffff", "plane",
                                         texture=road_z))
                self.occ.add(footprint(c, z, B, S))
                self.occ.add(footprint(z, c, S, B))
                # Kerbside parking both sides, clear of the zebra crossings at the segment ends.
                lane = S / 2 - 1.25
                along = c - B / 2 + 5.5
                while along <= c + B / 2 - 5.5 + 1e-6:
                    for side in (-1, 1):
                        self.slots.append((along, z + side * lane, 90 if side < 0 else 270))
                        self.slots.append((z + side * lane, along, 0 if side > 0 else 180))
                    along += 6.5

    # Blocks ------------------------------------------------------------------------------------------
    def pavement(self, name, cx, cz):
        B = self.block
        self.scenery.append(mesh(f"Pavement{name}", (cx, SIDEWALK_TOP / 2, cz), (B, SIDEWALK_TOP, B), PAVEMENT))
        for e, (ox, oz, sx, sz) in enumerate(((0, B / 2 - 0.15, B, 0.3), (0, -B / 2 + 0.15, B, 0.3),
                                              (B / 2 - 0.15, 0, 0.3, B - 0.6), (-B / 2 + 0.15, 0, 0.3, B - 0.6))):
            self.scenery.append(mesh(f"Kerb{name}_{e}", (cx + ox, SIDEWALK_TOP + 0.01, cz + oz), (sx, 0.04, sz), KERB))
        self.colliders.append({"name": f"PavementCollider{name}",
                               "transform": {"position": [round(cx, 2), SIDEWALK_TOP / 2, round(cz, 2)]},
                               "components": [{"type": "BoxCollider", "size": [B, SIDEWALK_TOP, B]}]})

    def add_tree(self, x, y, z, gap=0.2):
        if not self.occ.take(footprint(x, z, 2 * TREE_RADIUS, 2 * TREE_RADIUS), gap):
            return False
        k = self.count["tree"]
        self.count["tree"] += 1
        self.trees.append(instance(f"tree_{self.rng.randrange(3)}", f"Tree{k}", (x, y, z), self.rng.uniform(0, 360)))
        return True

    def lawn(self, name, x, z, w, d, y=SIDEWALK_TOP):
        self.scenery.append(mesh(name, (x, y + 0.02, z), (w, 0.04, d), LAWN))

    def start_square(self):
        B = self.block
        self.scenery.append(mesh("StartSquare", (0, 0.035, 0), (B, 1, B), PLAZA, "plane"))
        self.scenery.append(mesh("SquareRing", (0, 0.04, 0), (2 * START_CLEAR, 1, 2 * START_CLEAR), "#cfc4ae",
                                 "plane"))
        self.occ.add(footprint(0, 0, 2 * START_CLEAR, 2 * START_CLEAR))
        for x, z in WEAPON_SPOTS:
            self.occ.add(footprint(x, z, 4, 4))
        # Lawns with trees in the four corners.
        c = B / 2 - 5.5
        for qx in (-1, 1):
            for qz in (-1, 1):
                self.lawn(f"SquareLawn{qx}_{qz}", qx * c, qz * c, 8, 8, y=0.03)
                self.add_tree(qx * c, 0.0, qz * c)
        # Benches and gas tanks round the edge of the clear ring: things to try first.
        for k in range(8):
            a = k * math.pi / 4 + math.pi / 8
            x, z = math.cos(a) * 16.5, math.sin(a) * 16.5
            kind = "gas_tank" if k % 2 == 0 else "bench"
            yaw = round(math.degrees(math.atan2(-math.cos(a), -math.sin(a))) % 360, 1)  # facing the middle
            self.place_prop(kind, x, 0.0, z, yaw if kind == "bench" else 0, axis=False)
        self.kerbside(0.0, 0.0, 0.0)
        for k in range(40):
            a = self.rng.uniform(0, 2 * math.pi)
            r = self.rng.uniform(START_CLEAR + 1, B / 2 - 1.5)
            self.walk.append((math.cos(a) * r, 0.0, math.sin(a) * r))

    def park(self, i, j, cx, cz):
        """A park block: lawn, two crossing paths, a pond, trees, benches along the paths."""
        I = self.block - 2 * SIDEWALK
        rng = self.rng
        self.lawn(f"Park{i}_{j}", cx, cz, I, I)
        self.scenery.append(mesh(f"PathX{i}_{j}", (cx, SIDEWALK_TOP + 0.05, cz), (I, 0.04, 4), PATH))
        self.scenery.append(mesh(f"PathZ{i}_{j}", (cx, SIDEWALK_TOP + 0.05, cz), (4, 0.04, I), PATH))
        self.scenery.append(mesh(f"Pond{i}_{j}", (cx, SIDEWALK_TOP, cz), (9, 0.1, 9), PATH, "cylinder"))
        self.scenery.append(mesh(f"Water{i}_{j}", (cx, SIDEWALK_TOP + 0.02, cz), (8, 0.1, 8), WATER, "cylinder"))
        self.occ.add(footprint(cx, cz, 9, 9))
        q = I / 4 + 1
        for qx in (-1, 1):
            for qz in (-1, 1):
                for _ in range(4):
                    self.add_tree(cx + qx * q + rng.uniform(-q / 2, q / 2), SIDEWALK_TOP,
                                  cz + qz * q + rng.uniform(-q / 2, q / 2), gap=0.6)
        for s in (-1, 1):
            # Benches beside the paths, facing them (a bench's seat faces its +z).
            self.place_prop("bench", cx + s * 7.5, SIDEWALK_TOP, cz + 2.9, 180)
            self.place_prop("bench", cx + s * 7.5, SIDEWALK_TOP, cz - 2.9, 0)
            self.place_prop("bench", cx + 2.9, SIDEWALK_TOP, cz + s * 7.5, 270)
            self.place_prop("bench", cx - 2.9, SIDEWALK_TOP, cz + s * 7.5, 90)
        for _ in range(14):
            t = rng.uniform(6, I / 2 - 1)
            s = rng.choice((-1, 1))
            off = rng.uniform(-1.2, 1.2)
            self.walk.append((cx + s * t, SIDEWALK_TOP, cz + off) if rng.random() < 0.5 else
                             (cx + off, SIDEWALK_TOP, cz + s * t))

    def lots(self, cx, cz):
        """The lots of a built block as (x0, z0, x1, z1, fronts): `fronts` are the directions of the
        block edges the lot touches."""
        I = self.block - 2 * SIDEWALK
        x0, z0 = cx - I / 2, cz - I / 2
        rng = self.rng
        pattern = rng.choice(self.p["patterns"])
        if pattern == "tower":
            return [(x0, z0, x0 + I, z0 + I, "tower")]
        nx, nz = {"2x2": (2, 2), "3x2": (3, 2), "2x3": (2, 3), "3x3": (3, 3)}[pattern]
        out = []
        for a in range(nx):
            for b in range(nz):
                fronts = []
                if a == 0:
                    fronts.append((-1, 0))
                if a == nx - 1:
                    fronts.append((1, 0))
                if b == 0:
                    fronts.append((0, -1))
                if b == nz - 1:
                    fronts.append((0, 1))
                out.append((x0 + I * a / nx, z0 + I * b / nz, x0 + I * (a + 1) / nx, z0 + I * (b + 1) / nz, fronts))
        return out

    def style_for(self, w_max, d_max):
        rng = self.rng
        lo, hi = self.p["heights"]
        small = min(w_max, d_max) < 13
        choices = []
        if small and lo <= 10:
            choices += ["house"] * 3
        if lo <= 12:
            choices += ["shop"] * 2
        choices += ["office", "grid"] * (1 if small else 3)
        return rng.choice(choices)

    def floors_for(self, style):
        lo, hi = self.p["heights"]
        fh = {"house": 3.0, "shop": 4.0, "office": 3.4, "grid": 3.4, "tower": 3.6}[style]
        if style == "house":
            return 2 if hi < 11 else self.rng.choice((2, 2, 3))
        if style == "shop":
            return self.rng.choice((2, 2, 3)) if hi >= 12.6 else 2
        f_lo, f_hi = max(3, int(math.ceil(lo / fh))), max(3, int(hi // fh))
        if style == "tower":
            f_lo = max(f_lo, int(f_hi * 0.65))
        # Lower buildings are more common; the tallest of the range are rare.
        return f_lo + int((f_hi - f_lo + 1) * self.rng.random() ** 1.6)

    def built_block(self, i, j, cx, cz):
        rng = self.rng
        for lot in self.lots(cx, cz):
            x0, z0, x1, z1, fronts = lot
            if fronts == "tower":
                w = d = rng.uniform(20, 24)
                style = "tower"
                x, z = (x0 + x1) / 2 + rng.uniform(-2, 2), (z0 + z1) / 2 + rng.uniform(-2, 2)
                front = rng.choice(((1, 0), (-1, 0), (0, 1), (0, -1)))
                self.add_building(x, z, w, d, style, front)
                # The tower's forecourt: lawns and trees in the corners.
                for qx in (-1, 1):
                    for qz in (-1, 1):
                        self.add_tree(x0 + 3 if qx < 0 else x1 - 3, SIDEWALK_TOP, z0 + 3 if qz < 0 else z1 - 3)
                continue
            if not fronts or rng.random() > self.p["density"]:
                # An inner courtyard or an empty lot: a lawn with a tree or two.
                self.lawn(f"Lot{i}_{j}_{len(self.scenery)}", (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0 - 1.5,
                          z1 - z0 - 1.5)
                for _ in range(2):
                    self.add_tree(rng.uniform(x0 + 2.5, x1 - 2.5), SIDEWALK_TOP, rng.uniform(z0 + 2.5, z1 - 2.5), 0.5)
                continue
            w_max, d_max = min(24.0, x1 - x0 - 1.5), min(24.0, z1 - z0 - 1.5)
            style = self.style_for(w_max, d_max)
            if style == "house":
                w_max, d_max = min(w_max, 14.0), min(d_max, 14.0)
            w = rng.uniform(max(8.0, 0.75 * w_max), w_max)
            d = rng.uniform(max(8.0, 0.75 * d_max), d_max)
            fx, fz = rng.choice(fronts)
            # Facades line the pavement: the building's front touches the lot's street edge.
            x = (x0 + x1) / 2 + rng.uniform(-1, 1) * ((x1 - x0 - 1.5) - w) / 2
            z = (z0 + z1) / 2 + rng.uniform(-1, 1) * ((z1 - z0 - 1.5) - d) / 2
            if fx:
                x = x1 - w / 2 if fx > 0 else x0 + w / 2
            if fz:
                z = z1 - d / 2 if fz > 0 else z0 + d / 2
            self.add_building(x, z, w, d, style, (fx, fz))

    def add_building(self, x, z, w, d, style, front):
        w, d = round(w, 1), round(d, 1)
        x, z = round(x, 2), round(z, 2)
        if not self.occ.take(footprint(x, z, w, d)):
            return
        floors = self.floors_for(style)
        unit, h = building(self.count["building"], x, z, w, d, floors, style, front, self.rng,
                           self.p.get("toughness", 1.0))
        self.count["building"] += 1
        self.buildings.append(unit)

    def blocks(self):
        rng = self.rng
        for i, cx in enumerate(self.centres):
            for j, cz in enumerate(self.centres):
                if cx == 0 and cz == 0:
                    self.start_square()
                    continue
                self.pavement(f"{i}_{j}", cx, cz)
                if rng.random() < self.p["parks"]:
                    self.park(i, j, cx, cz)
                else:
                    self.built_block(i, j, cx, cz)
                self.kerbside(cx, cz)

    # Street furniture and people on the pavements ------------------------------------------------------
    def place_prop(self, kind, x, y, z, yaw=0, axis=True):
        size = turned(PROP_SIZES[kind], yaw) if axis else (max(PROP_SIZES[kind]),) * 2
        if not self.occ.take(footprint(x, z, *size), 0.3):
            return False
        k = self.count["prop"]
        self.count["prop"] += 1
        self.props.append(instance(kind, f"Prop{k}", (x, y, z), yaw))
        return True

    def kerbside(self, cx, cz, y=SIDEWALK_TOP):
        """Lamps at a steady pitch along each edge of a block, other furniture between them, and
        pedestrians' spots along the middle of the pavement."""
        rng, B = self.rng, self.block
        kinds = ["bench", "bench", "bin", "bin", "hydrant", "sign", "gas_tank"]
        for nx, nz in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            yaw = {(0, 1): 0, (0, -1): 180, (1, 0): 90, (-1, 0): 270}[(nx, nz)]
            edge = B / 2 - FURNITURE
            t = -B / 2 + 5.0
            lamp = True
            while t <= B / 2 - 5.0:
                ex, ez = (cx + nx * edge, cz + t) if nx else (cx + t, cz + nz * edge)
                if lamp:
                    self.place_prop("lamp", ex, y, ez, yaw)
                elif rng.random() < self.p["furniture"]:
                    self.place_prop(rng.choice(kinds), ex, y, ez, yaw)
                lamp = not lamp
                t += 6.5
            for _ in range(6):
                s = rng.uniform(-B / 2 + 3, B / 2 - 3)
                inset = B / 2 - rng.uniform(1.7, 2.5)
                self.walk.append((cx + nx * inset, y, cz + s) if nx else (cx + s, y, cz + nz * inset))

    def near_first(self, items, count, key, reach=55.0):
        """`items` reordered: `count` drawn at random from those within `reach` of the start, then all the
        rest at random, so that the first level's targets stand where the dinosaur begins."""
        near = [it for it in items if math.hypot(*key(it)) < reach]
        self.rng.shuffle(near)
        first = near[:count]
        chosen = set(id(it) for it in first)
        rest = [it for it in items if id(it) not in chosen]
        self.rng.shuffle(rest)
        return first + rest

    def traffic(self):
        """Parked cars, the ones near the start first; then trucks and buses (two places each) and the
        other cars anywhere."""
        cars_near, _ = self.p["near"]
        order = self.near_first(self.slots, cars_near, lambda s: (s[0], s[1]))
        big = cars = 0
        for n, (x, z, yaw) in enumerate(order):
            if n >= cars_near and big < self.p["trucks"]:
                kind = "bus" if big % 3 == 2 else "truck"
                size = BUS_SIZE if kind == "bus" else TRUCK_SIZE
            elif cars < self.p["cars"]:
                kind = f"car_{self.rng.randrange(4)}"
                size = CAR_SIZE
            else:
                break
            foot = turned((size[0], size[2]), yaw)
            if not self.parking.take(footprint(x, z, *foot), 0.8):
                continue
            if kind.startswith("car"):
                cars += 1
                name = f"Car{cars}"
            else:
                big += 1
                name = f"Vehicle{big}"
            self.vehicles.append(instance(kind, name, (x, 0.0, z), yaw))

    def crowd(self):
        _, people_near = self.p["near"]
        spots = self.near_first(self.walk, people_near, lambda s: (s[0], s[2]))
        for x, y, z in spots:
            if len(self.people) >= self.p["people"]:
                break
            x, z = round(x, 2), round(z, 2)
            if not self.occ.take(footprint(x, z, 0.6, 0.6), 0.4):
                continue
            self.people.append(instance(f"person_{self.rng.randrange(len(PEOPLE))}", f"Person{len(self.people)}",
                                        (x, y, z), self.rng.randrange(0, 360, 15)))

    def outskirts(self):
        """A lawn beyond the ring road with a row of trees, where the fog takes over."""
        rng = self.rng
        d = 6.0 + TREE_RADIUS
        for side in range(4):
            t = self.lo - 10
            while t <= self.hi + 10:
                a = t + rng.uniform(-2, 2)
                b = (self.lo - d - rng.uniform(0, 4)) if side % 2 == 0 else (self.hi + d + rng.uniform(0, 4))
                x, z = (a, b) if side < 2 else (b, a)
                self.add_tree(x, 0.0, z, 0.5)
                t += 11.0

    def build(self):
        self.streets()
        self.blocks()
        self.outskirts()
        self.traffic()
        self.crowd()
        return self


WEAPON_SPOTS = [(-12, 12), (12, 12), (-12, -8), (12, -8)]
# Deep enough that nothing pressed into the ground comes out under it: it is pushed back up instead.
GROUND_DEPTH = 20.0
EDGE_MARGIN = 18.0  # from the ring road's outer edge to the walls: the lawn and its row of trees
EDGE_WALL = (2.0, 40.0)  # thickness and height


def edge_walls(half):
    """Four invisible walls around the square of half-size `half`, their inner faces on its edges."""
    t, h = EDGE_WALL
    span = round(2 * half + 2 * t, 2)
    off = round(half + t / 2, 2)
    walls = []
    for name, pos, size in (("EdgeWallN", (0, h / 2, off), (span, h, t)), ("EdgeWallS", (0, h / 2, -off), (span, h, t)),
                            ("EdgeWallE", (off, h / 2, 0), (t, h, span)), ("EdgeWallW", (-off, h / 2, 0), (t, h, span))):
        walls.append({"name": name, "transform": {"position": list(pos)},
                      "components": [{"type": "BoxCollider", "size": list(size)}]})
    return walls


def stage(city, index):
    """The 3D objects of a level: settings, camera, scenery, colliders, buildings, props, vehicles,
    people and the objects the game's systems look for."""
    size = 2 * city.extent
    fog_end = city.extent + 110.0
    # The chase camera stands about 90 m from the dinosaur: the haze starts beyond it.
    fog_start = min(max(100.0, 0.6 * city.extent + 30.0), fog_end - 80.0)
    ground = size + 2 * fog_end
    objects = [
        {"name": "RenderSettings", "components": [{
            "type": "RenderSettings", "skyTop": "#5aa6e8", "skyHorizon": "#cfe6f5", "groundColor": "#b7c7a8",
            "fogColor": "#cfe0ee", "fogStart": round(fog_start), "fogEnd": round(fog_end),
            "ambientColor": "#8a9bb0"}]},
        {"name": "Sun", "transform": {"position": [0, 50, 0], "rotation": [50, -35, 0]},
         "components": [{"type": "Light", "color": "#fff1d6", "intensity": 1.1, "shadows": True}]},
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 17, -26], "rotation": [22, 0, 0]},
         "components": [{"type": "Camera", "fieldOfView": 55, "nearClip": 0.5, "farClip": 600},
                        {"type": "CameraFollow"}, {"type": "AudioListener"}]},
    ]
    scenery = [mesh("Ground", (0, -0.05, 0), (ground, 0.1, ground), GROUND)]
    scenery += city.scenery
    # Merged by cells about a block across, so the view and the fog leave out what they do not reach.
    objects.append({"name": "StaticScenery", "components": [{"type": "DrawCallOptimizer", "CellSize": SCENERY_CELL}],
                    "children": scenery})
    # Trees stay whole: three meshes shared by every tree draw instanced in a call each, and cast
    # shadows, where merged into the cells they would make a call of every cell.
    objects.append({"name": "Trees", "children": city.trees})
    # Solid ground under all the lawn that is drawn, and walls nobody sees a little beyond the trees of
    # the outskirts that keep the dinosaur in town.
    objects.append({"name": "Colliders", "children": [
        {"name": "GroundCollider", "transform": {"position": [0, -GROUND_DEPTH / 2, 0]},
         "components": [{"type": "BoxCollider", "size": [round(ground), GROUND_DEPTH, round(ground)]}]}] +
        city.colliders +
        edge_walls(city.extent + EDGE_MARGIN)})
    # Baked ahead by build/tools/nav/bake_nav (after the generators) and loaded; baked at the start when stale.
    objects.append({"name": "Navigation", "components": [
        {"type": "NavMeshSurface", "agentRadius": 0.4, "agentHeight": 1.8, "cellSize": 0.4,
         "storedMesh": f"nav/city{index}.nav"}]})
    objects.append({"name": "DeadZone", "tag": "DeadZone", "transform": {"position": [0, -30, 0]},
                    "components": [{"type": "BoxCollider", "isTrigger": True,
                                    "size": [round(ground), 4, round(ground)]}, {"type": "DeadZone"}]})
    objects.append({"name": "ArmyPools", "children": [{"name": n} for n in ARMY_POOLS]})
    objects.append(weapon_content.spawner(city.extent))
    objects.append(weapon_content.aim_marker())
    # Every facade in one atlas, so the buildings draw as one instanced group.
    objects.append({"name": "Buildings", "components": [{"type": "FacadeAtlas"}], "children": city.buildings})
    objects.append({"name": "Props", "children": city.props})
    objects.append({"name": "Traffic", "children": city.vehicles})
    objects.append({"name": "People", "children": city.people})
    return objects


ARMY_POOLS = ["PoolHelicopter", "PoolTank", "PoolArmyCar", "PoolPoliceCar", "PoolAmbulance", "PoolArmyRPG",
              "PoolArmyRife", "PoolArmySniper", "PoolArmySubmachine", "PoolArmyShotgun"]


def spell(i, pos):
    """A health spell: an inactive holder whose child carries the collider and the healing."""
    return {"name": f"Spell{i}", "active": False, "transform": {"position": [round(v, 2) for v in pos]},
            "children": [{"name": "Orb", "tag": "Spell", "transform": {"position": [0, 1.6, 0]},
                          "components": [{"type": "SphereCollider", "radius": 1.6},
                                         {"type": "SpellDonate", "hpDonate": 400}],
                          "children": [
                              mesh("Glow", (0, 0, 0), (1.8, 1.8, 1.8), "#5ee07a", "sphere", emissive=0.6),
                              mesh("CrossV", (0, 0, 0), (0.5, 1.3, 2.0), "#ffffff", emissive=0.6),
                              mesh("CrossH", (0, 0, 0), (1.3, 0.5, 2.0), "#ffffff", emissive=0.6)]}]}


# The roster, in the order the menu shows it (the long-necked one has no running clip).
from roster import NAMES as DINOSAURS, RUNNERS as DINOSAUR_RUNNERS  # noqa: E402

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
                          "components": [{"type": "AudioSource", "playOnAwake": False, "volume": 0.35,
                                          "group": BACKGROUND}]}]}


# The audio group of the sounds that run under the action (the music, the dinosaur's footsteps, a held
# flame or laser): big impacts dip them all at once.
BACKGROUND = "background"


def effect_pools():
    return {"name": "ParticlesFactory",
            "components": [{"type": "ParticlesFactory", "small": ref("poolSmall"), "medium": ref("poolMedium"),
                            "big": ref("poolBig")}],
            "children": [{"name": "Small", "id": "poolSmall"}, {"name": "Medium", "id": "poolMedium"},
                         {"name": "Big", "id": "poolBig"}]}


def level_scene(index, name, seconds, missions, spells, army, city, arrivals="corners"):
    # Spells wait in the streets round the start square; weapons lie in the square.
    half = city.pitch / 2
    spell_children = [spell(i, (-half + half / 2 * (i % 5), 0.1, -half if i < 5 else half)) for i in range(10)]
    # One of each weapon: the fifth lies inside the start circle, which is kept clear anyway.
    weapons = [weapon_content.pickup(weapon_content.KINDS[i % len(weapon_content.KINDS)], f"Weapon{i}", (x, 0.12, z))
               for i, (x, z) in enumerate(WEAPON_SPOTS + [weapon_content.START_SPOT])]
    # The army comes in on the ring road: at two far corners, or (arrivals="edges", the bigger towns,
    # where a corner is a long walk from anywhere) at the middle crossings of two opposite edges.
    lo, hi = city.lines[0], city.lines[-1]
    a0, a1 = (lo, hi), (hi, lo)
    if arrivals == "edges":
        mid = city.lines[len(city.lines) // 2]
        a0, a1 = (lo, mid), (hi, mid)
    objects = [
        {"name": "MapController", "id": "map", "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0]},
         "components": [
             {"type": "MapController", "secondPerMap": seconds,
              "missions": [{"type": k, "target": t} for k, t in missions],
              "timeToSpawnSpell": spells, "scoreToSpawnArmy": army,
              "pos": [ref("arrival0"), ref("arrival1")], "hpSpell": ref("spells")},
             {"type": "ScoreManager"}]},
        hud(len(missions)),
        {"name": "ArmyArrival0", "id": "arrival0", "transform": {"position": [round(a0[0], 2), 0, round(a0[1], 2)]}},
        {"name": "ArmyArrival1", "id": "arrival1", "transform": {"position": [round(a1[0], 2), 0, round(a1[1], 2)]}},
        {"name": "HpSpell", "id": "spells", "children": spell_children},
        sound_manager(),
        effect_pools(),
    ] + weapons + stage(city, index)
    army_content.add_factory(objects)
    return {"scene": name, "objects": objects}


def dumps(value, indent=0):
    """JSON with one object key per line, but anything whose one-line form is short (a transform, a
    component, a small mesh) kept on one line."""
    pad = " " * indent
    if isinstance(value, (dict, list)) and value:
        line = json.dumps(value, separators=(", ", ": "))
        if len(line) + indent <= 110:
            return line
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


def write_bytes(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def write_textures():
    """The generated PNGs; files of an earlier run that no city names any more are removed, so the folder
    holds exactly what the scenes use."""
    base = os.path.join(ROOT, "textures")
    for folder in ("facades", "roads", "props"):
        full = os.path.join(base, folder)
        if os.path.isdir(full):
            for f in sorted(os.listdir(full)):
                if f.endswith(".png") and f"{folder}/{f}" not in TEXTURES:
                    os.remove(os.path.join(full, f))
    for name in sorted(TEXTURES):
        full = os.path.join(base, name)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(TEXTURES[name])


def main():
    import argparse
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=1, help="city generator seed (default 1)")
    parser.add_argument("--content", default=None, help="content folder to write (default: the repository's)")
    args = parser.parse_args()
    global ROOT
    if args.content:
        ROOT = os.path.abspath(args.content)

    write("build.json", {"scenes": BUILD})

    manager = {"type": "DataManager", "timeToGetReward": 86400,
               "playerPrefabs": DINOSAURS,
               "playerPrefabsMiniGame": DINOSAUR_RUNNERS,
               "houseBroken": "rubble"}
    manager.update(army_content.data_manager_fields())
    # The explosion templates are make_effects.py's, and so are the dust of a collapse and a building's wear.
    manager.update({"smallExplosive": "explosion_small", "mediumExplosive": "explosion_medium",
                    "bigExplosive": "explosion_big", "collapseDust": "dust_collapse", "buildingWear": "building_wear",
                    "biteSwipe": "bite_swipe"})
    write("templates/DataManager.json", {"name": "DataManager", "components": [manager]})
    import services
    services.write_all(write)
    # The city's templates and the pedestrians' clips.
    templates = {"rubble": rubble_template()}
    templates.update(prop_templates())
    templates.update(tree_templates())
    templates.update(vehicle_templates())
    templates.update(army_content.templates())
    army_content.patch_templates(templates)
    templates.update({f"person_{i}": person_template(i) for i in range(len(PEOPLE))})
    templates.update(weapon_content.templates())
    for name, node_ in templates.items():
        write(f"templates/{name}.json", node_)
    write("anim/person.json", person_clips())
    write("anim/controllers/person.json", person_controller())
    for path, data in army_content.clip_files():
        write(path, data)

    import menu
    menu.write_all(write, write_bytes)
    for i in range(1, 6):
        p = LEVELS[i]
        city = City(p["city"], args.seed, i).build()
        scene = level_scene(i, f"Level{i}", p["seconds"], p["missions"], p["spells"], p["army"], city,
                            p.get("arrivals", "corners"))
        if regions.wanted(city):
            regions.add_places(scene["objects"], city)
        write(f"scenes/Level{i}.json", scene)
    import sandbox
    write("scenes/Sandbox.json", sandbox.scene(sys.modules[__name__], args.seed))
    import runner
    write("scenes/MiniGame.json", runner.scene(sys.modules[__name__], args.seed))
    write_textures()
    for path, data in weapon_content.icons().items():
        full = os.path.join(ROOT, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
