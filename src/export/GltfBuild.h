// The parts of the glTF export, each adding its share to one tinygltf document: the buffer and
// its views and accessors, the materials with their pictures, the surface meshes with their
// morph targets, the tag nodes, and the animation. Used by GltfExport.cpp only.
#pragma once

#include <tiny_gltf.h>

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "export/GltfExport.h"

// The output's bytes as they are made. The document is built twice: once to lay it out and
// measure it (no sink: nothing is kept), then again with the bytes sent to the output as each
// view is made, so that the buffer is never held in memory.
class TGltfByteSink {
 public:
  virtual ~TGltfByteSink() = default;
  // Takes bytes; false when they cannot be written (the sink keeps the reason).
  virtual bool Write(const void* data, std::size_t bytes) = 0;
  // Why the last Write failed.
  virtual std::string Error() const = 0;
};

// An export past one of its limits (the budget, the format's own sizes): the reason, stated
// for the user.
class EGltfLimit : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The PNG bytes of each picture written, made in the first pass and reused in the second.
// Keyed by the decoded picture and whether its alpha is written inverted.
using TGltfPngKey = std::pair<const TDecodedImage*, bool>;
using TGltfPngCache = std::map<TGltfPngKey, std::vector<std::uint8_t>>;

// A file written beside a .gltf: its name (no folder) and bytes (in the PNG cache).
struct TGltfSideFile {
  std::string Name;
  const std::vector<std::uint8_t>* Bytes = nullptr;
};

// Names unique among the scene's nodes (and, in a set of their own, the materials): a name
// already given gets ".1", ".2", … (the first free one) added.
class TUniqueNames {
 public:
  std::string Take(const std::string& name);

 private:
  std::set<std::string> Used;
  std::map<std::string, std::uint64_t> Next;
};

// The document under construction and its one buffer, which only the sink sees.
struct TGltfBuild {
  tinygltf::Model Doc;  // buffers left out: the container writes the one buffer itself
  bool Binary = true;   // pictures go into buffer views (.glb), else into side files (.gltf)
  std::string SideStem;  // the side files' name stem (.gltf): the output's stem as it is
  std::vector<TGltfSideFile> SideFiles;
  int Root = -1;  // the root node
  TUniqueNames NodeNames, MaterialNames;

  TGltfByteSink* Sink = nullptr;  // null while measuring
  TGltfPngCache* Pngs = nullptr;  // shared by both passes
  std::uint64_t BufferBytes = 0;  // the buffer's length so far
  std::uint64_t PictureBytes = 0;  // of which pictures
  std::uint64_t GeometryBudget = 0;  // the most the rest may take (ExportBudget)
  std::size_t AccessorBudget = 0;    // and the most accessors
  std::uint64_t DegenerateTriangles = 0;  // triangles left out for naming one vertex twice
  std::uint32_t Models = 0;               // models written: the main one and the attached ones
  std::uint64_t SurfacesAsked = 0;        // their surfaces the request writes, of
  std::uint64_t SurfacesHeld = 0;         // all the surfaces they hold
  std::uint64_t UnplacedTagPoses = 0;     // tag poses written as identity (TGltfTagTransform::Placed)
  TGltfSkinReport Skin;                   // what the skin holds (GltfSkin.cpp), when one is written

  // Appends bytes to the buffer: counted, and sent to the sink when there is one. picture says
  // whether they are a picture's (pictures have the texture budget of their own). Throws
  // EGltfLimit past the budget, EInOutError when the sink fails.
  void Put(const void* data, std::size_t bytes, bool picture = false);
  // Pads the buffer with zeros to a multiple of 4 bytes.
  void Pad();
  // Counts one more accessor; throws EGltfLimit past the accessor budget.
  void CountAccessor();
};

// The frames written: First to Last inclusive of the model's frames.
struct TFrameRange {
  std::uint32_t First = 0;
  std::uint32_t Last = 0;
  std::uint32_t Count() const { return Last - First + 1; }
};

// One buffer view being written: it starts at a 4-byte boundary of the buffer when made and
// ends where the buffer ends when End is called, which adds it to the document. A view of
// vertex data that several accessors share needs its element size as byteStride (stride), so
// each such view holds elements of one size only.
class TViewWriter {
 public:
  TViewWriter(TGltfBuild& build, int target, int stride = 0, bool picture = false);
  // Appends bytes to the view; returns their offset within it, a multiple of 4 when every
  // earlier append was (float, 32-bit and padded 16-bit data all are).
  std::size_t Append(const void* data, std::size_t bytes);
  // Pads the view to a multiple of 4 bytes.
  void Pad();
  // Adds the view to the document and returns its index.
  int End();

 private:
  TGltfBuild& Build;
  int Target;
  int Stride;
  bool Picture;
  std::uint64_t Start;
};

// Adds an accessor over count elements at byteOffset of view; returns its index.
int AddAccessor(TGltfBuild& build, int view, std::size_t byteOffset, int componentType, int type, std::size_t count);

// Adds accessors of floats: count VEC3 (or VEC4, SCALAR) elements at byteOffset of view, with
// their component-wise minimum and maximum when bounds is set.
int AddFloatAccessor(TGltfBuild& build, int view, std::size_t byteOffset, int type, const float* values,
                     std::size_t count, bool bounds);

// Adds a LINEAR sampler of input (the key times) and output (the values) to animation and a
// channel driving path ("translation", "rotation", "scale", "weights") of node through it.
void AddChannel(tinygltf::Animation& animation, int node, const char* path, int input, int output);

// value, or 0 when it is not finite: a hostile file's NaN must not reach the output, which
// glTF forbids.
inline float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

// name as UTF-8: unchanged when it is valid UTF-8, else every byte read as Latin-1.
std::string Utf8Name(const std::string& name);

// name as a relative URI: every byte but letters, digits, "-", ".", "_" and "~" as %XX, so that
// a UTF-8 file name (a UTF-8 byte is never one of those) reads back as the same bytes.
std::string PercentEncodeUri(const std::string& name);

// One material per distinct look of the written surfaces (written holds surface indices of the
// model), with their textures, samplers and images; surfaces of one look share its material.
// Returns the material index of each written surface.
std::vector<int> AddMaterials(TGltfBuild& build, const TGltfExportRequest& request,
                              const std::vector<std::size_t>& written);

// The triangles of surface as glTF indices. The file winds its triangles clockwise seen from the
// side the viewer shows by default, so they are turned round to glTF's counter-clockwise front
// unless keepWinding (a "cull back" shader shows the other side, whose winding is already
// counter-clockwise). Triangles that name one vertex twice cover nothing: left out, counted in
// degenerate.
std::vector<std::uint32_t> TriangleIndices(const TMDCSurface& surface, bool keepWinding, std::uint64_t& degenerate);
// Whether the surface's triangles keep their stored winding (its look shows the inside).
bool KeepsWinding(const TGltfExportRequest& request, std::size_t surface);
// Writes the indices as their own view, 16-bit when every vertex index fits below the 16-bit
// primitive-restart value; returns the accessor.
int AddIndices(TGltfBuild& build, const std::vector<std::uint32_t>& indices, std::uint32_t numVerts);
// A decoded normal (already in glTF's axes) made unit length into out[0..2]; one too short to
// have a direction becomes +Y.
void PutUnitNormal(const TVec3& n, float* out);

// One node and mesh per written surface, the node a child of the root and translated by the
// first frame's origin (GltfFrameOrigin), with one morph target per frame after the first that
// shows other vertices than the frames before it (frames that name the same vertex blocks share
// a target). Decodes the frames through each surface's CurVerts.
// Returns the nodes made, the surfaces they are of and the targets their frames show, in the
// same order; a surface without vertices or triangles that cover something gets none.
struct TMeshNode {
  int Node = -1;
  std::size_t Surface = 0;
  std::uint32_t Targets = 0;                // the mesh's morph targets
  std::vector<std::uint32_t> KeyTargets;    // per frame written: 0 its first frame, t + 1 target t
};
std::vector<TMeshNode> AddSurfaceMeshes(TGltfBuild& build, TMDCFile& model, const TGltfExportRequest& request,
                                        const std::vector<std::size_t>& written, const std::vector<int>& materials,
                                        const TFrameRange& frames);

// The origin an MDC frame adds to every vertex, in glTF's axes (non-finite parts 0); none for an
// MD3 or a skeletal model's frame (its origin is not added). A mesh node's translation, so that frames that name the
// same blocks under other origins share their vertices.
TVec3 GltfFrameOrigin(const TMDCFile& model, std::uint32_t frame);

// One node per tag, a child of the root, posed as in the first frame written: its translation,
// rotation and scale make the node's matrix the tag's stored axes. Returns the nodes.
std::vector<int> AddTagNodes(TGltfBuild& build, const TMDCFile& model, const TFrameRange& frames);

// The animation "frames": the weights of every mesh node's targets (a sparse accessor of one
// weight 1 per key, so they take space in proportion to the frames), every mesh node's
// translation when the frames' origins move (one accessor shared by all), and the translation,
// rotation and scale of every tag node, keyed at f / 10 s. Nothing when one frame is written.
void AddFrameAnimation(TGltfBuild& build, const TMDCFile& model, const std::vector<TMeshNode>& meshNodes,
                       const std::vector<int>& tagNodes, const TFrameRange& frames);

// The skeleton a skeletal model's skin is bound to: the one its mesh was paired with (an MDS: its
// own), with bones and frames; null for any other model.
const TSkeleton* GltfSkinSkeleton(const TMDCFile& model);

// Whether the export of model writes a skin (a skeletal model with its skeleton, not Baked).
bool WritesSkin(const TMDCFile& model, const TGltfExportRequest& request);

// The skin of a skeletal model (WritesSkin true): a joint node per bone under the root, posed in
// the bind frame (FindBindFrame) and nested as the bones are; a node per tag under its bone's
// joint; one skinned mesh per written surface (written: surface indices, materials: theirs), a
// root of the scene, in the bind pose with JOINTS_0 and WEIGHTS_0 (GltfVertexWeights); the inverse
// bind matrices; and one animation per clip the request asks for (every named animation, or what
// the model plays), keyed at the animation's rate with every joint's translation and rotation.
// Fills build.Skin (the deviation measured while laying out only). Returns the node of each tag
// of the mesh, in its order (a tag whose bone is no joint hangs under the root), for the models
// attached there. Throws EGltfLimit past the budget, before posing an animation that could not fit.
std::vector<int> AddSkeletalSkin(TGltfBuild& build, const TMDCFile& model, const TGltfExportRequest& request,
                     const std::vector<std::size_t>& written, const std::vector<int>& materials);
