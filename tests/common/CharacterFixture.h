// A small game with one character, written by our own writers: an axis medic whose .char names a
// two-bone MDM body on its group's skeleton, a head with tag_mouth playing a head animation that
// runs past its frames, skins with md3_ lines (a helmet on the head, a backpack on tag_back) and
// one accessory that is not in the game (the belt); and the same medic wearing a rank accessory.
// Used by the model, tool and export tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../model/Fixtures.h"
#include "../model/SkeletalFixtures.h"
#include "files/GameFileIndex.h"
#include "files/Pk3Writer.h"
#include "formats/MD3Writer.h"
#include "formats/MDMWriter.h"
#include "formats/MDXWriter.h"

inline constexpr const char* kMedicChar = "characters/temperate/axis/medic.char";

inline std::vector<std::uint8_t> Text(const std::string& t) { return {t.begin(), t.end()}; }

// An MD3 of numFrames frames with one surface and the tag tag_mouth, whose origin in frame f is
// mouth[f] and whose axes are turned a quarter about y: x to (0, 0, 1), y kept, z to (-1, 0, 0).
inline std::vector<std::uint8_t> HeadMd3(const std::vector<TVec3>& mouth) {
  const auto frames = static_cast<std::uint32_t>(mouth.size());
  TMD3WriterModel m = SimpleMD3(frames, {MD3FanSurface("head", 3, frames)});
  for (std::uint32_t f = 0; f < frames; ++f) {
    TMD3WriterTag tag;
    tag.Name = "tag_mouth";
    tag.Origin = mouth[f];
    tag.Axis = {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}};
    m.Tags.push_back({tag});
  }
  return WriteMD3(m);
}

inline std::vector<std::uint8_t> PlainMd3(const std::string& surface) { return WriteMD3(SimpleMD3(1, {MD3FanSurface(surface, 3, 1)})); }

// The two-bone mesh with tag_head on the child (1 forward of it) and tag_back on the root.
inline std::vector<std::uint8_t> BodyMdm() {
  TMDMWriterModel m = TwoBoneMesh();
  TMDMWriterTag back;
  back.Name = "tag_back";
  back.Bone = 0;
  back.Offset = {0, -2, 0};
  back.BoneReferences = {0};
  m.Tags.push_back(back);
  return WriteMDM(m);
}

// A head animation file: its first animation, 1 9 10 9, runs past the head's three frames (it
// is cut to frames 1 and 2); the 17 others are one frame each.
inline std::string HeadAnimationFile() {
  std::string text = "// first length fps looping\n1 9 10 9\n";
  for (int i = 0; i < 17; ++i) text += "0 1 10 0\n";
  return text;
}

// An axis medic: every part present but the belt.
inline std::vector<TMemoryGameFile> MedicGame() {
  return {
      {"characters/temperate/axis/medic.char",
       Text("characterDef {\n mesh \"models/players/axis/medic/body.mdm\"\n skin medic\n"
            " animationgroup \"animations/human_base.anim\"\n hudhead \"models/players/hud/head.md3\"\n"
            " hudheadanims \"animations/human/heads/base.anim\"\n hudheadskin \"models/players/hud/axis_medic.skin\"\n}\n")},
      {"animations/human_base.anim",
       Text("animgroup {\n animfile \"animations/human/base/body.mdx\" {\n  stand 0 2 2 10 0 0 0\n  run 1 1 0 20 0 0 0\n }\n}\n")},
      {"animations/human/base/body.mdx", WriteMDX(TwoBoneSkeleton())},
      {"models/players/axis/medic/body.mdm", BodyMdm()},
      {"models/players/axis/medic/body_medic.skin",
       Text("u_body, \"models/players/axis/medic/body.tga\"\r\nmd3_hat, \"models/players/axis/helmet.md3\"\r\n"
            "md3_back, models/players/axis/backpack.md3\r\n//md3_beltr, models/players/axis/off.md3\r\n"
            "md3_belt, models/players/axis/belt.md3\r\n")},
      {"animations/human/heads/base.anim", Text(HeadAnimationFile())},
      {"models/players/hud/head.md3", HeadMd3({{9, 9, 9}, {2, 0, 3}, {2, 0, 4}})},
      {"models/players/hud/axis_medic.skin", Text("head, models/players/hud/axis_medic.tga\n")},
      {"models/players/axis/helmet.md3", PlainMd3("helmet")},
      {"models/players/axis/helmet_medic.skin", Text("helmet, models/players/axis/helmet_medic.tga\n")},
      {"models/players/axis/backpack.md3", PlainMd3("backpack")},
  };
}

inline constexpr const char* kRankModel = "models/players/axis/rank_helmet.md3";

// The medic with a rank accessory on the head (surfaces "rank", which no skin names, and
// "helmet", which the helmet's skin does), and rank pictures in several folders.
inline std::vector<TMemoryGameFile> RankedMedicGame(bool wornPictures = true,
                                                    const std::vector<std::uint8_t>& picture = Text("not read")) {
  std::vector<TMemoryGameFile> files = MedicGame();
  for (TMemoryGameFile& f : files)
    if (f.Name == "models/players/axis/medic/body_medic.skin")
      f.Bytes = Text(std::string(f.Bytes.begin(), f.Bytes.end()) + "md3_rank, \"" + kRankModel + "\"\r\n");
  files.push_back({kRankModel, WriteMD3(SimpleMD3(1, {MD3FanSurface("rank", 3, 1), MD3FanSurface("helmet", 3, 1)}))});
  if (wornPictures) {
    for (const char* name : {"models/players/temperate/common/rank10.tga", "models/players/temperate/common/rank2.tga",
                             "models/players/temperate/common/rank3.tga", "models/players/axis/rank3.jpg",
                             "models/players/temperate/common/rank_helmet.tga", "models/players/temperate/common/rank4.md3"})
      files.push_back({name, picture});
  }
  for (const char* name : {"gfx/hud/ranks/rank5.tga", "textures/rank6.tga"}) files.push_back({name, picture});
  return files;
}

// The medic's game (or another) as one archive, pak0.pk3, for a game folder on disk.
inline std::vector<std::uint8_t> MedicPk3(const std::vector<TMemoryGameFile>& game = MedicGame()) {
  std::vector<TPk3WriteMember> members;
  for (const TMemoryGameFile& f : game) members.push_back({f.Name, f.Bytes, TPk3Method::Deflate, ""});
  return WritePk3(members);
}
