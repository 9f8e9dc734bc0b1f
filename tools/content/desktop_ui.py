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
                   [caption, focus_button])]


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
