// Surfaces of the demo models, built from parametric patches and sampled once per frame.
// Positions are in the model file's axes: z up, the model's face looking along -y (towards
// the viewer's default camera).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math3d.h"

// The point of a patch at parameters (u, v), both in [0, 1], in the given frame.
using TPatchShape = std::function<TVec3(float u, float v, int frame)>;

struct TPatch {
  int CellsU = 1, CellsV = 1;  // grid cells along u and v
  TPatchShape Shape;
  float S0 = 0.0f, S1 = 1.0f;  // texture s at u = 0 and u = 1
  float T0 = 0.0f, T1 = 1.0f;  // texture t at v = 0 and v = 1 (t = 0 is the picture's top)
  // The seen side is the one cross(dP/du, dP/dv) points to; Flip makes it the other one.
  bool Flip = false;
};

// One surface of a model, every frame sampled: what the MDC encoder turns into blocks.
struct TDemoSurface {
  std::string Name;
  std::string Shader;  // the shader reference stored in the file
  int Frames = 1;
  std::vector<std::array<float, 2>> TexCoords;
  std::vector<std::array<std::int32_t, 3>> Triangles;
  std::vector<std::vector<TVec3>> Positions;  // [frame][vertex]
  std::vector<std::vector<TVec3>> Normals;    // [frame][vertex], unit length
};

// An empty surface with the given name, shader reference and number of frames (at least 1).
TDemoSurface MakeSurface(const std::string& name, const std::string& shader, int frames);

// Samples the patch on its (CellsU + 1) x (CellsV + 1) grid in every frame of the surface and
// appends the vertices and two triangles per cell. Normals come from the shape's own
// derivatives, so a closed lathe has no seam in its shading. Triangles are wound clockwise as
// seen from the seen side, which is what the viewer's front-face culling keeps.
void AddPatch(TDemoSurface& surface, const TPatch& patch);

// A point of a lathe profile: height, radius, and the superellipse exponent of the outline
// at that height (2 round, higher squarer).
struct TProfilePoint {
  float Z, R, Exponent;
};

// Where a point of a lathe (round the z axis) lies in the given frame.
using TLathePlace = std::function<TVec3(const TVec3& point, int frame)>;

// Adds one patch per profile segment, so edges between segments stay sharp. Walk the
// profile with the outside on the left (radius to the right, height up): from the top
// centre outwards and downwards. s goes sRepeat times round, t grows by one every tUnit
// units along the profile; place puts each point where the shape has it.
void AddLathe(TDemoSurface& surface, const std::vector<TProfilePoint>& profile, int cellsU, float sRepeat, float tUnit,
              const TLathePlace& place);

// Small geometry helpers for the shapes.
TVec3 Vec3Scale(const TVec3& v, float k);
TVec3 Vec3Cross(const TVec3& a, const TVec3& b);
float Vec3Dot(const TVec3& a, const TVec3& b);
TVec3 RotateZ(const TVec3& p, float radians);

// A point of the unit superellipse |x|^e + |y|^e = 1 in the horizontal plane, for u in [0, 1]
// round a vertical axis: the front (u = 0.5) points along -y and u grows towards +x there.
// An exponent e of 2 gives the unit circle, larger ones a squarer outline.
std::array<float, 2> AroundDir(float u, float exponent);
