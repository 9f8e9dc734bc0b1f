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
