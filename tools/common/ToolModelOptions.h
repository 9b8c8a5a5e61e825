// The options the tools that load a model share: --game, --skin, --skeleton, --animation,
// --pose, --event, --rank, --attach and --assemble, read the same way with the same messages. Header-only;
// tools include it by path.
#pragma once

#include <string>
#include <vector>

#include "assembly/CharacterPose.h"
#include "common/ToolAttachments.h"
#include "common/ToolGameFolder.h"

struct TToolModelOptions {
  std::string Game;  // the game folder; "" for the one the model lies in (ToolGameFolder.h)
  std::string Skin;  // the skin file whose shaders the model shows; "" for the model's own
  std::string Skeleton, Animation;  // a skeletal mesh's skeleton and named animation; "" found, none
  std::string Pose, Event;          // --pose STATE/MOVEMENT/WEAPON[/firing], --event NAME; "" none
  std::string Rank;                 // --rank NAME: the rank a character wears; "" none
  std::vector<TToolAttachment> Attach;  // --attach, in order
  bool Assemble = false;                // --assemble: the parts hung as "Assemble Parts" hangs them
};

// The skeleton --skeleton names, found as the viewer finds a model the user names (a file, else a
// game path), or as given when neither is found (the load then says why); "" when none is named.
inline std::string ChosenSkeleton(const TToolModelOptions& o) { return ToolModelPath(o.Skeleton); }

// What the options ask a skeletal model to play.
inline TAnimationChoice ToolAnimationChoice(const TToolModelOptions& o) { return {o.Animation, o.Pose, o.Event}; }

// Whether they ask for anything but the opening pose.
inline bool ToolChoosesAnimation(const TToolModelOptions& o) {
  return !o.Animation.empty() || !o.Pose.empty() || !o.Event.empty();
}

enum class EToolOptionRead {
  NotShared,  // the argument is none of the shared options; i is unchanged
  Read,       // taken into the options; i is on its value
  Faulty      // its value is missing or malformed; why says so
};

// Reads argv[i] into o when it is one of the shared options, taking the value that follows it
// (i moves onto that value; --assemble takes none). The caller provides argc and argv as main has them and 0 < i < argc.
// Never reads past argv[argc - 1]; safe on any argument text.
inline EToolOptionRead ReadToolModelOption(int argc, char** argv, int& i, TToolModelOptions& o,
                                           std::string& why) {
  const std::string a = argv[i];
  std::string* text = nullptr;
  const char* need = nullptr;
  if (a == "--game") {
    text = &o.Game, need = "--game needs a folder";
  } else if (a == "--skin") {
    text = &o.Skin, need = "--skin needs a skin file";
  } else if (a == "--skeleton") {
    text = &o.Skeleton, need = "--skeleton needs an MDX file";
  } else if (a == "--animation") {
    text = &o.Animation, need = "--animation needs a name";
  } else if (a == "--pose") {
    text = &o.Pose, need = "--pose needs STATE/MOVEMENT/WEAPON[/firing]";
  } else if (a == "--event") {
    text = &o.Event, need = "--event needs a name";
  } else if (a == "--rank") {
    text = &o.Rank, need = "--rank needs a name";
  } else if (a == "--assemble") {
    o.Assemble = true;
    return EToolOptionRead::Read;
  } else if (a == "--attach") {
    TToolAttachment attach;
    if (i + 1 >= argc || !ParseAttachOption(argv[++i], attach)) {
      why = "--attach needs TAG=MODEL";
      return EToolOptionRead::Faulty;
    }
    o.Attach.push_back(attach);
    return EToolOptionRead::Read;
  } else {
    return EToolOptionRead::NotShared;
  }
  if (i + 1 >= argc) {
    why = need;
    return EToolOptionRead::Faulty;
  }
  *text = argv[++i];
  return EToolOptionRead::Read;
}
