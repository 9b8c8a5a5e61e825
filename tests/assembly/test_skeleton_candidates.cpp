// Skeleton candidates for a mesh: through the characters that wear it and their animation
// groups, else its own folder, else the whole game; and the header counts that tell cheaply
// whether a skeleton's bones cover a mesh, on good and hostile headers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assembly/SkeletonCandidates.h"
#include "files/GameFileIndex.h"
#include "formats/CharacterFile.h"
#include "formats/MDXHeaderCounts.h"

namespace {

// Stores v little-endian whatever the host's byte order. The cast to unsigned comes first so that
// shifting a negative value is well defined: -8 becomes 0xFFFFFFF8 and is stored as F8 FF FF FF.
// The vector isn't grown, so at + 4 must not pass its end.
void PutI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// An MDX header with its frame and bone tables (zeros) laid out as the game's own files are.
std::vector<std::uint8_t> MdxBytes(std::int32_t frames, std::int32_t bones) {
  // Frames follow the 96-byte header, each 52 bytes plus 12 per bone, then come 80 bytes per bone.
  // For 3 frames and 2 bones the bones start at 96 + 3 * 76 = 324 and the file ends at 324 + 160 =
  // 484.
  const std::size_t ofsBones = 96 + static_cast<std::size_t>(frames) * (52 + 12 * static_cast<std::size_t>(bones));
  const std::size_t ofsEnd = ofsBones + 80 * static_cast<std::size_t>(bones);
  std::vector<std::uint8_t> b(ofsEnd, 0);
  std::memcpy(b.data(), "MDXW", 4);
  PutI32(b, 4, 2);
  PutI32(b, 72, frames);
  PutI32(b, 76, bones);
  PutI32(b, 80, 96);
  PutI32(b, 84, static_cast<std::int32_t>(ofsBones));
  PutI32(b, 88, 0);
  PutI32(b, 92, static_cast<std::int32_t>(ofsEnd));
  return b;
}

std::vector<std::uint8_t> Text(const std::string& t) { return {t.begin(), t.end()}; }

// Engineer and medic name the same mesh and group in different case and quoting, so the search has
// to fold both. The soldier's group isn't in this game, so reading it would show up in the notes.
// The stray character lies outside characters/ and must not count for its mesh.
TGameFileIndex Game() {
  return TGameFileIndex(
      {
          {"characters/temperate/allied/engineer.char",
           Text("characterDef { mesh \"Models/Players/Temperate/Allied/Engineer/BODY.MDM\" animationGroup "
                "\"animations/human_base.anim\" }")},
          {"characters/temperate/allied/medic.char",
           Text("characterDef { mesh models/players/temperate/allied/engineer/body.mdm animationgroup "
                "animations/human_base.anim }")},
          {"characters/temperate/axis/soldier.char",
           Text("characterDef { mesh models/players/temperate/axis/body.mdm animationgroup animations/axis.anim }")},
          {"characters/broken.char", Text("not a character")},
          {"models/mapobjects/stray.char", Text("characterDef { mesh models/lonely/a.mdm animationgroup a.anim }")},
          {"animations/human_base.anim",
           Text("animgroup { animfile animations/human/base/body.mdx { idle 0 2 2 10 0 0 0 }\n"
                "animfile animations/human/base/akimbo.mdx { }\n"
                "animfile animations/human/base/missing.mdx { } }")},
          {"animations/human/base/body.mdx", MdxBytes(3, 2)},
          {"animations/human/base/akimbo.mdx", MdxBytes(1, 2)},
          {"models/players/temperate/allied/engineer/local.mdx", MdxBytes(1, 1)},
          {"models/other/x.MDX", MdxBytes(1, 1)},
      },
      {});
}

// Keeps the order of the candidates, so comparing the result checks their ranking as well as their
// presence.
std::vector<std::string> Paths(const TSkeletonSearch& s) {
  std::vector<std::string> out;
  for (const TSkeletonCandidate& c : s.Candidates) out.push_back(c.Mdx);
  return out;
}

TEST(SkeletonCandidates, CharactersThenTheFolderThenTheGame) {
  const TGameFileIndex files = Game();
  // Backslashes and lower case here, slashes and capitals in engineer.char: the two must still
  // match.
  const TSkeletonSearch byCharacter = FindSkeletonCandidates(files, "models\\players\\temperate\\allied\\engineer\\body.mdm");
  EXPECT_EQ(Paths(byCharacter), (std::vector<std::string>{"animations/human/base/body.mdx", "animations/human/base/akimbo.mdx"}));
  ASSERT_EQ(byCharacter.Groups.size(), 1u);  // two characters share the group: read once
  const TSkeletonCandidate& body = byCharacter.Candidates[0];
  EXPECT_EQ(body.Source, TSkeletonSource::Character);
  EXPECT_EQ(body.Character, "characters/temperate/allied/engineer.char");
  // Group indexes the search's Groups and GroupFile that group's Files, so this is asserted before
  // both are used as subscripts.
  ASSERT_EQ(body.Group, 0u);
  EXPECT_EQ(byCharacter.Groups[body.Group].Files[body.GroupFile].Animations.at(0).Name, "idle");
  EXPECT_EQ(byCharacter.Candidates[1].GroupFile, 1u);
  EXPECT_EQ(byCharacter.CharacterFilesRead, 4u);  // under characters/ only
  // The broken character and the missing MDX; the axis group is never read.
  ASSERT_EQ(byCharacter.NoteCount, 2u);
  EXPECT_EQ(byCharacter.Notes[1], "animations/human_base.anim: its MDX animations/human/base/missing.mdx is not in the game");
  EXPECT_EQ(byCharacter.Notes[0], "characters/broken.char: line 1: the file does not start with characterDef");

  // No character wears this mesh, so the MDX beside it is taken, and the search stops there
  // without adding the rest of the game.
  const TSkeletonSearch byFolder = FindSkeletonCandidates(files, "models/players/temperate/allied/engineer/other.mdm");
  EXPECT_EQ(Paths(byFolder), (std::vector<std::string>{"models/players/temperate/allied/engineer/local.mdx"}));
  EXPECT_EQ(byFolder.Candidates[0].Source, TSkeletonSource::Folder);
  EXPECT_EQ(byFolder.Candidates[0].Group, kNoGroup);

  // The whole game comes in path order, so akimbo precedes body here, while the group's own order
  // puts body first. The extension matches in any case, as x.MDX shows.
  const std::vector<std::string> all = {"animations/human/base/akimbo.mdx", "animations/human/base/body.mdx",
                                        "models/other/x.MDX", "models/players/temperate/allied/engineer/local.mdx"};
  EXPECT_EQ(Paths(FindSkeletonCandidates(files, "models/lonely/a.mdm")), all);
  // A path that climbs out of the game's root gets the whole-game list too, not an error.
  EXPECT_EQ(Paths(FindSkeletonCandidates(files, "../outside.mdm")), all);
  // With the last argument true the search goes on through all three stages. Each file keeps the
  // place where it was first found: body and akimbo aren't repeated by the whole-game stage, nor
  // is local.mdx.
  EXPECT_EQ(Paths(FindSkeletonCandidates(files, "models/players/temperate/allied/engineer/body.mdm", true)),
            (std::vector<std::string>{"animations/human/base/body.mdx", "animations/human/base/akimbo.mdx",
                                      "models/players/temperate/allied/engineer/local.mdx", "models/other/x.MDX"}));
  EXPECT_TRUE(FindSkeletonCandidates(TGameFileIndex(), "a/b.mdm").Candidates.empty());
}

TEST(SkeletonCandidates, TheCharacterFilesReadAreBounded) {
  std::string padded = "characterDef { mesh a/b.mdm }";
  // Trailing spaces bring the file to exactly the largest size read, and it still parses as a
  // character.
  padded.resize(kMaxCharacterFileBytes, ' ');
  std::vector<TMemoryGameFile> loose;
  // The 70 files must outnumber kMaxSkeletonSearchBytes / kMaxCharacterFileBytes, or the byte
  // limit is never reached; raise the number if those constants change.
  for (int i = 0; i < 70; ++i) loose.push_back({"characters/c" + std::to_string(100 + i) + ".char", Text(padded)});
  const TSkeletonSearch search = FindSkeletonCandidates(TGameFileIndex(std::move(loose), {}), "a/b.mdm");
  EXPECT_EQ(search.CharacterFilesRead, kMaxSkeletonSearchBytes / kMaxCharacterFileBytes);
  EXPECT_EQ(search.BytesRead, kMaxSkeletonSearchBytes);
  ASSERT_EQ(search.NoteCount, 1u);
  EXPECT_EQ(search.Notes[0], "more than 4096 character files or 64 MiB: the rest not read");
}

TEST(MDXHeaderCounts, GoodAndHostileHeaders) {
  const std::vector<std::uint8_t> good = MdxBytes(4, 53);
  TMDXHeaderCounts counts;
  std::string why;
  ASSERT_TRUE(ReadMDXHeaderCounts(good.data(), good.size(), good.size(), counts, &why)) << why;
  EXPECT_EQ(counts.NumFrames, 4);
  EXPECT_EQ(counts.NumBones, 53);
  // The header alone is enough when the caller knows the file's size.
  EXPECT_TRUE(ReadMDXHeaderCounts(good.data(), kMDXHeaderBytes, good.size(), counts));

  // Each case spoils one thing in a good header, so the reason given can come from that alone.
  struct TCase {
    std::size_t At;  // a field to overwrite; SIZE_MAX: cut the bytes instead
    std::int32_t Value;
    const char* Why;
  };
  // Limits are tried just past their edge: 129 bones, 95 bytes, one byte beyond the file. The
  // INT32_MAX rows also catch sums done in 32 bits, since that many frames of 688 bytes would
  // wrap.
  const TCase cases[] = {
      {SIZE_MAX, 95, "shorter than an MDX header"},
      {0, 0x5844444D, "no MDX file of version 2 (MDX Header Error)"},
      {4, 3, "no MDX file of version 2 (MDX Header Error)"},
      {76, 0, "a bone count outside 1 to 128"},
      {76, 129, "a bone count outside 1 to 128"},
      {72, 0, "no frames"},
      {72, INT32_MAX, "frames outside the file"},
      {80, -8, "frames outside the file"},
      {84, INT32_MAX, "bones outside the file"},
      {92, 95, "an end offset outside the header size to the file size"},
      {92, static_cast<std::int32_t>(good.size() + 1), "an end offset outside the header size to the file size"},
  };
  for (const TCase& c : cases) {
    // A fresh copy for each case, so that faults don't add up.
    std::vector<std::uint8_t> bytes = good;
    if (c.At == SIZE_MAX) {
      bytes.resize(static_cast<std::size_t>(c.Value));
    } else {
      PutI32(bytes, c.At, c.Value);
    }
    EXPECT_FALSE(ReadMDXHeaderCounts(bytes.data(), bytes.size(), bytes.size(), counts, &why)) << c.Why;
    EXPECT_EQ(why, c.Why);
    // On the first pass counts still holds the 53 bones of the good header, so this shows that a
    // failed read clears it.
    EXPECT_EQ(counts.NumBones, 0);
  }
}

}  // namespace
