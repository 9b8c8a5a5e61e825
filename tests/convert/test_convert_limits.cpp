// The engines' limits: the profiles' table, one case per kind of limit, and the split of a
// surface past the vertex or triangle limit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "ConvertFixtures.h"
#include "convert/EngineLimits.h"
#include "convert/RecordLimits.h"
#include "convert/SurfaceSplit.h"
#include "formats/SkinFile.h"
#include "model/ModelAttachments.h"
#include "model/ModelSkin.h"

namespace {

// The model the limit cases start from: 2 × 2 cells make 9 vertices and 8 triangles, and the two
// frames let a case break frame 1 and see that frame named.
TConvertModel Small() { return ModelOf({GridSurface("grid", 2, 2, {{0, 0, 0}, {1, 0, 0}})}); }

// Matches part of a message, in whichever problem holds it, so a case need quote only the telling
// words and may raise other problems besides. An empty text would match every problem, so it can't
// stand for "no problem".
bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
  for (const std::string& p : problems)
    if (p.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(ConvertLimits, AnyIsTheStrictestProfile) {
  const TEngineProfile* any = FindEngineProfile("any");
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(EngineProfiles().size(), 6u);
  // This bounds "any" from above only; a profile far too strict would pass the loop as well, which
  // is why its exact numbers are pinned after it.
  for (const TEngineProfile& p : EngineProfiles()) {
    EXPECT_LE(any->MaxVertices, p.MaxVertices);
    EXPECT_LE(any->MaxTriangles, p.MaxTriangles);
    EXPECT_LE(any->MaxLodFiles, p.MaxLodFiles);
  }
  EXPECT_EQ(any->MaxVertices, 999u);
  EXPECT_EQ(any->MaxTriangles, 1999u);
  EXPECT_EQ(FindEngineProfile("et")->MaxVertices, 1025u);
  // An unknown name gives null, so a caller with a name from outside must test the result before
  // using it.
  EXPECT_EQ(FindEngineProfile("quake"), nullptr);
  EXPECT_TRUE(CheckEngineLimits(Small(), *any, TLimitFormat::MDC).empty());
}

TEST(ConvertLimits, EveryKindOfLimitIsNamed) {
  // Format comes last and defaults to MD3, so that only the cases on what an MDC tag can store
  // have to name one.
  struct TCase {
    const char* Kind;
    std::function<void(TConvertModel&)> Break;
    const char* Message;
    TLimitFormat Format = TLimitFormat::MD3;
  };
  // The counts sit just past their limits where that is easy to make: 33 of 32, 1025 of 1024, 17
  // of 16. The big grid has 41 × 31 = 1271 vertices, but also 2400 triangles, so it raises a
  // second problem. The scale offered for 600 units is 511.98 / 600 = 0.853, cut to 0.85, which
  // brings the vertex to 510.
  const TCase cases[] = {
      {"surfaces", [](TConvertModel& m) { m.Surfaces.resize(33, m.Surfaces[0]); },
       "the model has 33 surfaces, more than the 32 profile q3 allows"},
      {"frames",
       [](TConvertModel& m) {
         // The frame count and every array kept by frame grow together; otherwise the model would
         // contradict itself instead of merely having too many frames.
         m.NumFrames = 1025;
         m.Surfaces[0].Positions.resize(1025, m.Surfaces[0].Positions[0]);
         m.Surfaces[0].Normals.resize(1025, m.Surfaces[0].Normals[0]);
         m.Tags[0].Origins.resize(1025, m.Tags[0].Origins[0]);
         m.Tags[0].Axes.resize(1025, m.Tags[0].Axes[0]);
       },
       "1025 frames, more than the 1024"},
      {"tags", [](TConvertModel& m) { m.Tags.resize(17, m.Tags[0]); }, "17 tags, more than the 16"},
      {"vertices", [](TConvertModel& m) { m.Surfaces[0] = GridSurface("big", 40, 30, {{0, 0, 0}, {0, 0, 0}}); },
       "surface \"big\" has 1271 vertices, more than the 999 profile q3 allows"},
      {"triangles",
       [](TConvertModel& m) {
         // Repeating one triangle passes the triangle limit while the surface keeps its 9
         // vertices, so the vertex limit stays out of it.
         TConvertSurface& s = m.Surfaces[0];
         s.Triangles.resize(2000, s.Triangles[0]);
       },
       "2000 triangles, more than the 1999"},
      {"name length", [](TConvertModel& m) { m.Surfaces[0].Name = std::string(64, 'a'); },
       "is 64 bytes long, more than the 63 profile q3 allows"},
      {"name bytes", [](TConvertModel& m) { m.Tags[0].Name = "tag_\xE9"; }, "holds the byte \\xE9"},
      {"frame name", [](TConvertModel& m) { m.FrameNames = {"sixteen_letters!"}; }, "frame 0 \"sixteen_letters!\" is 16"},
      {"position",
       [](TConvertModel& m) { m.Surfaces[0].Positions[1][4].x = 600.0f; },
       "vertex 4 of surface \"grid\" in frame 1 lies at (600, 1, 0), outside the +-511.98 units the game's files "
       "store; try --scale 0.85"},
      {"not finite", [](TConvertModel& m) { m.Surfaces[0].Normals[0][2].z = NAN; }, "vertex 2 of surface \"grid\" in frame 0 holds a value that is not finite"},
      {"texture coordinates", [](TConvertModel& m) { m.Surfaces[0].TexCoords[1][0] = INFINITY; }, "texture coordinates of vertex 1"},
      {"tag axes", [](TConvertModel& m) { m.Tags[0].Axes[1][2] = TVec3{0, 0, 0}; }, "tag \"tag_top\" in frame 1 has degenerate axes"},
      {"mirrored MDC tag", [](TConvertModel& m) { m.Tags[0].Axes[0][2] = TVec3{0, 0, -1}; },
       "tag \"tag_top\" in frame 0 has axes that are not a rotation", TLimitFormat::MDC},
      {"MDC tag origin", [](TConvertModel& m) { m.Tags[0].Origins[0].z = -513.0f; }, "outside the +-511.98 units an MDC tag stores",
       TLimitFormat::MDC},
      {"triangle index", [](TConvertModel& m) { m.Surfaces[0].Triangles[0][1] = 99; }, "triangle 0 names vertex 99 of its 9"},
  };
  const TEngineProfile& q3 = *FindEngineProfile("q3");
  for (const TCase& c : cases) {
    // A fresh model for each case, so that no damage carries over into the next.
    TConvertModel m = Small();
    c.Break(m);
    const std::vector<std::string> problems = CheckEngineLimits(m, q3, c.Format);
    EXPECT_TRUE(Mentions(problems, c.Message)) << c.Kind << ": " << (problems.empty() ? "(none)" : problems[0]);
  }
  // The shader count is checked by a call of its own, which answers with one message, empty when
  // the count fits: 256 is still allowed, 257 is not.
  EXPECT_NE(CheckSurfaceShaderCount("s", 257, q3).find("257 shaders, more than the 256"), std::string::npos);
  EXPECT_EQ(CheckSurfaceShaderCount("s", 256, q3), "");
}

// A skin is a fixed table of the engines' too: every surface line counts, a surface named twice
// twice; tag_ and md3_ lines are no surface lines. Checked on the skin a model wears and, with
// attachments, on what its visible attached models wear.
TEST(ConvertLimits, SkinsHoldAtMost32SurfaceLines) {
  // Numbers the names from 0, so one call never repeats a name; the case of a surface named twice
  // has to add its second s0 by hand.
  auto lines = [](int n, const std::string& prefix) {
    std::string text;
    for (int i = 0; i < n; ++i) text += prefix + std::to_string(i) + ",textures/a\n";
    return text;
  };
  struct TCase {
    const char* Kind;
    std::string Text;
    bool Attached;    // worn by an attached model rather than the model itself
    bool Visible;     // the attached model is shown
    const char* Message;  // "" when it fits
  };
  // The tag and md3 case has 38 lines in all, of which only the 32 surface lines count.
  const TCase cases[] = {
      {"32 lines", lines(32, "s"), false, true, ""},
      {"33 lines", lines(33, "s"), false, true, "skin \"big.skin\" has 33 surface lines, more than the 32 profile q3 allows"},
      {"a surface named twice", lines(32, "s") + "s0,textures/b\n", false, true, "has 33 surface lines"},
      {"tag and md3 lines", lines(32, "s") + lines(3, "tag_") + lines(3, "md3_"), false, true, ""},
      {"worn by an attached model", lines(40, "s"), true, true, "skin \"big.skin\" has 40 surface lines"},
      {"worn by a hidden attached model", lines(40, "s"), true, false, ""},
  };
  const TEngineProfile& q3 = *FindEngineProfile("q3");
  for (const TCase& c : cases) {
    // Declared before the model, so the skin whose address AssignSkin gets outlives it.
    TModelSkin skin;
    ASSERT_TRUE(ParseSkin(c.Text, skin)) << c.Kind;
    skin.File = "big.skin";
    TMDCFile model;
    // The outer model gets no skin here, so a problem found can come only from the attached one.
    if (c.Attached) {
      model.Attachments.emplace_back();
      model.Attachments[0].Visible = c.Visible;
      AssignSkin(model.Attachments[0].Model, &skin);
    } else {
      AssignSkin(model, &skin);
    }
    const std::vector<std::string> problems = CheckWornSkins(model, q3, true);
    // The fitting cases need a branch of their own, since Mentions finds nothing in an empty list,
    // whatever the text.
    if (std::string(c.Message).empty()) {
      EXPECT_TRUE(problems.empty()) << c.Kind << ": " << problems[0];
    } else {
      EXPECT_TRUE(Mentions(problems, c.Message)) << c.Kind << ": " << (problems.empty() ? "(none)" : problems[0]);
    }
    if (c.Attached) {
      // The same 40 lines must go unreported once attachments are not asked for, shown or hidden.
      EXPECT_TRUE(CheckWornSkins(model, q3, false).empty()) << c.Kind;  // attachments left out
    }
  }
}

TEST(ConvertLimits, ASurfacePastTheLimitsSplitsIntoAsFewAsFit) {
  // 60 × 30 cells: 1891 vertices and 3600 triangles, past q3's 999 and 1999 both.
  const TConvertSurface big = GridSurface("big", 60, 30, {{0, 0, 0}, {1, 1, 1}});
  // Two is the least possible: 1891 / 999 and 3600 / 1999 both lie between 1 and 2. Two pieces
  // hold up to 1998 vertices, which leaves 107 for those that both sides of the cut need.
  const std::vector<TConvertSurface> pieces = SplitSurface(big, 999, 1999);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].Name, "big");
  EXPECT_EQ(pieces[1].Name, "big_1");
  std::size_t triangles = 0;
  // The pieces number their vertices anew, so corners are compared by position, not by index. A
  // multiset keeps the repeats, as a grid point is a corner of several triangles and each use must
  // survive.
  std::multiset<std::array<float, 3>> corners, expected;
  for (const TConvertSurface& p : pieces) {
    EXPECT_LE(p.TexCoords.size(), 999u);
    EXPECT_LE(p.Triangles.size(), 1999u);
    EXPECT_EQ(p.Shader, big.Shader);
    triangles += p.Triangles.size();
    for (const auto& t : p.Triangles)
      for (std::uint32_t v : t) corners.insert({p.Positions[1][v].x, p.Positions[1][v].y, p.Positions[1][v].z});
  }
  for (const auto& t : big.Triangles)
    for (std::uint32_t v : t) expected.insert({big.Positions[1][v].x, big.Positions[1][v].y, big.Positions[1][v].z});
  EXPECT_EQ(triangles, big.Triangles.size());
  EXPECT_EQ(corners, expected);  // every triangle kept, in every frame

  // The small surface comes second, to show that the pieces take the place of the big one and push
  // it from index 1 to 2, unsplit and without a note.
  TConvertModel m = ModelOf({big, GridSurface("small", 2, 2, {{0, 0, 0}, {0, 0, 0}})});
  std::vector<std::string> notes;
  SplitOversizedSurfaces(m, 999, 1999, notes);
  ASSERT_EQ(m.Surfaces.size(), 3u);
  EXPECT_EQ(m.Surfaces[2].Name, "small");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "split surface big (1891 vertices, 3600 triangles) into 2: big, big_1");
  // The limits passed to the split are q3's own, so the split model has to pass that profile's
  // whole check.
  EXPECT_TRUE(CheckEngineLimits(m, *FindEngineProfile("q3"), TLimitFormat::MD3).empty());
}
