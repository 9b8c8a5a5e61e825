// Exporting a loaded model to glTF 2.0 (tinygltf): every surface as a mesh of its own with one
// morph target per further frame, the frames as an animation of the targets' weights at the
// viewer's ten frames per second, the tags as animated nodes and each surface's picture as its
// material. A ".glb" is one binary file; a ".gltf" is the JSON with its ".bin" and ".png" files
// beside it. No OpenGL: the pictures come decoded in the request's looks.
//
// What is written, in glTF's axes (+Y up, the viewer's axes: a file position (x, y, z) becomes
// (x, z, -y)): one scene whose root node is named after the model; under it one node and one
// mesh per surface written, named after the surface, each one indexed triangle primitive with
// POSITION of the first exported frame, unit NORMAL, TEXCOORD_0 = the file's (s, t) as stored
// (the pictures are written top row first, so they show as in the viewer), unsigned 16-bit
// indices where the vertex count allows, else 32-bit, front faces counter-clockwise on the side
// the viewer shows; per further frame a morph target of POSITION and NORMAL differences, named
// "frame N" in the mesh's extras, all weights 0; one animation "frames" whose keys at f / 10 s
// (LINEAR) give frame f weight 1 on its own target; one node per tag, named after it, with the
// translation and rotation of the first exported frame and its animation over the others; one
// material per surface (baseColorTexture = the surface's picture as PNG, clamped or repeated,
// MASK with its cutoff or BLEND as the stage tests or blends, doubleSided when the viewer shows
// both sides, the shader name in its extras; plain white without a picture).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/SurfaceLook.h"
#include "model/UnitMDC.h"

struct TGltfExportRequest {
  std::string Name;              // the root node's name: the model file's name, no folder or extension
  std::uint32_t FirstFrame = 0;  // the frames exported, first to last inclusive
  std::uint32_t LastFrame = 0;
  // Per surface: whether it is written (a surface past the end of the list is), and its look
  // (a surface past the end of that list gets a plain white material).
  std::vector<bool> Surfaces;
  std::vector<TSurfaceLook> Looks;
};

// The request for the whole model: every surface, every frame, no pictures (white materials);
// Name as given. The caller fills in Looks (ResolveModelLooks) and narrows the rest.
TGltfExportRequest WholeModelRequest(const TMDCFile& model, const std::string& name);

// Writes the export to path: a ".glb" file, or for ".gltf" (either in any letter case) the JSON
// file with "STEM.bin" and "STEM_K.png" beside it, STEM being the file's name without its
// extension with every character but letters, digits, "-", "_" and "." made "_". Returns false
// with *error set when the model is not loaded or has no frames, the frame range lies outside
// 0 to NumFrames - 1 or runs backwards, path ends in neither extension, or a file cannot be
// written (a .glb left half-written is removed). Decodes the frames through the surfaces'
// CurVerts and re-decodes the model's current and next frames (UpdateFrames) before it returns,
// so the view shows what it showed before. Surfaces without vertices or triangles are left out,
// and so are triangles that name one vertex twice (they cover nothing). Memory: about three
// times the size of the output at most. Safe on any loaded model: non-finite values of a
// hostile file are written as 0, and names that are not UTF-8 are read as Latin-1.
bool ExportGltf(TMDCFile& model, const TGltfExportRequest& request, const std::string& path, std::string* error);

// The bytes of the .glb that ExportGltf writes for the same request, in memory.
bool ExportGlb(TMDCFile& model, const TGltfExportRequest& request, std::vector<std::uint8_t>& out, std::string* error);
