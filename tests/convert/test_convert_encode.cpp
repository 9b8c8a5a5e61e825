// The MD3 and MDC encoders: files made by our writers come back through our reader as they were
// meant, MD3 → MDC → MD3 keeps every frame, and the MDC compression rule at its edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ConvertFixtures.h"
#include "assembly/ModelFile.h"
#include "convert/ConvertFromRecord.h"
#include "convert/ConvertWrite.h"
#include "convert/MD3Encode.h"
#include "convert/MDCEncode.h"
#include "convert/WrittenCheck.h"
#include "formats/UnitMDC_Normals.h"
#include "model/ModelAttachments.h"
#include "model/ModelTags.h"

namespace {

// bytes loaded and taken back into the converter's terms.
TConvertModel ReadBack(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  TMDCFile record;
  TMDCLoadFailure failure;
  EXPECT_TRUE(LoadModelFile(record, bytes, name, &failure)) << failure.Reason;
  TConvertModel out;
  std::string error;
  EXPECT_TRUE(ConvertFromRecord(record, {}, out, error)) << error;
  return out;
}

float LargestDistance(const TConvertModel& a, const TConvertModel& b) {
  float worst = 0.0f;
  for (std::size_t s = 0; s < a.Surfaces.size(); ++s)
    for (std::size_t f = 0; f < a.Surfaces[s].Positions.size(); ++f)
      for (std::size_t v = 0; v < a.Surfaces[s].Positions[f].size(); ++v) {
        const TVec3 d = Vec3Sub(a.Surfaces[s].Positions[f][v], b.Surfaces[s].Positions[f][v]);
        worst = std::fmax(worst, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
      }
  return worst;
}

// Frames that move a little (compressible) and one that jumps (a base frame).
TConvertModel Moving() {
  return ModelOf({GridSurface("grid", 4, 3, {{0, 0, 0}, {0.5f, 0, 0}, {1.0f, 0.25f, -0.3f}, {40, 0, 0}, {40.5f, 0, 0}}),
                  GridSurface("still", 2, 2, {{0, 0, 5}, {0, 0, 5}, {0, 0, 5}, {0, 0, 5}, {0, 0, 5}})});
}

}  // namespace

TEST(ConvertEncode, Md3OfAnMd3IsTheSameBytes) {
  // The bounds are those of the stored positions, so a second encoding changes no byte.
  const std::vector<std::uint8_t> first = MD3Encode(Moving());
  const TConvertModel back = ReadBack(first, "grid.md3");
  EXPECT_EQ(MD3Encode(back), first);
  EXPECT_EQ(back.Surfaces[0].Shader, "models/test/grid");
  EXPECT_EQ(back.FrameNames[3], "frame 3");
  // The MDC's report sets its size against this one's, worked out without encoding.
  EXPECT_EQ(MD3EncodedSize(Moving()), first.size());
  TConvertModel bare = Moving();
  bare.Surfaces[1].Shader.clear();
  bare.Tags.clear();
  EXPECT_EQ(MD3EncodedSize(bare), MD3Encode(bare).size());
}

// The compressed normals are the search's own, looked up or not: every normal an MD3 stores (the
// 65 536 byte pairs, as our reader decodes them), normals of any length and the degenerate ones,
// asked once and again, so that an encoding's bytes are what the search alone makes.
TEST(ConvertEncode, TheNormalCacheAnswersAsTheSearch) {
  std::vector<TVec3> normals;
  for (int lng = 0; lng < 256; ++lng)
    for (int lat = 0; lat < 256; ++lat) {
      const TVec3 v = LatLngNormal(static_cast<std::uint8_t>(lng), static_cast<std::uint8_t>(lat));
      normals.push_back(TVec3{v.x, -v.z, v.y});  // the view's axes back to the file's
    }
  for (int i = 0; i < 4096; ++i) {
    const float a = static_cast<float>(i) * 0.7548777f, b = static_cast<float>(i) * 0.5698403f;
    normals.push_back(TVec3{3.0f * std::cos(a) * std::sin(b), 3.0f * std::sin(a) * std::sin(b), 3.0f * std::cos(b)});
  }
  for (const TVec3& odd : {TVec3{0, 0, 0}, TVec3{-0.0f, 0, 0}, TVec3{NAN, 0, 1}, TVec3{INFINITY, 0, 0}, TVec3{1e-30f, 0, 0}})
    normals.push_back(odd);
  TNearestNormalCache cache;
  std::size_t differ = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (const TVec3& n : normals) differ += cache.Nearest(n) != NearestMDCNormal(n);
  EXPECT_EQ(differ, 0u);
}

TEST(ConvertEncode, Md3ToMdcToMd3KeepsEveryFrame) {
  const TConvertModel model = Moving();
  TMDCEncodeStats stats;
  const std::vector<std::uint8_t> mdc = MDCEncode(model, {}, &stats);
  EXPECT_EQ(stats.BaseFrames, 2u);  // frame 0, and the jump of frame 3
  EXPECT_EQ(stats.CompressedFrames, 3u);
  const TConvertModel fromMdc = ReadBack(mdc, "grid.mdc");
  EXPECT_LE(LargestDistance(model, fromMdc), kMDCMaxError);
  const TConvertModel again = ReadBack(MD3Encode(fromMdc), "grid.md3");
  EXPECT_LE(LargestDistance(fromMdc, again), std::sqrt(3.0f) / 128.0f);
  // Tags come back from the MDC's angles within a thousandth.
  for (std::uint32_t f = 0; f < model.NumFrames; ++f)
    for (int k = 0; k < 3; ++k) {
      const TVec3 d = Vec3Sub(fromMdc.Tags[0].Axes[f][static_cast<std::size_t>(k)], model.Tags[0].Axes[f][static_cast<std::size_t>(k)]);
      EXPECT_LT(std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z), 1e-3f);
    }
  TWrittenCheck check;
  std::string error;
  ASSERT_TRUE(CheckWrittenModel(mdc, "grid.mdc", model, check, error)) << error;
  EXPECT_EQ(check.FrameErrors.size(), 5u);
  EXPECT_LE(check.LargestError, kMDCMaxError);
}

TEST(ConvertEncode, NoCompressionWritesBaseFramesOnly) {
  TMDCEncodeOptions options;
  options.Compress = false;
  TMDCEncodeStats stats;
  const TMDCWriterModel d = MDCDescription(Moving(), options, &stats);
  EXPECT_EQ(stats.BaseFrames, 5u);
  EXPECT_EQ(stats.CompressedFrames, 0u);
  EXPECT_EQ(d.Surfaces[0].BaseBlocks.size(), 5u);
}

TEST(ConvertEncode, AFrameThatFailsOnOneSurfaceIsABaseFrameForEvery) {
  // Frame 1: the first surface moves a little, the second 10 units.
  TConvertModel m = ModelOf({GridSurface("a", 2, 2, {{0, 0, 0}, {0.1f, 0, 0}, {0.2f, 0, 0}}),
                             GridSurface("b", 2, 2, {{0, 0, 0}, {10, 0, 0}, {10.1f, 0, 0}})});
  const TMDCWriterModel d = MDCDescription(m, {});
  for (const TMDCWriterSurface& s : d.Surfaces) {
    EXPECT_EQ(s.BaseFrameIndex, (std::vector<std::uint16_t>{0, 1, 1})) << s.Name;
    EXPECT_EQ(s.CompFrameIndex, (std::vector<std::uint16_t>{0xFFFF, 0xFFFF, 0})) << s.Name;
  }
}

// A model hung on a tag is merged as surfaces of its own, each in its place on the tag, and a
// surface it shows hidden stays out, as the glTF export leaves it out.
TEST(ConvertEncode, AnAttachedModelIsMergedAsShown) {
  TMDCFile main, hung;
  ASSERT_TRUE(LoadModelFile(main, MD3Encode(Moving()), "main.md3"));
  ASSERT_TRUE(LoadModelFile(hung, MD3Encode(Moving()), "hung.md3"));
  hung.Surfaces[0].Visible = false;
  main.Attachments.emplace_back();
  main.Attachments[0].Model = hung;
  main.Attachments[0].Tag = "tag_top";
  main.Attachments[0].File = "hung.md3";
  TConvertModel out;
  std::string error;
  ASSERT_TRUE(ConvertFromRecord(main, {}, out, error)) << error;
  ASSERT_EQ(out.Surfaces.size(), 3u);
  EXPECT_EQ(out.Surfaces[2].Name, "still");
  EXPECT_EQ(out.Surfaces[2].Positions.size(), out.NumFrames);
  EXPECT_NE(std::find(out.Notes.begin(), out.Notes.end(), "left out 1 hidden surface of attached models"), out.Notes.end());
}

TEST(ConvertEncode, CompressionRuleAtItsEdges) {
  struct TCase {
    float Offset;
    bool Compressed;
    int Code;
  };
  // Codes are offset / 0.05 + 127. Our reader's steps are 3.1 / 64, so a code far from 127 puts
  // its position more than 0.1 away there even where the game's steps of 0.05 are exact.
  TNearestNormalCache normalsSeen;
  const TCase cases[] = {
      {0.0f, true, 127},    {0.05f, true, 128},  {-0.05f, true, 126}, {0.024f, true, 127}, {3.0f, true, 187},
      {-3.0f, true, 67},    {4.0f, false, 0},    {6.34f, false, 0},   {6.35f, false, 0},   {-6.4f, false, 0},
      {NAN, false, 0},
  };
  for (const TCase& c : cases) {
    std::vector<TMDCWriterCompVertex> codes;
    const bool compressed = CompressFrame({{1, 2, 3}}, {{1 + c.Offset, 2, 3}}, {{1, 0, 0}}, codes, normalsSeen);
    EXPECT_EQ(compressed, c.Compressed) << c.Offset;
    if (compressed && c.Compressed) {
      EXPECT_EQ(codes[0].X, c.Code) << c.Offset;
      EXPECT_EQ(codes[0].Y, 127);
      EXPECT_EQ(codes[0].Normal, NearestMDCNormal({1, 0, 0}));
    }
  }
  // Three axes each 0.02 off their step are within 0.1 together; the distance, not each axis, is
  // bounded.
  std::vector<TMDCWriterCompVertex> codes;
  EXPECT_TRUE(CompressFrame({{0, 0, 0}}, {{0.02f, 0.02f, 0.02f}}, {{0, 0, 1}}, codes, normalsSeen));
  EXPECT_EQ(MDCOffsetCode(-6.3f), 1);
  EXPECT_EQ(MDCOffsetCode(6.3f), 253);
  // Halfway between two codes, and a few steps of the float either side, it rounds as lround.
  std::size_t differ = 0;
  for (int k = -128; k <= 127; ++k) {
    float offset = (static_cast<float>(k) + 0.5f) * kMDCOffsetStep;
    for (int i = 0; i < 4; ++i) offset = std::nextafter(offset, -1e9f);
    for (int i = 0; i < 8; ++i, offset = std::nextafter(offset, 1e9f))
      differ += MDCOffsetCode(offset) != static_cast<std::uint8_t>(std::lround(offset / kMDCOffsetStep) + 127);
  }
  EXPECT_EQ(differ, 0u);
}

TEST(ConvertEncode, TagAnglesTurnBackIntoTheirAxes) {
  for (const std::array<float, 3>& angles : {std::array<float, 3>{0, 0, 0}, {30, -45, 60}, {-89, 170, -10}, {90, 20, 0}}) {
    const TTagAxes axes = TagAxesFromAngles(angles.data());
    const std::array<float, 3> back = TagAnglesFromAxes(axes.Axis);
    const TTagAxes again = TagAxesFromAngles(back.data());
    for (int k = 0; k < 3; ++k) {
      const TVec3 d = Vec3Sub(again.Axis[static_cast<std::size_t>(k)], axes.Axis[static_cast<std::size_t>(k)]);
      EXPECT_LT(std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z), 1e-4f) << angles[0] << " " << angles[1];
    }
  }
}

namespace {

// FNV-1a over bytes: a fingerprint of an encoding.
std::uint64_t Fingerprint(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// Two surfaces in waves whose height grows frame by frame, so that the early frames compress
// and the late ones jump past an offset code (base frames), with normals that turn every frame.
TConvertModel Waves() {
  std::vector<TVec3> still(40, TVec3{});
  TConvertModel m = ModelOf({GridSurface("sea", 8, 6, still, 2.0f), GridSurface("swell", 3, 3, still, 5.0f)});
  for (std::size_t s = 0; s < m.Surfaces.size(); ++s)
    for (std::uint32_t f = 0; f < m.NumFrames; ++f)
      for (std::size_t v = 0; v < m.Surfaces[s].Positions[f].size(); ++v) {
        TVec3& p = m.Surfaces[s].Positions[f][v];
        const float phase = 0.3f * static_cast<float>(f) + 0.7f * p.x + 0.4f * p.y + static_cast<float>(s);
        p.z += (0.05f + 0.25f * static_cast<float>(f)) * std::sin(phase) + 0.013f * static_cast<float>(v % 5);
        m.Surfaces[s].Normals[f][v] = TVec3{0.4f * std::cos(phase), 0.4f * std::sin(phase), 1.0f};
      }
  return m;
}

TConvertSettings Named(TConvertSettings s, const std::string& name) {
  s.Name = name;
  return s;
}

}  // namespace

// The conversions of velkor-convert give the bytes they gave before their loops were made faster:
// an MD3 written as MDC (base and compressed frames, compressed normals) and that MDC written back
// as MD3, each the fingerprint of the files the tool wrote then.
TEST(ConvertEncode, ConversionsKeepTheirBytes) {
  const std::vector<std::uint8_t> md3 = MD3Encode(Waves());
  TConvertSettings settings;
  settings.Profile = FindEngineProfile("etlegacy");
  TConvertResult written, again;  // named as the tool names them, by the output's file name
  std::vector<std::vector<std::uint8_t>> mdc, back;
  ASSERT_TRUE(EncodeConverted(ReadBack(md3, "waves.md3"), *FindConvertTarget("waves.mdc"), Named(settings, "waves.mdc"),
                              "waves.mdc", written, mdc));
  EXPECT_GT(written.Mdc.BaseFrames, 1u);
  EXPECT_GT(written.Mdc.CompressedFrames, 1u);
  ASSERT_TRUE(EncodeConverted(ReadBack(mdc[0], "waves.mdc"), *FindConvertTarget("waves.md3"), Named(settings, "waves.md3"),
                              "waves.md3", again, back));
  EXPECT_EQ(Fingerprint(mdc[0]), 1654459865673500157ull);
  EXPECT_EQ(Fingerprint(back[0]), 12587197935017746380ull);
}
