// The skeletal outputs as the converter writes them: an MDM with its skeleton beside it, the
// animation list, the tags a character needs that the mesh lacks, a mesh fitted to an existing
// skeleton, and an MDS.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../common/CharacterFixture.h"
#include "../common/TempDir.h"
#include "SkinFixtures.h"
#include "convert/SkeletalConvert.h"
#include "convert/SkinFromModel.h"
#include "engine/FileData.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"

namespace {

bool Reports(const TSkeletalConvertResult& r, const std::string& text) {
  return std::any_of(r.Report.begin(), r.Report.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST(SkeletalConvert, MeshWithItsSkeletonAnimationListAndTheCharactersTags) {
  TTempDir dir;
  TMDCFile body;
  std::string why;
  ASSERT_TRUE(LoadPair(dir, "in", WriteMDX(TwoBoneSkeleton()), BodyMdm(), body, why)) << why;
  TConvertSkin skin;
  ASSERT_TRUE(ConvertSkinFromModel(body, skin, why)) << why;

  const TGameFileIndex files(MedicGame(), {});
  TSkeletalConvertRequest request;
  request.Output = (dir.Path / "out" / "body.mdm").string();
  std::filesystem::create_directories(dir.Path / "out");
  request.Aninc = (dir.Path / "out" / "body.aninc").string();
  request.CheckCharacter = FindGameFile(files, kMedicChar);
  request.Files = &files;
  TSkeletalConvertResult result;
  ASSERT_TRUE(ConvertSkeletal(skin, request, result, why)) << why;
  EXPECT_EQ(result.Written, (std::vector<std::string>{(dir.Path / "out" / "body.mdx").string(), request.Output, request.Aninc}));
  // The medic's skin hangs a backpack on tag_back (there) and a belt on tag_ubelt (not there);
  // the hat goes on the head, the head on tag_head (there).
  EXPECT_EQ(result.MissingTags, (std::vector<std::string>{"tag_ubelt (md3_belt models/players/axis/belt.md3)"}));
  EXPECT_TRUE(Reports(result, "skeleton: 2 bones, 2 frames in 1 animations")) << ::testing::PrintToString(result.Report);
  EXPECT_TRUE(Reports(result, "tags: tag_head on child, tag_back on root"));
  EXPECT_TRUE(Reports(result, "torso weights: from the joints"));
  TMDCFile again;
  TMDCLoadFailure failure;
  ASSERT_TRUE(LoadModelFile(again, request.Output, &failure)) << failure.Reason;
  EXPECT_EQ(MDCNameToString(again.Skeletal.Mesh->Name), "out\\body.mdm");

  // A mesh for the skeleton just written: no skeleton of its own, and no animation list to give.
  TSkeletalConvertRequest fit;
  fit.Output = (dir.Path / "other.mdm").string();
  fit.Skeleton = (dir.Path / "out" / "body.mdx").string();
  ASSERT_TRUE(ConvertSkeletal(skin, fit, result, why)) << why;
  EXPECT_EQ(result.Written, (std::vector<std::string>{fit.Output}));
  fit.Aninc = (dir.Path / "other.aninc").string();
  EXPECT_FALSE(ConvertSkeletal(skin, fit, result, why));
  EXPECT_NE(why.find("--aninc"), std::string::npos) << why;
  fit.Aninc.clear();
  fit.Skeleton = (dir.Path / "missing.mdx").string();
  EXPECT_FALSE(ConvertSkeletal(skin, fit, result, why));
  EXPECT_NE(why.find("--skeleton"), std::string::npos) << why;

  // One MDS; an unknown extension is refused.
  TSkeletalConvertRequest single;
  single.Output = (dir.Path / "body.mds").string();
  ASSERT_TRUE(ConvertSkeletal(skin, single, result, why)) << why;
  ASSERT_TRUE(LoadModelFile(again, single.Output, &failure)) << failure.Reason;
  EXPECT_EQ(again.Skeletal.Mesh->Tags.size(), 2u);
  single.Output = (dir.Path / "body.md3").string();
  EXPECT_FALSE(ConvertSkeletal(skin, single, result, why));
}

}  // namespace
