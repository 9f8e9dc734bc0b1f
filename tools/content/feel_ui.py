"""The level's settings row for the comfort switch (shakes and flashes), for make_scenes.py."""

ROW_COLOUR = "#0b122080"
ON_COLOUR = "#3a8dde"

# Under the last of the menu's own rows (Fullscreen at -440).
COMFORT_ROW_Y = -512


def settings_rows(h):
    """The comfort row; `h` holds make_scenes' node, rect, text_node, image, label and call."""
    value = h.text_node("Value", h.rect(stretch=True), "FULL", 24, id_="comfortValue", bold=True)
    button = h.node("ComfortButton", h.rect("MR", (140, 52), (-12, 0), pivot=(1, 0.5)),
                    [h.image(ON_COLOUR, "rounded", "Sliced"),
                     {"type": "Button", "calls": [h.call("comfortToggle", "ComfortToggle.Toggle")]},
                     {"type": "ComfortToggle", "value": h.ref("comfortValue")}],
                    [value], id_="comfortToggle")
    caption = h.text_node("Caption", h.rect("ML", (320, 52), (16, 0), pivot=(0, 0.5)),
                          "Screen shake and flashes", 22, align="MiddleLeft", best_fit=True)
    return [h.node("ComfortRow", h.rect("TC", (500, 70), (0, COMFORT_ROW_Y)),
                   [h.image(ROW_COLOUR, "rounded", "Sliced", raycast=False)], [caption, button])]


def mission_tick(h):
    """The tick at the right end of a HUD mission line, shown once the mission is done."""
    return h.node("Tick", h.rect("MR", (26, 26), (-6, 0), pivot=(1, 0.5)),
                  [h.image("#5fe08a", "icon_tick", raycast=False)], active=False)


def pointer(h):
    """The arrow to the nearest target of an open mission; the MissionPointer moves it over the screen."""
    arrow = h.node("Arrow", h.rect("MC", (56, 56)), [h.image("#ffd23fe6", "icon_arrow0", raycast=False)])
    return h.node("Pointer", h.rect(stretch=True), [{"type": "MissionPointer"}], [arrow])
