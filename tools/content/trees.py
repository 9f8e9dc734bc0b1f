"""What makes a tree fall when the dinosaur walks into it, for make_scenes.py: a trigger volume around
its trunk and lower crown, TreeFall, and the burst of leaves and splinters it throws out as it goes
(an inactive child that TreeFall switches on). The trees themselves (trunk and crown meshes) stay in
make_scenes.py."""

# Around the trunk and the lower crown: the giant's flank fells a tree when it comes within about a
# metre of its trunk, so crowns brush its sides without every park being flattened from afar.
VOLUME = {"center": [0, 2.0, 0], "size": [2.4, 4.0, 2.4]}


def _burst(count, radius, speed, size, colours, gravity, lifetime):
    return {
        "type": "ParticleSystem", "playOnAwake": True, "duration": 0.3, "rate": 0, "bursts": [[0, count]],
        "maxParticles": count, "lifetime": lifetime, "startSpeed": speed, "gravity": gravity, "drag": 0.9,
        "startSize": size, "shape": "sphere", "radius": radius, "spin": [-300, 300], "mesh": "box",
        "floor": True, "colorOverLife": colours,
    }


def debris(crown_y, leaf, wood="#7a5a3a"):
    """Leaves from the crown and splinters from the stump; the floor is set to the tree's foot when it falls."""
    leaves = {"name": "Debris", "active": False, "transform": {"position": [0, crown_y, 0]},
              "components": [_burst(22, 1.6, [1.0, 3.5], [0.2, 0.45],
                                    [[0, leaf + "ff"], [0.75, leaf + "ff"], [1, leaf + "00"]], 0.5, [1.2, 2.0])],
              "children": [{"name": "Splinters", "transform": {"position": [0, 0.6 - crown_y, 0]},
                            "components": [_burst(8, 0.3, [2.0, 4.5], [0.12, 0.3],
                                                  [[0, wood + "ff"], [0.8, wood + "ff"], [1, wood + "00"]], 1.0,
                                                  [0.9, 1.5])]}]}
    return leaves


def falling(tree, crown_y, leaf):
    """Makes a static tree template one that the dinosaur fells: adds the volume, TreeFall and the debris."""
    tree["components"] = tree.get("components", []) + [
        {"type": "BoxCollider", "isTrigger": True, "center": VOLUME["center"], "size": VOLUME["size"]},
        {"type": "TreeFall"}]
    tree["children"] = tree["children"] + [debris(crown_y, leaf)]
    return tree
