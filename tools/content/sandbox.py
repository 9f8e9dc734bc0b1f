"""The sandbox map: a city of its own, larger than any level, with wide boulevards, big blocks, more
parks and a warm evening light. It has no missions; its countdown and its number of people come from
the menu's sandbox set-up (the people are placed by CustomMap round the street crossings and the start
square at the first frame, so the generator puts none).

Its map objects (buildings, props, cars) sit under one root named "Map"; four region sorters
(DisableMap), one per quarter of the city, move them under their quarter's "region" at the first physics
step. Each block is a "Place" whose decorations (planters, kiosks, flags) show only while a volume
carried with the dinosaur (ProcessMap) overlaps the block, so the far city costs no draws.

Called by make_scenes.py with that module, whose city generator and scene parts it uses.
"""
import math

import regions

SECONDS = 120
SPELLS = [90, 60, 30]
ARMY = [1000, 3000, 6000]
CITY = dict(blocks=7, street=18, block=52, density=0.85, heights=(8, 56), parks=0.18,
            patterns=["3x3", "2x2", "tower", "3x2", "2x3"], furniture=0.7, people=0, cars=44, trucks=8,
            near=(8, 0))
PROCESS_REACH = 190  # side of the square round the dinosaur inside which places show their contents
PERSON_TEMPLATES = 6


def r2(v):
    return [round(x, 2) for x in v]


def decorations(ms, name, cx, cz, half, rng):
    """Planters at the block's corners, a kiosk and a flag on two of its edges: looks only."""
    out = []
    for qx in (-1, 1):
        for qz in (-1, 1):
            x, z = cx + qx * (half - 1.6), cz + qz * (half - 1.6)
            out.append(ms.group(f"Planter{qx}_{qz}", (x, ms.SIDEWALK_TOP, z), [
                ms.mesh("Box", (0, 0.35, 0), (1.6, 0.7, 1.6), "#a8643c"),
                ms.mesh("Bush", (0, 1.0, 0), (1.4, 0.9, 1.4), rng.choice(["#4f9a3a", "#63b04a", "#e06aa0"]),
                        "sphere")]))
    for k, (ex, ez) in enumerate(((1, 0), (0, -1))):
        x, z = cx + ex * (half - 1.5) + ez * 6.0, cz + ez * (half - 1.5) + ex * 6.0
        colour = rng.choice(ms.AWNINGS)
        out.append(ms.group(f"Kiosk{k}", (x, ms.SIDEWALK_TOP, z), [
            ms.mesh("Stall", (0, 1.0, 0), (1.8, 2.0, 1.8), "#f4f1ea"),
            ms.mesh("Roof", (0, 2.15, 0), (2.2, 0.3, 2.2), colour),
            ms.mesh("Flag", (0, 4.2, 0.3), (0.05, 0.7, 1.0), colour, shadows=False),
            ms.mesh("Pole", (0, 3.3, 0), (0.08, 2.6, 0.08), "#39424e", "cylinder")]))
    return out


def scene(ms, seed):
    city = ms.City(CITY, seed, 6).build()
    rng = city.rng
    level = ms.level_scene(6, "Sandbox", SECONDS, [], SPELLS, ARMY, city)
    objects = level["objects"]
    by_name = {o.get("name"): o for o in objects}

    # A warm evening instead of the levels' midday.
    settings = by_name["RenderSettings"]["components"][0]
    settings.update({"skyTop": "#3f64b8", "skyHorizon": "#f6c89a", "fogColor": "#efcfb0", "ambientColor": "#9a8f9e"})
    by_name["Sun"]["transform"]["rotation"] = [28, -60, 0]
    by_name["Sun"]["components"][0]["color"] = "#ffd9a8"

    # The bigger city has more scenery than one merged mesh may hold: three optimised groups, by x.
    scenery = by_name["StaticScenery"]
    groups = [[], [], []]
    third = city.extent * 2 / 3
    for child in scenery["children"]:
        x = child.get("transform", {}).get("position", [0])[0]
        groups[0 if x < -third / 2 else 1 if x < third / 2 else 2].append(child)
    at = objects.index(scenery)
    objects[at:at + 1] = [{"name": f"StaticScenery{k}", "components": [{"type": "DrawCallOptimizer"}],
                           "children": g} for k, g in enumerate(groups)]

    # One "Map" root for everything the sorters take; people come from CustomMap.
    map_children = []
    for root in ("Buildings", "Props", "Traffic"):
        map_children += by_name[root].get("children", [])
        objects.remove(by_name[root])
    # The people's holder is a region of its own: they roam the whole city, so no sorter moves them.
    people = by_name["People"]
    people.update({"name": "region", "id": "sandboxPeople", "children": []})
    # Its facades in one atlas, packed before the sorters share the map out.
    objects.append({"name": "Map", "components": [{"type": "FacadeAtlas"}], "children": map_children})

    # Four regions, each with its sorter over one quarter of the city (the sorters' volumes overlap
    # a little on the axes; what one has taken the next leaves alone).
    extent = city.extent + 10
    for k, (sx, sz) in enumerate(((1, 1), (-1, 1), (-1, -1), (1, -1))):
        objects.append({"name": "region", "id": f"region{k}"})
        objects.append({"name": f"RegionSorter{k}",
                        "transform": {"position": r2((sx * extent / 2, 20, sz * extent / 2))},
                        "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                                       {"type": "BoxCollider", "isTrigger": True,
                                        "size": r2((extent + 2, 60, extent + 2))},
                                       {"type": "DisableMap", "parent": ms.ref(f"region{k}")}]})

    # A place per block and the volume that shows the near ones.
    half = city.block / 2
    places = []
    for i, cx in enumerate(city.centres):
        for j, cz in enumerate(city.centres):
            places.append({"name": f"Place{i}_{j}", "tag": "Place", "layer": regions.PLACE_LAYER,
                           "transform": {"position": r2((cx, 0, cz))},
                           "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 5, 0],
                                           "size": [city.block, 10, city.block]}],
                           "children": [{"name": "Contents", "active": False,
                                         "children": decorations(ms, f"{i}_{j}", 0.0, 0.0, half, rng)}]})
    objects.append({"name": "Places", "children": places})
    objects.append({"name": "PlaceWindow", "layer": regions.PLACE_LAYER, "transform": {"position": [0, 5, 0]},
                    "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                                   {"type": "BoxCollider", "isTrigger": True,
                                    "size": [PROCESS_REACH, 20, PROCESS_REACH]},
                                   {"type": "ProcessMap", "followPlayer": True}]})

    # People round every street crossing and in the start square.
    spots = [(0.0, 0.0)] + [(a, b) for a in city.lines for b in city.lines]
    markers = [{"name": f"PeopleSpot{n}", "id": f"peopleSpot{n}", "transform": {"position": r2((x, 0, z))}}
               for n, (x, z) in enumerate(spots)]
    objects.append({"name": "CustomMap",
                    "components": [{"type": "CustomMap",
                                    "peoplePrefabs": [f"person_{i}" for i in range(PERSON_TEMPLATES)],
                                    "peopleParent": ms.ref("sandboxPeople"),
                                    "posPeople": [ms.ref(f"peopleSpot{n}") for n in range(len(spots))]}],
                    "children": markers})
    return level
