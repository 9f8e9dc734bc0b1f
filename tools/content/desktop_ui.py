"""Rows of the level's settings card that a desktop window needs. make_scenes.py passes in its own
widget helpers, so this file holds only the layout."""

ROW_COLOUR = "#0b122080"
ON_COLOUR = "#3a8dde"


def settings_rows(h):
    """The rows under the card's title, top down; `h` holds make_scenes' node, rect, text_node, image,
    label and call."""
    focus_value = h.text_node("Value", h.rect(stretch=True), "ON", 26, id_="focusValue", bold=True)
    focus_button = h.node("FocusButton", h.rect("MR", (120, 52), (-12, 0), pivot=(1, 0.5)),
                          [h.image(ON_COLOUR, "rounded", "Sliced"),
                           {"type": "Button", "calls": [h.call("focusToggle", "FocusToggle.Toggle")]},
                           {"type": "FocusToggle", "value": h.ref("focusValue")}],
                          [focus_value], id_="focusToggle")
    caption = h.text_node("Caption", h.rect("ML", (330, 52), (16, 0), pivot=(0, 0.5)),
                          "Pause when the window loses focus", 22, align="MiddleLeft", best_fit=True)
    return [h.node("FocusRow", h.rect("TC", (500, 70), (0, -100)), [h.image(ROW_COLOUR, "rounded", "Sliced",
                                                                            raycast=False)],
                   [caption, focus_button]),
            ] + keys_button(h)


# The keyboard's bindings, in the game's order of KeyAction; the card fills in the keys themselves.
KEY_ACTIONS = ["Move up", "Move down", "Move left", "Move right", "Attack / fire", "Pause", "Walk (hold)"]


def keys_button(h):
    """The KEYS button beside the fullscreen row, and the card of key bindings it opens over the settings
    card (the same size, so it fits wherever that card fits). A row's key is clicked, then the new key
    pressed; Escape leaves the key as it was."""
    rows = []
    for i, caption in enumerate(KEY_ACTIONS):
        y = -90 - 50 * i
        rows.append(h.text_node(f"Caption{i}", h.rect("TL", (280, 46), (40, y)), caption, 26, align="MiddleLeft",
                                bold=True))
        value = h.text_node("Value", h.rect(stretch=True), "", 26, id_=f"keyValue{i}", bold=True)
        rows.append(h.node(f"Key{i}", h.rect("TR", (200, 46), (-40, y)),
                           [h.image("#3a8dde", "rounded", "Sliced"),
                            {"type": "Button", "calls": [h.call("keys", "KeyBindingsCard.Rebind", i)]}],
                           [value], id_=f"key{i}"))
    defaults = h.node("Defaults", h.rect("BL", (180, 52), (30, 22)),
                      [h.image("#6b7690", "rounded", "Sliced"),
                       {"type": "Button", "calls": [h.call("keys", "KeyBindingsCard.ResetDefaults")]}],
                      [h.text_node("Label", h.rect(stretch=True), "Defaults", 24, bold=True, best_fit=True)])
    hint = h.text_node("Hint", h.rect("BR", (350, 52), (-24, 22)), "Click a key to change it", 22, id_="keysHint",
                       color="#aab4c8", best_fit=True)
    close = h.node("Close", h.rect("TR", (60, 60), (-14, -14)),
                   [h.image("#e0503a", "circle"), {"type": "Button", "calls": [h.call("keys", "KeyBindingsCard.Close")]}],
                   [h.node("Icon", h.rect("MC", (28, 28)), [h.image("#ffffff", "icon_close", raycast=False)])])
    table = h.node("KeysTable", h.rect(stretch=True), [h.image("#1a2236", "rounded", "Sliced")],
                   [h.text_node("Title", h.rect("TC", (400, 60), (0, -24)), "KEYS", 40, bold=True, color="#ffc93c")]
                   + rows + [defaults, hint, close], id_="keysTable", active=False)
    button = h.node("KeysButton", h.rect("TR", (110, 50), (-20, -440)),
                    [h.image("#6b7690", "rounded", "Sliced"),
                     {"type": "Button", "calls": [h.call("keys", "KeyBindingsCard.Open")]},
                     {"type": "KeyBindingsCard", "table": h.ref("keysTable"), "hint": h.ref("keysHint"),
                      "values": [h.ref(f"keyValue{i}") for i in range(len(KEY_ACTIONS))]}],
                    [h.text_node("Label", h.rect(stretch=True), "Keys", 24, bold=True, best_fit=True)], id_="keys")
    # The card goes last so that it lies over every row of the settings card.
    return [button, table]


# Narrow screens (portrait phones, 4:3 windows): where the in-play widgets go instead. Canvas units; the
# HUD's canvas is about 630-720 units wide on portrait phones and 1100 on 4:3 windows.
NARROW = {
    "HealthBar": {"size": [280, 30]},
    "ScoreBox": {"size": [190, 60]},
    "TimeBox": {"anchor": [1, 1], "position": [-115, -96]},  # under the score, at the right
    "Combo": {"position": [0, -200]},                         # under the mission lines
    "Warning": {"position": [0, -276], "size": [540, 64]},
    "Weapons": {"anchor": [0.5, 0], "position": [210, 360]},  # centred above the stick and the bite button
    "SkillButton": {"position": [-150, 300]},                 # above the bite button
    "Card": {"scale": 0.9},                                   # the end panel's card
}


def add_narrow_layouts(nodes):
    """Gives each named widget found under `nodes` its NarrowLayout component."""
    def walk(n):
        layout = NARROW.get(n["name"])
        if layout is not None and n.get("id") != "settings" and not n.get("_narrow"):
            c = {"type": "NarrowLayout"}
            for key, value in layout.items():
                c[key] = value
            if "position" in layout:
                c["hasPosition"] = True
            n["components"].append(c)
            n["_narrow"] = True
        for child in n.get("children", []):
            walk(child)
    for n in nodes:
        walk(n)
    for n in nodes:
        _strip(n)


def _strip(n):
    n.pop("_narrow", None)
    for child in n.get("children", []):
        _strip(child)


def settings_card(close_target, close_action, close_arg=0, id_="settingTable", active=False):
    """The settings card as a level shows it (quality, sound, aiming, volume, fullscreen, focus, keys), for
    the level, the menu and the runner: a dimmed full-screen node holding the card, closed by `close_action`."""
    import feel_ui
    import menu
    from make_scenes import ACCENT, BAD, DIM, HELPERS, PANEL, WHITE, call, image, node, rect, text_node
    settings, setting_rows = menu.settings_rows()
    close = node("Close", rect("TR", (60, 60), (-14, -14)),
                 [image(BAD, "circle"), {"type": "Button", "calls": [call(close_target, close_action, close_arg)]}],
                 [node("Icon", rect("MC", (28, 28)), [image(WHITE, "icon_close", raycast=False)])],
                 id_="closeSetting")
    card = node("Card", rect("MC", menu.SETTINGS_CARD_SIZE), [image(PANEL, "rounded", "Sliced"), settings],
                [text_node("Title", rect("TC", (500, 60), (0, -24)), "SETTINGS", 40, bold=True, color=ACCENT)]
                + setting_rows + [close] + feel_ui.settings_rows(HELPERS) + settings_rows(HELPERS), id_="settings")
    return node("SettingTable", rect(stretch=True), [image(DIM, "")], [card], id_=id_, active=active)


# Narrow screens again, for the menu and the runner: the same component, their own widgets, by path.
MENU_NARROW = {
    # The top bar: the experience box under the three rewards, which keep the right-hand side.
    "TopBar/ExpBox": {"position": [20, -96], "size": [380, 60]},
    # The start panel's title and tag come down under the top bar and narrow to the screen.
    "StartPanel/Title": {"scale": 0.7, "position": [0, -190]},  # 630 wide: the name stays on one line
    "StartPanel/Tag": {"size": [640, 44], "position": [0, -316]},
    # Its bottom row becomes two rows: the links above, the rest below.
    "StartPanel/MoreGames": {"anchor": [0, 0], "position": [20, 86]},
    "StartPanel/Facebook": {"anchor": [1, 0], "position": [-86, 86]},
    "StartPanel/Youtube": {"anchor": [1, 0], "position": [-152, 86]},
    "StartPanel/Version": {"size": [200, 30], "position": [0, 100]},  # between the links
    "DailyPanel/Card": {"scale": 0.8},
    "LoadingPanel/Title": {"size": [600, 100]},
    "LoadingPanel/Tip": {"size": [600, 40]},
    # The roster's name and requirement under the top bar and the back button.
    "RosterPanel/NameBox": {"position": [0, -250]},
    "RosterPanel/Require": {"size": [600, 44], "position": [0, -326]},
    "RosterPanel/Back": {"position": [20, -176]},
    "RosterPanel/PlayMap/LevelList": {"size": [640, 170], "position": [0, 130]},
    "RosterPanel/PlayMap/Start": {"anchor": [0.5, 0], "position": [100, 30]},
}
RUNNER_NARROW = {
    "HUD/Hint": {"size": [620, 40]},
}


def add_named_layouts(nodes, table):
    """Gives each widget under `nodes` whose path (names from one of `nodes` down, "/" between) is in
    `table` its NarrowLayout component."""
    def walk(n, path):
        layout = table.get(path)
        if layout is not None and not any(c.get("type") == "NarrowLayout" for c in n["components"]):
            c = {"type": "NarrowLayout"}
            for key, value in layout.items():
                c[key] = value
            if "position" in layout:
                c["hasPosition"] = True
            n["components"].append(c)
        for child in n.get("children", []):
            walk(child, path + "/" + child["name"])
    for n in nodes:
        walk(n, n["name"])
