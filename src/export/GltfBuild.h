// The parts of the glTF export, each adding its share to one tinygltf document: the buffer and
// its views and accessors, the materials with their pictures, the surface meshes with their
// morph targets, the tag nodes, and the animation. Used by GltfExport.cpp only.
#pragma once

#include <tiny_gltf.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "export/GltfExport.h"

// A file written beside a .gltf: its name (no folder) and bytes.
struct TGltfSideFile {
  std::string Name;
  std::vector<std::uint8_t> Bytes;
};

// The document under construction, with its one buffer.
struct TGltfBuild {
  tinygltf::Model Doc;
  bool Binary = true;        // pictures go into buffer views (.glb), else into side files (.gltf)
  std::string SideStem;      // the side files' name stem (.gltf)
  std::vector<TGltfSideFile> SideFiles;
  int Root = -1;             // the root node

  std::vector<std::uint8_t>& Bytes() { return Doc.buffers[0].data; }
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
  TViewWriter(TGltfBuild& build, int target, int stride = 0);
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
  std::size_t Start;
};

// Adds an accessor over count elements at byteOffset of view; returns its index.
int AddAccessor(TGltfBuild& build, int view, std::size_t byteOffset, int componentType, int type, std::size_t count);

// Adds accessors of floats: count VEC3 (or VEC4, SCALAR) elements at byteOffset of view, with
// their component-wise minimum and maximum when bounds is set.
int AddFloatAccessor(TGltfBuild& build, int view, std::size_t byteOffset, int type, const float* values,
                     std::size_t count, bool bounds);

// value, or 0 when it is not finite: a hostile file's NaN must not reach the output, which
// glTF forbids.
inline float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

// name as UTF-8: unchanged when it is valid UTF-8, else every byte read as Latin-1.
std::string Utf8Name(const std::string& name);

// One material per written surface (index i of written, a surface index of the model), with
// their textures, samplers and images. Returns the material index of each written surface.
std::vector<int> AddMaterials(TGltfBuild& build, const TMDCFile& model, const TGltfExportRequest& request,
                              const std::vector<std::size_t>& written);

// The buffer bytes the meshes of the written surfaces will take: for reserving them at once.
std::size_t MeshBytes(const TMDCFile& model, const std::vector<std::size_t>& written, const TFrameRange& frames);

// One node and mesh per written surface, the node a child of the root, with one morph target per
// frame after the first. Decodes the frames through each surface's CurVerts. Returns the nodes
// made and the surfaces they are of, in the same order; a surface without vertices or
// triangles that cover something gets none.
struct TMeshNode {
  int Node = -1;
  std::size_t Surface = 0;
};
std::vector<TMeshNode> AddSurfaceMeshes(TGltfBuild& build, TMDCFile& model, const TGltfExportRequest& request,
                                        const std::vector<std::size_t>& written, const std::vector<int>& materials,
                                        const TFrameRange& frames);

// One node per tag, a child of the root, posed as in the first frame written. Returns the nodes.
std::vector<int> AddTagNodes(TGltfBuild& build, const TMDCFile& model, const TFrameRange& frames);

// The animation "frames": the weights of every mesh node's targets and the translation and
// rotation of every tag node, keyed at f / 10 s. Nothing when one frame is written.
void AddFrameAnimation(TGltfBuild& build, const TMDCFile& model, const std::vector<TMeshNode>& meshNodes,
                       const std::vector<int>& tagNodes, const TFrameRange& frames);
