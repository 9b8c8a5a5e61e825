// Whole characters: a character file (.char) read and its parts loaded and hung on one another as
// the game assembles a player. The body is the file's mesh, wearing
// "<mesh without extension>_<skin>.skin", posed on the skeletons of its animation group and
// opening in the pose its animation script gives (assembly/CharacterPose.h); the accessories that skin names in its "md3_…" lines hang
// on the body's tags (hats on the head's tag_mouth), each in "<accessory without
// extension>_<skin>.skin" where the game has one; the head is the file's hudhead on the body's
// tag_head, in hudheadskin, playing the first animation of hudheadanims cut to its frames. A
// body that is an MDS is assembled as the single-player game does it: its head is head.md3 (else
// head.mdc) of the body's folder, in "head_<skin>.skin", and the hats come from the head's skin.
// A part not in the game is left out and named in Missing; the rest is shown. GL-free: the
// binding of the parts' shaders is LoadModelAndShaders' (assembly/ModelLoad.h), which opens a .char
// through LoadCharacter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/CharacterPose.h"
#include "formats/CharacterFile.h"
#include "model/ModelAttachments.h"
#include "model/UnitMDC.h"

class TGameFileIndex;

// The tag an accessory line of a skin hangs on, and on which model: the body's tags, or the
// head's tag_mouth for the hats.
enum class TAccessoryParent { Body, Head };
struct TAccessoryTag {
  TAccessoryParent Parent = TAccessoryParent::Body;
  std::string_view Tag;  // "" for a line naming no known accessory
};

// The tag of the skin line name (compared ignoring ASCII case): md3_hat, md3_rank, md3_hat2,
// md3_hat3 on the head's tag_mouth; md3_back tag_back, md3_belt tag_ubelt, md3_beltr tag_bright,
// md3_beltl tag_bleft, md3_weapon tag_weapon, md3_weapon2 tag_weapon2 on the body. Tag "" for any
// other name.
TAccessoryTag AccessoryTag(std::string_view line);

// Whether fileName names a character file: it ends in ".char" in any letter case.
bool IsCharacterFile(std::string_view fileName);

// One part of an assembled character.
struct TCharacterPart {
  std::string Model;            // the model's game path as the files name it
  std::string Skin;             // the skin it wears, a game path; "" its own shaders
  std::int32_t Parent = -1;     // index in Parts of the part it hangs on; -1 the body
  std::string Tag;              // the parent's tag it hangs on; "" for the body
  TAttachmentPath Path;         // where it is in the record's tree; {} the body
  std::string Line;             // the skin line that hangs it ("md3_hat"); "" for the body and the head
};

struct TCharacterAssembly {
  TCharacterDef Def;                  // the character file as read
  bool SinglePlayer = false;          // the body is an MDS: the single-player arrangement
  std::vector<TCharacterPart> Parts;  // the body first, then the parts in the order hung
  // Every model and skin the character names that is not in the game, each once, in the order
  // met: a missing model's part is left out, a missing skin's part wears its own shaders.
  std::vector<std::string> Missing;
  // What else was left out or could not be used, each naming its file: a part that fails to
  // load, an animation group or head animation file that does not read, an accessory line no
  // tag is known for, a parent without the tag.
  std::vector<std::string> Notes;
  std::string Animation;       // the named animation the body's legs play, "" its skeleton's frames whole
  std::string TorsoAnimation;  // and its torso
  std::string Rank;            // the rank worn (TRankPicture::Name), "" none
};

// Reads the character file at locator (a locator of files or a path on disk; its parts are game
// paths, resolved through files) and loads it into root as above: the body into root itself, the
// other parts attached to it (root's attachments before are taken off). choice names an
// animation, a pose or an event of the body to play instead of the opening pose
// (PoseSkeletalModel); one the group or script lacks fails the load. A rank accessory's surfaces
// that none of the skins read for the character names (assembly/CharacterRank.h) are its rank
// surfaces, hidden unless rank names a rank picture of the game (FindRank among
// FindRankPictures) to wear. Returns root.Loaded: false, with error saying why (naming the file), when
// the character file cannot be read or parsed, names no mesh, its mesh is not in the game
// (Missing names it) or does not load, the choice cannot be played, or rank is given and the
// character has no rank surfaces or the game no such rank picture. The parts' skins are put on
// (AssignSkin); nothing is bound. out is filled either way. Throws nothing for file contents or
// unreadable files; safe on untrusted files: every part is read through the readers' own limits
// and the tree through AddAttachment's.
bool LoadCharacter(TMDCFile& root, const TGameFileIndex& files, const std::string& locator, TCharacterAssembly& out,
                   std::string& error, const TAnimationChoice& choice = {}, std::string_view rank = {});

// The one message a load gives about what it left out: "Not in the game, left out: A, B" and the
// notes, one a line; "" when nothing was.
std::string CharacterLeftOutMessage(const TCharacterAssembly& assembly);

// The time at which root shows bar frame frame: frame / the rate of the animation its legs play
// (the skeleton's frames whole at kWholeModelFps; a vertex model at ten a second).
double CharacterFrameSeconds(const TMDCFile& root, std::int32_t frame);

// Shows the assembly at bar frame frame of root (0 … NumFrames−1): root at that frame
// (SelectFrame), every attached model as its own clock stands after CharacterFrameSeconds (a
// vertex model by ShowNamedAnimationAt, with its lerp; a skeletal one at the whole frame of its
// frames reached), then PlaceAttachments. Each part's Placement is then where it is drawn in
// root's axes.
void ShowCharacterFrame(TMDCFile& root, std::int32_t frame);
