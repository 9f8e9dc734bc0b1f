"""The boot screen, the main menu scene and the level's settings card, for make_scenes.py.

The menu is a 3D stage lit like the levels, where the chosen dinosaur stands on a podium before a
skyline, with the menu's panels over it. The camera starts far out and flies in to the podium when a
play button is pressed. Everything here is deterministic: no random numbers are drawn.
"""
import copy

import make_dinos
from make_scenes import (ACCENT, BAD, CALM, DIM, GOOD, PANEL, WHITE, call, icon_button, image, label, mesh, node,
                         pill, rect, ref, text_node)
from roster import ROSTER

# Roster order and the names the menu shows (the object name is the display name): roster.py.
# Experience each dinosaur needs, by roster position, and the experience of one player level.
LV_SCORE = [0, 3000, 8000, 15000, 25000, 40000, 60000, 90000]
MAX_EXP_PER_LEVEL = 1000
LEVEL_COUNT = 5
# Camera: starts out at z = CAMERA_START and flies one unit a frame to z = 163, where the fly-in ends.
CAMERA_START = 103
PODIUM_Z = 204
MENU_FIT_HEIGHT = 11.5  # metres: the tallest a dinosaur stands on the podium
DAY_REWARDS = [750, 750, 1000, 1000, 1250, 1500, 2500]
GREY = "#6b7690"


def button(name, r, color, caption, calls, id_=None, active=True, size=30, interactable=True):
    b = node(name, r, [image(color, "rounded", "Sliced"),
                       {"type": "Button", "calls": list(calls), "interactable": interactable}],
             [text_node("Label", rect(stretch=True), caption, size, bold=True, best_fit=True)], id_=id_, active=active)
    return b


def marker(id_):
    """The red dot that says a reward is ready."""
    return node("Ready", rect("TR", (26, 26), (-2, -2), pivot=(0.5, 0.5)), [image(BAD, "circle", raycast=False)],
                [text_node("Mark", rect(stretch=True), "!", 20, bold=True, outline=False)], id_=id_, active=False)


def close_button(panel_index, id_=None):
    return node("Close", rect("TR", (56, 56), (-12, -12)),
                [image(BAD, "circle"), {"type": "Button", "calls": [call("ui", "UIMainManager.HidePanel", panel_index)]}],
                [node("Icon", rect("MC", (26, 26)), [image(WHITE, "icon_close", raycast=False)])], id_=id_)


def card(name, size, title, children, pos=(0, 0)):
    return node(name, rect("MC", size, pos), [image(PANEL, "rounded", "Sliced")],
                [text_node("Title", rect("TC", (size[0] - 120, 60), (0, -18)), title, 40, bold=True, color=ACCENT)]
                + children)


def slider(name, r, id_, lo=0.0, hi=1.0, value=1.0, whole=False, color=CALM):
    return node(name, r, [image("#0b1220b0", "pill", "Sliced"),
                          {"type": "Slider", "minValue": lo, "maxValue": hi, "value": value, "wholeNumbers": whole,
                           "fillRect": ref(id_ + "Fill"), "handleRect": ref(id_ + "Handle")}],
                [node("FillArea", rect(stretch=True), [],
                      [node("Fill", rect(stretch=True), [image(color, "pill", "Sliced", raycast=False)], id_=id_ + "Fill")]),
                 node("HandleArea", rect(stretch=True), [],
                      [node("Handle", rect("ML", (34, 34), pivot=(0.5, 0.5)), [image(WHITE, "circle", raycast=False)],
                            id_=id_ + "Handle")])],
                id_=id_)


def input_field(name, r, id_, value):
    return node(name, r, [image("#0b1220d0", "rounded", "Sliced"),
                          {"type": "InputField", "text": value, "contentType": "IntegerNumber", "characterLimit": 5,
                           "textComponent": ref(id_ + "Text"), "placeholder": ref(id_ + "Hint")}],
                [text_node("Hint", rect(stretch=True), "number", 28, id_=id_ + "Hint", color="#8a94a8", outline=False),
                 text_node("Text", rect(stretch=True), value, 30, id_=id_ + "Text", bold=True, outline=False)],
                id_=id_)


# --- the level's settings card ----------------------------------------------------------------------

def settings_rows():
    """What the level's settings card holds below its title, with the SettingController that drives it.
    Returns (component, children)."""
    def caption(text, y):
        return text_node("Caption", rect("TL", (170, 50), (30, y)), text, 26, align="MiddleLeft", bold=True)

    quality = [button(f"Quality{i}", rect("TL", (120, 50), (200 + 128 * i, -176)), CALM, name,
                      [call("settings", "SettingController.ChangeGraphics", i)], id_=f"quality{i}", size=24)
               for i, name in enumerate(["Low", "Normal", "High"])]
    rows = [caption("Graphics", -176)] + quality + [
        caption("Sound", -242),
        slider("Sound", rect("TL", (140, 30), (210, -252)), "soundSlider", 0, 1, 1, whole=True, color=GOOD),
        text_node("SoundValue", rect("TL", (90, 50), (398, -242)), "Yes", 26, id_="typeSound", align="MiddleLeft"),
        caption("Aiming", -308),
        slider("Aiming", rect("TL", (260, 30), (210, -318)), "aimSlider", 1.0, 10.0, 5.0),
        text_node("AimValue", rect("TL", (100, 50), (490, -308)), "5", 26, id_="typeSensitivity",
                  align="MiddleLeft"),
        caption("Volume", -374),
        slider("Volume", rect("TL", (260, 30), (210, -384)), "volumeSlider", 0, 1, 1),
        caption("Fullscreen", -440),
        button("Fullscreen", rect("TL", (150, 50), (210, -440)), GREY, "Switch",
               [call("settings", "SettingController.ToggleFullscreen")], id_="fullscreen", size=24),
        text_node("FullscreenValue", rect("TL", (100, 50), (380, -440)), "No", 26, id_="typeFullscreen",
                  align="MiddleLeft"),
        text_node("GraphicsValue", rect("TR", (120, 40), (-84, -26)), "Normal", 24, id_="typeGraphics",
                  color="#aab4c8", align="MiddleRight"),
    ]
    comp = {"type": "SettingController", "typeGraphics": ref("typeGraphics"), "typeSound": ref("typeSound"),
            "typeSensitivity": ref("typeSensitivity"), "sound": ref("soundSlider"), "sensitivity": ref("aimSlider"),
            "btns": [ref(f"quality{i}") for i in range(3)], "btnFullscreen": ref("fullscreen"),
            "typeFullscreen": ref("typeFullscreen"), "volume": ref("volumeSlider")}
    return comp, rows


SETTINGS_CARD_SIZE = (620, 590)  # room above the rows for the window's focus switch, below them for comfort


# --- the boot screen --------------------------------------------------------------------------------

def boot_scene():
    bar = node("Bar", rect("BC", (640, 26), (0, 120)),
               [image("#0b1220b0", "pill", "Sliced", raycast=False),
                {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0, "interactable": False,
                 "fillRect": ref("bootFill")}],
               [node("FillArea", rect(stretch=True), [],
                     [node("Fill", rect(stretch=True), [image(ACCENT, "pill", "Sliced", raycast=False)], id_="bootFill")])],
               id_="bootBar")
    ui = {"name": "BootUI", "id": "boot",
          "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                         {"type": "LoadDataFirstScene", "loading": ref("bootBar"), "percentLoading": ref("bootPercent")}],
          "children": [
              node("Back", rect(stretch=True), [image("#10182a", "")]),
              node("Glow", rect("MC", (900, 900), (0, 40)), [image("#ffc93c18", "circle", raycast=False)]),
              text_node("Title", rect("MC", (1000, 140), (0, 70)), "STOMPOLIS", 110, bold=True, color=ACCENT),
              text_node("Tag", rect("MC", (900, 50), (0, -20)), "A giant dinosaur. A whole city.", 32,
                        color="#c8d2e6"),
              bar,
              text_node("Percent", rect("BC", (300, 50), (0, 156)), "0%", 32, id_="bootPercent", bold=True),
              text_node("Loading", rect("BC", (500, 40), (0, 70)), "Loading the city...", 24, color="#8a94a8",
                        outline=False),
          ]}
    return {"scene": "Boot", "objects": [{"template": "DataManager"}, {"template": "AdsManager"}, ui]}


# --- the menu's 3D stage ----------------------------------------------------------------------------

def menu_model(key, display, index):
    rig, _colors = make_dinos.BUILDERS[key]()
    rig_node = copy.deepcopy(rig.root.node)
    # Three-quarter view towards the camera; the long-necked one stands further back. A tall animal is
    # shrunk until its head stays under the name at the top of the roster view.
    z = PODIUM_Z + (8 if key == "apatosaurus" else 0)
    height = make_dinos.bounds(rig_node)[1][1]
    fit = round(min(1.0, MENU_FIT_HEIGHT / height), 3) if height > 0 else 1.0
    transform = {"position": [0, 1.2, z], "rotation": [0, 150, 0]}
    if fit < 1.0:
        transform["scale"] = [fit, fit, fit]
    return {"name": display, "id": f"model{index}", "active": index == 0,
            "transform": transform,
            "components": [{"type": "Animation", "clips": key, "clip": "idle"}, {"type": "SkinnedMesh"}],
            "children": [rig_node]}


def skyline():
    """A ring of city blocks behind the podium, flat-shaded like the levels' buildings."""
    parts = []
    colours = ["#c9b79c", "#9fb3c8", "#d8c7a6", "#8fa3b8", "#b8a48c", "#a9bccf"]
    for i in range(18):
        x = -120 + i * 14.5
        h = 14 + (i * 37) % 29
        w = 10 + (i * 13) % 6
        z = 272 + (i * 17) % 30
        parts.append(mesh(f"Block{i}", (round(x, 1), h / 2, z), (w, h, 10), colours[i % len(colours)]))
    for i in range(10):
        x = -70 + i * 15.5
        side = -1 if i % 2 == 0 else 1
        parts.append(mesh(f"Trunk{i}", (round(x, 1), 1.5, 234 + 6 * side), (0.6, 3, 0.6), "#7a5a3a"))
        parts.append(mesh(f"Crown{i}", (round(x, 1), 4.2, 234 + 6 * side), (3.2, 3.2, 3.2), "#4f9a4a", "sphere"))
    return parts


def stage():
    objects = [
        {"name": "RenderSettings", "components": [{
            "type": "RenderSettings", "skyTop": "#5aa6e8", "skyHorizon": "#cfe6f5", "groundColor": "#b7c7a8",
            "fogColor": "#cfe0ee", "fogStart": 90, "fogEnd": 260, "ambientColor": "#8a9bb0"}]},
        {"name": "Sun", "transform": {"position": [0, 50, 150], "rotation": [45, -30, 0]},
         "components": [{"type": "Light", "color": "#fff1d6", "intensity": 1.1, "shadows": True}]},
        {"name": "CameraRig", "transform": {"position": [0, 0, 0]}, "children": [
            {"name": "Main Camera", "tag": "MainCamera", "id": "camera",
             "transform": {"position": [0, 13, CAMERA_START], "rotation": [11, 0, 0]},
             "components": [{"type": "Camera", "fieldOfView": 50, "nearClip": 0.5, "farClip": 500},
                            {"type": "AudioListener"}]}]},
    ]
    scenery = [mesh("Ground", (0, -0.05, 180), (600, 0.1, 400), "#8fbf6a"),
               mesh("Road", (0, 0.01, 150), (16, 0.05, 300), "#4a4f57", shadows=False),
               mesh("Podium", (0, 0.6, PODIUM_Z), (22, 1.2, 22), "#e8d7b0", "cylinder"),
               mesh("PodiumRim", (0, 1.21, PODIUM_Z), (24, 0.1, 24), ACCENT, "cylinder", emissive=0.3)]
    scenery += skyline()
    objects.append({"name": "Stage", "children": scenery})
    objects.append({"name": "Roster", "children": [menu_model(k, d, i) for i, (k, d) in enumerate(ROSTER)]})
    return objects


# --- the menu's panels ------------------------------------------------------------------------------

def top_bar():
    """Always on screen: the experience bar with the player level, and the three rewards."""
    exp = pill("ExpBox", rect("TL", (380, 64), (20, -16)),
               [text_node("Level", rect("ML", (120, 50), (16, 0), pivot=(0, 0.5)), "Level 0", 28, id_="txtExpLevel",
                          bold=True, align="MiddleLeft", color=ACCENT),
                node("ExpBar", rect("MR", (220, 22), (-20, 0), pivot=(1, 0.5)),
                     [image("#0b1220b0", "pill", "Sliced", raycast=False),
                      {"type": "Slider", "minValue": 0, "maxValue": MAX_EXP_PER_LEVEL, "value": 0,
                       "interactable": False, "fillRect": ref("expFill")}],
                     [node("FillArea", rect(stretch=True), [],
                           [node("Fill", rect(stretch=True), [image(GOOD, "pill", "Sliced", raycast=False)],
                                 id_="expFill")])],
                     id_="sliderExp")])

    def reward_button(name, x, color, caption, calls, id_, mark_id, extra=()):
        b = node(name, rect("TR", (150, 64), (x, -16)),
                 [image(color, "rounded", "Sliced"), {"type": "Button", "calls": calls}],
                 [text_node("Label", rect("TC", (140, 34), (0, -4)), caption, 22, bold=True, best_fit=True)]
                 + list(extra) + ([marker(mark_id)] if mark_id else []), id_=id_)
        return b

    timed = reward_button("TimeReward", -20, "#ff8a2a", "FREE EXP",
                          [call("game", "GamePlayController.TimeReward")], "btnTimeReward", "sttTimeReward",
                          [text_node("Countdown", rect("BC", (140, 28), (0, 4)), "", 22, id_="txtTimeRewardCountDown",
                                     color="#fff1d6")])
    video = reward_button("VideoReward", -180, "#8a5cf0", "WATCH AD",
                          [call("btnGetReward", "AdsManager.ShowRewardBasedVideo")], "btnGetReward", None,
                          [text_node("Sub", rect("BC", (140, 28), (0, 4)), "+500 EXP", 20, color="#e6dcff")])
    daily = reward_button("Daily", -340, CALM, "DAILY", [call("ui", "UIMainManager.ShowPanel", 3)], "btnDaily",
                          "sttDaily",
                          [text_node("Sub", rect("BC", (140, 28), (0, 4)), "reward", 20, color="#d6e8ff")])
    return node("TopBar", rect(stretch=True), [], [exp, daily, video, timed])


def start_panel():
    title = text_node("Title", rect("TC", (900, 130), (0, -96)), "STOMPOLIS", 104, bold=True, color=ACCENT)
    tag = text_node("Tag", rect("TC", (900, 44), (0, -232)), "Pick a dinosaur. Wreck the city.", 30, color=WHITE)
    play = button("Play", rect("MC", (340, 96), (0, -30)), GOOD, "PLAY",
                  [call("game", "GamePlayController.ClickPlay", 1)], id_="btnPlay", size=46)
    sandbox = button("Sandbox", rect("MC", (220, 74), (-120, -136)), CALM, "SANDBOX",
                     [call("loader", "Loading.SetMapSelect", 6), call("game", "GamePlayController.ShowCustomMode"),
                      call("game", "GamePlayController.ClickPlay", 0), call("ui", "UIMainManager.ShowPanel", 5)],
                     id_="btnSandbox", size=28)
    runner = button("MiniGame", rect("MC", (220, 74), (120, -136)), "#ff8a2a", "RUNNER",
                    [call("loader", "Loading.SetMapSelect", 7), call("game", "GamePlayController.ClickPlay", 0)],
                    id_="btnRunner", size=28)
    small = [button("Rate", rect("BL", (130, 56), (20, 20)), GREY, "RATE", [call("game", "GamePlayController.ShowReview")],
                    size=24),
             button("Reset", rect("BL", (130, 56), (160, 20)), GREY, "RESET", [call("ui", "UIMainManager.ShowPanel", 6)],
                    size=24),
             button("Quit", rect("BR", (130, 56), (-20, 20)), BAD, "QUIT", [call("ui", "UIMainManager.Quit")],
                    id_="btnQuit", size=24)]
    version = text_node("Version", rect("BC", (240, 30), (0, 12)), "", 20, id_="txtVersion", color="#e0e6f0")
    return node("StartPanel", rect(stretch=True), [], [title, tag, play, sandbox, runner] + small + [version],
                id_="panelStart")


def level_list():
    """The level strip: a scroll view whose content holds the lock tiles under the level buttons, so a
    locked level shows its lock until the button over it is switched on."""
    cell, gap, pad = 200, 24, 72  # the padding keeps the first and last cells clear of the arrows
    width = LEVEL_COUNT * cell + (LEVEL_COUNT - 1) * gap + 2 * pad
    locks = [node(f"Lock{i}", rect("ML", (cell, 130), (pad + i * (cell + gap), 0), pivot=(0, 0.5)),
                  [image("#3a4256e0", "rounded", "Sliced", raycast=False)],
                  [node("Icon", rect("MC", (48, 48), (0, 14)), [image("#aab4c8", "icon_lock", raycast=False)]),
                   text_node("Label", rect("BC", (cell - 20, 36), (0, 10)), f"LEVEL {i + 1}", 24, color="#aab4c8",
                             bold=True)])
             for i in range(LEVEL_COUNT)]
    buttons = [node(f"Level{i + 1}", rect("ML", (cell, 130), (pad + i * (cell + gap), 0), pivot=(0, 0.5)),
                    [image(GOOD, "rounded", "Sliced"),
                     {"type": "Button", "calls": [call("levels", "ScrollController.HighLightBtn", i),
                                                  call("loader", "Loading.SetMapSelect", i + 1)],
                      "disabledColor": "#ffc93cff"}],
                    [text_node("Number", rect("MC", (cell, 70), (0, 14)), str(i + 1), 60, bold=True),
                     text_node("Label", rect("BC", (cell - 20, 34), (0, 8)), "LEVEL", 22, bold=True)],
                    id_=f"level{i}", active=False)
               for i in range(LEVEL_COUNT)]
    levels = node("Levels", rect(stretch=True), [], buttons, id_="listLevel")
    track = node("Track", rect("ML", (width, 150), pivot=(0, 0.5)), [], locks + [levels], id_="track")
    arrows = [node("Left", rect("ML", (56, 56), (8, 0), pivot=(0, 0.5)),
                   [image("#0b1220d0", "circle"), {"type": "Button", "calls": [call("levels", "ScrollController.LeftRoll")]}],
                   [text_node("Icon", rect(stretch=True), "<", 40, bold=True)]),
              node("Right", rect("MR", (56, 56), (-8, 0), pivot=(1, 0.5)),
                   [image("#0b1220d0", "circle"), {"type": "Button", "calls": [call("levels", "ScrollController.RightRoll")]}],
                   [text_node("Icon", rect(stretch=True), ">", 40, bold=True)])]
    return node("LevelList", rect("BC", (780, 170), (-90, 16)),
                [image("#0b1220a0", "rounded", "Sliced"),
                 {"type": "ScrollRect", "content": ref("track"), "horizontal": True, "vertical": False},
                 {"type": "ScrollController", "btns": [ref(f"level{i}") for i in range(LEVEL_COUNT)],
                  "loadScene": ref("loader")}],
                [track] + arrows, id_="levels", active=False)


def roster_panel():
    name = pill("NameBox", rect("TC", (460, 70), (0, -96)),
                [text_node("Name", rect(stretch=True), "", 44, id_="nameDino", bold=True)])
    require = text_node("Require", rect("TC", (620, 44), (0, -172)), "", 32, id_="txtRequire", color="#ff6b6b",
                        bold=True)
    arrows = [node("Prev", rect("ML", (96, 96), (40, 20), pivot=(0, 0.5)),
                   [image("#0b1220c0", "circle"), {"type": "Button", "calls": [call("game", "GamePlayController.ChangePlayer", 1)]}],
                   [text_node("Icon", rect(stretch=True), "<", 64, bold=True)], id_="btnPrev"),
              node("Next", rect("MR", (96, 96), (-40, 20), pivot=(1, 0.5)),
                   [image("#0b1220c0", "circle"), {"type": "Button", "calls": [call("game", "GamePlayController.ChangePlayer", 0)]}],
                   [text_node("Icon", rect(stretch=True), ">", 64, bold=True)], id_="btnNext")]
    start = button("Start", rect("BR", (200, 90), (-24, 56)), GOOD, "START", [call("loader", "Loading.LoadScene")],
                   id_="btnStart", active=False, size=40)
    play_map = node("PlayMap", rect(stretch=True), [], [level_list(), start], id_="map")
    back = node("Back", rect("TL", (150, 60), (20, -96)),
                [image(GREY, "rounded", "Sliced"), {"type": "Button", "calls": [call("ui", "UIMainManager.ClickBack")]}],
                [node("Icon", rect("ML", (30, 30), (16, 0), pivot=(0, 0.5)), [image(WHITE, "icon_home", raycast=False)]),
                 text_node("Label", rect("MR", (96, 50), (-10, 0), pivot=(1, 0.5)), "BACK", 26, bold=True)],
                id_="btnBack")
    return node("RosterPanel", rect(stretch=True), [], [name, require] + arrows + [play_map, back], id_="panelRoster",
                active=False)


def loading_panel():
    bar = node("Bar", rect("MC", (560, 24), (0, -60)),
               [image("#0b1220b0", "pill", "Sliced", raycast=False),
                {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0, "interactable": False,
                 "fillRect": ref("loadFill")}],
               [node("FillArea", rect(stretch=True), [],
                     [node("Fill", rect(stretch=True), [image(ACCENT, "pill", "Sliced", raycast=False)], id_="loadFill")])],
               id_="loadBar")
    return node("LoadingPanel", rect(stretch=True), [image("#10182af0", "")],
                [text_node("Title", rect("MC", (800, 100), (0, 40)), "LOADING...", 72, bold=True, color=ACCENT),
                 bar,
                 text_node("Tip", rect("MC", (900, 40), (0, -120)), "Tip: buildings fall faster when you lean on them.",
                           26, color="#c8d2e6", best_fit=True)],
                id_="panelLoading", active=False)


def daily_panel():
    cells = []
    for i in range(7):
        x = -300 + i * 100
        cells.append(node(f"Day{i + 1}", rect("MC", (90, 120), (x, 10)), [image(WHITE, "day_plain")],
                          [text_node("Day", rect("TC", (90, 30), (0, -6)), f"DAY {i + 1}", 20, bold=True),
                           text_node("Exp", rect("BC", (90, 50), (0, 8)), f"+{DAY_REWARDS[i]}", 22, bold=True,
                                     color=ACCENT)]))
    days = node("Days", rect("MC", (720, 140), (0, 10)), [], cells, id_="days")
    claim = button("Claim", rect("BC", (240, 76), (0, 30)), GOOD, "CLAIM", [call("daily", "DailyReward.OpenReward")],
                   id_="btnClaim", size=34)
    timer = text_node("Time", rect("BC", (500, 40), (0, 116)), "", 30, id_="txtTime", bold=True)
    body = card("Card", (780, 420), "DAILY REWARD", [days, timer, claim, close_button(3)])
    body["id"] = "daily"
    body["components"].append({"type": "DailyReward", "btnClaim": ref("btnClaim"), "txtTime": ref("txtTime"),
                               "valueReward": DAY_REWARDS, "listReward": ref("days")})
    return node("DailyPanel", rect(stretch=True), [image(DIM, "")], [body], id_="panelDaily", active=False)


def reward_panel():
    body = card("Card", (620, 330), "REWARD!", [
        node("Star", rect("MC", (80, 80), (0, 50)), [image(ACCENT, "icon_star", raycast=False)]),
        text_node("Text", rect("MC", (560, 50), (0, -18)), "", 32, id_="txtExpTimeReward", bold=True),
        button("Ok", rect("BC", (200, 70), (0, 22)), GOOD, "OK", [call("ui", "UIMainManager.HidePanel", 4)], size=32)])
    return node("RewardPanel", rect(stretch=True), [image(DIM, "")], [body], id_="panelReward", active=False)


def sandbox_panel():
    body = card("Card", (640, 420), "SANDBOX", [
        text_node("TimeCaption", rect("TL", (260, 50), (40, -100)), "Time (seconds)", 28, align="MiddleLeft"),
        input_field("Time", rect("TR", (220, 60), (-40, -96)), "ipfTime", "120"),
        text_node("PeopleCaption", rect("TL", (260, 50), (40, -180)), "People", 28, align="MiddleLeft"),
        input_field("People", rect("TR", (220, 60), (-40, -176)), "ipfPeople", "30"),
        text_node("Note", rect("TC", (580, 40), (0, -256)), "", 24, id_="txtCustomNote", color="#ff9f6b"),
        button("Go", rect("BC", (240, 76), (0, 28)), GOOD, "START", [call("loader", "Loading.LoadScene")], size=34),
        close_button(5)])
    return node("SandboxPanel", rect(stretch=True), [image(DIM, "")], [body], id_="panelSandbox", active=False)


def reset_panel():
    body = card("Card", (620, 300), "RESET PROGRESS?", [
        text_node("Text", rect("MC", (560, 60), (0, 10)), "Experience, levels and rewards start again.", 26,
                  color="#c8d2e6"),
        button("Yes", rect("BC", (200, 70), (-120, 26)), BAD, "RESET",
               [call("game", "GamePlayController.ResetData"), call("ui", "UIMainManager.HidePanel", 6)], size=30),
        button("No", rect("BC", (200, 70), (120, 26)), GREY, "KEEP", [call("ui", "UIMainManager.HidePanel", 6)],
               size=30)])
    return node("ResetPanel", rect(stretch=True), [image(DIM, "")], [body], id_="panelReset", active=False)


PANELS = ["panelStart", "panelRoster", "panelLoading", "panelDaily", "panelReward", "panelSandbox", "panelReset",
          "panelSettings"]
SETTINGS_PANEL = PANELS.index("panelSettings")


def menu_scene():
    ui_comp = {
        "type": "UIMainManager", "panel": [ref(p) for p in PANELS],
        "players": [ref(f"model{i}") for i in range(len(ROSTER))], "map": ref("map"),
        "nameDino": ref("nameDino"), "txtRequire": ref("txtRequire"), "sliderExp": ref("sliderExp"),
        "txtExpLevel": ref("txtExpLevel"), "txtTimeRewardCountDown": ref("txtTimeRewardCountDown"),
        "txtExpTimeReward": ref("txtExpTimeReward"), "txtVersion": ref("txtVersion"),
        "btnTimeReward": ref("btnTimeReward"), "btnGetReward": ref("btnGetReward"), "btnStart": ref("btnStart"),
        "sprites": ["day_plain", "day_claimed", "day_ready"], "sttDaily": ref("sttDaily"),
        "sttTimeReward": ref("sttTimeReward"), "txtCustomNote": ref("txtCustomNote"), "btnQuit": ref("btnQuit")}
    # Panels lie in index order, so a later card covers an earlier one; the loading panel covers all
    # but the cards, which never open while it shows.
    import desktop_ui
    panels = [start_panel(), roster_panel(), loading_panel(), daily_panel(), reward_panel(), sandbox_panel(),
              reset_panel(),
              desktop_ui.settings_card("ui", "UIMainManager.HidePanel", SETTINGS_PANEL, id_="panelSettings")]
    panels[0]["children"].append(button("Settings", rect("MC", (220, 64), (0, -226)), GREY, "SETTINGS",
                                        [call("ui", "UIMainManager.ShowPanel", SETTINGS_PANEL)], id_="btnSettings",
                                        size=26))
    ui = {"name": "MenuUI", "id": "ui",
          "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}, ui_comp],
          "children": [top_bar()] + panels}
    # The loading panel goes over the top bar as well.
    ui["children"] = [ui["children"][0], panels[0], panels[1], panels[3], panels[4], panels[5], panels[6], panels[7],
                      panels[2]]
    game = {"name": "GamePlay", "id": "game",
            "components": [{"type": "GamePlayController", "maxExpPerLevel": MAX_EXP_PER_LEVEL, "lvScore": LV_SCORE,
                            "listLevel": ref("listLevel"), "clipClick": "coin", "clipGetReward": "win_game",
                            "ipfTime": ref("ipfTime"), "ipfPeople": ref("ipfPeople")},
                           {"type": "AudioSource", "playOnAwake": False, "volume": 0.6}]}
    loader = {"name": "Loading", "id": "loader", "components": [{"type": "Loading", "bar": ref("loadBar")}]}
    music = {"name": "Music", "components": [{"type": "AudioSource", "clip": "music/loop_1", "loop": True,
                                              "playOnAwake": True, "volume": 0.3}]}
    import services
    panels[0]["children"] += services.start_panel_buttons()
    desktop_ui.add_named_layouts(ui["children"], desktop_ui.MENU_NARROW)
    objects = [{"template": "DataManager"}, {"template": "AdsManager"}, game, loader, music, ui] + stage()
    objects += services.menu_objects()
    return {"scene": "Main", "objects": objects}


def day_sprites():
    """The three looks of a daily cell, as small PNGs: plain, claimed (green with a tick), ready (gold)."""
    from make_scenes import png, rgb
    w, h, edge = 45, 60, 3
    out = {}
    for name, fill, border, tick in (("day_plain", "#2a3348", "#46506a", False),
                                     ("day_claimed", "#2f8f55", "#3ecf6e", True),
                                     ("day_ready", "#c98f1e", "#ffe08a", False)):
        rows = []
        for y in range(h):
            row = []
            for x in range(w):
                c = rgb(border) if x < edge or y < edge or x >= w - edge or y >= h - edge else rgb(fill)
                # A tick in the middle: a short stroke down to the right, then a long one up.
                if tick:
                    u, v = x - 12, y - 26
                    on_short = 0 <= u <= 7 and abs(v - u) <= 1.5
                    on_long = 7 <= u <= 22 and abs(v - (7 - (u - 7))) <= 1.5
                    if on_short or on_long:
                        c = (255, 255, 255)
                row.append(c)
            rows.append(row)
        out[f"sprites/{name}.png"] = png(w, h, rows)
    return out


def write_all(write, write_bytes):
    """The boot screen, the menu scene and the daily cells' sprites."""
    write("scenes/Boot.json", boot_scene())
    write("scenes/Main.json", menu_scene())
    for path, data in day_sprites().items():
        write_bytes(path, data)
