"""The scene files' smallest building blocks, shared by the generators that write objects: a reference
to an object by id, and an object that shows one mesh. Positions and scales keep 3 decimals,
rotations 2, so the same numbers always write the same bytes."""


def ref(i):
    return {"ref": i}


def mesh(name, pos, scale, color, mesh_name="box", rot=None, shadows=True, emissive=None, id_=None, tag=None,
         texture=None):
    t = {"position": [round(v, 3) for v in pos], "scale": [round(v, 3) for v in scale]}
    if rot:
        t["rotation"] = [round(v, 2) for v in rot]
    r = {"type": "MeshRenderer", "mesh": mesh_name, "color": color}
    if texture:
        r["texture"] = texture
    if not shadows:
        r["castShadows"] = False
    if emissive:
        r["emissive"] = emissive
    n = {"name": name, "transform": t, "components": [r]}
    if id_:
        n["id"] = id_
    if tag:
        n["tag"] = tag
    return n
