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
