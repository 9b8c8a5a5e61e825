// Exporting a loaded model to glTF 2.0 (the document through tinygltf, the buffer streamed by
// us): every surface as a mesh of its own with one morph target per further frame it shows, the
// frames as an animation of the targets' weights at the rate the viewer plays them, the tags
// as animated nodes and each surface's picture as its material. A ".glb" is one binary file; a
// ".gltf" is the JSON with its ".bin" and ".png" files beside it. No OpenGL: the pictures come
// decoded in the request's looks.
//
// What is written, in glTF's axes (+Y up, the viewer's axes: a file position (x, y, z) becomes
// (x, z, -y)): one scene whose root node is named after the model; under it one node and one
// mesh per surface written, named after the surface (node names are unique: a name given
// already gets ".1", ".2", …; translated by an MDC frame's origin, animated when it moves), each
// one indexed triangle primitive with POSITION of the first exported frame (less its origin), unit NORMAL, TEXCOORD_0 = the file's (s, t) as stored (the pictures are
// written top row first, so they show as in the viewer), unsigned 16-bit indices where the
// vertex count allows, else 32-bit, front faces counter-clockwise on the side the viewer shows;
// per further frame whose vertex blocks no earlier frame showed (whatever its origin) a morph target of POSITION and
// NORMAL differences, named "frame N" in the mesh's extras, all weights 0; one animation
// "frames" whose keys at f / R s (LINEAR; R the model's ModelFrameRate: a named animation's fps,
// a skeletal model's legs' animation's, else 10) give frame f weight 1 on its target (a sparse
// accessor: one index and one value per key); one node per tag, named after it, with the
// translation, rotation and scale (negative for mirrored axes) of the first exported frame, so
// that its matrix is the tag's stored axes (a skeletal model's tag as posed in that frame), and its
// animation over the others; one material per
// distinct look, shared by the surfaces that have it (baseColorTexture = the surface's picture
// as PNG, clamped or repeated, MASK with its cutoff when the stage tests alpha, BLEND only when
// the stage drawn first blends with what lies behind it, doubleSided when the viewer shows both
// sides, the shader name in its extras; plain white without a picture). A model attached at a tag
// is a child node of that tag's node, named after its file, holding its own surface nodes and
// meshes, tag nodes and attached models in turn, in its own axes; its frames' channels (at its
// own rate over its own frames, or over those of the named animation it plays: a character's
// head its head animation) join the one animation "frames".
//
// A skeletal model with its skeleton is written as a glTF skin instead (GltfBuild.h's
// AddSkeletalSkin; the fit of the bind frame in GltfSkinFit.h): joints, tags under their bones,
// skinned meshes in the bind pose, one animation per named animation; Baked keeps the morph
// targets above.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "export/GltfSkinFit.h"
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
  // For the models hung on the model's tags (model.Attachments, in the same order): whether each
  // is written and how, its own frames, surfaces, looks and attachments in turn. An attachment
  // past the end of the list, not written, or whose frames lie outside its own is left out.
  bool Written = true;
  std::vector<TGltfExportRequest> Attachments;
  // A skeletal model (with its skeleton) is written as a glTF skin (see GltfSkin below) unless
  // Baked, which writes its posed frames as morph targets as for a vertex model.
  bool Baked = false;
  // A skin's animations: one per named animation of the model's group, each whole, or one named
  // after the skeleton without a group (true); or only what the model plays now, its frames
  // FirstFrame to LastFrame (false).
  bool AllAnimations = true;
};

// The request for the whole model: every surface, every frame, no pictures (white materials);
// Name as given; and the same for every attached model shown (its visible flag set), named after
// its file without folder or extension, with the surfaces it shows (their Visible flags); a vertex model (the main one or an attached one) that
// plays a named animation with that animation's frames (cut to its own). The caller fills in Looks (ResolveModelLooks, or
// ResolveAssemblyLooks for the attached models too) and narrows the rest.
TGltfExportRequest WholeModelRequest(const TMDCFile& model, const std::string& name);

// Fills in request's Looks and those of its attachments, down the tree, each from its own model
// (ResolveModelLooks with decoded pictures); request has the shape WholeModelRequest gives.
void ResolveAssemblyLooks(const TMDCFile& model, TShaderManager& manager, TGltfExportRequest& request);

// What an export may write, in proportion to the model: the buffer's geometry and animation (all
// but the pictures, which the texture budget bounds already, see SurfaceLook.h) at most
// kGltfGeometryFloor plus kGltfGeometryPerModelByte bytes per byte of the model file, and never
// more than kGltfGeometryCap; at most as many accessors as AccessorBudget. Real models write a
// few bytes per byte of their file; a file whose frames and surfaces name one block of vertices
// many times cannot make the output grow past this (frames of one surface that name the same
// blocks share their morph target already).
inline constexpr std::uint64_t kGltfGeometryFloor = std::uint64_t{16} << 20;
inline constexpr std::uint64_t kGltfGeometryPerModelByte = 32;
inline constexpr std::uint64_t kGltfGeometryCap = std::uint64_t{1} << 30;
inline constexpr std::size_t kGltfAccessorFloor = 4096;
inline constexpr std::size_t kGltfAccessorCap = std::size_t{1} << 18;

struct TGltfExportBudget {
  std::uint64_t GeometryBytes = 0;
  std::size_t Accessors = 0;
};
// The budget of model: from the size of its file (FileBytes; 0 without one).
TGltfExportBudget ExportBudget(const TMDCFile& model);

// Whether a .glb of a JSON chunk of jsonBytes (padded) and a buffer of bufferBytes fits the
// format, whose lengths are 32-bit: *total is set to its size in bytes either way.
bool GlbCanHold(std::uint64_t jsonBytes, std::uint64_t bufferBytes, std::uint64_t* total);

// What a skin export wrote (Written false for any other export).
struct TGltfSkinReport {
  bool Written = false;
  std::uint32_t Joints = 0;
  std::uint32_t Animations = 0;      // glTF animations written
  std::uint64_t Keys = 0;            // their keys (frames) together
  std::vector<std::string> LeftOut;  // animations left out, each with the reason
  std::string BindSkeleton;          // the file of the skeleton bound in
  std::int32_t BindFrame = -1;       // the bind frame (FindBindFrame), a frame of that file
  float BindSpread = 0.0f;           // the largest distance between two per-weight positions of a vertex there
  std::uint32_t VerticesCut = 0;     // vertices of more than four bones, cut to their four largest weights
  TSkinDeviation Deviation;          // linear blend skinning against the game's pose, over sampled keys
};

// What an export wrote.
struct TGltfExportReport {
  std::uint64_t BytesWritten = 0;          // every file together (the .glb, or the .gltf and its side files)
  std::uint64_t BufferBytes = 0;           // of which the buffer (the .glb's binary chunk, or the .bin)
  std::uint64_t DegenerateTriangles = 0;   // triangles left out because they name one vertex twice
  std::uint32_t Models = 0;                // models written: the main one and every attached one
  std::uint64_t SurfacesWritten = 0;       // their surfaces asked for (a surface with nothing to draw counts)
  std::uint64_t Surfaces = 0;              // of all the surfaces they hold
  std::uint64_t UnplacedTagPoses = 0;      // a tag's poses (a node, a key) whose axes glTF cannot hold
                                           // (no length, not finite, too long for a float): unturned, unscaled
  std::vector<std::string> Files;          // the files written, output first
  TGltfSkinReport Skin;
};

// Writes the export to path: a ".glb" file, or for ".gltf" (either in any letter case) the JSON
// file with "STEM.bin" and "STEM_K.png" beside it, STEM being the output's name without its
// extension as it is (any bytes; the URIs in the JSON percent-encode them). Every file is written
// to a temporary file beside it and renamed over its name only when complete, so a failed export
// leaves the files that were there as they were. Returns false with *error set, and nothing
// written, when the model is not loaded or has no frames, the frame range lies outside 0 to
// NumFrames - 1 or runs backwards, path ends in neither extension, the export is past its budget
// (ExportBudget) or past what the format can hold (a .glb of 4 GiB or more), a side file of that
// name exists that the .gltf now at path does not name (another export's, or the user's: it is
// never overwritten), or a write or close fails (disk full, quota, file-size limit). Without a
// buffer (a model of tags only, one frame) no buffer and no .bin is written. Decodes the frames
// through the surfaces' CurVerts, twice (once to lay the file out and check its size, once to
// write it), and re-decodes the model's current and next frames (UpdateFrames) before it
// returns, so the view shows what it showed before. Surfaces without vertices or triangles are
// left out, and so are triangles that name one vertex twice (they cover nothing; counted in the
// report). Memory: the JSON document and the pictures' PNG bytes; the buffer goes to the file as
// it is made and is never held. Safe on any loaded model: non-finite values of a hostile file are
// written as 0, and names that are not UTF-8 are read as Latin-1. report, when given, is filled
// in on success.
bool ExportGltf(TMDCFile& model, const TGltfExportRequest& request, const std::string& path, std::string* error,
                TGltfExportReport* report = nullptr);

// The bytes of the .glb that ExportGltf writes for the same request, in memory (for the tests and
// the fuzz target), with the same checks.
bool ExportGlb(TMDCFile& model, const TGltfExportRequest& request, std::vector<std::uint8_t>& out, std::string* error,
               TGltfExportReport* report = nullptr);
