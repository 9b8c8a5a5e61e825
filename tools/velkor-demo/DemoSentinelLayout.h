// Measures of the sentinel head, shared by its geometry and its pictures so that painted
// bands, rivets and breathing holes land where the shapes are. File units, z up, the face
// looking along -y.
#pragma once

namespace sentinel {

// Helmet: a superellipse drum with a domed top.
inline constexpr float kHelmetRx = 9.0f, kHelmetRy = 9.8f, kHelmetExponent = 2.8f;
inline constexpr float kChinZ = 5.5f;      // lower rim of the helmet
inline constexpr float kDomeBaseZ = 22.5f;  // where the wall meets the dome
inline constexpr float kDomeTopZ = 27.0f;
inline constexpr float kDomeT = 0.2f;  // texture t of the dome's rim; the dome takes t 0 .. kDomeT

// Face features on the wall.
inline constexpr float kVisorTopZ = 17.6f, kVisorBottomZ = 15.2f;
inline constexpr float kVisorHalfU = 0.15f;  // the visor covers u 0.5 +- this
inline constexpr float kBrowTopZ = 21.2f, kBrowBottomZ = 19.6f;
inline constexpr float kEyeX = 3.1f, kEyeZ = 16.4f;
inline constexpr float kHolesTopZ = 12.6f, kHolesBottomZ = 7.6f;
inline constexpr float kTempleY = 0.5f, kTempleZ = 14.5f;  // rune plates on both sides
inline constexpr float kRimTopZ = 6.6f;  // the riveted band along the lower rim

// Crest: a fan of blades across the crown, in an upright plane just behind the middle.
inline constexpr float kCrestHalfWidth = 7.5f, kCrestY = 1.0f, kCrestTopZ = 32.5f;

// Collar: from inside the helmet down to the ground.
inline constexpr float kCollarTopZ = 6.8f, kCollarRadius = 9.0f;

// Texture t of a height on the helmet wall.
inline float WallT(float z) { return kDomeT + (kDomeBaseZ - z) / (kDomeBaseZ - kChinZ) * (1.0f - kDomeT); }

// Texture t of a height on the collar (t 0 at its top, 1 on the ground).
inline float CollarT(float z) { return (kCollarTopZ - z) / kCollarTopZ; }

}  // namespace sentinel
