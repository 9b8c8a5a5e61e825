// Whole characters from .char files, on a small game written by our own writers: the body on its
// group's skeleton, the head on tag_head playing its head animation, accessories from the body
// skin's md3_ lines (a hat on the head's tag_mouth), a part that is not in the game, placements
// down body -> head -> hat against values worked out by hand, and the single-player arrangement.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../common/CharacterFixture.h"
#include "../common/ExpectVec.h"
#include "assembly/CharacterAssembly.h"
#include "assembly/HangModel.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "formats/MDSWriter.h"
#include "formats/MDXHeaderCounts.h"
#include "model/ModelSkin.h"

namespace {

// A placement's origin and axes against expected values.
void ExpectPlacement(const TTagPlacement& p, TVec3 origin, std::array<TVec3, 3> axis) {
  ExpectVecNear(p.Origin, origin.x, origin.y, origin.z, 1e-4f);
  for (const std::size_t i : {0u, 1u, 2u}) ExpectVecNear(p.Axis[i], axis[i].x, axis[i].y, axis[i].z, 1e-4f);
}

TEST(CharacterAssembly, MedicAsTheGameAssemblesIt) {
  const TGameFileIndex files(MedicGame(), {});
  TMDCFile root;
  TCharacterAssembly a;
  std::string error;
  ASSERT_TRUE(LoadCharacter(root, files, FindGameFile(files, "characters/temperate/axis/medic.char"), a, error)) << error;
  EXPECT_EQ(a.Animation, "stand");  // the group's first
  EXPECT_EQ(root.NumFrames, 2u);
  EXPECT_EQ(a.Missing, (std::vector<std::string>{"models/players/axis/belt.md3"}));
  EXPECT_TRUE(a.Notes.empty()) << CharacterLeftOutMessage(a);
  EXPECT_NE(CharacterLeftOutMessage(a).find("models/players/axis/belt.md3"), std::string::npos);

  struct TWant {
    const char* Model;
    const char* Skin;
    std::int32_t Parent;
    const char* Tag;
  };
  const TWant want[] = {
      {"models/players/axis/medic/body.mdm", "models/players/axis/medic/body_medic.skin", -1, ""},
      {"models/players/hud/head.md3", "models/players/hud/axis_medic.skin", 0, "tag_head"},
      {"models/players/axis/helmet.md3", "models/players/axis/helmet_medic.skin", 1, "tag_mouth"},
      {"models/players/axis/backpack.md3", "", 0, "tag_back"},  // no backpack_medic.skin: its own shaders
  };
  ASSERT_EQ(a.Parts.size(), std::size(want));
  for (std::size_t i = 0; i < a.Parts.size(); ++i) {
    EXPECT_EQ(a.Parts[i].Model, want[i].Model);
    EXPECT_EQ(a.Parts[i].Skin, want[i].Skin) << i;
    EXPECT_EQ(a.Parts[i].Parent, want[i].Parent) << i;
    EXPECT_EQ(a.Parts[i].Tag, want[i].Tag) << i;
  }
  EXPECT_EQ(root.Surfaces[0].SkinShader, "models/players/axis/medic/body.tga");
  const TModelAttachment* hat = AttachmentAt(root, a.Parts[2].Path);
  ASSERT_NE(hat, nullptr);
  EXPECT_EQ(hat->Model.Surfaces[0].SkinShader, "models/players/axis/helmet_medic.tga");
  const TModelAttachment* head = AttachmentAt(root, a.Parts[1].Path);
  ASSERT_NE(head, nullptr);
  ASSERT_TRUE(head->Model.Named.has_value());
  EXPECT_EQ(head->Model.Named->FirstFrame, 1);
  EXPECT_EQ(head->Model.Named->NumFrames, 2);  // cut to the head's frames

  // Bar frame 0: the body at frame 0, both bones turned yaw +90 (rows (0,1,0), (-1,0,0), (0,0,1)),
  // the child at (0, 5, 10): tag_head at M(1,0,0) + (0,5,10) = (0, 4, 10), its axes M's columns.
  // The head plays frame 1 (its animation's first): tag_mouth at (2, 0, 3), so the hat lands at
  // (0,4,10) + 2(0,-1,0) + 3(0,0,1) with axes tag.axis x head axes.
  ShowCharacterFrame(root, 0);
  ExpectPlacement(AttachmentAt(root, a.Parts[1].Path)->Placement, {0, 4, 10}, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}});
  ExpectPlacement(AttachmentAt(root, a.Parts[2].Path)->Placement, {0, 2, 13}, {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}});
  // tag_back: the root bone at (0, 0, 10), offset (0, -2, 0) turned to (-2, 0, 0).
  ExpectPlacement(AttachmentAt(root, a.Parts[3].Path)->Placement, {-2, 0, 10}, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}});
  // Bar frame 1, 0.1 s on: the body at frame 1, nothing turned, the child at (5, 0, 20); the head
  // at its frame 2 (10 a second), tag_mouth at (2, 0, 4).
  ShowCharacterFrame(root, 1);
  ExpectPlacement(AttachmentAt(root, a.Parts[1].Path)->Placement, {6, 0, 20}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
  ExpectPlacement(AttachmentAt(root, a.Parts[2].Path)->Placement, {8, 0, 24}, {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}});

  // Another animation of the group by name; one it lacks fails the load.
  ASSERT_TRUE(LoadCharacter(root, files, FindGameFile(files, "characters/temperate/axis/medic.char"), a, error, {"RUN", "", ""}));
  EXPECT_EQ(root.NumFrames, 1u);
  EXPECT_FALSE(LoadCharacter(root, files, FindGameFile(files, "characters/temperate/axis/medic.char"), a, error, {"swim", "", ""}));
  EXPECT_NE(error.find("swim"), std::string::npos);
}

TEST(CharacterAssembly, MissingPartsAreLeftOut) {
  // No head skin, no helmet: the head wears its own shaders and the hat is left out; no body
  // mesh: nothing loads.
  std::vector<TMemoryGameFile> game = MedicGame();
  std::erase_if(game, [](const TMemoryGameFile& f) {
    return f.Name == "models/players/hud/axis_medic.skin" || f.Name == "models/players/axis/helmet.md3";
  });
  const TGameFileIndex files(game, {});
  TMDCFile root;
  TCharacterAssembly a;
  std::string error;
  const std::string character = FindGameFile(files, "characters/temperate/axis/medic.char");
  ASSERT_TRUE(LoadCharacter(root, files, character, a, error)) << error;
  EXPECT_EQ(a.Missing, (std::vector<std::string>{"models/players/hud/axis_medic.skin", "models/players/axis/helmet.md3",
                                                 "models/players/axis/belt.md3"}));
  ASSERT_EQ(a.Parts.size(), 3u);  // body, head, backpack
  EXPECT_EQ(a.Parts[1].Skin, "");
  EXPECT_EQ(CountAttachments(root), 2u);

  std::erase_if(game, [](const TMemoryGameFile& f) { return f.Name == "models/players/axis/medic/body.mdm"; });
  const TGameFileIndex bodiless(game, {});
  EXPECT_FALSE(LoadCharacter(root, bodiless, FindGameFile(bodiless, "characters/temperate/axis/medic.char"), a, error));
  EXPECT_FALSE(root.Loaded);
  EXPECT_NE(error.find("models/players/axis/medic/body.mdm"), std::string::npos);
  EXPECT_EQ(a.Missing.front(), "models/players/axis/medic/body.mdm");
  EXPECT_FALSE(LoadCharacter(root, bodiless, "characters/none.char", a, error));
}

TEST(CharacterAssembly, SinglePlayerBodyHeadAndHatFromTheHeadSkin) {
  // An MDS body with tag_head on its child bone; no head.md3, so head.mdc with head_red.skin,
  // whose md3_hat goes on the head's tag_mouth.
  TMDSWriterModel body = TwoBoneMDS();
  body.Tags = {{"tag_head", 0.0f, 1}};
  TMDCWriterModel head = SimpleModel(2, {FanSurface("h_head", 3, 2)});
  head.TagNames = {"tag_mouth"};
  head.TagFrames = {{{{64, 0, 128, 0, 0, 0}}}, {{{64, 0, 192, 0, 0, 0}}}};
  const TGameFileIndex files(
      {
          {"characters/sp/red.char", Text("characterDef { mesh models/players/sp/body.mds skin red }")},
          {"models/players/sp/body.mds", WriteMDS(body)},
          {"models/players/sp/body_red.skin", Text("u_body,models/players/sp/red.tga\nmd3_back,models/players/sp/pack.md3\n")},
          {"models/players/sp/head.mdc", WriteMDC(head)},
          {"models/players/sp/head_red.skin", Text("h_head,models/players/sp/face.tga\nmd3_hat,models/players/sp/cap.md3\n")},
          {"models/players/sp/cap.md3", PlainMd3("cap")},
      },
      {});
  TMDCFile root;
  TCharacterAssembly a;
  std::string error;
  ASSERT_TRUE(LoadCharacter(root, files, FindGameFile(files, "characters/sp/red.char"), a, error)) << error;
  EXPECT_TRUE(a.SinglePlayer);
  ASSERT_EQ(a.Parts.size(), 3u);
  EXPECT_EQ(a.Parts[0].Skin, "models/players/sp/body_red.skin");
  EXPECT_EQ(a.Parts[1].Model, "models/players/sp/head.mdc");
  EXPECT_EQ(a.Parts[1].Skin, "models/players/sp/head_red.skin");
  EXPECT_EQ(a.Parts[1].Tag, "tag_head");
  EXPECT_EQ(a.Parts[2].Model, "models/players/sp/cap.md3");
  EXPECT_EQ(a.Parts[2].Parent, 1);
  EXPECT_EQ(a.Parts[2].Tag, "tag_mouth");
  // The body skin's backpack is not in the game.
  EXPECT_EQ(a.Missing, (std::vector<std::string>{"models/players/sp/pack.md3"}));
  EXPECT_EQ(AttachmentAt(root, a.Parts[1].Path)->Model.Surfaces[0].SkinShader, "models/players/sp/face.tga");
}

TEST(CharacterAssembly, SkinKeepsItsAccessoryLines) {
  TModelSkin skin;
  ASSERT_TRUE(ParseSkin("md3_hat,\"models/a/helmet.md3\"\n//md3_back,x.md3\nMD3_HAT,other.md3\nmd3_rank,\nbody,b.tga\n", skin));
  ASSERT_EQ(skin.Models.size(), 1u);  // the first line of a name; a line without a model is skipped
  EXPECT_EQ(skin.Models[0].Surface, "md3_hat");
  EXPECT_EQ(skin.Models[0].Shader, "models/a/helmet.md3");
  EXPECT_EQ(skin.Entries.size(), 1u);
  EXPECT_EQ(skin.SkippedLines, 0u);
  EXPECT_EQ(AccessoryTag("MD3_BELTR").Tag, "tag_bright");
  EXPECT_EQ(AccessoryTag("md3_rank").Parent, TAccessoryParent::Head);
  EXPECT_EQ(AccessoryTag("md3_cape").Tag, "");
}

// Hostile characters: what a downloaded character can name loads what it can and leaves the rest
// out with a note, never more parts than the tree holds, never a file outside the game.
TEST(CharacterAssembly, HostileCharactersFailCleanlyOrLeaveOut) {
  std::string manyLines;
  for (int i = 0; i < 5000; ++i) manyLines += "md3_x" + std::to_string(i) + ",models/players/axis/helmet.md3\n";
  for (int i = 0; i < 50; ++i) manyLines += "md3_hat,models/players/axis/helmet.md3\n";
  struct TCase {
    const char* Name;
    std::string File;  // replaces or adds this game file
    std::string Text;
    bool Loads;
    std::size_t MaxParts;
  };
  const TCase cases[] = {
      {"a part that is no model", "models/players/axis/helmet.md3", "not a model at all", true, 3},
      {"the character as its own accessory", "models/players/axis/medic/body_medic.skin",
       "md3_back,characters/temperate/axis/medic.char\nmd3_hat,characters/temperate/axis/medic.char\n", true, 2},
      {"the body as its own head and back", "characters/temperate/axis/medic.char",
       "characterDef { mesh models/players/axis/medic/body.mdm skin medic animationgroup animations/human_base.anim "
       "hudhead models/players/axis/medic/body.mdm }",
       true, 3},
      {"thousands of accessory lines", "models/players/axis/medic/body_medic.skin", manyLines, true, 3},
      {"paths that leave the game", "characters/temperate/axis/medic.char",
       "characterDef { mesh ../../etc/passwd skin medic }", false, 0},
      {"a group that includes itself", "animations/human_base.anim", "#include \"animations/human_base.anim\"\n", true, 4},
      {"a head animation file of words", "animations/human/heads/base.anim", "idle idle idle", true, 4},
      {"a character file of 2 MiB", "characters/temperate/axis/medic.char", std::string(2 << 20, ' '), false, 0},
      {"no mesh", "characters/temperate/axis/medic.char", "characterDef { skin medic }", false, 0},
  };
  for (const TCase& c : cases) {
    std::vector<TMemoryGameFile> game = MedicGame();
    std::erase_if(game, [&c](const TMemoryGameFile& f) { return f.Name == c.File; });
    game.push_back({c.File, Text(c.Text)});
    const TGameFileIndex files(game, {});
    TMDCFile root;
    TCharacterAssembly a;
    std::string error;
    EXPECT_EQ(LoadCharacter(root, files, FindGameFile(files, kMedicChar), a, error), c.Loads) << c.Name << ": " << error;
    EXPECT_EQ(root.Loaded, c.Loads) << c.Name;
    EXPECT_LE(a.Parts.size(), c.MaxParts) << c.Name;
    EXPECT_LE(CountAttachments(root), kMaxAttachments) << c.Name;
    if (!c.Loads) {
      EXPECT_FALSE(error.empty()) << c.Name;
    }
  }
}

// A group of 33 animation files of which only the last fits the body: the body's mesh and the
// group's text are read once, and each skeleton tried costs its header alone.
TEST(CharacterAssembly, TheBodyIsReadOnceHoweverManySkeletonsAreTried) {
  // The same character with a group of `skeletons` one-bone animation files before the body's own:
  // the bytes read grow by the headers of those files and the group's longer text, read once.
  TMDXWriterModel one = TwoBoneSkeleton();
  one.Bones.resize(1);
  for (TMDXWriterFrame& f : one.Frames) f.Bones.resize(1);
  const std::uint64_t oneSize = WriteMDX(one).size();
  auto bytesRead = [&](int skeletons, std::uint64_t& animText) {
    std::vector<TMemoryGameFile> game = MedicGame();
    std::string anim = "animgroup {\n";
    for (int i = 0; i < skeletons; ++i) {
      const std::string name = "animations/human/base/one" + std::to_string(i) + ".mdx";
      anim += " animfile \"" + name + "\" {\n  a" + std::to_string(i) + " 0 1 0 10 0 0 0\n }\n";
      game.push_back({name, WriteMDX(one)});
    }
    anim += " animfile \"animations/human/base/body.mdx\" {\n  stand 0 2 2 10 0 0 0\n }\n}\n";
    for (TMemoryGameFile& f : game)
      if (f.Name == "animations/human_base.anim") f.Bytes = Text(anim);
    animText = anim.size();
    const TGameFileIndex files(std::move(game), {});
    TMDCFile root;
    TCharacterAssembly a;
    std::string error;
    EXPECT_TRUE(LoadCharacter(root, files, FindGameFile(files, kMedicChar), a, error)) << error;
    EXPECT_EQ(root.Skeletal.SkeletonFiles.size(), static_cast<std::size_t>(skeletons) + 1);
    EXPECT_EQ(root.Skeletal.Paired, skeletons);
    return files.BytesRead();
  };
  std::uint64_t text1 = 0, text33 = 0;
  const std::uint64_t alone = bytesRead(0, text1);
  const std::uint64_t many = bytesRead(32, text33);
  // A one-bone skeleton is judged by its header, too few bones for the body; neither the group's
  // text nor a character file is read again for each skeleton tried, nor the body. The opening
  // pose reads the group's first animation's skeleton (one0.mdx) whole, which does not fit.
  EXPECT_EQ(many - alone, (text33 - text1) + 32 * std::min<std::uint64_t>(oneSize, kMDXHeaderBytes) + oneSize);
}

// A skin naming one model on two accessory lines: the second part wears the model read for the
// first, not read again; the whole assembly draws no more than its caps, a part past them refused.
TEST(CharacterAssembly, AModelWornByManyPartsIsReadOnceAndTheAssemblyHasOneBudget) {
  const std::string once = "md3_hat, models/players/axis/helmet.md3\n";
  const std::string twice = once + "md3_back, models/players/axis/helmet.md3\n";
  std::uint64_t helmetSkin = 0;
  auto load = [&](const std::string& skin, TMDCFile& root, TCharacterAssembly& a) {
    std::vector<TMemoryGameFile> game = MedicGame();
    for (TMemoryGameFile& f : game) {
      if (f.Name == "models/players/axis/medic/body_medic.skin") f.Bytes = Text(skin);
      if (f.Name == "models/players/axis/helmet_medic.skin") helmetSkin = f.Bytes.size();
    }
    const TGameFileIndex files(std::move(game), {});
    std::string error;
    EXPECT_TRUE(LoadCharacter(root, files, FindGameFile(files, kMedicChar), a, error)) << error;
    return files.BytesRead();
  };
  TMDCFile one, two;
  TCharacterAssembly a1, a2;
  const std::uint64_t readOnce = load(once, one, a1), readTwice = load(twice, two, a2);
  ASSERT_EQ(a1.Parts.size(), 3u);  // body, head, helmet
  ASSERT_EQ(a2.Parts.size(), 4u);  // and the helmet on the back
  // The second line and the helmet's skin read again for it; not the helmet.
  EXPECT_EQ(readTwice - readOnce, (twice.size() - once.size()) + helmetSkin);
  const TModelAttachment* back = AttachmentAt(two, a2.Parts[3].Path);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Model.Surfaces.size(), 1u);

  // A part past the triangles the assembly may draw is refused, the tree unchanged.
  const TGameFileIndex files(MedicGame(), {});
  TMDCFile body = two;
  body.Attachments.clear();
  std::uint64_t triangles = 0;
  for (const TMDCSurface& s : body.Surfaces) triangles += s.NumTriangles;
  TAttachRequest request;
  request.Tag = "tag_back";
  request.File = FindGameFile(files, "models/players/axis/backpack.md3");
  const TAttachResult refused = HangModel(body, files, request, triangles);
  EXPECT_FALSE(refused.Attached);
  EXPECT_NE(refused.Failure.find("the assembly would draw more than"), std::string::npos) << refused.Failure;
  EXPECT_TRUE(body.Attachments.empty());
  EXPECT_TRUE(HangModel(body, files, request, triangles + 64).Attached);
}

}  // namespace
