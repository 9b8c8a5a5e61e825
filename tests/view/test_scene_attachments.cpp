// Models hung on tags, loaded and drawn as the viewer does it: every model of the assembly keeps
// its pictures, a mirrored part still shows its faces, "Assemble Parts" finds a weapon's parts by
// their names, and a tag is marked over the model.
#include "SceneFixture.h"

#include "assembly/HangModel.h"
#include "assembly/ModelParts.h"
#include "model/ModelAttachments.h"

namespace {

constexpr int kCx = kSceneWidth / 2, kCy = kSceneHeight / 2;
const TRGB kRed{255, 0, 0}, kBlue{0, 0, 255};

// A model of one facing quad with one tag per name, each at (x, 0, 0) and unturned.
TMDCWriterModel TaggedQuad(const std::string& shader, float half, const std::vector<std::string>& tags, float x) {
  TMDCWriterModel m;
  m.FrameOrigins = {{0, 0, 0}};
  m.Surfaces = {FacingQuad("quad", shader, half, 0.0f)};
  m.TagNames = tags;
  m.TagFrames.resize(1);
  for (std::size_t i = 0; i < tags.size(); ++i) m.TagFrames[0].push_back({static_cast<std::int16_t>(x * 64), 0, 0, 0, 0, 0});
  return m;
}

class TAttachedScene : public TScene {
 protected:
  std::string Game(const std::string& relative) const { return (Root / "RTCW" / relative).string(); }
};

TEST_F(TAttachedScene, EveryModelKeepsItsPicturesAndAMirroredPartItsFaces) {
  WriteFile("textures/red.tga", WriteTGA(SolidPicture(255, 0, 0), false));
  WriteFile("textures/blue.tga", WriteTGA(SolidPicture(0, 0, 255), false));
  WriteText("scripts/test.shader",
            "models/red\n{\n{\nmap textures/red.tga\n}\n}\nmodels/blue\n{\n{\nmap textures/blue.tga\n}\n}\n");
  StartView();
  TMDCWriterModel body = TaggedQuad("models/red", 6.0f, {"tag_weapon"}, 14.0f);
  for (auto& v : body.Surfaces[0].BaseBlocks[0]) v.X = static_cast<std::int16_t>(v.X - 10 * 64);
  WriteFile("models/body.mdc", WriteMDC(body));
  // The part is a quad 3 units behind its origin whose front faces away from the camera, and
  // its tag mirrors its left axis, 14 units to its right: a copy hung there comes 3 units in front
  // of it, facing the camera, as its mirror image would.
  TMD3WriterModel part = SimpleMD3(1, {});
  TMD3WriterSurface quad;
  const TMDCWriterSurface facing = FacingQuad("quad", "models/blue", 6.0f, -3.0f);
  quad.Name = "quad";
  quad.Shaders = facing.Shaders;
  quad.NumVerts = 4;
  quad.Triangles = {{0, 2, 3}, {0, 1, 2}};
  quad.TexCoords = facing.TexCoords;
  quad.Frames = facing.BaseBlocks;
  part.Surfaces = {quad};
  part.Tags = {{TMD3WriterTag{"tag_flash", {14, 0, 0}, {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}}}};
  WriteFile("models/part.md3", WriteMD3(part));
  ASSERT_TRUE(LoadModelAndShaders(Model, *Engine.ShaderManager, Game("models/body.mdc")).Loaded);
  TAttachRequest first;
  first.Tag = "tag_weapon";
  first.File = Game("models/part.md3");
  const TAttachResult hung = AttachModel(Model, *Engine.ShaderManager, first);
  ASSERT_TRUE(hung.Attached) << hung.Failure;
  EXPECT_EQ(hung.ShaderFailure, "");
  // Both models are bound by the one request: neither lost its shader to the other's load.
  EXPECT_GE(Model.Surfaces[0].Textures[0].ShaderIndex, 0);
  EXPECT_GE(Model.Attachments[0].Model.Surfaces[0].Textures[0].ShaderIndex, 0);
  RenderScene();
  EXPECT_TRUE(Model.Attachments[0].Shown);
  EXPECT_EQ(Pixel(kCx - 16, kCy), kRed);
  EXPECT_NE(Pixel(kCx + 22, kCy), kBlue);  // its back, culled
  // A second copy of the part on the first one's mirroring tag, 14 units further right, faces
  // the camera still.
  EXPECT_NE(Pixel(kCx + 45, kCy), kBlue);
  TAttachRequest second = first;
  second.Parent = hung.Path;
  second.Tag = "tag_flash";
  ASSERT_TRUE(AttachModel(Model, *Engine.ShaderManager, second).Attached);
  RenderScene();
  EXPECT_TRUE(Model.Attachments[0].Model.Attachments[0].Mirrored);
  EXPECT_EQ(Pixel(kCx + 45, kCy), kBlue);
  // Hidden, the part and what hangs on it leave the background; detached, so does the tree.
  Model.Attachments[0].Visible = false;
  RenderScene();
  EXPECT_NE(Pixel(kCx + 45, kCy), kBlue);
  EXPECT_EQ(Pixel(kCx - 16, kCy), kRed);
  EXPECT_TRUE(DetachAndRebind(Model, *Engine.ShaderManager, {0}));
  EXPECT_TRUE(Model.Attachments.empty());
  EXPECT_GE(Model.Surfaces[0].Textures[0].ShaderIndex, 0);
  // A file that is no model attaches nothing and says which.
  WriteText("models/junk.mdc", "junk");
  first.File = Game("models/junk.mdc");
  const TAttachResult junk = AttachModel(Model, *Engine.ShaderManager, first);
  EXPECT_FALSE(junk.Attached);
  EXPECT_NE(junk.Failure.find("junk.mdc"), std::string::npos);
  first.File = Game("models/none.mdc");
  EXPECT_FALSE(AttachModel(Model, *Engine.ShaderManager, first).Attached);
  // A new main model starts bare.
  first.File = Game("models/part.md3");
  ASSERT_TRUE(AttachModel(Model, *Engine.ShaderManager, first).Attached);
  ASSERT_TRUE(LoadModelAndShaders(Model, *Engine.ShaderManager, Game("models/body.mdc")).Loaded);
  EXPECT_TRUE(Model.Attachments.empty());
}

TEST_F(TAttachedScene, AssemblePartsHangsWhatTheirNamesOffer) {
  WriteFile("models/weapons2/gun/v_gun_hand.mdc", WriteMDC(TaggedQuad("models/red", 2.0f, {"tag_weapon"}, 4.0f)));
  WriteFile("models/weapons2/gun/v_gun.mdc", WriteMDC(TaggedQuad("models/red", 2.0f, {"tag_barrel", "tag_flash"}, 4.0f)));
  WriteFile("models/weapons2/gun/v_gun_barrel.mdc", WriteMDC(TaggedQuad("models/red", 1.0f, {}, 0.0f)));
  WriteFile("models/weapons2/gun/gun_flash.mdc", WriteMDC(TaggedQuad("models/red", 1.0f, {}, 0.0f)));
  WriteFile("models/weapons2/other/v_other_barrel.mdc", WriteMDC(TaggedQuad("models/red", 1.0f, {}, 0.0f)));
  StartView();
  const std::string hand = Game("models/weapons2/gun/v_gun_hand.mdc");
  ASSERT_TRUE(LoadModelAndShaders(Model, *Engine.ShaderManager, hand).Loaded);
  const std::vector<TOfferedPart> offered = FindOfferedParts(*Engine.Files, hand, Model);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].Name, "v_gun.mdc");
  const TAssembleResult assembled = AssembleParts(Model, *Engine.ShaderManager, {}, hand);
  EXPECT_TRUE(assembled.Failures.empty());
  ASSERT_EQ(assembled.Attached, 3u);
  ASSERT_EQ(Model.Attachments.size(), 1u);
  const TModelAttachment& gun = Model.Attachments[0];
  EXPECT_EQ(gun.Tag, "tag_weapon");
  ASSERT_EQ(gun.Model.Attachments.size(), 2u);
  EXPECT_EQ(gun.Model.Attachments[0].Tag, "tag_barrel");
  EXPECT_TRUE(gun.Model.Attachments[0].Visible);
  EXPECT_EQ(gun.Model.Attachments[1].Tag, "tag_flash");
  EXPECT_FALSE(gun.Model.Attachments[1].Visible);  // flashes hang hidden
  // Assembling again hangs nothing more: every offered tag carries its part.
  EXPECT_EQ(AssembleParts(Model, *Engine.ShaderManager, {}, hand).Attached, 0u);
  EXPECT_EQ(CountAttachments(Model), 3u);
}

TEST_F(TAttachedScene, ASelectedTagIsMarkedWithItsAxes) {
  StartView();
  WriteFile("models/body.mdc", WriteMDC(TaggedQuad("models/none", 0.5f, {"tag_weapon"}, 12.0f)));
  ASSERT_TRUE(LoadModelAndShaders(Model, *Engine.ShaderManager, Game("models/body.mdc")).Loaded);
  TSceneParts parts;
  parts.Grid = false;
  parts.Overlay = false;
  // A line of one pixel along the view's middle row falls on one of the two rows beside it.
  auto redNear = [this](int x) { return Pixel(x, kCy - 1) == kRed || Pixel(x, kCy) == kRed; };
  RenderScene(parts);
  EXPECT_FALSE(redNear(kCx + 24));
  TTagMark mark;
  mark.Tag = 0;
  RenderScene(parts, mark);
  // The tag's forward axis runs 8 units to the right from 12 units right of the centre.
  EXPECT_TRUE(redNear(kCx + 24));
  EXPECT_FALSE(redNear(kCx + 16));  // it starts at the tag
  mark.Tag = 3;  // no such tag: nothing marked
  RenderScene(parts, mark);
  EXPECT_FALSE(redNear(kCx + 24));
}

}  // namespace
