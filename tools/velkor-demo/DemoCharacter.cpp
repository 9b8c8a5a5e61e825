// The warden: a skeletal character as the multiplayer game builds one. An MDM body of plated
// limbs on an 11-bone MDX skeleton with three named animations (a walk, a combat idle that
// breathes, a salute), its animation group and script, the sentinel head on its tag_head and a
// bronze pack on its tag_back from the body's skin. The body stands facing -y, as the demo
// heads do, z up; every joint turns about the x axis, across the body.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "DemoEncode.h"
#include "DemoFolder.h"
#include "formats/MD3Writer.h"
#include "formats/MDMWriter.h"
#include "formats/MDXWriter.h"
#include "model/SkeletalPose.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr const char* kBody = "models/players/velkor/warden/body.mdm";
constexpr const char* kSkeleton = "animations/velkor/warden.mdx";
constexpr const char* kPack = "models/players/velkor/warden/pack.md3";

enum TBone : int { Pelvis, Chest, Neck, LUpperArm, LForearm, RUpperArm, RForearm, LThigh, LShin, RThigh, RShin, kBones };

struct TBoneRest {
  const char* Name;
  int Parent;
  TVec3 Origin;  // where the bone stands at rest; at rest no bone is turned
  float Torso;   // its torso weight: the upper body plays the torso's animation
};

// The character's left is +x (it looks along -y).
constexpr std::array<TBoneRest, kBones> kRest{{
    {"pelvis", -1, {0.0f, 0.0f, 31.0f}, 0.0f},
    {"chest", Pelvis, {0.0f, 0.0f, 37.0f}, 1.0f},
    {"neck", Chest, {0.0f, 0.0f, 52.0f}, 1.0f},
    {"l_upperarm", Chest, {11.5f, 0.0f, 50.0f}, 1.0f},
    {"l_forearm", LUpperArm, {11.5f, 0.0f, 38.0f}, 1.0f},
    {"r_upperarm", Chest, {-11.5f, 0.0f, 50.0f}, 1.0f},
    {"r_forearm", RUpperArm, {-11.5f, 0.0f, 38.0f}, 1.0f},
    {"l_thigh", Pelvis, {5.0f, 0.0f, 29.0f}, 0.0f},
    {"l_shin", LThigh, {5.0f, 0.0f, 15.0f}, 0.0f},
    {"r_thigh", Pelvis, {-5.0f, 0.0f, 29.0f}, 0.0f},
    {"r_shin", RThigh, {-5.0f, 0.0f, 15.0f}, 0.0f},
}};

TVec3 Minus(const TVec3& a, const TVec3& b) { return TVec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// An angle in short units (turns past a half wrap round, as the file's shorts do).
std::int16_t Shorts(float degrees) {
  const long s = std::lround(std::remainder(degrees, 360.0f) * 65536.0f / 360.0f);
  return static_cast<std::int16_t>(s >= 32768 ? s - 65536 : s);
}

// The rows of a turn of the given degrees about x, as the posing builds them from a roll.
void RollRows(float degrees, TVec3 rows[3]) {
  const float angles[3] = {0.0f, 0.0f, static_cast<float>(Shorts(degrees))};
  AnglesToRows(angles, rows);
}

TVec3 Turned(const TVec3 rows[3], const TVec3& v) {
  return TVec3{Vec3Dot(rows[0], v), Vec3Dot(rows[1], v), Vec3Dot(rows[2], v)};
}

// The sign that swings a hanging limb forward (towards -y) for a positive angle.
float ForwardSign() {
  TVec3 rows[3];
  RollRows(10.0f, rows);
  return Turned(rows, TVec3{0.0f, 0.0f, -1.0f}).y < 0.0f ? 1.0f : -1.0f;
}

// One pose: each bone's turn from its parent's in degrees, forward positive, and how far the
// pelvis stands above or below its rest height.
struct TPose {
  std::array<float, kBones> Turn{};
  float Rise = 0.0f;
};

// The frame of a pose: absolute turns (a bone turns with its parent), and each bone's offset
// direction turned by its parent's turn.
TMDXWriterFrame FrameOf(const TPose& pose) {
  const float sign = ForwardSign();
  std::array<float, kBones> absolute{};
  TMDXWriterFrame frame;
  frame.ParentOffset = TVec3{kRest[0].Origin.x, kRest[0].Origin.y, kRest[0].Origin.z + pose.Rise};
  frame.Bounds[0] = TVec3{24, 24, 72};
  frame.Bounds[1] = TVec3{-24, -24, -2};
  frame.Radius = 40.0f;
  for (int b = 0; b < kBones; ++b) {
    const TBoneRest& rest = kRest[static_cast<std::size_t>(b)];
    absolute[static_cast<std::size_t>(b)] = (rest.Parent >= 0 ? absolute[static_cast<std::size_t>(rest.Parent)] : 0.0f) + pose.Turn[static_cast<std::size_t>(b)];
    TMDXWriterBoneFrame bone;
    bone.Angles = {0, 0, Shorts(sign * absolute[static_cast<std::size_t>(b)])};
    if (rest.Parent >= 0) {
      TVec3 rows[3];
      RollRows(sign * absolute[static_cast<std::size_t>(rest.Parent)], rows);
      TVec3 d = Turned(rows, Minus(rest.Origin, kRest[static_cast<std::size_t>(rest.Parent)].Origin));
      Vec3Normalise(d);
      const float pitch = std::atan2(-d.z, std::hypot(d.x, d.y)) * 180.0f / kPi;
      const float yaw = std::atan2(d.y, d.x) * 180.0f / kPi;
      bone.OfsAngles = {Shorts(pitch), Shorts(yaw)};
    }
    frame.Bones.push_back(bone);
  }
  return frame;
}

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// The animations, in the order of the skeleton's frames.
struct TAnimation {
  const char* Name;
  int Frames, Loop, Fps;
  TPose (*Pose)(int frame, int frames);
};

TPose Walk(int f, int n) {
  const float p = 2.0f * kPi * static_cast<float>(f) / static_cast<float>(n), s = std::sin(p);
  TPose pose;
  pose.Turn[LThigh] = 24.0f * s;
  pose.Turn[RThigh] = -24.0f * s;
  pose.Turn[LShin] = -32.0f * std::max(0.0f, std::sin(p + 1.2f));
  pose.Turn[RShin] = -32.0f * std::max(0.0f, -std::sin(p + 1.2f));
  pose.Turn[Chest] = 6.0f;
  pose.Turn[Neck] = -6.0f;
  pose.Turn[LUpperArm] = -22.0f * s;
  pose.Turn[RUpperArm] = 22.0f * s;
  pose.Turn[LForearm] = 18.0f + 8.0f * s;
  pose.Turn[RForearm] = 18.0f - 8.0f * s;
  pose.Rise = -0.6f + 0.6f * std::cos(2.0f * p);
  return pose;
}

TPose Stand(int f, int n) {
  const float s = std::sin(2.0f * kPi * static_cast<float>(f) / static_cast<float>(n));
  TPose pose;
  pose.Turn[Chest] = 1.5f * s;
  pose.Turn[Neck] = -1.5f * s;
  pose.Turn[LUpperArm] = 6.0f + 2.0f * s;
  pose.Turn[RUpperArm] = 6.0f + 2.0f * s;
  pose.Turn[LForearm] = 24.0f;
  pose.Turn[RForearm] = 24.0f;
  pose.Turn[LThigh] = 4.0f;
  pose.Turn[RThigh] = -4.0f;
  pose.Turn[LShin] = -3.0f;
  pose.Rise = 0.25f * s;
  return pose;
}

TPose Salute(int f, int n) {
  const float t = Smooth(static_cast<float>(f) / static_cast<float>(n - 1));
  TPose pose = Stand(0, 20);
  pose.Turn[RUpperArm] = 6.0f + 124.0f * t;
  pose.Turn[RForearm] = 24.0f + 30.0f * t;
  return pose;
}

// walk_2h first: only the script's combat idle makes stand_2h the opening pose.
const TAnimation kAnimations[] = {{"walk_2h", 16, 16, 15, Walk}, {"stand_2h", 20, 20, 10, Stand}, {"salute", 12, 0, 12, Salute}};

TMDXWriterModel Skeleton() {
  TMDXWriterModel m;
  m.Name = "velkor\\warden.mdx";
  for (const TBoneRest& b : kRest) {
    const float dist = b.Parent < 0 ? 0.0f : std::sqrt(Vec3Dot(Minus(b.Origin, kRest[static_cast<std::size_t>(b.Parent)].Origin),
                                                               Minus(b.Origin, kRest[static_cast<std::size_t>(b.Parent)].Origin)));
    m.Bones.push_back({b.Name, b.Parent, b.Torso, dist, 0});
  }
  for (const TAnimation& a : kAnimations)
    for (int f = 0; f < a.Frames; ++f) m.Frames.push_back(FrameOf(a.Pose(f, a.Frames)));
  return m;
}

// A plated limb of one bone: a lathe round the vertical through (x, y), stretched by depth
// along y, at rest.
struct TLimb {
  TBone Bone;
  float X, Y, Depth;
  std::vector<TProfilePoint> Profile;
  int Cells;
};

// A piece of the body: the limbs it is made of, sampled at rest, each vertex one weight on
// its limb's bone (offsets from the bone's rest origin, no bone turned at rest).
TMDMWriterSurface BodySurface(const std::string& name, const std::vector<TLimb>& limbs) {
  TMDMWriterSurface out;
  out.Name = name;
  std::vector<std::int32_t> bones;
  for (const TLimb& limb : limbs) {
    TDemoSurface s = MakeSurface(name, "", 1);
    AddLathe(s, limb.Profile, limb.Cells, 1.0f, 12.0f,
             [&limb](const TVec3& q, int) { return TVec3{limb.X + q.x, limb.Y + limb.Depth * q.y, q.z}; });
    const auto first = static_cast<std::int32_t>(out.Vertices.size());
    const TVec3 origin = kRest[static_cast<std::size_t>(limb.Bone)].Origin;
    for (std::size_t v = 0; v < s.Positions[0].size(); ++v) {
      TMDMWriterVertex vertex;
      vertex.Normal = s.Normals[0][v];
      vertex.S = s.TexCoords[v][0];
      vertex.T = s.TexCoords[v][1];
      vertex.Weights.push_back({limb.Bone, 1.0f, Minus(s.Positions[0][v], origin)});
      out.Vertices.push_back(vertex);
    }
    for (const auto& t : s.Triangles) out.Triangles.push_back({first + t[0], first + t[1], first + t[2]});
    if (std::find(bones.begin(), bones.end(), limb.Bone) == bones.end()) bones.push_back(limb.Bone);
  }
  std::sort(bones.begin(), bones.end());
  out.BoneReferences = bones;
  // The level of detail keeps every vertex: the collapse map the writer makes would fold the
  // limbs into each other.
  out.MinLod = static_cast<std::int32_t>(out.Vertices.size());
  return out;
}

std::vector<TProfilePoint> Arm(float top, float bottom, float r0, float r1) {
  return {{top + r0, 0.0f, 2.0f}, {top + 0.6f * r0, 0.8f * r0, 2.0f}, {top, r0, 2.0f}, {bottom, r1, 2.0f}, {bottom - 0.5f, 0.0f, 2.0f}};
}

TMDMWriterModel Body() {
  TMDMWriterModel m;
  m.Name = "velkor\\warden\\body.mdm";
  const std::vector<TProfilePoint> torso{{53.5f, 0.0f, 2.6f}, {53.5f, 4.5f, 2.6f}, {51.5f, 12.5f, 3.0f}, {47.0f, 12.0f, 3.0f},
                                         {42.0f, 10.0f, 2.8f}, {36.0f, 8.0f, 2.6f}, {35.0f, 0.0f, 2.6f}};
  const std::vector<TProfilePoint> hips{{35.5f, 0.0f, 3.0f}, {35.5f, 8.6f, 3.0f}, {30.0f, 9.0f, 3.0f}, {26.5f, 7.0f, 2.6f},
                                        {25.5f, 0.0f, 2.6f}};
  const std::vector<TProfilePoint> foot{{3.6f, 0.0f, 3.0f}, {3.6f, 2.4f, 3.0f}, {2.4f, 3.2f, 3.0f}, {0.0f, 3.2f, 3.0f}, {0.0f, 0.0f, 3.0f}};
  m.Surfaces.push_back(BodySurface("u_body", {{Chest, 0.0f, 0.0f, 0.62f, torso, 24},
                                              {LUpperArm, 11.5f, 0.0f, 1.0f, Arm(50.0f, 38.0f, 3.3f, 2.7f), 12},
                                              {RUpperArm, -11.5f, 0.0f, 1.0f, Arm(50.0f, 38.0f, 3.3f, 2.7f), 12},
                                              {LForearm, 11.5f, 0.0f, 1.0f, Arm(38.0f, 28.0f, 2.7f, 2.3f), 12},
                                              {RForearm, -11.5f, 0.0f, 1.0f, Arm(38.0f, 28.0f, 2.7f, 2.3f), 12}}));
  m.Surfaces.push_back(BodySurface("l_legs", {{Pelvis, 0.0f, 0.0f, 0.7f, hips, 24},
                                              {LThigh, 5.0f, 0.0f, 1.0f, Arm(29.0f, 15.0f, 4.2f, 3.3f), 12},
                                              {RThigh, -5.0f, 0.0f, 1.0f, Arm(29.0f, 15.0f, 4.2f, 3.3f), 12},
                                              {LShin, 5.0f, 0.0f, 1.0f, Arm(15.0f, 3.5f, 3.3f, 2.6f), 12},
                                              {RShin, -5.0f, 0.0f, 1.0f, Arm(15.0f, 3.5f, 3.3f, 2.6f), 12},
                                              {LShin, 5.0f, -1.6f, 1.6f, foot, 16},
                                              {RShin, -5.0f, -1.6f, 1.6f, foot, 16}}));
  const std::vector<TProfilePoint> hand{{28.0f, 0.0f, 2.0f}, {27.5f, 2.2f, 2.4f}, {24.0f, 2.0f, 2.4f}, {22.5f, 0.0f, 2.0f}};
  m.Surfaces.push_back(BodySurface("u_hands", {{LForearm, 11.5f, 0.0f, 0.8f, hand, 10}, {RForearm, -11.5f, 0.0f, 0.8f, hand, 10}}));
  auto tag = [](const char* name, TBone bone, TVec3 at) {
    TMDMWriterTag t;
    t.Name = name;
    t.Bone = bone;
    t.Offset = Minus(at, kRest[static_cast<std::size_t>(bone)].Origin);
    t.BoneReferences = {bone};
    return t;
  };
  m.Tags = {tag("tag_head", Neck, {0.0f, 0.0f, 52.0f}), tag("tag_back", Chest, {0.0f, 6.8f, 45.0f}),
            tag("tag_weapon", RForearm, {-11.5f, -1.0f, 25.0f})};
  return m;
}

// The pack on the warden's back: a bronze drum lying across it, one frame.
std::vector<std::uint8_t> Pack() {
  TDemoSurface s = MakeSurface("p_pack", "models/velkor/lantern/bronze", 1);
  // A lathe round z laid along x (a turn about y), standing out from the back.
  AddLathe(s, {{5.0f, 0.0f, 2.0f}, {5.0f, 3.2f, 2.0f}, {4.2f, 4.0f, 2.0f}, {-4.2f, 4.0f, 2.0f}, {-5.0f, 3.2f, 2.0f}, {-5.0f, 0.0f, 2.0f}},
           16, 2.0f, 8.0f, [](const TVec3& q, int) { return TVec3{q.z, 3.6f + q.y, 0.5f - q.x}; });
  TMD3WriterModel m;
  m.Name = "velkor_pack";
  m.Frames = {TMD3WriterFrame{}};
  m.Frames[0].Name = "pack";
  m.Surfaces = {EncodeMD3Surface(s)};
  return WriteMD3(m);
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string AnimationGroup() {
  std::string text = "// Velkor demo: the warden's animations.\r\nanimgroup\r\n{\r\n\tanimfile \"" + std::string(kSkeleton) + "\"\r\n\t{\r\n";
  int first = 0;
  for (const TAnimation& a : kAnimations) {
    text += "\t\t" + std::string(a.Name) + "\t" + std::to_string(first) + " " + std::to_string(a.Frames) + " " + std::to_string(a.Loop) +
            " " + std::to_string(a.Fps) + " 0 0 0\r\n";
    first += a.Frames;
  }
  return text + "\t}\r\n}\r\n";
}

constexpr const char* kScript =
    "// Velkor demo: what the warden plays.\r\n"
    "DEFINES\r\n{\r\n\tset weapons twohanded = lantern\r\n}\r\n"
    "ANIMATIONS\r\n{\r\n\tSTATE COMBAT\r\n\t{\r\n"
    "\t\tidle\r\n\t\t{\r\n\t\t\tweapons twohanded\r\n\t\t\t{\r\n\t\t\t\tboth stand_2h\r\n\t\t\t}\r\n\t\t}\r\n"
    "\t\twalk\r\n\t\t{\r\n\t\t\tweapons twohanded\r\n\t\t\t{\r\n\t\t\t\tboth walk_2h\r\n\t\t\t}\r\n\t\t}\r\n"
    "\t}\r\n}\r\n"
    "EVENTS\r\n{\r\n\tsalute\r\n\t{\r\n\t\tdefault\r\n\t\t{\r\n\t\t\ttorso salute\r\n\t\t}\r\n\t}\r\n}\r\n";

// The head's animations: the sentinel has one frame, so each of the 18 is that frame.
std::string HeadAnimations() {
  std::string text = "// Velkor demo: the sentinel's head animations (first length fps looping).\r\n";
  for (int i = 0; i < 18; ++i) text += "0 1 10 0\r\n";
  return text;
}

}  // namespace

void AddWardenCharacter(TDemoFiles& files) {
  files.push_back({"characters/velkor/warden.char",
                   Bytes("// Velkor demo: the warden, a skeletal character.\r\ncharacterDef\r\n{\r\n"
                         "\tmesh\t\t\t\"" + std::string(kBody) + "\"\r\n"
                         "\tskin\t\t\t\"warden\"\r\n"
                         "\tanimationGroup\t\t\"animations/velkor/warden.anim\"\r\n"
                         "\tanimationScript\t\t\"animations/velkor/warden.script\"\r\n"
                         "\thudhead\t\t\t\"models/velkor/sentinel/sentinel.mdc\"\r\n"
                         "\thudheadanims\t\t\"animations/velkor/heads/sentinel.anim\"\r\n}\r\n")});
  files.push_back({"animations/velkor/warden.anim", Bytes(AnimationGroup())});
  files.push_back({"animations/velkor/warden.script", Bytes(kScript)});
  files.push_back({"animations/velkor/heads/sentinel.anim", Bytes(HeadAnimations())});
  files.push_back({kSkeleton, WriteMDX(Skeleton())});
  files.push_back({kBody, WriteMDM(Body())});
  files.push_back({"models/players/velkor/warden/body_warden.skin",
                   Bytes("// Velkor demo: the warden in steel and bronze, his pack on his back.\r\n"
                         "u_body,\t\"models/velkor/sentinel/helmet\"\r\n"
                         "l_legs,\t\"models/velkor/lantern/bronze\"\r\n"
                         "u_hands,\t\"models/velkor/lantern/stone.jpg\"\r\n"
                         "md3_back,\t\"" + std::string(kPack) + "\"\r\n")});
  files.push_back({kPack, Pack()});
}
