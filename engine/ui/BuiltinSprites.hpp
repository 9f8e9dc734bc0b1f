#pragma once

namespace engine {

class UiAtlas;

// Draws the built-in sprites into the atlas from signed distance shapes, so the UI needs no image
// files: "rounded" (sliceable panel, 16-unit corners), "pill", "circle", "ring", "gradient", "shadow",
// "outline" (the focus ring) and the white icons "icon_pause", "icon_gear", "icon_home",
// "icon_retry", "icon_next", "icon_close", "icon_heart", "icon_bite", "icon_warning", "icon_clock",
// "icon_star", "icon_lock", "icon_tick" and the arrows "icon_arrow0" (pointing right) to
// "icon_arrow7", each turned 45 degrees anticlockwise from the one before. Edges are anti-aliased from
// the exact distance to the shape.
inline constexpr int ARROW_DIRECTIONS = 8;
void AddBuiltinSprites(UiAtlas& atlas);

}  // namespace engine
