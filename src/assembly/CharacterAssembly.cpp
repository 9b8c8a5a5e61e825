#include "assembly/CharacterAssembly.h"

#include "model/ModelFrameRate.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "assembly/CharacterPose.h"
#include "assembly/CharacterRank.h"
#include "assembly/HangModel.h"
#include "assembly/ModelFile.h"
#include "assembly/SkeletonPairing.h"
#include "engine/AsciiCase.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "files/GamePath.h"
#include "formats/AnimationGroup.h"
#include "formats/HeadAnimations.h"
#include "formats/SkinFiles.h"
#include "model/AnimationClock.h"
#include "model/ModelSkin.h"
#include "model/ModelTags.h"
#include "model/SkeletalFrames.h"
#include "model/VertexAnimation.h"

namespace {

struct TAccessoryRow {
  std::string_view Line;
  TAccessoryParent Parent;
  std::string_view Tag;
};

constexpr TAccessoryRow kAccessories[] = {
    {"md3_hat", TAccessoryParent::Head, "tag_mouth"},   {"md3_rank", TAccessoryParent::Head, "tag_mouth"},
    {"md3_hat2", TAccessoryParent::Head, "tag_mouth"},  {"md3_hat3", TAccessoryParent::Head, "tag_mouth"},
    {"md3_back", TAccessoryParent::Body, "tag_back"},   {"md3_belt", TAccessoryParent::Body, "tag_ubelt"},
    {"md3_beltr", TAccessoryParent::Body, "tag_bright"}, {"md3_beltl", TAccessoryParent::Body, "tag_bleft"},
    {"md3_weapon", TAccessoryParent::Body, "tag_weapon"}, {"md3_weapon2", TAccessoryParent::Body, "tag_weapon2"},
};

// The folder part of a game path, with its last separator ("" for a name without one).
std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// The assembly under way: the files, what is found and what is not.
class TAssembler {
 public:
  TAssembler(TMDCFile& root, const TGameFileIndex& files, TCharacterAssembly& out) : Root(root), Files(files), Out(out) {}

  // The locator of the game file name, or "" with name added to Missing.
  std::string Find(const std::string& name) {
    const std::string locator = FindGameFile(Files, name);
    if (locator.empty() && std::find(Out.Missing.begin(), Out.Missing.end(), name) == Out.Missing.end())
      Out.Missing.push_back(name);
    return locator;
  }

  // Reads the skin at the game path name into skin: false (its part wearing its own shaders) when
  // it is not in the game (missing, when required) or does not read (a note).
  bool ReadSkin(const std::string& name, TModelSkin& skin, bool required) {
    if (name.empty()) return false;
    const std::string locator = required ? Find(name) : FindGameFile(Files, name);
    if (locator.empty()) return false;
    std::string error;
    if (ReadSkinFile(&Files, locator, skin, error)) {
      for (const TSkinEntry& e : skin.Entries) SkinSurfaces.push_back(LowerAscii(e.Surface));
      return true;
    }
    Out.Notes.push_back(error);
    return false;
  }

  // The body: the mesh on the first skeleton of the group that fits it, with the group's named
  // animations; a mesh the group gives none for is paired as Load Model pairs it. False with
  // error set when it does not load.
  bool LoadBody(const std::string& locatorOfChar, std::string& error) {
    const TCharacterDef& def = Out.Def;
    const std::string mesh = Find(def.Mesh);
    if (mesh.empty()) {
      error = locatorOfChar + ": the body " + def.Mesh + " is not in the game";
      return false;
    }
    TAnimationGroup group;
    bool grouped = false;
    if (!def.AnimationGroup.empty() && !Out.SinglePlayer) {
      std::string why;
      if (FindGameFile(Files, def.AnimationGroup).empty()) {
        Out.Notes.push_back(def.AnimationGroup + ": the animation group is not in the game");
      } else if (ReadAnimationGroup(Files, def.AnimationGroup, group, why)) {
        grouped = true;
      } else {
        Out.Notes.push_back(why);
      }
    }
    TMDCLoadFailure failure;
    try {
      // The mesh is read once and put on the group's first skeleton that fits it, the group read
      // above serving every skeleton tried; a mesh none fits is paired as Load Model pairs it.
      if (LoadGameModelFile(Root, Files, mesh, failure, "", grouped ? &group : nullptr)) {
        if (grouped && Root.Skeletal.AnimationGroup == group.Source && !def.AnimationScript.empty()) {
          std::string why;
          Root.Skeletal.Script = ReadCharacterScript(Files, def.AnimationScript, &why);
          if (Root.Skeletal.Script == nullptr) Out.Notes.push_back(why);
        }
        return true;
      }
      error = def.Mesh + ": " + failure.Reason;
    } catch (const std::exception& e) {
      error = e.what();
    }
    Root.Loaded = false;
    return false;
  }

  // Loads the part at the game path name wearing the skin at the game path skinName (when it
  // reads) and hangs it on tag of the part parent (HangModel); the head plays animation, cut to
  // its frames. Returns its index in Parts, -1 when it is not in the game or cannot hang there.
  std::int32_t AddPart(const std::string& name, const std::string& skinName, bool skinRequired, std::int32_t parent,
                       std::string_view tag, const TNamedAnimation* animation = nullptr, std::string_view line = {}) {
    const std::string locator = Find(name);
    if (locator.empty()) return -1;
    TModelSkin skin;
    const bool skinned = ReadSkin(skinName, skin, skinRequired);
    TAttachRequest request;
    request.Parent = Out.Parts[static_cast<std::size_t>(parent)].Path;
    request.Tag = std::string(tag);
    request.File = locator;
    request.Skin = skinned ? &skin : nullptr;
    request.SkinFile = skinned ? FindGameFile(Files, skinName) : std::string();
    const TAttachResult hung = HangModel(Root, Files, request);
    if (!hung.Attached) {
      Out.Notes.push_back(hung.Failure);
      return -1;
    }
    TMDCFile& m = AttachmentAt(Root, hung.Path)->Model;
    if (animation != nullptr && !IsSkeletalFormat(m.Format) && m.NumFrames > 0) {
      // Real head files run past the head's frames.
      const TNamedAnimation cut = ClampAnimationToFrames(*animation, static_cast<std::int32_t>(m.NumFrames));
      PlayNamedAnimation(m, &cut);
    }
    Out.Parts.push_back(
        TCharacterPart{name, skinned ? skinName : std::string(), parent, std::string(tag), hung.Path, std::string(line)});
    return static_cast<std::int32_t>(Out.Parts.size() - 1);
  }

  // Every rank accessory hung gets its rank surfaces, those no skin read names.
  void MarkRankSurfaces() {
    for (const TCharacterPart& part : Out.Parts) {
      if (part.Line.empty() || !IsRankAccessory(part.Line, part.Model)) continue;
      if (TModelAttachment* a = AttachmentAt(Root, part.Path)) a->RankSurfaces = SurfacesNoSkinNames(a->Model, SkinSurfaces);
    }
  }

  // The first animation of the head animation file at the game path name; false with a note.
  bool ReadHeadAnimation(const std::string& name, TNamedAnimation& out) {
    const std::string locator = FindGameFile(Files, name);
    if (locator.empty()) {
      Out.Notes.push_back(name + ": the head animation file is not in the game");
      return false;
    }
    std::vector<std::uint8_t> bytes;
    try {
      ReadGameFileBytes(&Files, locator, bytes, kMaxHeadAnimationFileBytes);
    } catch (const std::exception& e) {
      Out.Notes.push_back(e.what());
      return false;
    }
    std::vector<TNamedAnimation> anims;
    std::string error;
    if (!ParseHeadAnimations(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), anims, &error) ||
        anims.empty()) {
      Out.Notes.push_back(name + ": " + error);
      return false;
    }
    out = anims.front();
    return true;
  }

 private:
  TMDCFile& Root;
  const TGameFileIndex& Files;
  TCharacterAssembly& Out;
  std::vector<std::string> SkinSurfaces;  // the surfaces the skins read name, lower-cased
};

}  // namespace

TAccessoryTag AccessoryTag(std::string_view line) {
  for (const TAccessoryRow& row : kAccessories)
    if (EqualIgnoringAsciiCase(row.Line, line)) return TAccessoryTag{row.Parent, row.Tag};
  return TAccessoryTag{};
}

bool IsCharacterFile(std::string_view fileName) { return EndsWithIgnoringCase(fileName, ".char"); }

bool LoadCharacter(TMDCFile& root, const TGameFileIndex& files, const std::string& locator, TCharacterAssembly& out,
                   std::string& error, const TAnimationChoice& choice, std::string_view rank) {
  out = TCharacterAssembly{};
  root.Loaded = false;
  root.Playing = false;
  root.Attachments.clear();
  if (!ReadCharacterFile(&files, locator, out.Def, error)) return false;
  const TCharacterDef& def = out.Def;
  if (def.Mesh.empty()) {
    error = locator + ": the character names no mesh";
    return false;
  }
  out.SinglePlayer = EndsWithIgnoringCase(def.Mesh, ".mds");
  TAssembler a(root, files, out);
  if (!a.LoadBody(locator, error)) return false;

  // The body's animation: the one or the pose asked for, else the opening pose.
  std::string why;
  if (!PoseSkeletalModel(root, &files, choice, &why, &out.Animation, &out.TorsoAnimation)) {
    root.Loaded = false;
    error = def.Mesh + ": " + why;
    return false;
  }

  const std::string bodySkinName = CharacterSkinPath(def.Mesh, def.Skin);
  TModelSkin bodySkin;
  const bool bodySkinned = a.ReadSkin(bodySkinName, bodySkin, true);
  AssignSkin(root, bodySkinned ? &bodySkin : nullptr);
  root.SkinFile = bodySkinned ? FindGameFile(files, bodySkinName) : std::string();
  out.Parts.push_back(TCharacterPart{def.Mesh, bodySkinned ? bodySkinName : std::string(), -1, "", {}, ""});

  // The head: the file's, or in the single-player arrangement the body folder's head.md3 or .mdc.
  std::string head = def.HudHead, headSkin = def.HudHeadSkin;
  if (out.SinglePlayer && head.empty()) {
    const std::string folder = FolderOf(def.Mesh);
    head = FindGameFile(files, folder + "head.md3").empty() && !FindGameFile(files, folder + "head.mdc").empty()
               ? folder + "head.mdc"
               : folder + "head.md3";
  }
  if (out.SinglePlayer && headSkin.empty() && !head.empty()) headSkin = CharacterSkinPath(head, def.Skin);
  std::int32_t headPart = -1;
  TModelSkin headSkinLines;  // the single-player head skin's hats
  if (!head.empty()) {
    TNamedAnimation headAnim;
    const bool animated = !def.HudHeadAnims.empty() && a.ReadHeadAnimation(def.HudHeadAnims, headAnim);
    headPart = a.AddPart(head, headSkin, true, 0, "tag_head", animated ? &headAnim : nullptr);
    if (out.SinglePlayer && headPart >= 0 && !out.Parts.back().Skin.empty()) a.ReadSkin(headSkin, headSkinLines, false);
  }

  // The accessories: the body skin's lines; in the single-player arrangement the hats come from
  // the head's skin, the body skin's hats only where the head's names none of that line.
  std::vector<TSkinEntry> lines;
  for (const TSkinEntry& e : bodySkin.Models) {
    const bool hat = AccessoryTag(e.Surface).Parent == TAccessoryParent::Head && !AccessoryTag(e.Surface).Tag.empty();
    const bool given = std::any_of(headSkinLines.Models.begin(), headSkinLines.Models.end(),
                                   [&](const TSkinEntry& h) { return EqualIgnoringAsciiCase(h.Surface, e.Surface); });
    if (!(hat && given)) lines.push_back(e);
  }
  for (const TSkinEntry& e : headSkinLines.Models)
    if (AccessoryTag(e.Surface).Parent == TAccessoryParent::Head && !AccessoryTag(e.Surface).Tag.empty()) lines.push_back(e);
  for (const TSkinEntry& e : lines) {
    const TAccessoryTag where = AccessoryTag(e.Surface);
    if (where.Tag.empty()) {
      out.Notes.push_back(e.Shader + ": no tag is known for the skin's line " + e.Surface);
      continue;
    }
    const std::int32_t parent = where.Parent == TAccessoryParent::Head ? headPart : 0;
    if (parent < 0) {
      out.Notes.push_back(e.Shader + ": the head it hangs on is not there");
      continue;
    }
    a.AddPart(e.Shader, CharacterSkinPath(e.Shader, def.Skin), false, parent, where.Tag, nullptr, e.Surface);
  }

  // The rank surfaces show only with a rank's picture.
  a.MarkRankSurfaces();
  std::string picture;
  if (!rank.empty()) {
    const std::vector<TRankPicture> ranks = FindRankPictures(files, root);
    const TRankPicture* worn = FindRank(ranks, rank);
    if (!HasRankSurfaces(root)) {
      error = locator + ": the character wears no rank (no accessory with a surface for one)";
    } else if (worn == nullptr) {
      error = "no rank named " + std::string(rank) + " (the game holds: " + RankNames(ranks) + ")";
    }
    if (!error.empty()) {
      root.Loaded = false;
      return false;
    }
    picture = worn->Picture;
    out.Rank = worn->Name;
  }
  WearRank(root, picture);
  return true;
}

std::string CharacterLeftOutMessage(const TCharacterAssembly& assembly) {
  std::string text;
  if (!assembly.Missing.empty()) {
    text = "Not in the game, left out: ";
    for (std::size_t i = 0; i < assembly.Missing.size(); ++i) text += (i > 0 ? ", " : "") + assembly.Missing[i];
  }
  for (const std::string& note : assembly.Notes) text += (text.empty() ? "" : "\n") + note;
  return text;
}

double CharacterFrameSeconds(const TMDCFile& root, std::int32_t frame) {
  // A vertex body's frame bar counts its model frames, ten a second.
  const double fps = IsSkeletalFormat(root.Format) ? ModelFrameRate(root) : 1.0 / kFrameDuration;
  return std::max(0, frame) / fps;
}

void ShowCharacterFrame(TMDCFile& root, std::int32_t frame) {
  SelectFrame(root, frame);
  const double seconds = CharacterFrameSeconds(root, frame);
  ForEachAttachment(root, [seconds](TModelAttachment& a, const TAttachmentPath&) {
    TMDCFile& m = a.Model;
    if (!IsSkeletalFormat(m.Format)) {
      ShowNamedAnimationAt(m, seconds);
    } else if (m.NumFrames > 0) {
      const double frames = std::floor(seconds * kWholeModelFps);
      SelectFrame(m, static_cast<std::int32_t>(std::fmod(frames, static_cast<double>(m.NumFrames))));
    }
  });
  PlaceAttachments(root);
}
