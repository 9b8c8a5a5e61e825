// The shader stage operations without OpenGL: waves, vertex deformations, stage texture
// coordinates and animation frames, at a shader clock the test sets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ScriptFixtures.h"
#include "shaders/ShaderStages.h"

namespace {

using TStrings = std::vector<std::string>;

constexpr float kPi = 3.14159265358979f;

TDrawVertex Vertex(TVec3 position, TVec3 normal = {}, float u = 0.0f, float v = 0.0f) {
  TDrawVertex r{};
  r.Position = position;
  r.Normal = normal;
  r.TexCoord[0] = u;
  r.TexCoord[1] = v;
  return r;
}

// A manager of its own over an empty game folder, a shader clock and the stage scratch,
// handed to the stage operations as the drawing hands in its own.
class ShaderStages : public ::testing::Test {
 protected:
  void At(double t) { Clock = t; }

  // The stage operations on the shader at index, as the drawing calls them.
  void Apply(std::int32_t shader, std::int32_t stage, const TDrawVertex* v, std::int32_t n) {
    ApplyStageVertices(Manager.GetShader(shader), stage, Clock, v, n, Scratch);
  }
  void Deform(std::int32_t shader, std::int32_t n, TDrawVertex* v) {
    DeformVertexes(Manager.GetShader(shader), Clock, n, v);
  }

  // Parses a shader of the outer lines followed by one stage of the stage lines (none when
  // stage is empty) and returns its index.
  std::int32_t Shader(const TStrings& outer, const TStrings& stage = {}) {
    TStrings lines = outer;
    if (!stage.empty()) {
      lines.push_back("{");
      lines.insert(lines.end(), stage.begin(), stage.end());
      lines.push_back("}");
    }
    std::string body;  // the lines joined by CR
    for (const std::string& line : lines) body += (body.empty() ? "" : "\r") + line;
    EXPECT_TRUE(Manager.ParseShader("test", body));
    return Manager.Count() - 1;
  }

  TLayer& Layer(std::int32_t shader) { return Manager.GetShader(shader).Layers.at(0); }

  // The stage coordinates of the one stage of shader for the vertices.
  std::vector<TStageTexCoord> Coords(std::int32_t shader, const std::vector<TDrawVertex>& v) {
    Apply(shader, 0, v.data(), static_cast<std::int32_t>(v.size()));
    return {Scratch.TexCoords.begin(), Scratch.TexCoords.begin() + static_cast<std::ptrdiff_t>(v.size())};
  }

  TGameFolder Game;
  TShaderManager Manager = Game.Manager();
  double Clock = 0.0;
  TStageScratch Scratch;
};

struct TWaveCase {
  const char* What;
  TWaveFunc Func;
  float Base, Amplitude, Phase, Frequency;
  double T;
  float Expected;
};

TEST_F(ShaderStages, EvaluateWave) {
  const TWaveCase cases[] = {
      {"sine at a quarter", TWaveFunc::Sin, 0, 1, 0, 1, 0.25, 1.0f},
      {"sine at a half", TWaveFunc::Sin, 0, 1, 0, 1, 0.5, 0.0f},
      {"sine, base and amplitude", TWaveFunc::Sin, 2, 3, 0, 1, 0.75, -1.0f},
      {"noise at 0", TWaveFunc::Noise, 0.5f, 2, 0, 1, 0.0, 2.5f},
      {"noise at 7.3", TWaveFunc::Noise, 0.5f, 2, 0, 1, 7.3, 2.5f},
      {"triangle f 0", TWaveFunc::Triangle, 0, 1, 0, 1, 3.0, -1.0f},
      {"triangle f 0.25", TWaveFunc::Triangle, 0, 1, 0, 1, 3.25, 0.0f},
      {"triangle f 0.5", TWaveFunc::Triangle, 0, 1, 0, 1, 3.5, 1.0f},
      {"triangle f 0.75", TWaveFunc::Triangle, 0, 1, 0, 1, 3.75, 0.0f},
      {"square below a half", TWaveFunc::Square, 0, 1, 0, 1, 0.25, 1.0f},
      {"square exactly a half", TWaveFunc::Square, 0, 1, 0, 1, 0.5, -1.0f},
      {"sawtooth", TWaveFunc::Sawtooth, 1, 2, 0, 1, 0.25, 1.5f},
      {"inverse sawtooth", TWaveFunc::InverseSawtooth, 1, 2, 0, 1, 0.25, 2.5f},
      {"phase and frequency: (1.6 + 0.15) * 2 = 3.5", TWaveFunc::Sawtooth, 0, 1, 0.15f, 2, 1.6, 0.5f},
      {"negative fraction, sawtooth", TWaveFunc::Sawtooth, 0, 1, -0.25f, 1, 0.0, -0.25f},
      {"negative fraction, square", TWaveFunc::Square, 0, 1, -0.25f, 1, 0.0, 1.0f},
      {"negative fraction, inverse sawtooth", TWaveFunc::InverseSawtooth, 0, 1, -0.25f, 1, 0.0, 1.25f},
      {"function 0 is the base", TWaveFunc::None, 0.75f, 5, 0, 1, 0.3, 0.75f},
      {"function 7 is the base", static_cast<TWaveFunc>(7), 0.75f, 5, 0, 1, 0.3, 0.75f},
      {"function 255 is the base", static_cast<TWaveFunc>(255), -2, 5, 0, 1, 0.3, -2.0f},
  };
  for (const TWaveCase& c : cases) {
    const TWave wave{c.Func, c.Base, c.Amplitude, c.Phase, c.Frequency};
    EXPECT_NEAR(EvaluateWave(wave, c.T), c.Expected, 1e-6f) << c.What;
  }
}

TEST_F(ShaderStages, WaveWithZeroOrInfiniteFrequencyDoesNotFail) {
  EXPECT_EQ(EvaluateWave(TWave{TWaveFunc::Sawtooth, 0.5f, 1, 0, 0}, 1.0), 0.5f);
  EXPECT_TRUE(std::isnan(
      EvaluateWave(TWave{TWaveFunc::Sawtooth, 0, 1, 0, std::numeric_limits<float>::infinity()}, 1.0)));
}

struct TModCase {
  const char* What;
  TStrings Lines;
  double T;
  float U, V, Z;  // the vertex's pair and height
  float ExpectedU, ExpectedV;
};

TEST_F(ShaderStages, TextureModifiers) {
  const TModCase cases[] = {
      {"scroll at t 2", {"tcmod scroll 0.5 0.25"}, 2.0, 0.1f, 0.2f, 0, 1.1f, -0.3f},
      {"rotate 90 at t 1", {"tcmod rotate 90"}, 1.0, 1.0f, 0.5f, 0, 0.5f, 1.0f},
      {"rotate keyword", {"rotate 90"}, 1.0, 1.0f, 0.5f, 0, 0.5f, 1.0f},
      {"scale", {"tcmod scale 2 2"}, 0.0, 0.75f, 0.25f, 0, 1.0f, 0.0f},
      {"stretch by 1 / 2", {"tcmod stretch sin 2 0 0 0"}, 0.0, 1.0f, 0.5f, 0, 0.75f, 0.5f},
      {"transform", {"tcmod transform 1 2 3 4 5 6"}, 0.0, 1.0f, 2.0f, 0, 12.0f, 16.0f},
      {"turb", {"tcmod turb 0 2 0.5 10"}, 0.0, 0.2f, 0.4f, 3.0f, 0.2f + std::sin(3.7f), 0.4f + std::sin(0.9f)},
      {"turb moves with t", {"tcmod turb 0 2 0 0"}, 1.0, 0.0f, 0.0f, 0, std::sin(1.0f), std::sin(1.0f)},
      {"scale, then scroll", {"tcmod scale 2 2", "tcmod scroll 0.5 0"}, 1.0, 0.75f, 0.25f, 0, 1.5f, 0.0f},
      {"scroll, then scale", {"tcmod scroll 0.5 0", "tcmod scale 2 2"}, 1.0, 0.75f, 0.25f, 0, 2.0f, 0.0f},
      {"unknown modifier", {"tcmod entitytranslate"}, 1.0, 0.3f, 0.6f, 0, 0.3f, 0.6f},
  };
  for (const TModCase& c : cases) {
    TStrings lines = {"map a"};
    lines.insert(lines.end(), c.Lines.begin(), c.Lines.end());
    const std::int32_t s = Shader({}, lines);
    At(c.T);
    const auto out = Coords(s, {Vertex({0, 0, c.Z}, {}, c.U, c.V)});
    EXPECT_NEAR(out[0].U, c.ExpectedU, 2e-6f) << c.What;
    EXPECT_NEAR(out[0].V, c.ExpectedV, 2e-6f) << c.What;
  }
}

TEST_F(ShaderStages, CoordinateSources) {
  TDrawVertex v = Vertex({3, 0, 4}, {0.1f, 0.5f, 0.2f}, 0.25f, 0.75f);
  v.TexCoord2[0] = 0.6f;
  v.TexCoord2[1] = 0.9f;
  const TDrawVertex atOrigin = Vertex({0, 0, 0}, {0.1f, 0.5f, 0.2f}, 0.25f, 0.75f);

  auto lightmap = Coords(Shader({}, {"map $lightmap", "tcgen lightmap"}), {v});
  EXPECT_EQ(lightmap[0].U, 0.6f);
  EXPECT_EQ(lightmap[0].V, 0.9f);
  for (const char* own : {"tcgen base", "tcgen vector", "tcgen nonsense"}) {
    auto c = Coords(Shader({}, {"map a", own}), {v});
    EXPECT_EQ(c[0].U, 0.25f) << own;
    EXPECT_EQ(c[0].V, 0.75f) << own;
  }
  // Environment: the position's direction (0.6, 0, 0.8) plus the normal, in x and z; a vertex
  // at the origin keeps a zero direction.
  const std::int32_t env = Shader({}, {"map a", "tcgen environment"});
  auto c = Coords(env, {v, atOrigin});
  EXPECT_NEAR(c[0].U, 0.7f, 1e-6f);
  EXPECT_NEAR(c[0].V, 1.0f, 1e-6f);
  EXPECT_NEAR(c[1].U, 0.1f, 1e-6f);
  EXPECT_NEAR(c[1].V, 0.2f, 1e-6f);
}

TEST_F(ShaderStages, ShaderWithoutStagesGetsTheSurfaceCoordinates) {
  const std::int32_t s = Shader({"surfaceparm nodraw"});
  ASSERT_EQ(Manager.GetShader(s).LayerCount, 0);
  auto c = Coords(s, {Vertex({}, {}, 0.25f, 0.5f), Vertex({}, {}, 0.75f, 1.0f)});
  EXPECT_EQ(c[1].U, 0.75f);
  EXPECT_EQ(c[1].V, 1.0f);
  // With no stage to look at, even a stage number past the end is not read.
  EXPECT_NO_THROW(Apply(s, 5, nullptr, 0));
}

struct TFrameCase {
  double T;
  std::int32_t Expected;
};

TEST_F(ShaderStages, AnimationFrame) {
  const std::int32_t s = Shader({}, {"animmap 2 a b c d"});
  ASSERT_EQ(Layer(s).FrameCount, 4);
  const TDrawVertex v = Vertex({});
  for (const TFrameCase& c : {TFrameCase{3.6, 3}, {0.0, 0}, {0.49, 0}, {0.5, 1}, {2.0, 0}, {1e6 + 0.75, 1}}) {
    At(c.T);
    Apply(s, 0, &v, 1);
    EXPECT_EQ(Layer(s).CurrentFrame, c.Expected) << "t " << c.T;
  }
}

// What makes a shader move with the clock, so that the view has to go on drawing it, and what
// only looks like it (the camera moves environment maps; a one-picture animmap stands still).
TEST_F(ShaderStages, ChangesWithTime) {
  struct TCase {
    TStrings Outer, Stage;
    bool Moves;
  };
  const TCase cases[] = {
      {{}, {"map a.tga"}, false},
      {{}, {"map a.tga", "tcgen environment", "tcmod scale 0.3 0.3", "blendfunc add"}, false},
      {{"deformvertexes autosprite"}, {"map a.tga"}, false},
      {{}, {"animmap 5 a.tga"}, false},
      {{}, {"map a.tga", "tcmod scroll 0 0"}, false},
      {{}, {"map a.tga", "tcmod rotate 0"}, false},
      {{}, {"map a.tga", "rgbgen identity"}, false},
      {{}, {"animmap 12 a.tga b.tga"}, true},
      {{}, {"map a.tga", "tcmod scroll 0.4 0"}, true},
      {{}, {"map a.tga", "tcmod rotate 40"}, true},
      {{}, {"map a.tga", "tcmod turb 0 0.1 0 1"}, true},
      {{}, {"map a.tga", "tcmod stretch sin 1 0.1 0 1"}, true},
      {{}, {"map a.tga", "rgbgen wave sin 0.5 0.5 0 1"}, true},
      {{}, {"map a.tga", "alphagen wave sin 0.5 0.5"}, true},
      {{"deformvertexes wave 12 sin 0 0.4 0 3"}, {"map a.tga"}, true},
      {{"deformvertexes move 0 0 1 sin 0 2 0 1"}, {"map a.tga"}, true},
      {{"deformvertexes bulge 1 1 1"}, {}, true},
  };
  for (const TCase& c : cases) {
    const std::int32_t s = Shader(c.Outer, c.Stage);
    std::string lines;
    for (const std::string& l : c.Outer) lines += l + "; ";
    for (const std::string& l : c.Stage) lines += l + "; ";
    EXPECT_EQ(ShaderChangesWithTime(Manager.GetShader(s)), c.Moves) << lines;
  }
  // A second stage that moves makes the shader move; counts beyond the lists read no further.
  const std::int32_t two = Shader({"{", "map a.tga", "}"}, {"map b.tga", "tcmod scroll 1 0"});
  EXPECT_TRUE(ShaderChangesWithTime(Manager.GetShader(two)));
  Manager.GetShader(two).LayerCount = 1;
  EXPECT_FALSE(ShaderChangesWithTime(Manager.GetShader(two)));
  Manager.GetShader(two).LayerCount = 99;
  Manager.GetShader(two).Layers.back().TexModCount = 99;
  EXPECT_TRUE(ShaderChangesWithTime(Manager.GetShader(two)));
}

TEST_F(ShaderStages, AnimationFrameStaysInsideTheSlots) {
  const TDrawVertex v = Vertex({});
  // Ten pictures: the frame cycles over the eight that have slots.
  const std::int32_t ten = Shader({}, {"animmap 1 a b c d e f g h i j"});
  ASSERT_EQ(Layer(ten).FrameCount, 10);
  At(9.5);
  Apply(ten, 0, &v, 1);
  EXPECT_EQ(Layer(ten).CurrentFrame, 1);

  // A negative frequency gives a negative remainder, shown as frame 0.
  const std::int32_t back = Shader({}, {"animmap -2 a b c"});
  At(1.0);
  Apply(back, 0, &v, 1);
  EXPECT_EQ(Layer(back).CurrentFrame, 0);

  // A product beyond 64 bits, or not finite, counts as frame 0.
  const std::int32_t s = Shader({}, {"animmap 1 a b c"});
  for (const double t : {1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                         -1e300}) {
    Layer(s).CurrentFrame = 2;
    At(t);
    Apply(s, 0, &v, 1);
    EXPECT_EQ(Layer(s).CurrentFrame, 0) << t;
  }

  // No frequency: frame 0, whatever was shown before.
  const std::int32_t still = Shader({}, {"map a"});
  Layer(still).CurrentFrame = 5;
  Apply(still, 0, &v, 1);
  EXPECT_EQ(Layer(still).CurrentFrame, 0);
}

TEST_F(ShaderStages, AnimatedStageWithoutPicturesFails) {
  const std::int32_t s = Shader({}, {"animmap 2"});
  ASSERT_EQ(Layer(s).FrameCount, 0);
  const TDrawVertex v = Vertex({}, {}, 0.5f, 0.25f);
  At(3.0);
  EXPECT_THROW(Apply(s, 0, &v, 1), EStageFrameError);
  // Without a frequency there is nothing to divide.
  const std::int32_t quiet = Shader({}, {"animmap 0"});
  EXPECT_NO_THROW(Apply(quiet, 0, &v, 1));
  EXPECT_EQ(Layer(quiet).CurrentFrame, 0);
}

TEST_F(ShaderStages, BadIndexesFail) {
  const std::int32_t s = Shader({}, {"map a"});
  TDrawVertex v = Vertex({});
  // A shader index outside the collection fails where the drawing looks the shader up.
  EXPECT_THROW(Apply(s + 1, 0, &v, 1), EListError);
  EXPECT_THROW(Apply(s, 1, &v, 1), EListError);
  EXPECT_THROW(Apply(s, -1, &v, 1), EListError);
  EXPECT_THROW(Deform(-1, 1, &v), EListError);
}

TEST_F(ShaderStages, SurfaceLargerThanTheBufferGetsAllItsCoordinates) {
  const std::int32_t s = Shader({}, {"map a", "tcmod scroll 1 0"});
  At(1.0);
  std::vector<TDrawVertex> verts(20000);
  for (std::size_t i = 0; i < verts.size(); ++i) verts[i] = Vertex({}, {}, 0.0f, static_cast<float>(i));
  Apply(s, 0, verts.data(), static_cast<std::int32_t>(verts.size()));
  const std::vector<TStageTexCoord>& buffer = Scratch.TexCoords;
  ASSERT_GE(buffer.size(), verts.size());
  for (std::size_t i : {std::size_t{0}, std::size_t{16383}, std::size_t{16384}, std::size_t{19999}}) {
    EXPECT_EQ(buffer[i].U, 1.0f) << i;
    EXPECT_EQ(buffer[i].V, static_cast<float>(i)) << i;
  }
}

TEST_F(ShaderStages, BufferStartsWithRoomForTheUsualSurfaces) {
  EXPECT_GE(TStageScratch{}.TexCoords.size(), 16384u);
}

struct TDeformCase {
  const char* What;
  TStrings Lines;
  double T;
  TDrawVertex In;
  TVec3 Expected;
};

TEST_F(ShaderStages, Deformations) {
  const float lift = 10.0f * std::sin(2.0f * kPi * 0.125f);
  const TDeformCase cases[] = {
      // Sawtooth at phase 0.25 (sum 1 over divisor 4): s = 0.25 * 2 + 1, along the normal; a
      // phase base of 0.5 makes it 0.75 * 2 + 1.
      {"wave", {"deformvertexes wave 4 sawtooth 1 2 0 1"}, 0.0, Vertex({1, 0, 0}, {0, 1, 0}), {1, 1.5f, 0}},
      {"wave, position sum 2", {"deformvertexes wave 4 sawtooth 1 2 0 1"}, 0.0, Vertex({0, 2, 0}, {0, 1, 0}), {0, 4, 0}},
      {"wave, phase base", {"deformvertexes wave 4 sawtooth 1 2 0.5 1"}, 0.0, Vertex({1, 0, 0}, {0, 0, 2}), {1, 0, 5}},
      {"move at t 0.25", {"deformvertexes move 0 0 10 sin 0 1 0 1"}, 0.25, Vertex({1, 2, 3}, {1, 0, 0}), {1, 2, 13}},
      {"move at t 1.125", {"deformvertexes move 0 0 10 sin 0 1 0 1"}, 1.125, Vertex({1, 2, 3}), {1, 2, 3 + lift}},
      // Width 0.5 gives frequency 1; phase u * 2 * 0.25 = 0.25 for u 0.5; height 2.
      {"bulge", {"deformvertexes bulge 0.5 2 0.25"}, 0.0, Vertex({1, 1, 1}, {0, 0, 1}, 0.5f), {1, 1, 3}},
      {"autosprite", {"deformvertexes autosprite"}, 0.5, Vertex({1, 2, 3}, {1, 1, 1}), {1, 2, 3}},
      {"autosprite2", {"deformvertexes autosprite2"}, 0.5, Vertex({1, 2, 3}, {1, 1, 1}), {1, 2, 3}},
      {"in list order", {"deformvertexes move 1 0 0 noise 0 1 0 0", "deformvertexes wave 4 sawtooth 1 2 0 1"}, 0.0,
       Vertex({0, 0, 0}, {0, 1, 0}), {1, 1.5f, 0}},
  };
  for (const TDeformCase& c : cases) {
    const std::int32_t s = Shader(c.Lines);
    At(c.T);
    std::vector<TDrawVertex> v = {c.In, c.In};
    Deform(s, 1, v.data());
    EXPECT_NEAR(v[0].Position.x, c.Expected.x, 1e-5f) << c.What;
    EXPECT_NEAR(v[0].Position.y, c.Expected.y, 1e-5f) << c.What;
    EXPECT_NEAR(v[0].Position.z, c.Expected.z, 1e-5f) << c.What;
    // Only the first vertexCount records change.
    EXPECT_EQ(v[1].Position.z, c.In.Position.z) << c.What;
  }
}

TEST_F(ShaderStages, ZeroDivisorDeformationGivesNonFiniteValuesWithoutFailing) {
  const std::int32_t s = Shader({"deformvertexes wave 0 sin 0 1 0 1"});
  TDrawVertex v = Vertex({1, 0, 0}, {0, 1, 0});
  EXPECT_NO_THROW(Deform(s, 1, &v));
  EXPECT_FALSE(std::isfinite(v.Position.y));
}

TEST_F(ShaderStages, NormalDeformationTurnsTheNormalAndKeepsItsLength) {
  // s = 0.5 + 0.5 = 1 (noise): (1, 0, 0) becomes (2, 1, 1) normalised; the position stays.
  const std::int32_t s = Shader({"deformvertexes normal 0 noise 0.5 0.5 0"});
  TDrawVertex v = Vertex({1, 2, 3}, {1, 0, 0});
  Deform(s, 1, &v);
  const float k = 1.0f / std::sqrt(6.0f);
  EXPECT_NEAR(v.Normal.x, 2 * k, 1e-6f);
  EXPECT_NEAR(v.Normal.y, k, 1e-6f);
  EXPECT_NEAR(v.Normal.z, k, 1e-6f);
  EXPECT_EQ(v.Position.z, 3.0f);

  // After a wave deformation with divisor 2 and phase base 0.25 that moves nothing, a
  // sawtooth of phase 0.25 + 0.4 / (2 * 2) = 0.35 turns (1, 0, 0) by s = 0.35.
  const std::int32_t after = Shader({"deformvertexes wave 2 sawtooth 0 0 0.25 0", "deformvertexes normal 0 sawtooth 0 1 1"});
  TDrawVertex w = Vertex({0.4f, 0, 0}, {1, 0, 0});
  Deform(after, 1, &w);
  TVec3 expected{1.35f, 0.35f, 0.35f};
  Vec3Normalise(expected);
  EXPECT_NEAR(w.Normal.x, expected.x, 1e-6f);
  EXPECT_NEAR(w.Normal.y, expected.y, 1e-6f);
  EXPECT_EQ(w.Position.x, 0.4f);
}

TEST_F(ShaderStages, DeformationCountsThatDisagreeWithTheListReadNoFurther) {
  const std::int32_t s = Shader({"deformvertexes move 0 0 1 noise 0 1 0 0"});
  Manager.GetShader(s).DeformCount = 5;
  TDrawVertex v = Vertex({});
  Deform(s, 1, &v);
  EXPECT_EQ(v.Position.z, 1.0f);
  Manager.GetShader(s).DeformCount = 0;
  Deform(s, 1, &v);
  EXPECT_EQ(v.Position.z, 1.0f);
}

}  // namespace
