// Our own export read back: MDC and MD3 models written by our writers, exported as .glb and
// imported again, give every decoded frame's positions, normals, texture coordinates, triangles,
// tags and shaders as they were.
#include <gtest/gtest.h>

#include <cmath>

#include "../export/ExportFixtures.h"
#include "../model/Fixtures.h"
#include "convert/GltfImport.h"
#include "export/GltfExport.h"
#include "model/ModelTags.h"
#include "model/UnitMD3.h"

namespace {

void ExpectNear(const TVec3& a, const TVec3& b, float tolerance, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// A decoded normal (the viewer's axes, +Y up) as a unit vector in the file's axes.
TVec3 FileNormal(const TVec3& v) {
  const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return l > 1e-6f ? TVec3{v.x / l, -v.z / l, v.y / l} : TVec3{0, 0, 1};
}

// Exports model whole (each surface's shader named by its look) and imports it back.
TConvertModel RoundTrip(TMDCFile& model) {
  TGltfExportRequest request = WholeModelRequest(model, "model");
  for (const TMDCSurface& s : model.Surfaces) {
    TSurfaceLook look;
    look.ShaderName = "models/test/" + MDCNameToString(s.Name);
    request.Looks.push_back(look);
  }
  std::vector<std::uint8_t> glb;
  std::string error;
  EXPECT_TRUE(ExportGlb(model, request, glb, &error)) << error;
  TGltfInput input{"model.glb", glb, nullptr};
  TConvertModel out;
  EXPECT_TRUE(ImportGltfModel(input, {}, out, &error)) << error;
  return out;
}

// Every frame of the import against the model's decoded frames and stored tags.
void ExpectFramesAsModel(TMDCFile& model, const TConvertModel& out) {
  ASSERT_EQ(out.NumFrames, model.NumFrames);
  ASSERT_EQ(out.Surfaces.size(), model.Surfaces.size());
  ASSERT_EQ(out.Animations.size(), 1u);
  EXPECT_EQ(out.Animations[0].Frames, model.NumFrames);
  if (model.NumFrames > 1) {
    EXPECT_FLOAT_EQ(out.Animations[0].Fps, 10.0f);
  }
  for (std::size_t s = 0; s < model.Surfaces.size(); ++s) {
    TMDCSurface& surface = model.Surfaces[s];
    const TConvertSurface& got = out.Surfaces[s];
    EXPECT_EQ(got.Name, MDCNameToString(surface.Name));
    EXPECT_EQ(got.Shader, "models/test/" + got.Name);
    EXPECT_EQ(got.ShaderSource, TShaderSource::MaterialExtras);
    ASSERT_EQ(got.TexCoords.size(), surface.NumVerts);
    for (std::size_t v = 0; v < surface.NumVerts; ++v) {
      EXPECT_EQ(got.TexCoords[v][0], surface.TexCoords[v].S);
      EXPECT_EQ(got.TexCoords[v][1], surface.TexCoords[v].T);
    }
    // The triangles that cover something, in the file's order.
    std::vector<std::array<std::uint32_t, 3>> kept;
    for (const TMDCTriangle& t : surface.Triangles) {
      const auto a = static_cast<std::uint32_t>(t.Indices[0]), b = static_cast<std::uint32_t>(t.Indices[1]),
                 c = static_cast<std::uint32_t>(t.Indices[2]);
      if (a != b && b != c && a != c) kept.push_back({a, b, c});
    }
    EXPECT_EQ(got.Triangles, kept);
    for (std::uint32_t f = 0; f < model.NumFrames; ++f) {
      DecodeSurfaceFrame(surface, false, model, static_cast<std::int32_t>(f));
      for (std::size_t v = 0; v < surface.NumVerts; ++v) {
        const std::string at = got.Name + " frame " + std::to_string(f) + " vertex " + std::to_string(v);
        ExpectNear(got.Positions[f][v], surface.CurVerts[v].Position, 1e-4f, at);
        ExpectNear(got.Normals[f][v], FileNormal(surface.CurVerts[v].Normal), 1e-4f, at);
      }
    }
  }
  ASSERT_EQ(out.Tags.size(), model.TagNames.size());
  for (std::size_t t = 0; t < out.Tags.size(); ++t) {
    EXPECT_EQ(out.Tags[t].Name, MDCNameToString(model.TagNames[t]));
    for (std::uint32_t f = 0; f < model.NumFrames; ++f) {
      const TTagAxes axes = TagAxes(model.Tags[t][f], model.Format);
      const std::string at = out.Tags[t].Name + " frame " + std::to_string(f);
      ExpectNear(out.Tags[t].Origins[f], model.Tags[t][f].Origin, 1e-4f, at);
      for (int k = 0; k < 3; ++k) ExpectNear(out.Tags[t].Axes[f][static_cast<std::size_t>(k)], axes.Axis[static_cast<std::size_t>(k)], 1e-4f, at);
    }
  }
}

}  // namespace

TEST(GltfRoundTrip, MdcFramesComeBackFrameForFrame) {
  // Compressed frames, moving frame origins, a turning tag and a degenerate triangle.
  const TGameFolder folder;
  TMDCFile model;
  ASSERT_TRUE(LoadMDC(model, WriteMDC(AnimatedModel()), "animated.mdc"));
  ExpectFramesAsModel(model, RoundTrip(model));
}

TEST(GltfRoundTrip, Md3FramesAndMirroredTagComeBack) {
  TMD3WriterModel md3 = SimpleMD3(3, {MD3FanSurface("barrel", 5, 3), MD3FanSurface("stock", 4, 3)});
  for (int f = 0; f < 3; ++f) {
    const float c = std::cos(0.4f * static_cast<float>(f)), s = std::sin(0.4f * static_cast<float>(f));
    md3.Tags.push_back({TMD3WriterTag{"tag_flash", {2.0f * static_cast<float>(f), 1, -3}, {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}}},
                        // Mirrored: left turned round.
                        TMD3WriterTag{"tag_brass", {0, 0, 1}, {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}}});
  }
  TMDCFile model;
  ASSERT_TRUE(LoadMD3(model, WriteMD3(md3), "gun.md3"));
  ExpectFramesAsModel(model, RoundTrip(model));
}
