#!/usr/bin/env python3
"""Writes the particle effect templates under content/templates/.

Explosions in three sizes (a bullet impact, a car, a collapsing building), blood, a burning gas tank,
a muzzle flash and the dust of a collapse. Every effect is a root object whose children each carry one
ParticleSystem (fireball, smoke, debris, ...), so the pool that activates the root plays them all.
Sizes are metres and times seconds; colours are "#rrggbbaa" keys over a particle's life (0..1).
Run from anywhere: python3 tools/content/make_effects.py [--content DIR]; tools/content/make_content.py runs
it with the other generators.
"""
import argparse
import json
import os

import feel_effects

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "content", "templates"))


def system(**fields):
    """A ParticleSystem component; fields by their engine names."""
    c = {"type": "ParticleSystem"}
    c.update(fields)
    return c


def child(name, *components, position=None):
    node = {"name": name, "components": list(components)}
    if position is not None:
        node["transform"] = {"position": list(position)}
    return node


def scaled(r, lo, hi):
    return [round(lo * r, 3), round(hi * r, 3)]


# --- explosions ---------------------------------------------------------------------------------
# One recipe scaled by r, the fireball's radius in metres: small r = 1 (about 2 m across), medium
# r = 3 (a car, about 6 m), big r = 7.5 (a building, about 15 m). Counts grow more slowly than the
# size, since bigger puffs cover more. Debris speeds grow with the square root of r so that a big
# blast throws its chunks high but still lands them within the effect's 2-3 s.

def explosion(name, r, fire, smoke, debris):
    flight = r ** 0.5
    flash = child("Flash", system(
        additive=True, duration=0.1, rate=0, bursts=[[0, 2]], maxParticles=2,
        lifetime=[0.08, 0.12], startSpeed=0, startSize=scaled(r, 2.4, 2.8), shape="point",
        colorOverLife=[[0, "#fff2b0c0"], [1, "#ffb04000"]],
        sizeOverLife=[[0, 0.6], [1, 1.2]]))
    fireball = child("Fireball", system(
        additive=True, duration=0.15, rate=0, bursts=[[0, fire]], maxParticles=fire,
        lifetime=[0.5, 0.9], startSpeed=scaled(r, 1.5, 4.0), drag=4.0, gravity=-0.25,
        startSize=scaled(r, 0.9, 1.5), shape="sphere", radius=round(0.35 * r, 3), spin=[-60, 60],
        colorOverLife=[[0, "#ffe27aff"], [0.15, "#ffc23aff"], [0.4, "#ff8a1ff0"], [0.7, "#c2401ab0"],
                       [1, "#40180800"]],
        sizeOverLife=[[0, 0.5], [0.25, 1.1], [1, 0.8]]))
    # Solid cartoon puffs behind the glow: orange turning to soot, so the blast reads over a bright sky
    # where additive light alone washes out to white.
    core = child("Core", system(
        duration=0.1, rate=0, bursts=[[0, max(6, fire // 2)]], maxParticles=max(6, fire // 2),
        lifetime=[0.7, 1.1], startSpeed=scaled(r, 1.0, 3.0), drag=4.5, gravity=-0.3,
        startSize=scaled(r, 0.8, 1.3), shape="sphere", radius=round(0.3 * r, 3), spin=[-40, 40],
        colorOverLife=[[0, "#ffd23cff"], [0.2, "#ff8c1eff"], [0.5, "#d9481cff"], [0.8, "#4a3a34e0"],
                       [1, "#3a322e00"]],
        sizeOverLife=[[0, 0.6], [0.3, 1.1], [1, 1.0]]))
    smoke_node = child("Smoke", system(
        duration=0.35, rate=round(smoke / 0.7, 1), bursts=[[0.05, smoke // 2]], maxParticles=smoke + 4,
        lifetime=[1.4, 2.3], startSpeed=scaled(r, 0.6, 1.6), drag=1.6, gravity=-0.06,
        startSize=scaled(r, 1.0, 1.7), shape="sphere", radius=round(0.5 * r, 3), spin=[-25, 25],
        colorOverLife=[[0, "#3b3532f0"], [0.25, "#5e5853e0"], [0.7, "#8d8883a0"], [1, "#a9a5a000"]],
        sizeOverLife=[[0, 0.5], [0.4, 1.1], [1, 1.5]]))
    debris_node = child("Debris", system(
        duration=0.1, rate=0, bursts=[[0, debris]], maxParticles=debris, mesh="box",
        lifetime=[1.3, 2.0], startSpeed=[round(4.0 * flight, 2), round(8.5 * flight, 2)], gravity=1.0,
        drag=0.2, startSize=scaled(r, 0.12, 0.3), shape="cone", angle=55, radius=round(0.3 * r, 3),
        spin=[-540, 540], colorOverLife=[[0, "#2e2a28ff"], [0.85, "#3c3733ff"], [1, "#3c373300"]]))
    return {"name": name, "components": [],
            "children": [smoke_node, core, fireball, flash, debris_node]}


def blood():
    # The game restarts it at each hit: one system on the root, so GetComponent finds it.
    return {"name": "blood_effect", "components": [system(
        playOnAwake=False, duration=0.1, rate=0, bursts=[[0, 18]], maxParticles=24,
        lifetime=[0.5, 0.85], startSpeed=[3.0, 6.0], gravity=1.0, drag=0.6,
        startSize=[0.35, 0.6], shape="cone", angle=70, radius=0.2,
        colorOverLife=[[0, "#e01c1cff"], [0.5, "#b01010ff"], [0.85, "#800a0ae0"], [1, "#60060600"]],
        sizeOverLife=[[0, 1.0], [1, 0.6]])], "children": []}


def gas_fire():
    # About 1 m across at the base and 3 m tall: flames rise about 2.5 m in their life, smoke
    # starts above them.
    flames = system(
        loop=True, duration=1.0, rate=34, maxParticles=48, additive=True,
        lifetime=[0.7, 1.1], startSpeed=[2.5, 3.5], drag=0.9, gravity=-0.2,
        startSize=[1.0, 1.5], shape="cone", angle=10, radius=0.45, spin=[-90, 90],
        colorOverLife=[[0, "#fff2b0ff"], [0.2, "#ffc23cff"], [0.55, "#ff6a1ae0"], [0.85, "#b0281080"],
                       [1, "#50100800"]],
        sizeOverLife=[[0, 0.7], [0.3, 1.0], [1, 0.35]])
    # Solid flame tongues under the glow: keep the fire orange over bright ground.
    tongues = child("Tongues", system(
        loop=True, duration=1.0, rate=20, maxParticles=26,
        lifetime=[0.5, 0.9], startSpeed=[2.0, 3.0], drag=1.0, gravity=-0.2,
        startSize=[0.8, 1.2], shape="cone", angle=8, radius=0.35, spin=[-60, 60],
        colorOverLife=[[0, "#ffd23cff"], [0.35, "#ff8a1eff"], [0.75, "#e0401cd0"], [1, "#a0281000"]],
        sizeOverLife=[[0, 0.9], [1, 0.3]]))
    smoke = child("Smoke", system(
        loop=True, duration=1.0, rate=9, maxParticles=32,
        lifetime=[2.2, 3.2], startSpeed=[1.4, 2.2], drag=0.6, gravity=-0.08,
        startSize=[1.2, 1.8], shape="cone", angle=14, radius=0.4, spin=[-20, 20],
        colorOverLife=[[0, "#3a3633d0"], [0.5, "#5c5854b0"], [1, "#8a868200"]],
        sizeOverLife=[[0, 0.6], [1, 2.4]]), position=[0, 2.4, 0])
    return {"name": "gas_fire", "components": [flames], "children": [smoke, tongues]}


def muzzle_flash():
    flash = system(
        additive=True, duration=0.05, rate=0, bursts=[[0, 4]], maxParticles=4,
        lifetime=[0.06, 0.1], startSpeed=[0.5, 2.0], startSize=[0.6, 1.0], shape="point",
        colorOverLife=[[0, "#ffe890ff"], [0.5, "#ffb040e0"], [1, "#ff702000"]],
        sizeOverLife=[[0, 1.0], [1, 1.4]], spin=[-180, 180])
    return {"name": "muzzle_flash", "components": [flash, {"type": "ParticleController"}], "children": []}


def dust_collapse():
    # A low cloud about 20 m across rolling out from the foot of a falling building.
    ground = child("Ground", system(
        duration=1.2, rate=28, bursts=[[0, 24]], maxParticles=70,
        lifetime=[2.4, 3.6], startSpeed=[0.3, 1.4], drag=0.8, gravity=-0.02,
        startSize=[4.0, 7.0], shape="box", boxSize=[18, 1.5, 18], spin=[-15, 15],
        colorOverLife=[[0, "#a8997ed0"], [0.3, "#bcae96c8"], [1, "#cfc4b200"]],
        sizeOverLife=[[0, 0.6], [0.35, 1.1], [1, 1.4]]))
    billow = child("Billow", system(
        duration=0.4, rate=0, bursts=[[0, 18], [0.25, 10]], maxParticles=28,
        lifetime=[2.0, 3.0], startSpeed=[5.0, 9.0], drag=1.3, gravity=0.05,
        startSize=[3.5, 6.0], shape="sphere", radius=5.0, spin=[-20, 20],
        colorOverLife=[[0, "#9a8c74e0"], [0.4, "#b3a68ec0"], [1, "#c8bea800"]],
        sizeOverLife=[[0, 0.5], [0.4, 1.1], [1, 1.5]]), position=[0, 2.5, 0])
    return {"name": "dust_collapse", "components": [], "children": [ground, billow]}


EFFECTS = [
    explosion("explosion_small", 1.3, fire=14, smoke=10, debris=8),
    explosion("explosion_medium", 3.6, fire=24, smoke=18, debris=14),
    explosion("explosion_big", 7.5, fire=36, smoke=30, debris=24),
    blood(),
    gas_fire(),
    muzzle_flash(),
    dust_collapse(),
    feel_effects.building_wear(system, child),
    feel_effects.bite_swipe(system, child),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=None, help="content folder to write (default: the repository's)")
    args = parser.parse_args()
    root = os.path.join(os.path.abspath(args.content), "templates") if args.content else ROOT
    os.makedirs(root, exist_ok=True)
    for effect in EFFECTS:
        path = os.path.join(root, effect["name"] + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(effect, f, indent=1)
            f.write("\n")
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
