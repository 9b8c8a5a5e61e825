# Run by scripts/check-blender inside Blender: imports one .glb and checks what it became.
# A vertex model (arguments after "--": FILE.glb SURFACES FRAMES): one mesh object per surface,
# each with one shape key per distinct frame the .glb holds for it (the first frame being the
# basis; frames that show the same vertices share one target), never more than the frames.
# A skin (FILE.glb skin): one armature whose bones are the skin's joints by name, one mesh object
# per skinned mesh node, parented to the armature and weighted to its bones, and one action per
# glTF animation (Blender names an animation's action after it, with the object's name added).
import json
import struct
import sys

import numpy

# Blender 3.4's glTF importer still uses numpy.bool, which newer numpy no longer has.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

import bpy

args = sys.argv[sys.argv.index("--") + 1:]
path = args[0]
with open(path, "rb") as f:
    glb = f.read()
document = json.loads(glb[20:20 + struct.unpack_from("<I", glb, 12)[0]])
# The start-up scene's own objects (its cube) are not the import's.
before = set(bpy.data.objects)
actions_before = set(bpy.data.actions)
bpy.ops.import_scene.gltf(filepath=path)
meshes = [o for o in bpy.data.objects if o.type == "MESH" and o not in before]
problems = []

if len(args) >= 2 and args[1] == "skin":
    nodes = document["nodes"]
    joints = {nodes[j]["name"] for j in document["skins"][0]["joints"]}
    skinned = [n for n in nodes if "mesh" in n and "skin" in n]
    armatures = [o for o in bpy.data.objects if o.type == "ARMATURE" and o not in before]
    if len(armatures) != 1:
        problems.append(f"{len(armatures)} armatures, not 1")
    else:
        bones = {b.name for b in armatures[0].data.bones}
        if not joints <= bones:
            problems.append(f"bones missing from the armature: {sorted(joints - bones)[:5]}")
        for o in meshes:
            if o.parent != armatures[0] and not any(m.type == "ARMATURE" for m in o.modifiers):
                problems.append(f"{o.name} is not skinned to the armature")
            if not o.vertex_groups:
                problems.append(f"{o.name} has no vertex groups")
    if len(meshes) != len(skinned):
        problems.append(f"{len(meshes)} mesh objects for {len(skinned)} skinned meshes")
    actions = [a.name for a in bpy.data.actions if a not in actions_before]
    for animation in document.get("animations", []):
        if not any(a == animation["name"] or a.startswith(animation["name"] + "_") for a in actions):
            problems.append(f"no action for the animation {animation['name']}")
    if problems:
        raise SystemExit("check-blender: " + path + ": " + "; ".join(problems[:10]))
    print(f"check-blender: {path}: an armature of {len(joints)} bones, {len(meshes)} skinned mesh objects, "
          f"{len(document.get('animations', []))} actions")
    sys.exit(0)

surfaces, frames = int(args[1]), int(args[2])
# The shape keys each node's mesh should give: its morph targets and the basis.
expected = {}
for node in document.get("nodes", []):
    if "mesh" in node:
        mesh = document["meshes"][node["mesh"]]
        expected[node["name"]] = len(mesh["primitives"][0].get("targets", [])) + 1
if len(meshes) != surfaces:
    problems.append(f"{len(meshes)} mesh objects for {surfaces} surfaces")
for o in meshes:
    keys = o.data.shape_keys
    count = len(keys.key_blocks) if keys else 1
    want = expected.get(o.name, -1)
    if count != want or count > frames:
        problems.append(f"{o.name}: {count} shape keys for {want} targets and the basis ({frames} frames)")
if problems:
    raise SystemExit("check-blender: " + path + ": " + "; ".join(problems))
print(f"check-blender: {path}: {len(meshes)} mesh objects, their shape keys as the .glb holds them")
