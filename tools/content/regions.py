"""Places for the city levels: the street furniture of each block (lamps, benches, bins, hydrants, signs,
gas tanks) sits in the contents of a "Place" over that block, and a volume carried with the dinosaur
(ProcessMap) switches on the places it overlaps and off the ones it leaves. Far furniture then costs
neither physics nor the renderer's walk over the scene, and nothing near the dinosaur changes: the
volume reaches farther than a weapon's shot, and what lies beyond it is small and deep in the fog.

Buildings, trees, traffic and people stay where they are: buildings and trees are seen from across the
town, and vehicles and people roam from block to block.

Imported by make_scenes.py; the functions change the scene's JSON objects in place.
"""

# The physics layer of places and their volume (PLACE_LAYER of game/core/Layers.hpp): they meet only
# each other there.
PLACE_LAYER = 10
# Side of the square round the dinosaur inside which places show their contents (metres). Half of it
# (90) is beyond the longest weapon's reach (70).
REACH = 180
# Metres the dinosaur walks before the volume catches up: moving a wide volume is what it costs.
FOLLOW_STEP = 10.0
MARGIN = 2.0  # metres of a place's volume beyond its outermost piece of furniture


def _r(v):
    return round(v, 2)


def _nearest(centres, v):
    return min(range(len(centres)), key=lambda k: (abs(centres[k] - v), k))


def wanted(city):
    """Places pay for themselves only in a town much wider than the volume."""
    return 2 * city.extent > 1.75 * REACH


def add_places(objects, city):
    """Moves the children of the scene's "Props" root into one place per block (the block whose centre
    is nearest on each axis, so the ring road's furniture goes with the outer blocks) and adds the
    volume that follows the dinosaur. The places keep the "Props" name as their root."""
    props = next(o for o in objects if o.get("name") == "Props")
    groups = {}
    for p in props.get("children", []):
        x, _, z = p["transform"]["position"]
        key = (_nearest(city.centres, x), _nearest(city.centres, z))
        groups.setdefault(key, []).append(p)
    places = []
    for (i, j), members in sorted(groups.items()):
        cx, cz = city.centres[i], city.centres[j]
        half = city.block / 2
        # The volume covers the block and every piece of furniture given to it.
        lo_x = min([cx - half] + [m["transform"]["position"][0] - MARGIN for m in members])
        hi_x = max([cx + half] + [m["transform"]["position"][0] + MARGIN for m in members])
        lo_z = min([cz - half] + [m["transform"]["position"][2] - MARGIN for m in members])
        hi_z = max([cz + half] + [m["transform"]["position"][2] + MARGIN for m in members])
        contents = []
        for m in members:
            moved = dict(m)
            t = dict(m["transform"])
            x, y, z = t["position"]
            t["position"] = [_r(x - cx), y, _r(z - cz)]
            moved["transform"] = t
            contents.append(moved)
        places.append({"name": f"Place{i}_{j}", "tag": "Place", "layer": PLACE_LAYER, "transform": {"position": [_r(cx), 0, _r(cz)]},
                       "components": [{"type": "BoxCollider", "isTrigger": True,
                                       "center": [_r((lo_x + hi_x) / 2 - cx), 5, _r((lo_z + hi_z) / 2 - cz)],
                                       "size": [_r(hi_x - lo_x), 10, _r(hi_z - lo_z)]}],
                       "children": [{"name": "Contents", "active": False, "children": contents}]})
    props["children"] = places
    objects.append({"name": "PlaceWindow", "layer": PLACE_LAYER, "transform": {"position": [0, 5, 0]},
                    "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                                   {"type": "BoxCollider", "isTrigger": True, "size": [REACH, 20, REACH]},
                                   {"type": "ProcessMap", "followPlayer": True, "followStep": FOLLOW_STEP}]})
