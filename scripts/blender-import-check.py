# Run by scripts/check-blender inside Blender: imports one .glb and checks that it became one
# mesh object per surface, each with one shape key per frame (the first frame being the basis).
# Arguments after "--": FILE.glb SURFACES FRAMES.
import sys

import numpy

# Blender 3.4's glTF importer still uses numpy.bool, which newer numpy no longer has.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

import bpy

path, surfaces, frames = sys.argv[sys.argv.index("--") + 1:][:3]
surfaces, frames = int(surfaces), int(frames)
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
    if count != frames:
        problems.append(f"{o.name}: {count} shape keys for {frames} frames")
if problems:
    raise SystemExit("check-blender: " + path + ": " + "; ".join(problems))
print(f"check-blender: {path}: {len(meshes)} mesh objects, {frames} shape keys each")
