/*
 * Writes small MDC models to a temporary folder, loads them with LoadMDC and checks the record it
 * fills. SimpleModel and FanSurface describe a model, WriteMDC turns it into bytes, and the
 * folder's Write stores them and returns the path to load. A load ends in one of three ways: true
 * with the record filled, false with Loaded off, or EInOutError with the earlier record untouched.
 * Several tests load twice into one record, to show what the second load replaces, clears or
 * keeps. A TMessageCapture has to exist before the load whose messages it is to collect.
 */
#include <gtest/gtest.h>

#include "../common/MessageCapture.h"
#include "Fixtures.h"
#include "engine/FileData.h"
#include "engine/Messages.h"
#include "engine/Random.h"
#include "model/UnitMDC.h"

namespace {

TEST(LoadMDC, TwoFrameModelStartsAtFrameZero) {
  TTempDir dir;
  const auto path = dir.Write("a.mdc", WriteMDC(SimpleModel(2, {FanSurface("body", 4, 2)})));
  TMDCFile m;
  // Playback values as an earlier model could have left them; the load has to reset them.
  m.FrameTime = 5.0f;
  m.CurrentFrame = 7;
  ASSERT_TRUE(LoadMDC(m, path));
  EXPECT_TRUE(m.Loaded);
  EXPECT_EQ(m.CurrentFrame, 0);
  EXPECT_EQ(m.NextFrame, 1);
  EXPECT_EQ(m.FrameTime, 0.0f);
  EXPECT_EQ(m.BlinkSurface, -1);
  // The matrix is 4 x 4, so the indices divisible by 5 (0, 5, 10 and 15) are its diagonal: this is
  // the identity.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.Matrix[i], (i % 5 == 0) ? 1.0f : 0.0f);
  ASSERT_EQ(m.NumSurfaces, 1u);
  const TMDCSurface& s = m.Surfaces[0];
  EXPECT_TRUE(s.Visible);
  EXPECT_EQ(MDCNameToString(s.Name), "body");
  EXPECT_EQ(MDCNameToString(s.ShaderRefs[0].Name), "models/test/body");
  EXPECT_EQ(s.Textures.size(), 1u);
  EXPECT_EQ(s.Triangles.size(), 2u);
  // Draw vertices are stored per triangle corner and not shared: 2 triangles make 6, although the
  // surface has 4 vertices.
  EXPECT_EQ(s.DrawVerts.size(), 6u);
  EXPECT_FLOAT_EQ(s.TexCoords[2].S, 0.5f);
  // Vertex 3 of block b lies at (3 + b, 6, -3) / 64 plus the frame origin (f, 0, 0).
  EXPECT_FLOAT_EQ(s.CurVerts[3].Position.x, 3.0f / 64.0f);
  // CurVerts holds frame 0 and NextVerts frame 1, both decoded by the load itself. For frame 1 the
  // block gives (3 + 1) / 64 and the origin adds 1, which makes 1.0625.
  EXPECT_FLOAT_EQ(s.NextVerts[3].Position.x, 1.0f + 4.0f / 64.0f);
  EXPECT_FLOAT_EQ(s.NextVerts[3].Position.z, -3.0f / 64.0f);
}

TEST(LoadMDC, FrameCountsOfOneAndNone) {
  TTempDir dir;
  TMDCFile m;
  ASSERT_TRUE(LoadMDC(m, dir.Write("one.mdc", WriteMDC(SimpleModel(1, {FanSurface("s", 3, 1)})))));
  // With a single frame there is no frame 1 to move towards, so the next frame stays at 0.
  EXPECT_EQ(m.NextFrame, 0);

  TMDCWriterSurface none = FanSurface("s", 3, 0);
  ASSERT_TRUE(LoadMDC(m, dir.Write("none.mdc", WriteMDC(SimpleModel(0, {none})))));
  EXPECT_EQ(m.NextFrame, 0);
  EXPECT_TRUE(m.Frames.empty());
  EXPECT_TRUE(m.Surfaces[0].BaseFrames.empty());
  // Without frames nothing can be decoded, but CurVerts still has an entry for each vertex, at
  // zero, so code that indexes it by vertex stays within bounds.
  EXPECT_EQ(m.Surfaces[0].CurVerts[2].Position.x, 0.0f);
}

// Its blocks are empty: nothing is read for them, and nothing decoded.
TEST(LoadMDC, SurfaceOfNoVerticesWithCompressedFrames) {
  TTempDir dir;
  TMDCWriterSurface none = FanSurface("s", 0, 2);
  none.CompBlocks = {{}};
  // Both frames name block 0 instead of using 0xFFFF, so the empty vertices below come from the
  // block and not from a missing one.
  none.CompFrameIndex = {0, 0};
  TMDCFile m;
  ASSERT_TRUE(LoadMDC(m, dir.Write("empty.mdc", WriteMDC(SimpleModel(2, {none})))));
  EXPECT_TRUE(m.Surfaces[0].CompFrames[1].Verts.empty());
  EXPECT_TRUE(m.Surfaces[0].CurVerts.empty());
}

TEST(LoadMDC, BlinkSurfaceStartsHiddenAndIsCaseSensitive) {
  TTempDir dir;
  // The blink time is drawn at random. The seed makes the run repeatable, while the check accepts
  // each of the three possible values and so does not depend on the generator.
  SetRandomSeed(1);
  TMDCFile m;
  const auto path = dir.Write(
      "head.mdc", WriteMDC(SimpleModel(2, {FanSurface("face", 3, 2), FanSurface("H_Blink", 3, 2),
                                            FanSurface("h_blink", 3, 2)})));
  ASSERT_TRUE(LoadMDC(m, path));
  EXPECT_EQ(m.BlinkSurface, 2);
  EXPECT_FALSE(m.Surfaces[2].Visible);
  EXPECT_TRUE(m.Surfaces[1].Visible);
  EXPECT_TRUE(m.BlinkTime == 2.0f || m.BlinkTime == 3.0f || m.BlinkTime == 4.0f) << m.BlinkTime;
}

TEST(LoadMDC, SurfaceWithOtherIdentEndsTheListSilently) {
  TTempDir dir;
  std::vector<TMDCWriterSurface> surfaces;
  for (int i = 0; i < 5; ++i) surfaces.push_back(FanSurface("s" + std::to_string(i), 3, 2));
  // The surface at index 2 ends the list, so the good ones at 3 and 4 are not read either. This
  // counts as a normal load: it returns true and shows no message.
  surfaces[2].Ident = 6;
  TMessageCapture messages;
  TMDCFile m;
  ASSERT_TRUE(LoadMDC(m, dir.Write("five.mdc", WriteMDC(SimpleModel(2, surfaces)))));
  EXPECT_EQ(m.NumSurfaces, 2u);
  EXPECT_EQ(m.Surfaces.size(), 2u);
  EXPECT_TRUE(messages.Texts.empty());
}

TEST(LoadMDC, HeaderErrorsShowTheExactMessage) {
  struct TCase {
    std::array<char, 4> Ident;
    std::uint32_t Version;
    std::string Expected;
  };
  // Either a wrong ident or a wrong version is enough for the error. The version is printed
  // unsigned, so 0xFFFFFFFF reads 4294967295. A backslash is printable and is not doubled: in the
  // last case it stands by itself, directly before the escape of byte 0x80.
  const TCase cases[] = {
      {{'I', 'D', 'P', 'C'}, 3, "ID: IDPC\rVersion: 3"},
      {{'I', 'D', 'P', 'D'}, 2, "ID: IDPD\rVersion: 2"},
      {{'J', 'D', 'P', 'C'}, 2, "ID: JDPC\rVersion: 2"},
      {{'I', 'D', 'P', 'C'}, 0xFFFFFFFFu, "ID: IDPC\rVersion: 4294967295"},
      // Bytes that are not printable ASCII are written as \xNN; the rest stay as they are.
      {{'\0', '~', '\x7F', '\xFF'}, 2, "ID: \\x00~\\x7F\\xFF\rVersion: 2"},
      {{'\n', ' ', '\\', '\x80'}, 2, "ID: \\x0A \\\\x80\rVersion: 2"},
  };
  TTempDir dir;
  for (const TCase& c : cases) {
    TMDCWriterModel model = SimpleModel(2, {FanSurface("s", 3, 2)});
    model.Ident = c.Ident;
    model.Version = c.Version;
    const auto path = dir.Write("bad.mdc", WriteMDC(model));
    TMDCFile m;
    // Fills the record first, so that the empty lists after the failed load show they were cleared
    // and not merely never filled. The capture starts after this load and sees the failing one
    // alone.
    ASSERT_TRUE(LoadMDC(m, dir.Write("good.mdc", WriteMDC(SimpleModel(2, {FanSurface("s", 3, 2)})))));
    TMessageCapture messages;
    TMDCLoadFailure failure;
    EXPECT_FALSE(LoadMDC(m, path, &failure));
    EXPECT_FALSE(m.Loaded);
    ASSERT_EQ(messages.Texts.size(), 1u);
    EXPECT_EQ(messages.Captions[0], "MDC Header Error");
    EXPECT_EQ(messages.Texts[0], "Header Error:\r\rFilename: " + path + "\r" + c.Expected);
    EXPECT_TRUE(failure.Shown);  // the caller must not report it again
    EXPECT_EQ(failure.Reason, messages.Texts[0]);
    EXPECT_TRUE(m.Surfaces.empty());
    EXPECT_TRUE(m.Frames.empty());
    // The refused version stays readable in the record even though the lists are empty.
    EXPECT_EQ(m.Version, c.Version);
  }
}

TEST(LoadMDC, ShortFileFailsWithoutMessage) {
  TTempDir dir;
  TMessageCapture messages;
  TMDCFile m;
  // One byte short of the 112-byte header. At full length the zero bytes would fail the ident
  // check and show a message; a file this short has to fail before that check.
  EXPECT_FALSE(LoadMDC(m, dir.Write("short.mdc", std::vector<std::uint8_t>(111, 0))));
  EXPECT_FALSE(m.Loaded);
  EXPECT_TRUE(messages.Texts.empty());
}

TEST(LoadMDC, MissingFileThrowsAndLeavesTheRecord) {
  TTempDir dir;
  TMDCFile m;
  ASSERT_TRUE(LoadMDC(m, dir.Write("a.mdc", WriteMDC(SimpleModel(2, {FanSurface("s", 3, 2)})))));
  // A file that cannot be opened throws instead of returning false, and it does so before the
  // record is touched, so the model already loaded stays usable.
  EXPECT_THROW(LoadMDC(m, (dir.Path / "missing.mdc").string()), EInOutError);
  EXPECT_THROW(LoadMDC(m, dir.Path.string()), EInOutError);  // a folder is not a model
  EXPECT_TRUE(m.Loaded);
  EXPECT_EQ(m.Surfaces.size(), 1u);
}

TEST(LoadMDC, SecondLoadReplacesTheFirst) {
  TTempDir dir;
  TMDCFile m;
  // The first model has more surfaces and more frames than the second, so leftovers would show in
  // the counts.
  ASSERT_TRUE(LoadMDC(m, dir.Write("a.mdc", WriteMDC(SimpleModel(3, {FanSurface("a", 3, 3), FanSurface("b", 3, 3)})))));
  ASSERT_TRUE(LoadMDC(m, dir.Write("b.mdc", WriteMDC(SimpleModel(2, {FanSurface("c", 5, 2)})))));
  ASSERT_EQ(m.Surfaces.size(), 1u);
  EXPECT_EQ(m.Frames.size(), 2u);
  EXPECT_EQ(MDCNameToString(m.Surfaces[0].Name), "c");
}

TEST(LoadMDC, FramesNamingOneBlockShareItButKeepTheirOffsets) {
  TTempDir dir;
  TMDCWriterSurface s = FanSurface("s", 4, 1);
  s.BaseFrameIndex = {0, 0, 0, 0};
  // Frames 1 and 3 share compressed block 0, and 0xFFFF marks frames 0 and 2 as having none. All
  // four frames name the single base block.
  s.CompFrameIndex = {0xFFFF, 0, 0xFFFF, 0};
  s.CompBlocks = {std::vector<TMDCWriterCompVertex>(4)};
  TMDCWriterLayout layout;
  TMDCFile m;
  ASSERT_TRUE(LoadMDC(m, dir.Write("shared.mdc", WriteMDC(SimpleModel(4, {s}), &layout))));
  const TMDCSurface& ls = m.Surfaces[0];
  // Equal data pointers prove that the frames view one block in memory and hold no copies. The
  // blocks therefore have to live as long as the frames that point into them.
  EXPECT_EQ(ls.BaseFrames[0].Verts.data(), ls.BaseFrames[3].Verts.data());
  EXPECT_EQ(ls.CompFrames[1].Verts.data(), ls.CompFrames[3].Verts.data());
  EXPECT_EQ(ls.BaseBlocks.size(), 1u);
  EXPECT_EQ(ls.CompBlocks.size(), 1u);
  EXPECT_TRUE(ls.CompFrames[0].Verts.empty());
  EXPECT_EQ(ls.CompFrames[0].Count, 0);
  EXPECT_EQ(ls.CompFrames[1].Count, 4);
  const auto& sl = layout.Surfaces[0];
  EXPECT_EQ(ls.BaseFrames[2].FileOffset, static_cast<std::int32_t>(sl.Start + sl.OfsBaseVerts));
  // The 16 in the sum below is the size of one block here: 4 vertices of 4 bytes.
  EXPECT_EQ(ls.BaseFrames[2].Count, 4);
  // A frame without compressed data still records where block 65535 would lie.
  EXPECT_EQ(ls.CompFrames[0].FileOffset, static_cast<std::int32_t>(sl.Start + sl.OfsCompVerts + 65535u * 16));
}

TEST(LoadMDC, TagsDecodeOriginsAndAngles) {
  TTempDir dir;
  TMDCWriterModel model = SimpleModel(2, {FanSurface("s", 3, 2)});
  model.TagNames = {"tag_head", "tag_weapon"};
  // The writer's list goes by frame and then by tag, while the loaded Tags go by tag and then by
  // frame. So the 640 of frame 1, tag 0 is found at Tags[0][1].
  model.TagFrames = {{{{64, -128, 32, 32767, -32768, 0}}, {{0, 0, 0, 16384, 1, -1}}},
                     {{{640, 0, 0, 0, 0, 0}}, {{1, 2, 3, 4, 5, 6}}}};
  TMDCFile m;
  ASSERT_TRUE(LoadMDC(m, dir.Write("tags.mdc", WriteMDC(model))));
  ASSERT_EQ(m.TagNames.size(), 2u);
  EXPECT_EQ(MDCNameToString(m.TagNames[1]), "tag_weapon");
  const TMDCTag& t = m.Tags[0][0];
  // Origins are stored in 64ths: 64, -128 and 32 become 1, -2 and 0.5.
  EXPECT_FLOAT_EQ(t.Origin.x, 1.0f);
  EXPECT_FLOAT_EQ(t.Origin.y, -2.0f);
  EXPECT_FLOAT_EQ(t.Origin.z, 0.5f);
  EXPECT_FLOAT_EQ(t.Angles[0], 360.0f);
  // An angle is the stored value times 360 / 32767, so 32767 is a full turn. The lowest value,
  // -32768, goes slightly past it to about -360.011 and is not clamped.
  EXPECT_FLOAT_EQ(t.Angles[1], -32768.0f * 360.0f / 32767.0f);
  EXPECT_FLOAT_EQ(m.Tags[0][1].Origin.x, 10.0f);  // frame 1 of tag 0
  EXPECT_FLOAT_EQ(m.Tags[1][0].Angles[0], 16384.0f * 360.0f / 32767.0f);
}

TEST(LoadMDC, NameFillingAll64BytesIsKeptWhole) {
  TTempDir dir;
  // A name of 64 characters leaves no room for a terminating zero, so reading it has to stop at
  // the end of the field.
  const std::string longName(64, 'n');
  TMDCFile m;
  ASSERT_TRUE(LoadMDC(m, dir.Write("n.mdc", WriteMDC(SimpleModel(1, {FanSurface(longName, 3, 1)})))));
  EXPECT_EQ(MDCNameToString(m.Surfaces[0].Name), longName);
}

}  // namespace
