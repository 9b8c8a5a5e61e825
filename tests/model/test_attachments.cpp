// Models hung on tags, without OpenGL: placement down a chain of tags (a rotated MDC tag, then a
// mirrored MD3 tag), the drawing matrix that follows from it, each model's own clock, the tree's
// edits and bounds, and the weapon parts offered by their file names.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../common/ExpectVec.h"
#include "assembly/ModelFile.h"
#include "assembly/ModelParts.h"
#include "Fixtures.h"
#include "model/ModelAttachments.h"
#include "model/ModelBounds.h"
#include "model/ModelTags.h"
#include "model/SkeletalFrames.h"
#include "SkeletalFixtures.h"

namespace {

constexpr float kNear = 1e-3f;  // MDC angles are stored in steps of 360 / 32767 degrees

std::int16_t Units(float v) { return static_cast<std::int16_t>(std::lround(v * 64.0f)); }
std::int16_t Angle(float degrees) { return static_cast<std::int16_t>(std::lround(degrees * 32767.0f / 360.0f)); }

// A body (MDC, two frames) whose "tag_weapon" is turned by a yaw of 90 degrees and moves from
// (10, 0, 0) to (20, 0, 0).
TMDCFile Body(const TTempDir& dir) {
  TMDCWriterModel m = SimpleModel(2, {FanSurface("body", 4, 2)});
  m.TagNames = {"tag_head", "tag_weapon"};
  m.TagFrames = {{{0, 0, 0, 0, 0, 0}, {Units(10), 0, 0, 0, Angle(90), 0}},
                 {{0, 0, 0, 0, 0, 0}, {Units(20), 0, 0, 0, Angle(90), 0}}};
  TMDCFile body;
  EXPECT_TRUE(LoadModelFile(body, dir.Write("body.mdc", WriteMDC(m))));
  return body;
}

// A gun (MD3, three frames) whose "tag_flash" at (0, 5, 0) mirrors its left axis.
TMDCFile Gun(const TTempDir& dir) {
  TMD3WriterModel m = SimpleMD3(3, {MD3FanSurface("gun", 4, 3)});
  for (int f = 0; f < 3; ++f) m.Tags.push_back({TMD3WriterTag{"tag_flash", {0, 5, 0}, {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}}});
  TMDCFile gun;
  EXPECT_TRUE(LoadModelFile(gun, dir.Write("gun.md3", WriteMD3(m))));
  return gun;
}

TMDCFile Flash(const TTempDir& dir) {
  TMD3WriterModel m = SimpleMD3(1, {MD3FanSurface("flash", 3, 1)});
  TMDCFile flash;
  EXPECT_TRUE(LoadModelFile(flash, dir.Write("flash.md3", WriteMD3(m))));
  return flash;
}

TModelAttachment Part(TMDCFile model, const std::string& tag) {
  TModelAttachment a;
  a.Model = std::move(model);
  a.Tag = tag;
  return a;
}

// Body, gun on its tag_weapon, flash on the gun's tag_flash.
TMDCFile Assembly(const TTempDir& dir) {
  TMDCFile body = Body(dir);
  TAttachmentPath gun;
  EXPECT_TRUE(AddAttachment(body, {}, Part(Gun(dir), "TAG_WEAPON"), &gun));
  EXPECT_TRUE(AddAttachment(body, gun, Part(Flash(dir), "tag_flash")));
  return body;
}

TEST(Attachments, PlacedDownTheChainAsTheParentIsShown) {
  TTempDir dir;
  TMDCFile body = Assembly(dir);
  body.FrameTime = 0.05f;  // halfway from frame 0 to frame 1, as the surfaces are drawn
  PlaceAttachments(body);
  const TModelAttachment& gun = body.Attachments[0];
  const TModelAttachment& flash = gun.Model.Attachments[0];
  ASSERT_TRUE(gun.Placed && gun.Shown && flash.Placed && flash.Shown);
  ExpectVecNear(gun.Placement.Origin, 15, 0, 0, kNear);
  ExpectVecNear(gun.Placement.Axis[0], 0, 1, 0, kNear);
  ExpectVecNear(gun.Placement.Axis[1], -1, 0, 0, kNear);
  ExpectVecNear(gun.Placement.Axis[2], 0, 0, 1, kNear);
  EXPECT_FALSE(gun.Mirrored);
  // The flash's tag lies 5 along the gun's left, which the body's tag has turned to -x.
  ExpectVecNear(flash.Placement.Origin, 10, 0, 0, kNear);
  ExpectVecNear(flash.Placement.Axis[0], 0, 1, 0, kNear);
  ExpectVecNear(flash.Placement.Axis[1], 1, 0, 0, kNear);
  ExpectVecNear(flash.Placement.Axis[2], 0, 0, 1, kNear);
  EXPECT_TRUE(flash.Mirrored);
  // A point of the flash lands at origin + sum v_j axis_j, and its drawing matrix takes the
  // drawn vertex (x, z, -y) there in the view's axes, under a body moved by its own matrix.
  ExpectVecNear(PlacePoint(flash.Placement, {1, 2, 3}), 12, 1, 3, kNear);
  ExpectVecNear(Vec3Transform(TVec3{1, 3, -2}, flash.Model.Matrix), 12, 3, -1, kNear);
  body.Matrix[12] = 100.0f;
  PlaceAttachments(body);
  ExpectVecNear(Vec3Transform(TVec3{1, 3, -2}, body.Attachments[0].Model.Attachments[0].Model.Matrix), 112, 3, -1,
                kNear);
}

TEST(Attachments, EachPlaysItsOwnFramesWhileTheMainModelPlays) {
  TTempDir dir;
  TMDCFile body = Assembly(dir);
  TMDCFile& gun = body.Attachments[0].Model;
  AnimateAttachments(body, 0.35f);
  EXPECT_EQ(gun.CurrentFrame, 0);  // paused with the main model
  body.Playing = true;
  for (int i = 0; i < 3; ++i) {
    AnimateModel(body, 0.1f);
    AnimateAttachments(body, 0.1f);
  }
  AnimateModel(body, 0.01f);
  AnimateAttachments(body, 0.01f);
  // Three steps: the body of two frames is back at frame 1, the gun of three at frame 0.
  EXPECT_EQ(body.CurrentFrame, 1);
  EXPECT_EQ(gun.CurrentFrame, 0);
  EXPECT_EQ(gun.NextFrame, 1);
  // The gun hangs on the body's tag of the body's frame 1 (and on to frame 0).
  body.FrameTime = 0.0f;
  PlaceAttachments(body);
  ExpectVecNear(body.Attachments[0].Placement.Origin, 20, 0, 0, kNear);
}

TEST(Attachments, HiddenOrUnplacedPartsAndWhatHangsOnThemAreNotShown) {
  TTempDir dir;
  TMDCFile body = Assembly(dir);
  body.Attachments[0].Visible = false;
  PlaceAttachments(body);
  EXPECT_TRUE(body.Attachments[0].Placed);
  EXPECT_FALSE(body.Attachments[0].Shown);
  EXPECT_TRUE(body.Attachments[0].Model.Attachments[0].Placed);
  EXPECT_FALSE(body.Attachments[0].Model.Attachments[0].Shown);
  // A parent that lost its frames (a failed load) places nothing.
  body.Attachments[0].Visible = true;
  body.Loaded = false;
  PlaceAttachments(body);
  EXPECT_FALSE(body.Attachments[0].Placed);
  EXPECT_FALSE(body.Attachments[0].Model.Attachments[0].Placed);
}

TEST(Attachments, BoundsTakeInTheShownParts) {
  TTempDir dir;
  TMDCFile body = Assembly(dir);
  PlaceAttachments(body);
  TVec3 alone[2], all[2];
  ASSERT_TRUE(CurrentFrameBounds(body, alone[0], alone[1]));
  ASSERT_TRUE(AssemblyBounds(body, all[0], all[1]));
  EXPECT_GT(all[1].x, alone[1].x);  // the gun hangs 10 units out along x
  body.Attachments[0].Visible = false;
  PlaceAttachments(body);
  ASSERT_TRUE(AssemblyBounds(body, all[0], all[1]));
  ExpectVec(all[1], alone[1].x, alone[1].y, alone[1].z);
}

TEST(Attachments, EditsOfTheTree) {
  TTempDir dir;
  TMDCFile body = Assembly(dir);
  std::string why;
  EXPECT_FALSE(AddAttachment(body, {}, Part(Flash(dir), "tag_missing"), nullptr, &why));
  EXPECT_EQ(why, "the model has no tag tag_missing");
  EXPECT_FALSE(AddAttachment(body, {5}, Part(Flash(dir), "tag_flash"), nullptr, &why));
  EXPECT_EQ(CountAttachments(body), 2u);
  EXPECT_EQ(AttachmentOnTag(body, "tag_WEAPON"), 0);
  EXPECT_EQ(AttachmentOnTag(body, "tag_head"), -1);
  ASSERT_NE(AttachmentAt(body, {0, 0}), nullptr);
  EXPECT_EQ(AttachmentAt(body, {0, 1}), nullptr);
  EXPECT_EQ(ModelAt(body, {}), &body);
  // Detaching the gun takes its flash with it.
  EXPECT_FALSE(DetachModel(body, {}));
  EXPECT_FALSE(DetachModel(body, {1}));
  EXPECT_TRUE(DetachModel(body, {0}));
  EXPECT_EQ(CountAttachments(body), 0u);
  // A chain may not grow past its depth: a body on a body on a body ...
  TAttachmentPath at;
  for (std::size_t depth = 0; depth < kMaxAttachmentDepth; ++depth) ASSERT_TRUE(AddAttachment(body, at, Part(Body(dir), "tag_head"), &at));
  EXPECT_FALSE(AddAttachment(body, at, Part(Body(dir), "tag_head"), nullptr, &why));
  EXPECT_NE(why.find("deep"), std::string::npos);
  // ... nor the tree past its count.
  TMDCFile wide = Body(dir);
  const TMDCFile flash = Flash(dir);
  for (std::size_t n = 0; n < kMaxAttachments; ++n) ASSERT_TRUE(AddAttachment(wide, {}, Part(flash, "tag_head")));
  EXPECT_FALSE(AddAttachment(wide, {}, Part(flash, "tag_head"), nullptr, &why));
  EXPECT_EQ(CountAttachments(wide), kMaxAttachments);
}

// A hostile tag (an axis or origin that is not finite) places nothing: what hangs on it is neither
// drawn nor framed, and no NaN reaches a matrix.
TEST(Attachments, ATagOfValuesThatAreNotFinitePlacesNothing) {
  TTempDir dir;
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const TMD3WriterTag bad[] = {{"tag_x", {0, 0, 0}, {{{nan, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
                               {"tag_x", {inf, 0, 0}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}}};
  for (const TMD3WriterTag& tag : bad) {
    TMD3WriterModel m = SimpleMD3(1, {MD3FanSurface("s", 4, 1)});
    m.Tags = {{tag}};
    TMDCFile body;
    ASSERT_TRUE(LoadModelFile(body, dir.Write("bad.md3", WriteMD3(m))));
    ASSERT_TRUE(AddAttachment(body, {}, Part(Flash(dir), "tag_x")));
    PlaceAttachments(body);
    EXPECT_FALSE(body.Attachments[0].Placed);
    EXPECT_FALSE(body.Attachments[0].Shown);
    TVec3 lo, hi, alone[2];
    ASSERT_TRUE(AssemblyBounds(body, lo, hi));
    ASSERT_TRUE(CurrentFrameBounds(body, alone[0], alone[1]));
    ExpectVec(hi, alone[1].x, alone[1].y, alone[1].z);
  }
}

TEST(Attachments, TagPlacementOfAModelThatLacksIt) {
  TTempDir dir;
  TMDCFile body = Body(dir);
  TTagPlacement p;
  p.Origin = {7, 7, 7};
  EXPECT_FALSE(ShownTagPlacement(body, 2, p));
  body.CurrentFrame = 2;  // outside the tag's frames
  EXPECT_FALSE(ShownTagPlacement(body, 1, p));
  ExpectVec(p.Origin, 7, 7, 7);
  EXPECT_EQ(FindTag(body, "Tag_Weapon"), 1);
  EXPECT_EQ(FindTag(body, "tag_weapo"), -1);
}

// A skeletal parent places its attachment on the tag's bone as posed now, frame after frame.
TEST(Attachments, OnASkeletalModelsTagAsPosed) {
  TTempDir dir;
  dir.Write("body.mdx", WriteMDX(TwoBoneSkeleton()));
  TMDCFile body;
  ASSERT_TRUE(LoadModelFile(body, dir.Write("body.mdm", WriteMDM(TwoBoneMesh()))));
  ASSERT_TRUE(AddAttachment(body, {}, Part(Flash(dir), "tag_head")));
  for (const std::int32_t frame : {0, 1}) {
    SelectFrame(body, frame);
    PlaceAttachments(body);
    TMDCTag posed;
    ASSERT_TRUE(SkeletalTagPose(body, 0, frame, posed));
    const TTagPlacement& at = body.Attachments[0].Placement;
    ASSERT_TRUE(body.Attachments[0].Shown);
    ExpectVecNear(at.Origin, posed.Origin.x, posed.Origin.y, posed.Origin.z, 1e-5f);
    for (int i = 0; i < 3; ++i) ExpectVecNear(at.Axis[i], posed.Axis[i].x, posed.Axis[i].y, posed.Axis[i].z, 1e-5f);
  }
  // Played a quarter of a frame on and paused, it hangs on the pose between the frames.
  SelectFrame(body, 0);
  body.Playing = true;
  AnimateModel(body, 0.0125f);
  body.Playing = false;
  PlaceAttachments(body);
  TMDCTag between;
  ASSERT_TRUE(SkeletalTagPose(body, 0, -1, between));
  ExpectVecNear(body.Attachments[0].Placement.Origin, between.Origin.x, between.Origin.y, between.Origin.z, 1e-5f);
  TMDCTag first;
  ASSERT_TRUE(SkeletalTagPose(body, 0, 0, first));
  EXPECT_GT(std::abs(between.Origin.z - first.Origin.z), 1e-3f);
}

TEST(Parts, OfferedByTheirFileNames) {
  const std::vector<TFolderFile> folder = {
      {"v_thompson.mdc", "w/v_thompson.mdc"},          {"v_thompson_hand.mdc", "w/v_thompson_hand.mdc"},
      {"V_Thompson_Barrel3.MDC", "w/V_Thompson_Barrel3.MDC"}, {"thompson_flash.mdc", "w/thompson_flash.mdc"},
      {"thompson_barrel3.md3", "w/thompson_barrel3.md3"}, {"mp40_barrel3.mdc", "w/mp40_barrel3.mdc"},
      {"v_thompson_barrel3.skin", "w/v_thompson_barrel3.skin"}, {"_scope.mdc", "w/_scope.mdc"},
  };
  struct TCase {
    const char* Model;
    std::vector<std::string> Tags;
    std::vector<std::string> Offered;  // "tag=file" in tag order, "!" after a flash
  };
  const TCase cases[] = {
      {"v_thompson.mdc", {"tag_barrel3", "tag_flash", "tag_brass", "tag_"}, {"tag_barrel3=V_Thompson_Barrel3.MDC", "tag_flash=thompson_flash.mdc!"}},
      {"v_thompson_hand.mdc", {"tag_weapon", "tag_scope"}, {"tag_weapon=v_thompson.mdc"}},
      {"thompson.md3", {"TAG_BARREL3"}, {"TAG_BARREL3=thompson_barrel3.md3"}},
      {"v_mp40_hand.mdc", {"tag_weapon", "tag_barrel3"}, {"tag_barrel3=mp40_barrel3.mdc"}},
      {"thompson_flash.mdc", {"tag_flash"}, {}},
      {"other.mdc", {"weapon", "barrel3"}, {}},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> got;
    for (const TOfferedPart& p : OfferPartsByName(c.Model, c.Tags, folder))
      got.push_back(p.Tag + "=" + p.Name + (p.Flash ? "!" : ""));
    EXPECT_EQ(got, c.Offered) << c.Model;
  }
}

}  // namespace
