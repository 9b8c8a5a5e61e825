// "Load Model" as one call: mark the record unloaded, read the file, then request, parse and
// bind its shaders. The window and every tool load a model through it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "assembly/CharacterPose.h"
#include "assembly/HangModel.h"
#include "assembly/PartAssembly.h"
#include "model/ModelAttachments.h"
#include "model/UnitMDC.h"

struct TModelSkin;

class TShaderManager;

// What a caller does at two points of the load; either may be left empty.
struct TModelLoadSteps {
  // After Loaded and Playing are cleared, before the file is read: the window resets its frame
  // bar here and makes its OpenGL context current.
  std::function<void()> Unloaded;
  // After the file has loaded, before its shaders are requested: the window sets its caption.
  std::function<void()> FileLoaded;
};

// What a load is told beyond the file, for a skeletal mesh: the skeleton and what it plays.
struct TModelLoadChoices {
  std::string Skeleton;   // an MDX to pose a mesh on (a path on disk or a locator); "" finds one
  TAnimationChoice Play;  // a named animation, a pose or an event; all "" the opening pose
  std::string Rank;       // the rank a character wears (a name FindRank knows); "" none
};

struct TModelLoadResult {
  bool Loaded = false;        // model.Loaded after the load
  std::string SkinFile;       // the skin the load put on (a mesh naming no shader), "" for none
  std::string ShaderFailure;  // why a shader failed to parse; "" when all went well
  std::string Failure;        // why the file did not load; "" when it loaded
  bool FailureShown = false;  // the loader has shown Failure to the user already
  // A character's parts that are not in the game or could not be used, as one message
  // (CharacterLeftOutMessage); "" when nothing was left out or the file is no character.
  std::string LeftOut;
  // A character's body mesh (a locator), whose skins are the character's to choose among; ""
  // for any other file.
  std::string BodyFile;
};

// Marks model not loaded and paused, loads fileName into it (LoadModelFile: an MDC or an MD3
// file) and, when that succeeds, takes off every model attached to the one before, empties manager's requested list, requests the model's
// shaders, loads them with their pictures and binds every surface. A shader that fails to parse
// does not leave the surfaces unbound: the binding still runs with the shaders parsed so far,
// and the failure's text comes back in ShaderFailure for the caller to report. A failed load leaves the shaders untouched and
// says why in Failure; FailureShown tells whether the loader has shown that message itself.
// fileName is a path on disk or a locator of the manager's game files (an archive member, read
// into memory; see files/GameFileLookup.h and ResolveUserModelPath in files/GameFolder.h).
// Throws EInOutError when the file cannot be opened, after steps.Unloaded has run. Needs the
// OpenGL context current for the shaders (steps.Unloaded may make it current). Safe on untrusted
// files, as LoadModelFile is.
// A skeletal mesh is paired with choices.Skeleton or the skeleton its game files give
// (assembly/SkeletonPairing.h) and plays choices.Play (PoseSkeletalModel in
// assembly/CharacterPose.h: one its group or script lacks fails the load, saying so); a model whose surfaces all name no shader (a skeletal mesh: its shaders
// come from skins) starts wearing the first of its skins that reads (ReadStartingSkin), named in
// SkinFile and in the record's SkinFile, instead of its own.
// A character file (".char", IsCharacterFile) loads the whole character (LoadCharacter in
// assembly/CharacterAssembly.h: the body into model, its head and accessories attached, each in its
// skin), choices.Play choosing the body's animation instead of its opening pose and choices.Rank
// its rank; what it leaves out comes back in LeftOut, and the body's skin in SkinFile. A rank
// asked of any other file fails the load (RankNeedsCharacter).
TModelLoadResult LoadModelAndShaders(TMDCFile& model, TShaderManager& manager, const std::string& fileName,
                                     const TModelLoadSteps& steps = {}, const TModelLoadChoices& choices = {});

// Puts skin on the loaded model and binds again, as "Load Model" binds: every surface the skin
// names takes the skin's shader for all its references (a shader of that name, else a picture
// found under it, else white), every other surface its own; skin nullptr restores the model's
// own shaders everywhere. Empties manager's requested list and requests, loads and binds the
// shaders of all surfaces of model and its attachments, so the manager then holds exactly what
// they draw with. Returns
// the text of a shader parse failure ("" when none), the binding having run as for a load.
// Needs the OpenGL context current. Does nothing for a model that is not loaded.
std::string ApplySkin(TMDCFile& model, TShaderManager& manager, const TModelSkin* skin);

// Puts the rank whose picture is picture on root's rank surfaces ("" none: hidden; WearRank in
// assembly/CharacterRank.h) and binds the whole assembly again (RebindModelShaders): the "Rank"
// box. Returns the text of a shader parse failure, "" when none. Needs the OpenGL context current.
std::string WearRankAndRebind(TMDCFile& root, TShaderManager& manager, const std::string& picture);

// The most messages the shaders and pictures of one load, skin or rebinding show (each picture
// file that fails shows one); of the rest one more message gives the number (TMessageLimit in
// engine/Messages.h).
inline constexpr std::size_t kMaxBindingMessages = 10;

// Requests, loads and binds the shaders of model and of every model attached to it, all at once,
// as the end of its load did: the manager holds the shaders of the last request only, so every
// model drawn together is bound by one request. Also for a record whose bindings another
// record's load through manager has overwritten. Returns the text of a parse failure, "" when there was none.
// The pictures are in manager's texture table already, so nothing is read again unless it failed.
// Shows at most kMaxBindingMessages messages. Needs the OpenGL context current.
std::string RebindModelShaders(TMDCFile& model, TShaderManager& manager);

// HangModel (assembly/HangModel.h) through manager's game files, then binds the shaders of the
// whole assembly again (RebindModelShaders), so that no model loses its pictures. A file that
// cannot be read or loaded, a parent or tag that is not there, or a full tree leaves root as it
// was and says why in Failure (the file named). Needs the OpenGL context current. Safe on
// untrusted files.
TAttachResult AttachModel(TMDCFile& root, TShaderManager& manager, const TAttachRequest& request);

// Takes the attachment at path off (DetachModel) and binds the rest again. Returns false, changing
// nothing, when path leads to no attachment.
bool DetachAndRebind(TMDCFile& root, TShaderManager& manager, const TAttachmentPath& path);

// "Assemble Parts": HangParts (assembly/PartAssembly.h) through manager's game files, each part
// once on the model the game hangs it on, flashes hidden, then one binding for the whole
// assembly. Needs the OpenGL context current. Safe on untrusted files.
TAssembleResult AssembleParts(TMDCFile& root, TShaderManager& manager, const TAttachmentPath& path,
                              const std::string& modelLocator);
