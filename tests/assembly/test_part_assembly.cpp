// "Assemble Parts" on a first-person weapon whose parts all carry every tag: each part hangs
// once, on the model the game hangs it on, and nothing on a part's own copies of those tags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/WeaponFixture.h"
#include "assembly/ModelFile.h"
#include "assembly/PartAssembly.h"
#include "files/GameFileLookup.h"

namespace {

// The tree as lines "PARENT-FILE TAG FILE" (the main model's file "hand"), depth first, and
// hidden parts marked.
std::vector<std::string> Tree(const TMDCFile& root) {
  std::vector<std::string> lines;
  ForEachAttachment(root, [&](const TModelAttachment& a, const TAttachmentPath& path) {
    TAttachmentPath up(path.begin(), path.end() - 1);
    const TModelAttachment* parent = AttachmentAt(root, up);
    auto name = [](const std::string& file) { return file.substr(file.find_last_of('/') + 1); };
    lines.push_back((parent ? name(parent->File) : std::string("hand")) + " " + a.Tag + " " + name(a.File) +
                    (a.Visible ? "" : " hidden"));
  });
  return lines;
}

TEST(PartAssembly, EachPartHangsOnceWhereTheGameHangsIt) {
  struct TCase {
    const char* What;
    std::vector<std::string> GunTags;
    std::vector<std::string> Want;
  };
  const TCase cases[] = {
      {"a gun with every tag",
       kWeaponTags,
       {"hand tag_weapon v_thompson.mdc", "v_thompson.mdc tag_barrel v_thompson_barrel.mdc",
        "v_thompson.mdc tag_barrel2 v_thompson_barrel2.mdc", "v_thompson.mdc tag_barrel3 v_thompson_barrel3.mdc",
        "v_thompson.mdc tag_flash thompson_flash.mdc hidden"}},
      {"a gun without tag_barrel3 and tag_flash: those parts hang on the hand",
       {"tag_barrel", "tag_barrel2", "tag_brass"},
       {"hand tag_weapon v_thompson.mdc", "v_thompson.mdc tag_barrel v_thompson_barrel.mdc",
        "v_thompson.mdc tag_barrel2 v_thompson_barrel2.mdc", "hand tag_barrel3 v_thompson_barrel3.mdc",
        "hand tag_flash thompson_flash.mdc hidden"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TGameFileIndex files(WeaponGame(c.GunTags), {});
    const std::string hand = FindGameFile(files, std::string(kWeaponFolder) + "v_thompson_hand.mdc");
    TMDCFile root;
    TMDCLoadFailure failure;
    ASSERT_TRUE(LoadGameModelFile(root, files, hand, failure)) << failure.Reason;
    // The hand alone has nothing to draw but its tags: the view frames them and says so.
    TVec3 min, max;
    EXPECT_TRUE(AssemblyBounds(root, min, max));
    EXPECT_EQ(BareModelNote(root), "No surfaces: its 6 tags are shown");
    const TAssembleResult result = HangParts(root, files, {}, hand);
    EXPECT_EQ(BareModelNote(root), "");
    EXPECT_TRUE(result.Failures.empty());
    EXPECT_EQ(Tree(root), c.Want);
    EXPECT_EQ(result.Attached, c.Want.size());
    // Again: every part hangs already, nothing more is hung.
    EXPECT_EQ(HangParts(root, files, {}, hand).Attached, 0u);
    EXPECT_EQ(Tree(root), c.Want);
  }
}

}  // namespace
