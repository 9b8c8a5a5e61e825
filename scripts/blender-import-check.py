# Run by scripts/check-blender inside Blender: imports one .glb and checks that it became one
# mesh object per surface, each with one shape key per distinct frame the .glb holds for it (the
# first frame being the basis; frames that show the same vertices share one target), never more
# than the frames. Arguments after "--": FILE.glb SURFACES FRAMES.
import json
import struct
import sys

import numpy

# Blender 3.4's glTF importer still uses numpy.bool, which newer numpy no longer has.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

import bpy

path, surfaces, frames = sys.argv[sys.argv.index("--") + 1:][:3]
surfaces, frames = int(surfaces), int(frames)
# The shape keys each node's mesh should give: its morph targets and the basis.
with open(path, "rb") as f:
    glb = f.read()
document = json.loads(glb[20:20 + struct.unpack_from("<I", glb, 12)[0]])
expected = {}
for node in document.get("nodes", []):
    if "mesh" in node:
        mesh = document["meshes"][node["mesh"]]
        expected[node["name"]] = len(mesh["primitives"][0].get("targets", [])) + 1
# The start-up scene's own objects (its cube) are not the import's.
before = set(bpy.data.objects)
bpy.ops.import_scene.gltf(filepath=path)
meshes = [o for o in bpy.data.objects if o.type == "MESH" and o not in before]
problems = []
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
