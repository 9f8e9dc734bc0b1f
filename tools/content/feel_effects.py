"""The wear of a building under attack and the slash of a bite, for make_effects.py. The wear: chunks falling from its top edge at each
hit and smoke that thickens as its health runs out. The building sets the chunks' box to its own
footprint, their floor to its roof (the street past its edge) and the smoke's rate to how worn it is;
the numbers here are the look of one hit."""


def building_wear(system, child):
    chunks = child("Chunks", system(
        playOnAwake=False, duration=0.3, rate=0, bursts=[[0, 9], [0.12, 5]], maxParticles=40,
        lifetime=[1.4, 2.2], startSpeed=[0.5, 3.0], gravity=1.0, drag=0.1,
        startSize=[0.35, 0.9], shape="box", boxSize=[10, 0.5, 10], spin=[-240, 240], mesh="box", floor=True,
        colorOverLife=[[0, "#8d8578ff"], [0.8, "#7a7266ff"], [1, "#6e675c00"]]))
    smoke = child("Smoke", system(
        playOnAwake=True, loop=True, duration=1.0, rate=0, maxParticles=60,
        lifetime=[3.0, 4.5], startSpeed=[1.0, 2.5], gravity=-0.06, drag=0.3,
        startSize=[2.0, 3.6], shape="box", boxSize=[8, 0.5, 8], spin=[-20, 20],
        colorOverLife=[[0, "#3b3a3ad0"], [0.5, "#57554fa0"], [1, "#77736b00"]],
        sizeOverLife=[[0, 0.6], [0.5, 1.3], [1, 1.9]]))
    return {"name": "building_wear", "components": [], "children": [chunks, smoke]}


def bite_swipe(system, child):
    """A bright streak across the front of the dinosaur's head, drawn in the bite's own frame (x across)."""
    streak = child("Streak", system(
        additive=True, worldSpace=False, duration=0.12, rate=0, bursts=[[0, 16], [0.06, 10]], maxParticles=30,
        lifetime=[0.18, 0.3], startSpeed=[2.0, 5.0], startSize=[0.9, 1.6], shape="box", boxSize=[7, 0.6, 0.6],
        colorOverLife=[[0, "#ffffffe0"], [0.4, "#ffe7a0a0"], [1, "#ffb04000"]],
        sizeOverLife=[[0, 1.0], [1, 0.2]]))
    return {"name": "bite_swipe", "components": [], "children": [streak]}
