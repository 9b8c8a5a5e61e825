// velkor-convert as a user runs it, and the write road it shares with the viewer: exit statuses,
// the outcome lines, the report, and a refused model writing nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "../common/CharacterFixture.h"
#include "../common/TempDir.h"
#include "../tools/RunReportTool.h"
#include "ConvertFixtures.h"
#include "SkinFixtures.h"
#include "assembly/ModelFile.h"
#include "convert/ConvertWrite.h"
#include "engine/FileData.h"

namespace {

const std::string kGame = std::string(VELKOR_DEMO_GAME);

// Puts --game first on each command line, so the tests can name models by their path inside the
// game. The arguments are joined as one string and nothing here quotes them.
TRun Convert(const std::string& args, const TTempDir& dir) { return RunTool(VELKOR_CONVERT, "--game " + kGame + " " + args, dir); }

// Sorted because directory_iterator gives its entries in no fixed order, while the callers compare
// whole lists. Folders below dir are not entered.
std::vector<std::string> Names(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(ConvertWrite, ARefusedModelWritesNothing) {
  TTempDir dir;
  // Three bytes that are no MD3 already stand at the output path, so a refused write that
  // truncated or replaced the file would show when it is read again.
  const std::string out = dir.Write("grid.md3", {1, 2, 3});
  TConvertModel m = ModelOf({GridSurface("grid", 2, 2, {{0, 0, 0}})});
  // The first of two separate breaches: one vertex in frame 0 moved out to z 9000. The second is
  // the --lods setting below, and both have to be reported by a single call.
  m.Surfaces[0].Positions[0][0].z = 9000.0f;
  TConvertSettings settings;
  settings.Lods = 2;
  TConvertResult result;
  EXPECT_FALSE(WriteConverted(m, *FindConvertTarget(out), settings, out, result));
  ASSERT_EQ(result.Problems.size(), 2u);  // the position, and two levels of detail past profile any's one file
  // Two levels asked for come on top of the full model, so 2 + 1 = 3 are counted against the limit
  // of 1. No profile was set, and the message names the default one, any.
  EXPECT_NE(result.Problems[1].find("--lods 2 writes 3 levels of detail, more than the 1 profile any allows"), std::string::npos);
  std::vector<std::uint8_t> bytes;
  ReadFileBytes(out, bytes);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
  // Listing the whole folder also catches a temporary file or a first level of detail left beside
  // the untouched output.
  EXPECT_EQ(Names(dir.Path), std::vector<std::string>{"grid.md3"});
  // A folder that does not exist: the write fails and says so, nothing is left behind.
  EXPECT_FALSE(WriteConverted(ModelOf({GridSurface("grid", 2, 2, {{0, 0, 0}})}), *FindConvertTarget(out), {},
                              (dir.Path / "none" / "grid.md3").string(), result));
  EXPECT_FALSE(result.Problems.empty());
}

TEST(ConvertWrite, LevelsOfDetailHalveTheTrianglesInEveryFrame) {
  TTempDir dir;
  const std::string out = (dir.Path / "grid.md3").string();
  TConvertSettings settings;
  // The default profile allows a single level, as the test above shows, so one with room for three
  // has to be chosen before any levels can be written.
  settings.Profile = FindEngineProfile("rtcw-sp");
  settings.Lods = 2;
  TConvertResult result;
  ASSERT_TRUE(WriteConverted(ModelOf({GridSurface("grid", 16, 16, {{0, 0, 0}, {0, 0, 2}})}), *FindConvertTarget(out), settings,
                             out, result))
      << (result.Problems.empty() ? "" : result.Problems[0]);
  // Files[0] is the full model and the reduced levels follow in order. The count is asserted
  // because the lines below index up to 2.
  ASSERT_EQ(result.Files.size(), 3u);
  EXPECT_EQ(std::filesystem::path(result.Files[1].Path).filename(), "grid_1.md3");
  EXPECT_EQ(std::filesystem::path(result.Files[2].Path).filename(), "grid_2.md3");
  for (std::size_t i = 1; i < 3; ++i) {
    // Each level is measured against the one before it, not against the full model. The window is
    // wide because a reducer need not hit one half exactly: after 450 triangles, the next file may
    // have 135 to 270.
    EXPECT_LE(result.Files[i].Triangles, result.Files[i - 1].Triangles * 6 / 10);
    EXPECT_GE(result.Files[i].Triangles, result.Files[i - 1].Triangles * 3 / 10);
    TMDCFile lod;
    ASSERT_TRUE(LoadModelFile(lod, result.Files[i].Path));
    // The levels are loaded back from disk, so both frames must have survived in the file itself
    // and not just in the result.
    EXPECT_EQ(lod.NumFrames, 2u);
    // Compared without a tolerance: the error recorded for a reduced level has to be exactly zero.
    EXPECT_EQ(result.Files[i].Check.LargestError, 0.0f);
  }
}

TEST(ConvertTool, ExitStatuses) {
  TTempDir dir;
  const std::string out = (dir.Path / "lantern.mdc").string();
  // Status 2 stands for a command line that cannot be carried out as written: no paths, an engine
  // name that is not known, an output type that is not written, a negative scale.
  EXPECT_EQ(Convert("", dir).Status, 2);
  EXPECT_EQ(Convert("--engine quake models/velkor/lantern/lantern.mdc " + out, dir).Status, 2);
  EXPECT_EQ(Convert("models/velkor/lantern/lantern.mdc " + (dir.Path / "x.obj").string(), dir).Status, 2);
  EXPECT_EQ(Convert("--scale -1 models/velkor/lantern/lantern.mdc " + out, dir).Status, 2);
  // Here the command line is well formed and the model is what is missing, so the status is 1 and
  // not 2.
  EXPECT_EQ(Convert("models/none.mdc " + out, dir).Status, 1);
  // The lantern's bronze surface has more vertices than profile any allows: refused unsplit.
  const TRun refused = Convert("--no-split models/velkor/lantern/lantern.mdc " + out, dir);
  EXPECT_EQ(refused.Status, 1);
  EXPECT_NE(refused.Err.find("velkor-convert: surface \"l_bronze\" has 1176 vertices, more than the 999 profile any allows"),
            std::string::npos)
      << refused.Err;
  // Four of the failed runs above named this output, and none of them may have created it. The
  // check has to come before the successful run below.
  EXPECT_FALSE(std::filesystem::exists(out));

  const TRun run = Convert("--report --engine rtcw-sp models/velkor/lantern/lantern.mdc " + out, dir);
  ASSERT_EQ(run.Status, 0) << run.Err;
  // rfind with position 0 can match only at the very start, so comparing with 0 means "begins
  // with".
  EXPECT_EQ(run.Err.rfind("velkor-convert: wrote " + out + " (40 frames (", 0), 0u) << run.Err;
  // The outcome line goes to Err and the report to Out, which is why Out parses as JSON with
  // nothing stripped from it.
  const nlohmann::json report = nlohmann::json::parse(run.Out);
  EXPECT_EQ(report["profile"], "rtcw-sp");
  EXPECT_EQ(report["frames"], 40);
  EXPECT_EQ(report["frameErrors"].size(), 40u);
  EXPECT_LE(report["largestError"].get<float>(), 0.1f);
  // A frame is stored either as a base frame or as a compressed one, so the two counts have to add
  // up to all 40.
  EXPECT_EQ(report["baseFrames"].get<int>() + report["compressedFrames"].get<int>(), 40);
  EXPECT_EQ(report["name"], "lantern.mdc");
  TMDCFile written;
  EXPECT_TRUE(LoadModelFile(written, out));
  EXPECT_EQ(written.NumFrames, 40u);
}

TEST(ConvertTool, InspectChecksTheLimitsOfAFileAsItIs) {
  TTempDir dir;
  const TRun any = RunTool(VELKOR_INSPECT, "model --check-limits --game " + kGame + " models/velkor/lantern/lantern.mdc", dir);
  // The file loads without trouble, and status 1 says only that it breaks a limit. The JSON
  // document is printed all the same and carries the reason.
  EXPECT_EQ(any.Status, 1);
  const nlohmann::json doc = nlohmann::json::parse(any.Out);
  EXPECT_EQ(doc["profile"], "any");
  EXPECT_FALSE(doc["fits"].get<bool>());
  ASSERT_EQ(doc["problems"].size(), 1u);
  EXPECT_EQ(doc["problems"][0].get<std::string>().rfind("surface \"l_bronze\" has 1176 vertices, more than the 999", 0), 0u);
  // The same file and the same 1176 vertices, held against a roomier profile: only --engine
  // decides between status 1 and status 0.
  const TRun sp = RunTool(VELKOR_INSPECT, "model --check-limits --engine rtcw-sp --game " + kGame + " models/velkor/lantern/lantern.mdc", dir);
  EXPECT_EQ(sp.Status, 0) << sp.Out;
  EXPECT_EQ(RunTool(VELKOR_INSPECT, "model --check-limits --engine q2 models/velkor/lantern/lantern.mdc", dir).Status, 2);
}


// A skin past the engines' 32 surface lines: the converter wearing it writes nothing and says why,
// and velkor-inspect names it, given alone or with the model it is worn on.
TEST(ConvertTool, ASkinPastItsSurfaceLinesIsRefused) {
  TTempDir dir;
  std::string text;
  // Numbered 0 to 32, which makes 33 lines, the smallest count past the limit of 32.
  for (int i = 0; i < 33; ++i) text += "l_surface" + std::to_string(i) + ",textures/a\n";
  const std::string skin = dir.Write("lantern_many.skin", std::vector<std::uint8_t>(text.begin(), text.end()));
  const std::string out = (dir.Path / "lantern.md3").string();
  // Names the skin by its file name alone, although the tools are given its full path. Both tools
  // share this text: it is looked for inside the converter's Err and must equal the inspector's
  // whole problem entry.
  const std::string message = "skin \"lantern_many.skin\" has 33 surface lines, more than the 32 profile rtcw-sp allows";
  const TRun refused = Convert("--engine rtcw-sp --skin " + skin + " models/velkor/lantern/lantern.mdc " + out, dir);
  EXPECT_EQ(refused.Status, 1);
  EXPECT_NE(refused.Err.find(message), std::string::npos) << refused.Err;
  EXPECT_FALSE(std::filesystem::exists(out));
  for (const std::string& args : {"model --check-limits --engine rtcw-sp " + skin,
                                  "model --check-limits --engine rtcw-sp --game " + kGame + " --skin " + skin +
                                      " models/velkor/lantern/lantern.mdc"}) {
    const TRun inspect = RunTool(VELKOR_INSPECT, args, dir);
    EXPECT_EQ(inspect.Status, 1) << args << "\n" << inspect.Err;
    const nlohmann::json doc = nlohmann::json::parse(inspect.Out);
    // Exactly one problem also shows that the lantern itself fits rtcw-sp when it is given with
    // the skin, so the skin alone causes the status 1.
    ASSERT_EQ(doc["problems"].size(), 1u) << inspect.Out;
    EXPECT_EQ(doc["problems"][0], message);
  }
}

// A skeletal mesh written back by the tool: as an MDS, as an MDM with its skeleton beside it, and
// through the glTF export and back, each posed by our reader as the input was.
TEST(ConvertTool, SkeletalOutputsFromAMeshAndFromItsGltf) {
  TTempDir dir;
  TMDCFile body;
  std::string why;
  // Leaves in.mdm and in.mdx in dir for the runs below, and fills body, which the outputs are
  // compared with at the end.
  ASSERT_TRUE(LoadPair(dir, "in", WriteMDX(TwoBoneSkeleton()), BodyMdm(), body, why)) << why;
  const std::string in = (dir.Path / "in.mdm").string();
  const std::string mdx = (dir.Path / "in.mdx").string();
  // An MDM is given its bones from a separate file, so each run that reads in.mdm names the
  // skeleton. The later run from body.glb needs no such option, because the export carries the
  // skin with it.
  TRun run = Convert("--skeleton " + mdx + " " + in + " " + (dir.Path / "one.mds").string(), dir);
  EXPECT_EQ(run.Status, 0) << run.Err;
  run = Convert("--skeleton " + mdx + " --report " + in + " " + (dir.Path / "two.mdm").string(), dir);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(nlohmann::json::parse(run.Out)["written"].size(), 2u);  // two.mdx and two.mdm
  run = Convert("--skeleton " + mdx + " " + in + " " + (dir.Path / "body.glb").string(), dir);
  ASSERT_EQ(run.Status, 0) << run.Err;
  run = Convert((dir.Path / "body.glb").string() + " " + (dir.Path / "back.mdm").string(), dir);
  ASSERT_EQ(run.Status, 0) << run.Err;
  for (const char* written : {"one.mds", "two.mdm", "back.mdm"}) {
    TMDCFile again;
    TMDCLoadFailure failure;
    // Only the model's path is passed, so the two MDM files must load with the skeletons that were
    // written along with them.
    ASSERT_TRUE(LoadModelFile(again, (dir.Path / written).string(), &failure)) << written << ": " << failure.Reason;
    // Asserted before the loop, which indexes again.Surfaces by the surface numbers of body.
    ASSERT_EQ(again.Surfaces.size(), body.Surfaces.size()) << written;
    for (std::size_t s = 0; s < body.Surfaces.size(); ++s) {
      ASSERT_EQ(again.Surfaces[s].CurVerts.size(), body.Surfaces[s].CurVerts.size()) << written;
    }
  }
  // The skeletal options belong to the skeletal outputs; --lods to the vertex ones.
  EXPECT_EQ(Convert("--aninc x.aninc " + in + " " + (dir.Path / "x.md3").string(), dir).Status, 2);
  // Both misplaced options give status 2, the status of a wrong command line, although the mesh
  // they are used with is sound.
  EXPECT_EQ(Convert("--lods 1 " + in + " " + (dir.Path / "x.mdm").string(), dir).Status, 2);
}
