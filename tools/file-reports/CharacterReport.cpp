/*
 * Poses a loaded character at each requested frame and prints, as one JSON document, where its
 * parts lie. RunCharacterReport parses the arguments, opens the game folder, loads the character
 * into the shared Model, checks the frame numbers, gathers the placements and only then writes.
 * Showing a frame changes Model, so the placements are copied out before the next frame is shown.
 * Gathering goes frame by frame but the document goes part by part, which is why a table stands
 * between the two.
 */
#include "CharacterReport.h"

#include <cstdio>

#include "assembly/CharacterAssembly.h"
#include "assembly/CharacterRank.h"
#include "common/ToolGameFolder.h"
#include "engine/Messages.h"
#include "engine/Torvik_Filesystem.h"
#include "files/GameFileIndex.h"
#include "files/GameFolder.h"
#include "JsonOut.h"
#include "model/UnitMDC.h"
#include "ReportArguments.h"

namespace {

constexpr const char* kUsage =
    "usage: velkor-inspect character [--game DIR] [--animation NAME] [--pose STATE/MOVEMENT/WEAPON[/firing]]\n"
    "                                [--event NAME] [--rank NAME] FILE.char|GAMEPATH [--frames N,M,...]\n";

int Usage(const std::string& why) { return ReportUsage("character", kUsage, why); }

// A default TJson is null, so an empty string is written as null and not as "".
void StringOrNull(TJsonWriter& w, const std::string& s) {
  if (s.empty()) {
    w.Value(TJson());
  } else {
    w.String(s);
  }
}

// Where each part lies at every frame of frames: [part][frame], unplaced parts marked.
struct TPlaced {
  bool Placed = false;
  TTagPlacement Placement;
};

}  // namespace

int RunCharacterReport(const std::vector<std::string>& args) {
  std::string file, game, frames, rank;
  TAnimationChoice choice;
  bool haveFrames = false;
  // Each option that takes a value checks that one follows, then steps over it with ++i. The value
  // is taken whatever it looks like, and a repeated option keeps the last one.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--game") {
      if (i + 1 >= args.size()) return Usage("--game needs a folder");
      game = args[++i];
    } else if (args[i] == "--animation") {
      if (i + 1 >= args.size()) return Usage("--animation needs a name");
      choice.Animation = args[++i];
    } else if (args[i] == "--pose") {
      if (i + 1 >= args.size()) return Usage("--pose needs STATE/MOVEMENT/WEAPON[/firing]");
      choice.Pose = args[++i];
    } else if (args[i] == "--event") {
      if (i + 1 >= args.size()) return Usage("--event needs a name");
      choice.Event = args[++i];
    } else if (args[i] == "--rank") {
      if (i + 1 >= args.size()) return Usage("--rank needs a name");
      rank = args[++i];
    } else if (args[i] == "--frames") {
      if (i + 1 >= args.size()) return Usage("--frames needs a value");
      frames = args[++i];
      haveFrames = true;
    } else if (const std::string why = TakeFileArgument(args[i], file); !why.empty()) {
      return Usage(why);
    }
  }
  if (file.empty()) return Usage("FILE is missing");
  std::vector<long long> frameList;
  // Only the form of the list can be checked here; the range has to wait until the load gives the
  // frame count.
  if (haveFrames && !ParseFrameList(frames, frameList)) return Usage("bad --frames value " + frames);

  // The parts are game paths: the game folder (named, or the one the file lies in) is always opened.
  SetToolGameFolder(game, file);
  OpenGameFolder();
  // Index errors are messages only: the run goes on and they do not affect the exit status.
  for (const std::string& e : Engine.Files->Errors()) PrintMessageLine(stderr, "velkor-inspect character: " + e);
  const std::string path = ToolModelPath(file);
  TMDCFile& root = Model;
  TCharacterAssembly assembly;
  std::string error;
  const bool loaded = LoadCharacter(root, *Engine.Files, path, assembly, error, choice, rank);
  if (loaded) {
    // Without --frames only frame 0 is reported. A model with no frames leaves the list empty, so
    // each part gets an empty "frames" array.
    if (!haveFrames && root.NumFrames > 0) frameList.push_back(0);
    // Runs before anything goes to stdout, so a usage error leaves no half document. With 10
    // frames, 9 passes and 10 is refused. Comparing as long long keeps a huge number from being
    // cut down by the 32-bit cast below.
    for (long long f : frameList)
      if (f >= static_cast<long long>(root.NumFrames))
        return Usage("frame " + std::to_string(f) + " is out of range (the animation has " +
                     std::to_string(root.NumFrames) + " frames)");
  }

  // Every frame's placements first, then the document part by part.
  std::vector<std::vector<TPlaced>> placed(assembly.Parts.size());
  // Frames are the outer loop so that each is shown once: 3 frames and 5 parts take 3 calls of
  // ShowCharacterFrame, not 15.
  if (loaded) {
    for (long long f : frameList) {
      ShowCharacterFrame(root, static_cast<std::int32_t>(f));
      for (std::size_t p = 0; p < assembly.Parts.size(); ++p) {
        TPlaced at;
        // Part 0 is not looked up as an attachment: it counts as placed in every frame and keeps
        // the default placement.
        if (p == 0) {
          at.Placed = true;
        } else if (const TModelAttachment* a = AttachmentAt(root, assembly.Parts[p].Path); a != nullptr && a->Placed) {
          at = TPlaced{true, a->Placement};
        }
        // Unplaced parts are pushed too, so that placed[p][k] always belongs to frameList[k].
        placed[p].push_back(at);
      }
    }
  }

  TJsonWriter w(stdout);
  w.BeginObject();
  w.Key("file").String(file);
  w.Key("loaded").Bool(loaded);
  w.Key("error");
  StringOrNull(w, loaded ? std::string() : error);
  w.Key("animation");
  StringOrNull(w, loaded ? assembly.Animation : std::string());
  w.Key("torso");
  StringOrNull(w, loaded ? assembly.TorsoAnimation : std::string());
  w.Key("rank");
  StringOrNull(w, loaded ? assembly.Rank : std::string());
  w.Key("ranks").BeginArray();
  // The key is written in any case; the array stays empty after a failed load or when the model
  // has no rank surfaces.
  if (loaded && HasRankSurfaces(root))
    for (const TRankPicture& r : FindRankPictures(*Engine.Files, root)) w.String(r.Name);
  w.EndArray();
  w.Key("parts").BeginArray();
  if (loaded) {
    for (std::size_t p = 0; p < assembly.Parts.size(); ++p) {
      const TCharacterPart& part = assembly.Parts[p];
      w.BeginObject();
      w.Key("model").String(part.Model);
      w.Key("skin");
      StringOrNull(w, part.Skin);
      w.Key("parent");
      // A negative Parent means the part hangs on nothing and is written as null.
      if (part.Parent < 0) {
        w.Value(TJson());
      } else {
        w.Int(part.Parent);
      }
      w.Key("tag");
      StringOrNull(w, part.Tag);
      w.Key("frames").BeginArray();
      for (std::size_t k = 0; k < frameList.size(); ++k) {
        w.BeginObject();
        w.Key("frame").Int(frameList[k]);
        if (placed[p][k].Placed) {
          const TTagPlacement& at = placed[p][k].Placement;
          w.Key("origin").Vec3(at.Origin);
          w.Key("axis").BeginArray().Vec3(at.Axis[0]).Vec3(at.Axis[1]).Vec3(at.Axis[2]).EndArray();
        } else {  // its parent does not show the tag in that frame
          w.Key("origin").Value(TJson());
          w.Key("axis").Value(TJson());
        }
        w.EndObject();
      }
      w.EndArray();
      w.EndObject();
    }
  }
  w.EndArray();
  w.Key("missing").BeginArray();
  // Not tied to loaded: whatever the assembly recorded as missing is listed after a failed load as
  // well.
  for (const std::string& m : assembly.Missing) w.String(m);
  w.EndArray();
  w.EndObject();
  for (const std::string& note : assembly.Notes) PrintMessageLine(stderr, "velkor-inspect character: " + note);
  // The order matters: the writer's buffer must go out before the newline. The last fflush brings
  // out errors that stdio's own buffering would hide until exit, such as a full disk.
  const bool written = w.Flush() && std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0;
  if (!written) {
    std::fputs("velkor-inspect character: writing the document to stdout failed\n", stderr);
    return 1;
  }
  return loaded ? 0 : 1;
}
