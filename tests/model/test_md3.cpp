// MD3 files in the model record: the layout, the frames as base frames without local origin,
// the tags' axes, the failures, and opening either kind through LoadModelFile.
#include <gtest/gtest.h>

#include <cmath>

#include "../common/ExpectVec.h"
#include "../common/MessageCapture.h"
#include "assembly/ModelFile.h"
#include "engine/FileData.h"
#include "Fixtures.h"
#include "formats/UnitMDC_Normals.h"
#include "LoadCases.h"
#include "model/UnitMD3.h"

namespace {

// Two frames, a body of four vertices, a blink surface of three, and two tags whose names in
// frame 1 differ from frame 0's.
TMD3WriterModel TaggedMD3() {
  // Both surfaces carry two frames, matching the model's count. The loader refuses a surface whose
  // frame count differs from the model's.
  TMD3WriterModel m = SimpleMD3(2, {MD3FanSurface("body", 4, 2), MD3FanSurface("h_blink", 3, 2)});
  for (int f = 0; f < 2; ++f) {
    // The head's axes are a quarter turn about z: its x axis points along +y, its y axis along -x.
    // The origin's x is 1 + f, so a frame mix-up shows as 1 against 2.
    TMD3WriterTag head{f == 0 ? "tag_head" : "renamed", {1.0f + f, 2.0f, 3.0f}, {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}};
    // No axes are given here, so the hand keeps the writer's default, which the tag test reads
    // back as an unturned first axis.
    TMD3WriterTag hand{"tag_hand", {0.0f, -4.5f, 0.25f * f}};
    // The writer groups tags by frame, while the loaded model is indexed by tag first: head in
    // frame 1 goes in as Tags[1][0] and comes out as Tags[0][1].
    m.Tags.push_back({head, hand});
  }
  return m;
}

// Callers that only need pass or fail leave reason null; the others get the loader's failure text
// in it.
bool Loads(const TTempDir& dir, const std::vector<std::uint8_t>& bytes, std::string* reason = nullptr) {
  return LoadsWith(LoadMD3, dir, "h.md3", bytes, reason);
}

// Frame 1's stored local origin has x 101. If the loader added it to the vertices, the exact
// position checks at the end would be off by that much.
TEST(LoadMD3, FramesAreBaseFramesWithoutTheirLocalOrigin) {
  TTempDir dir;
  TMD3WriterLayout lay;
  TMDCFile m;
  ASSERT_TRUE(LoadMD3(m, dir.Write("a.md3", WriteMD3(TaggedMD3(), &lay))));
  EXPECT_EQ(m.Format, TModelFormat::MD3);
  EXPECT_EQ(std::string(m.Ident, 4), "IDP3");
  EXPECT_EQ(m.Version, 15u);
  EXPECT_EQ(m.NumFrames, 2u);
  // MD3 keeps the names inside the tag records, so there is no separate name table to point at.
  EXPECT_EQ(m.OfsTagNames, 0u);
  EXPECT_EQ(m.OfsSurfaces, lay.OfsSurfaces);
  EXPECT_EQ(m.CurrentFrame, 0);
  EXPECT_EQ(m.NextFrame, 1);
  EXPECT_FLOAT_EQ(m.Frames[1].LocalOrigin.x, 101.0f);  // kept as stored
  ASSERT_EQ(m.NumSurfaces, 2u);
  // The h_blink surface is recognised as the blink surface and starts hidden, unlike the body.
  EXPECT_EQ(m.BlinkSurface, 1);
  EXPECT_FALSE(m.Surfaces[1].Visible);
  const TMDCSurface& s = m.Surfaces[0];
  EXPECT_TRUE(s.Visible);
  EXPECT_EQ(MDCNameToString(s.ShaderRefs[0].Name), "models/test/body");
  // Each frame is its own base frame, so the base table simply counts up. In the compressed table
  // 0xFFFF marks a frame without compressed data, which is why CompFrames holds nothing below.
  EXPECT_EQ(s.BaseFrameIndex, (std::vector<std::uint16_t>{0, 1}));
  EXPECT_EQ(s.CompFrameIndex, (std::vector<std::uint16_t>{0xFFFF, 0xFFFF}));
  EXPECT_TRUE(s.CompFrames[1].Verts.empty());
  EXPECT_EQ(s.CompFrames[1].Count, 0);
  // Both frames live side by side in one block.
  ASSERT_EQ(s.BaseBlocks.size(), 1u);
  EXPECT_EQ(s.BaseFrames[0].Verts.data(), s.BaseBlocks[0].data());
  // Frame 1 starts right behind frame 0's four vertices. Comparing addresses instead of contents
  // proves that the frames are views into the block, which therefore has to live as long as they
  // do.
  EXPECT_EQ(s.BaseFrames[1].Verts.data(), s.BaseBlocks[0].data() + 4 * kStoredBaseVertexSize);
  EXPECT_EQ(s.BaseFrames[1].Verts.size(), 4u);
  // FileOffset is absolute, whereas OfsXyzNormals counts from the surface's start. The 32 is frame
  // 0's size: 4 vertices of 8 bytes.
  EXPECT_EQ(s.BaseFrames[1].FileOffset, static_cast<std::int32_t>(lay.Surfaces[0].Start + lay.Surfaces[0].OfsXyzNormals + 32));
  EXPECT_EQ(s.Triangles.size(), 2u);
  // Draw vertices are stored per triangle corner: 2 triangles of 3 corners give 6, although the
  // surface has only 4 vertices.
  EXPECT_EQ(s.DrawVerts.size(), 6u);
  EXPECT_FLOAT_EQ(s.TexCoords[2].T, 0.75f);
  // Vertex v of frame f at (v + f, 2v, -v) / 64 exactly, its normal horizontal at v * 11.25
  // degrees round from file +x, in the view's axes (x, z, -y).
  for (std::uint32_t v = 0; v < 4; ++v) {
    const float a = static_cast<float>(v) * 3.14159265f / 16.0f;
    // After loading, CurVerts holds frame 0 and NextVerts frame 1. Vertex 3 of frame 1, for
    // example, must be at (4, 6, -3) / 64.
    for (const auto& [verts, f] : {std::pair{&s.CurVerts, 0u}, std::pair{&s.NextVerts, 1u}}) {
      const TMDCVertex& d = (*verts)[v];
      // Small integers divided by 64 are exact in a float, so equality is tested without a
      // tolerance.
      EXPECT_EQ(d.Position.x, static_cast<float>(v + f) / 64.0f) << v << " " << f;
      EXPECT_EQ(d.Position.y, static_cast<float>(2 * v) / 64.0f);
      EXPECT_EQ(d.Position.z, -static_cast<float>(v) / 64.0f);
      ExpectVecNear(d.Normal, std::cos(a), 0.0f, -std::sin(a));
    }
  }
}

TEST(LoadMD3, TagsKeepTheirAxesAndTheNamesOfFrameZero) {
  TTempDir dir;
  TMDCFile m;
  ASSERT_TRUE(LoadMD3(m, dir.Write("t.md3", WriteMD3(TaggedMD3()))));
  ASSERT_EQ(m.NumTags, 2u);
  EXPECT_EQ(MDCNameToString(m.TagNames[0]), "tag_head");
  EXPECT_EQ(MDCNameToString(m.TagNames[1]), "tag_hand");
  // Frame 1 is the one whose head tag is called "renamed", so this tag has frame 1's placement
  // under frame 0's name.
  const TMDCTag& head1 = m.Tags[0][1];
  EXPECT_FLOAT_EQ(head1.Origin.x, 2.0f);
  EXPECT_FLOAT_EQ(head1.Axis[0].y, 1.0f);
  EXPECT_FLOAT_EQ(head1.Axis[1].x, -1.0f);
  EXPECT_FLOAT_EQ(head1.Axis[2].z, 1.0f);
  // The angles stay zero although the tag is turned, because an MD3 tag supplies its axes
  // directly. Code that needs the orientation must read Axis.
  EXPECT_EQ(head1.Angles[0], 0.0f);
  EXPECT_FLOAT_EQ(m.Tags[1][1].Origin.z, 0.25f);
  EXPECT_FLOAT_EQ(m.Tags[1][0].Axis[0].x, 1.0f);
}

TEST(LoadMD3, PlaysLikeAnMDCModel) {
  TTempDir dir;
  TMDCFile m;
  ASSERT_TRUE(LoadMD3(m, dir.Write("p.md3", WriteMD3(SimpleMD3(3, {MD3FanSurface("s", 3, 3)})))));
  m.Playing = true;
  // The time is already gathered in FrameTime, so a call that adds none still moves on by one
  // frame, from the pair 0 and 1 to 1 and 2. Vertex 2 then has x (2 + 1) / 64 and (2 + 2) / 64.
  m.FrameTime = 0.1f;
  AnimateModel(m, 0.0f);
  EXPECT_EQ(m.CurrentFrame, 1);
  EXPECT_EQ(m.NextFrame, 2);
  EXPECT_EQ(m.Surfaces[0].CurVerts[2].Position.x, 3.0f / 64.0f);
  EXPECT_EQ(m.Surfaces[0].NextVerts[2].Position.x, 4.0f / 64.0f);

  // The same model object is loaded again after playing. NextFrame was 2 and must return to 0, as
  // a model without frames has no frame 1 to name.
  ASSERT_TRUE(LoadMD3(m, dir.Write("none.md3", WriteMD3(SimpleMD3(0, {MD3FanSurface("s", 3, 0)})))));
  EXPECT_EQ(m.NextFrame, 0);
  EXPECT_TRUE(m.Surfaces[0].BaseFrames.empty());
}

TEST(LoadMD3, HeaderErrorsShowTheMD3Message) {
  struct TCase {
    // Exactly four characters with no terminator, as in the file.
    std::array<char, 4> Ident;
    std::uint32_t Version;
    std::string Expected;
  };
  const TCase cases[] = {
      {{'I', 'D', 'P', '3'}, 14, "ID: IDP3\rVersion: 14"},
      {{'I', 'D', 'P', '4'}, 15, "ID: IDP4\rVersion: 15"},
      {{'I', 'D', 'P', 'C'}, 15, "ID: IDPC\rVersion: 15"},
      {{'I', 'D', 'P', '3'}, 0xFFFFFFFFu, "ID: IDP3\rVersion: 4294967295"},
  };
  TTempDir dir;
  for (const TCase& c : cases) {
    TMD3WriterModel model = TaggedMD3();
    model.Ident = c.Ident;
    model.Version = c.Version;
    const auto path = dir.Write("bad.md3", WriteMD3(model));
    TMDCFile m;
    // Catches the message the loader shows, so it has to exist before the load. It is new for each
    // case, which lets the test demand exactly one text.
    TMessageCapture messages;
    TMDCLoadFailure failure;
    EXPECT_FALSE(LoadMD3(m, path, &failure));
    EXPECT_TRUE(failure.Shown);
    ASSERT_EQ(messages.Texts.size(), 1u);
    EXPECT_EQ(messages.Captions[0], "MD3 Header Error");
    EXPECT_EQ(messages.Texts[0], "Header Error:\r\rFilename: " + path + "\r" + c.Expected);
    EXPECT_TRUE(m.Surfaces.empty());
  }
}

TEST(LoadMD3, SurfaceWithOtherIdentEndsTheListSilently) {
  TTempDir dir;
  TMD3WriterModel model = SimpleMD3(2, {MD3FanSurface("a", 3, 2), MD3FanSurface("b", 3, 2), MD3FanSurface("c", 3, 2)});
  // The list stops at b, so c is dropped too although its own header is valid. NumSurfaces is
  // lowered to the one surface kept, and the load still succeeds.
  model.Surfaces[1].Ident = {'I', 'D', 'P', 'C'};
  TMessageCapture messages;
  TMDCFile m;
  ASSERT_TRUE(LoadMD3(m, dir.Write("i.md3", WriteMD3(model))));
  EXPECT_EQ(m.NumSurfaces, 1u);
  EXPECT_EQ(m.Surfaces.size(), 1u);
  EXPECT_TRUE(messages.Texts.empty());
}

TEST(HostileMD3, EveryTruncationFails) {
  TTempDir dir;
  const auto bytes = WriteMD3(TaggedMD3());
  // The whole file must load first; otherwise the failures below would prove nothing about the
  // cuts.
  ASSERT_TRUE(Loads(dir, bytes));
  TMessageCapture quiet;
  // The loop runs from an empty file to one lacking just its last byte, so the fixture may not end
  // in bytes the loader doesn't need.
  for (std::size_t len = 0; len < bytes.size(); ++len) {
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(len));
    EXPECT_FALSE(Loads(dir, cut)) << "prefix of " << len << " bytes loaded";
  }
}

TEST(HostileMD3, BadCountsOffsetsAndFrameCountsFailWithAReason) {
  TMD3WriterLayout lay;
  const auto good = WriteMD3(TaggedMD3(), &lay);
  const std::size_t s0 = lay.Surfaces[0].Start, s1 = lay.Surfaces[1].Start;
  const auto size = static_cast<std::uint32_t>(good.size());
  struct TCase {
    const char* What;
    std::size_t Offset;  // absolute offset of the i32 field
    std::uint32_t Value;
    const char* Reason;  // part of the failure's reason
  };
  // Offsets below 108 are header fields; the others are relative to a surface's start. Values are
  // chosen near the limits: frames at size - 50 leave 50 bytes for two records of 56, and vertex 4
  // is the first index past a surface of 4. Values with the top bit set read as negative,
  // 0xFFFFFFFF as -1.
  const TCase cases[] = {
      {"negative frame count", 76, 0xFFFFFFFFu, "frame count is negative"},
      {"negative tag count", 80, 0x80000000u, "tag count is negative"},
      {"negative surface count", 84, 0xFFFFFFFEu, "surface count is negative"},
      {"more frames than the tables number", 76, 65537, "more than 65536 frames"},
      {"frames past the end", 92, size - 50, "frame records lie outside"},
      {"frames at a negative offset", 92, 0xFFFFFF00u, "frame records lie outside"},
      {"tags past the end", 96, size - 100, "tags lie outside"},
      {"tags at a negative offset", 96, 0x80000000u, "tags lie outside"},
      {"surfaces past the end", 100, size, "surface 0: header lie outside"},
      {"surfaces at a negative offset", 100, 0xFFFFFFF0u, "surface 0: header lie outside"},
      {"surface with more frames", s0 + 72, 3, "surface 0: it has 3 frames, the model 2"},
      {"surface with fewer frames", s1 + 72, 1, "surface 1: it has 1 frames, the model 2"},
      {"surface with a negative frame count", s0 + 72, 0xFFFFFFFFu, "surface 0: the frame count is negative"},
      {"negative shader count", s0 + 76, 0xFFFFFFFFu, "shader count is negative"},
      {"negative vertex count", s0 + 80, 0x80000000u, "vertex count is negative"},
      {"negative triangle count", s1 + 84, 0xFFFFFFFFu, "surface 1: the triangle count is negative"},
      {"huge vertex count", s0 + 80, 0x7FFFFFFFu, "lie outside"},
      {"triangles past the end", s0 + 88, size, "triangles lie outside"},
      {"shaders at a negative offset", s0 + 92, 0xFFFFFFC0u, "shader references lie outside"},
      {"texture coordinates past the end", s1 + 96, size, "texture coordinates lie outside"},
      {"vertices past the end", s0 + 100, size - 40, "vertices lie outside"},
      {"vertices at a negative offset", s1 + 100, 0x80000000u, "vertices lie outside"},
      {"negative surface end", s0 + 104, 0xFFFFFF94u, "end offset is negative"},
      {"surface end inside its header", s0 + 104, 50, "its end lies inside its own header"},
      {"next surface past the end", s0 + 104, 0x7FFFFFF0u, "surface 1: header lie outside"},
      {"triangle index past the vertices", s0 + lay.Surfaces[0].OfsTriangles + 8, 4, "triangle 0 names vertex 4 of 4"},
      {"negative triangle index", s1 + lay.Surfaces[1].OfsTriangles, 0xFFFFFFFFu, "names vertex -1"},
  };
  TTempDir dir;
  for (const TCase& c : cases) {
    // Each case patches a fresh copy, so one field alone is responsible for the failure.
    auto bytes = good;
    PutU32(bytes, c.Offset, c.Value);
    std::string reason;
    EXPECT_FALSE(Loads(dir, bytes, &reason)) << c.What;
    EXPECT_NE(reason.find(c.Reason), std::string::npos) << c.What << ": " << reason;
  }
  // The last surface may end inside its header: nothing follows it.
  auto last = good;
  PutU32(last, s1 + 104, 0);
  EXPECT_TRUE(Loads(dir, last));
}

// Surface headers side by side whose vertices all point at one shared block: a valid file
// never does this, and without a limit each surface would cost a full copy of the block.
TEST(HostileMD3, OverlappingSurfacesCannotMultiplyMemory) {
  // The shared block is 64 * 1000 * 8 = 512,000 bytes. Copied for 4000 surfaces it would take
  // about 2 GB, from a file of under 1 MB.
  const std::uint32_t numFrames = 64, numVerts = 1000, numSurfaces = 4000;
  const std::uint32_t ofsFrames = 108, ofsSurfaces = ofsFrames + numFrames * 56;
  const std::uint32_t ofsVerts = ofsSurfaces + numSurfaces * 108;
  // Fields not set below stay zero, so there are no tags, shaders or triangles.
  std::vector<std::uint8_t> bytes(ofsVerts + numFrames * numVerts * 8, 0);
  const char ident[4] = {'I', 'D', 'P', '3'};
  std::copy(ident, ident + 4, bytes.begin());
  PutU32(bytes, 4, 15);
  PutU32(bytes, 76, numFrames);
  PutU32(bytes, 84, numSurfaces);
  PutU32(bytes, 92, ofsFrames);
  PutU32(bytes, 100, ofsSurfaces);
  for (std::uint32_t i = 0; i < numSurfaces; ++i) {
    const std::uint32_t at = ofsSurfaces + i * 108;
    std::copy(ident, ident + 4, bytes.begin() + at);
    PutU32(bytes, at + 72, numFrames);
    PutU32(bytes, at + 80, numVerts);
    // Offsets count from the surface's own header, so subtracting at makes every surface reach the
    // same block. The texture coordinates need 8000 bytes and fit inside it.
    PutU32(bytes, at + 96, ofsVerts - at);   // texture coordinates
    PutU32(bytes, at + 100, ofsVerts - at);  // vertices
    PutU32(bytes, at + 104, 108);
  }
  TTempDir dir;
  std::string reason;
  EXPECT_FALSE(Loads(dir, bytes, &reason));
  EXPECT_NE(reason.find("memory"), std::string::npos) << reason;
}

// The identifier picks the reader; the extension decides only for a file that has neither.
TEST(LoadModelFile, OpensEitherKindByIdentThenByExtension) {
  TTempDir dir;
  const auto md3 = WriteMD3(SimpleMD3(1, {MD3FanSurface("s", 3, 1)}));
  const auto mdc = WriteMDC(SimpleModel(1, {FanSurface("s", 3, 1)}));
  const std::vector<std::uint8_t> junk(200, 7);
  // The first four names include mismatched extensions, where the identifier must win. The junk
  // has no known identifier: its extension, in any letter case, picks the reader that reports the
  // error, and without an extension that is MDC.
  const TLoadCase cases[] = {
      {"a.md3", &md3, true, TModelFormat::MD3, ""},
      {"a.mdc", &md3, true, TModelFormat::MD3, ""},
      {"b.MD3", &mdc, true, TModelFormat::MDC, ""},
      {"b.mdc", &mdc, true, TModelFormat::MDC, ""},
      {"junk.Md3", &junk, false, TModelFormat::MD3, "MD3 Header Error"},
      {"junk.mdc", &junk, false, TModelFormat::MDC, "MDC Header Error"},
      {"junk", &junk, false, TModelFormat::MDC, "MDC Header Error"},
  };
  ExpectLoadCases(dir, cases);
  TMDCFile m;
  // A missing file throws, whereas bad content makes the load return false; callers must handle
  // both.
  EXPECT_THROW(LoadModelFile(m, (dir.Path / "missing.md3").string()), EInOutError);
}

}  // namespace
