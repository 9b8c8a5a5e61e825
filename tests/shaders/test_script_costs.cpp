// What a downloaded script may cost: the game's scripts together are bounded in text, lines and
// blocks, with one message for what is left out, and a member's data is read once however many
// names of the central directory point at it. The cost is asserted as bytes read from the game's
// files and blocks kept.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../common/ArchiveFixtures.h"
#include "ScriptFixtures.h"
#include "files/GameFileIndex.h"
#include "shaders/Torvik_Shader_System.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// text repeated until it holds at least size bytes.
std::string Repeated(const std::string& text, std::size_t size) {
  std::string out;
  out.reserve(size + text.size());
  while (out.size() < size) out += text;
  return out;
}

struct TScriptCostCase {
  const char* Label;
  std::function<TBytes()> Archive;   // pak0.pk3, deflated: a few hundred KB at most
  std::uint64_t MostRead;            // bytes the scan may read from the game's files
  std::int32_t Blocks;               // blocks kept, -1: not checked
  bool LeftOutMessage;               // one message says what was left out
};

const std::string kEmptyBlock = "x\n{\n}\n";
const std::string kStageBlock = "b{\n{\nmap textures/x/y.tga\n}\n}\n";

TEST(ScriptCosts, ScriptsAreBoundedTogetherAndEachMemberIsReadOnce) {
  const std::string lines = Repeated("a\n", 3000000 * 2);  // 3 000 000 lines in 6 MB
  const std::string blocks = Repeated(kEmptyBlock, 100000 * kEmptyBlock.size());
  const std::string oneMegabyte = Repeated(kStageBlock, 1 << 20);
  const TScriptCostCase cases[] = {
      // 48 MiB of "a" lines in 50 KB: refused unread, as more text than all scripts may hold.
      {"text", [] { return WritePk3({DeflatedMember("scripts/a.shader", Repeated("a\n", 48u << 20))}); }, 0, 0, true},
      // The lines run out inside the member: it is cut there and the script after it left out.
      {"lines",
       [&] {
         return WritePk3({DeflatedMember("scripts/a.shader", lines + "late\n{\n}\n"),
                          DeflatedMember("scripts/b.shader", "after\n{\n}\n")});
       },
       lines.size() + 9, 0, true},
      // 100 000 empty blocks in 600 KB: the first 65 536 are kept.
      {"blocks", [&] { return WritePk3({DeflatedMember("scripts/a.shader", blocks)}); }, blocks.size(),
       static_cast<std::int32_t>(kMaxScriptBlocks), true},
      // One megabyte under 5 000 names of the central directory: read and cut once.
      {"names",
       [&] {
         std::vector<std::string> names;
         for (int i = 0; i < 5000; ++i) names.push_back("scripts/n" + std::to_string(10000 + i) + ".shader");
         return WithMoreNames(WritePk3({DeflatedMember("scripts/a.shader", oneMegabyte)}), "scripts/a.shader", names);
       },
       oneMegabyte.size(), static_cast<std::int32_t>(oneMegabyte.size() / kStageBlock.size()), false},
      // 40 members of 1 MiB that inflate whole and then fail their CRC check: what they cost
      // counts, so after 32 of them the rest are refused unread.
      {"unreadable",
       [] {
         std::vector<TPk3WriteMember> members;
         for (int i = 0; i < 40; ++i)
           members.push_back(DeflatedMember("scripts/a" + std::to_string(10 + i) + ".shader", Repeated("a\n", 1u << 20)));
         TBytes archive = WritePk3(members);
         for (int i = 0; i < 40; ++i) archive = WithWrongCrc(archive, "scripts/a" + std::to_string(10 + i) + ".shader");
         return archive;
       },
       kMaxScriptTextBytes, 0, true},
  };
  for (const TScriptCostCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TGameFolder game;
    const TBytes archive = c.Archive();
    ASSERT_FALSE(archive.empty());
    EXPECT_LT(archive.size(), 400u * 1024);
    game.Write("RTCW/pak0.pk3", archive);
    const TShaderManager m = game.Manager();
    EXPECT_LE(game.Indexes.back()->BytesRead(), c.MostRead);
    if (c.Blocks >= 0) {
      EXPECT_EQ(m.SourceCount(), c.Blocks);
    }
    if (std::string(c.Label) == "unreadable") {
      // Ten named, the other 22 that were tried counted, and the eight left out unread.
      ASSERT_EQ(m.ScriptReadErrors.size(), 12u);
      EXPECT_EQ(m.ScriptReadErrors[10], "22 more scripts could not be read");
      EXPECT_NE(m.ScriptReadErrors[11].find("pak0.pk3/scripts/a42.shader and 7 more scripts: not read"), std::string::npos)
          << m.ScriptReadErrors[11];
      continue;
    }
    ASSERT_EQ(m.ScriptReadErrors.size(), c.LeftOutMessage ? 1u : 0u);
    if (c.LeftOutMessage) {
      EXPECT_NE(m.ScriptReadErrors[0].find("pak0.pk3/scripts/a.shader"), std::string::npos) << m.ScriptReadErrors[0];
      EXPECT_NE(m.ScriptReadErrors[0].find("32 MB of text, 2000000 lines and 65536 blocks"), std::string::npos);
    }
  }
}

// Within the bounds nothing changes: a real-size set of scripts is read whole, without a message.
TEST(ScriptCosts, RealSizeScriptsAreReadWhole) {
  TGameFolder game;
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "textures/set/s" + std::to_string(i) + "\n{\n{\nmap textures/set/s.tga\n}\n}\n";
  game.Write("RTCW/scripts/a.shader", Repeated(text, 2u << 20));
  const TShaderManager m = game.Manager();
  EXPECT_TRUE(m.ScriptReadErrors.empty());
  EXPECT_GE(m.FindShaderSource("textures/set/s2999"), 0);
}

}  // namespace
