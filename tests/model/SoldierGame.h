// A game whose soldier character (characters/soldier.char) wears the two-bone mesh with an
// animation group over two skeletons, written by our own writers: the model and export tests
// of a mesh that finds its skeletons and named animations among the game's files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SkeletalFixtures.h"
#include "files/GameFileIndex.h"

// The soldier's game in memory: its .char naming models/players/soldier/body.mdm (TwoBoneMesh)
// and animations/soldier.anim, whose group plays "idle" and "back" from animations/a.mdx
// (TwoBoneSkeleton(0, 1)) and "wave" from animations/b.mdx, the skeleton second.
inline TGameFileIndex SoldierGame(const TMDXWriterModel& second) {
  auto text = [](const std::string& t) { return std::vector<std::uint8_t>(t.begin(), t.end()); };
  return TGameFileIndex(
      {{"characters/soldier.char", text("characterDef { mesh models/players/soldier/body.mdm animationgroup "
                                        "animations/soldier.anim }")},
       {"animations/soldier.anim",
        text("animgroup {\n animfile animations/a.mdx {\n  idle 0 2 0 10 0 0 0\n  back 0 2 2 20 0 0 1\n }\n"
             " animfile animations/b.mdx {\n  wave 1 2 0 5 0 0 0\n }\n}\n")},
       {"animations/a.mdx", WriteMDX(TwoBoneSkeleton(0.0f, 1.0f))},
       {"animations/b.mdx", WriteMDX(second)},
       {"models/players/soldier/body.mdm", WriteMDM(TwoBoneMesh())}},
      {});
}
