// Reading a glTF 2.0 file (.glb, or .gltf with its side files or data URIs) into the converter's
// plain descriptions (convert/ConvertModel.h), as the inverse of our own export: what
// velkor-export writes comes back as it went out.
//
// The mapping: glTF's axes (+Y up) to the game's, (x, y, z) becoming (x, -z, y), positions
// times Scale; the default scene (else the first), every node's world transform applied; one
// surface per triangle primitive of every node that draws a mesh (a mesh drawn by several nodes
// is a surface for each), named after its mesh (else its node; a name taken already gets "_2",
// "_3", …), strips and fans made lists, points and lines refused naming the primitive; triangles
// in the game files' order (glTF's front is counter-clockwise; the export turned them round, so
// does this); the shader from the material (GltfShaders.h, the choice said in Notes);
// normals from NORMAL, else smooth per shared position; texture coordinates from TEXCOORD_0 as
// they are (the export writes the file's s, t unchanged); tags from the nodes named "tag_*":
// their world origin and axes (the node's x axis forward, y up, z minus left: the export's tag
// matrix), mirrored axes kept, axes not orthonormal within 1e-3 an error naming the tag.
//
// Frames: every animation in the file's order (or those Animations names, in that order), each
// sampled at its own key times when they are evenly spaced, else at Fps (0: 20) from its first key
// to its last; morph weights, node translation, rotation and scale (LINEAR, STEP, CUBICSPLINE)
// and skins (linear blend skinning by joint matrices and inverse bind matrices, JOINTS_0/1 with
// WEIGHTS_0/1) evaluated at each sample. Our export's frames are keyed at their own times, so
// they come back frame for frame. A file without animation is one frame at rest.
//
// Safety: the budgets of GltfDocument.h bound what is read and what is built; every accessor is
// range-checked; a hostile file fails with a reason, never a crash or a huge allocation.
#pragma once

#include <string>
#include <vector>

#include "convert/ConvertModel.h"
#include "convert/GltfDocument.h"

struct TGltfImportOptions {
  std::vector<std::string> Animations;  // the animations read, by name, in this order; empty: every one
  float Fps = 0.0f;                     // the sampling rate; 0: the key times when evenly spaced, else 20
  float Scale = 1.0f;                   // every position and origin times this
  std::string ModelFolder;              // the game folder a picture-named shader goes under ("models/mapobjects/box")
};

// Reads the file at path (at most kMaxGltfInputBytes) into input, with the reader of the side
// files beside it (SideFilesInFolder of its folder); false with *error set when it cannot.
bool ReadGltfInput(const std::string& path, TGltfInput& input, std::string* error);

// Reads input into out as a vertex-animated model: every frame of every animation read.
// Returns false with *error set, and out left empty, when the file cannot be read (see
// ParseGltfDocument), holds nothing to draw, names an animation that does not exist, an accessor,
// a node, a skin or a tag does not fit, or the frames would pass the budget. Notes says what was
// left out or chosen (the shader of each surface, the parts ignored), once each.
bool ImportGltfModel(const TGltfInput& input, const TGltfImportOptions& options, TConvertModel& out, std::string* error);

// Reads input's skin into out: joints parents first (reordered when the file's are not: said in
// Notes), bind poses from the inverse bind matrices, the skinned surfaces in the bind pose with
// their weights (below 1e-4 dropped, the rest summing to 1), the tags that hang under a joint (in
// its space), and every animation (or those named) as the joints' poses in model space at each
// sample. Joints of every skin are taken together. Returns false with *error set on what
// ImportGltfModel refuses and on a file without a skin, a joint of two skins, a joint cycle, an
// inverse bind matrix that is singular or not finite, weights summing to zero, or more than
// kMaxSkinJoints joints.
inline constexpr std::size_t kMaxSkinJoints = 128;
bool ImportGltfSkin(const TGltfInput& input, const TGltfImportOptions& options, TConvertSkin& out, std::string* error);
