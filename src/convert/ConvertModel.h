// What the converter writes from, whatever it read: a plain description of a model in the game's
// own axes (a file's x, y, z; +Z up) and units, frame by frame. The glTF import fills it (from
// morph targets, node animation and skins evaluated at their keys), and so does a loaded model
// (every frame decoded, a skeletal one posed); the encoders of the game's formats, the limits and
// the report read it. Plain data, GL-free.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math3d.h"

// Where a surface's shader name came from, so the report never leaves the choice silent.
enum class TShaderSource : std::uint8_t {
  Stored,         // the input model's own shader reference or skin
  MaterialExtras, // a glTF material's extras.shader (what our export writes)
  MaterialName,   // a glTF material's name that is a game path
  PictureName,    // the base-colour picture's file name, as a path under the model's folder
  None,           // nothing to go by: the surface names no shader
};

// One surface: every frame holds one position and one normal per vertex.
struct TConvertSurface {
  std::string Name;
  std::string Shader;                      // a game path without extension, "" for none
  TShaderSource ShaderSource = TShaderSource::None;
  std::vector<std::array<std::uint32_t, 3>> Triangles;  // counter-clockwise seen from the front, as the game's files
  std::vector<std::array<float, 2>> TexCoords;          // s, t per vertex, as the game's files store them
  std::vector<std::vector<TVec3>> Positions;            // frame, then vertex
  std::vector<std::vector<TVec3>> Normals;              // frame, then vertex; unit length
};

// One tag: its origin and axes (rows: the tag's forward, left and up) in every frame.
struct TConvertTag {
  std::string Name;
  std::vector<TVec3> Origins;                // per frame
  std::vector<std::array<TVec3, 3>> Axes;    // per frame
};

// A run of frames that plays as one animation in the game.
struct TConvertAnimation {
  std::string Name;
  std::uint32_t FirstFrame = 0;
  std::uint32_t Frames = 0;
  float Fps = 20.0f;
  bool Loops = true;
};

// A vertex-animated model: what MD3 and MDC store.
struct TConvertModel {
  std::string Name;                          // the model's stored name (a game path or a file name)
  std::uint32_t NumFrames = 0;               // every surface and tag holds this many frames
  std::vector<TConvertSurface> Surfaces;
  std::vector<TConvertTag> Tags;
  std::vector<TConvertAnimation> Animations; // in frame order; one spanning every frame when the input has none
  std::vector<std::string> FrameNames;       // per frame as the input names it; "" or past its end: the encoder names it
  std::vector<std::string> Notes;            // what the reader left out or chose, said once each
};

// A rigid transform in the game's axes: origin and rotation rows (a joint-space vector v lands at
// Origin + (Rows[0]·v, Rows[1]·v, Rows[2]·v)), and the scale the input gave it (1, 1, 1 unless a
// glTF node scales), which the game's skeletons cannot store.
// The glTF import gives Rows as a rotation (orthonormal, determinant +1) and the scale apart:
// the input's whole transform is Origin + Rows·(Scale ∘ v), a mirror a negative Scale.z.
struct TConvertPose {
  TVec3 Origin;
  std::array<TVec3, 3> Rows{TVec3{1, 0, 0}, TVec3{0, 1, 0}, TVec3{0, 0, 1}};
  TVec3 Scale{1, 1, 1};
};

// One joint of a skin. Joints are listed parents first (the import reorders a glTF whose joints
// are not, and says so in Notes).
struct TConvertJoint {
  std::string Name;
  std::int32_t Parent = -1;       // index into Joints, -1 for the root
  TConvertPose Bind;              // where the joint stands in the bind pose (the inverse of its inverse bind matrix)
  bool HasTorsoWeight = false;    // from the joint node's extras.torsoWeight
  float TorsoWeight = 0.0f;
  bool HasFlags = false;          // from the joint node's extras.flags
  std::int32_t Flags = 0;
};

struct TConvertWeight {
  std::int32_t Joint = 0;
  float Weight = 0.0f;
};

// One vertex of a skinned surface in the bind pose (model space, game axes).
struct TConvertSkinVertex {
  TVec3 Position;
  TVec3 Normal;
  std::array<float, 2> TexCoord{0.0f, 0.0f};
  std::vector<TConvertWeight> Weights;  // weights below 1e-4 dropped, the rest summing to 1
  // Empty, or per weight the vertex in that joint's space as the input stores it (an MDM keeps
  // one per weight, and they need not agree on one position); when empty the encoders take the
  // bind position through each joint's inverse bind pose.
  std::vector<TVec3> Offsets;
};

struct TConvertSkinSurface {
  std::string Name;
  std::string Shader;
  TShaderSource ShaderSource = TShaderSource::None;
  std::vector<TConvertSkinVertex> Vertices;
  std::vector<std::array<std::uint32_t, 3>> Triangles;
};

// A tag fixed to a joint: offset and axes rows in the joint's space.
struct TConvertSkinTag {
  std::string Name;
  std::int32_t Joint = 0;
  TVec3 Offset;
  std::array<TVec3, 3> Axes{TVec3{1, 0, 0}, TVec3{0, 1, 0}, TVec3{0, 0, 1}};
};

// One animation of a skin: every joint's pose (model space) at each key.
struct TConvertSkinAnimation {
  std::string Name;
  float Fps = 20.0f;
  bool Loops = true;
  std::vector<std::vector<TConvertPose>> Keys;  // key, then joint
};

// A rigged model: what MDX, MDM and MDS store. Posing a vertex is linear blend skinning: the sum
// over its weights of the joint's pose at the key applied to the vertex in that joint's bind
// space.
struct TConvertSkin {
  std::string Name;
  std::vector<TConvertJoint> Joints;
  std::vector<TConvertSkinSurface> Surfaces;
  std::vector<TConvertSkinTag> Tags;
  std::vector<TConvertSkinAnimation> Animations;
  std::vector<std::string> Notes;
  // The joint the game turns the torso about (an MDX header's torsoParent), -1 when the input
  // does not say: the encoders then take the parent of the first joint with a torso weight.
  std::int32_t TorsoParent = -1;
};
