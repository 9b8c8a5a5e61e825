// Small single-precision vector helpers shared by the model, the shaders and the view.
#pragma once

struct TVec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// Makes a vector from three components.
inline TVec3 MakeVec3(float x, float y, float z) { return TVec3{x, y, z}; }

// Normalises v in place and returns its prior length; a zero vector is left unchanged.
float Vec3Normalise(TVec3& v);

inline TVec3 Vec3Add(const TVec3& a, const TVec3& b) { return TVec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline TVec3 Vec3Sub(const TVec3& a, const TVec3& b) { return TVec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// Divides each component by s; a divisor of 0 yields the zero vector instead of infinities.
inline TVec3 Vec3Div(const TVec3& v, float s) {
  if (s == 0.0f) return TVec3{};
  return TVec3{v.x / s, v.y / s, v.z / s};
}

// Transforms point p by the column-major 4 x 4 matrix m (16 floats); w is taken as 1.
inline TVec3 Vec3Transform(const TVec3& p, const float* m) {
  return TVec3{p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12],
               p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
               p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}
