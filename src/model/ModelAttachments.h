// Models hung on the tags of other models: a weapon in a hand, a barrel on the weapon, a head on
// a body and a helmet on the head. The main model record holds the tree; each attached model is
// a whole record of its own (any kind the readers load) with its own frames and clock, and is
// placed each frame on its parent's tag as the parent is shown, composed down the chain. Plain
// code without OpenGL: reading a file to hang is HangModel in assembly/HangModel.h, loading it
// with its shaders AttachModel in assembly/ModelLoad.h, drawing it the view's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math3d.h"
#include "model/ModelTags.h"
#include "model/UnitMDC.h"


// Bounds of one tree. A real assembly is a body with a head and a few accessories, or a hand with
// a gun and its parts, three levels deep at most; these leave room for any and keep a tree that a
// script or a loop of parts builds from costing without end.
inline constexpr std::size_t kMaxAttachmentDepth = 8;  // attached models down one chain
inline constexpr std::size_t kMaxAttachments = 64;     // attached models in one tree

struct TModelAttachment {
  TMDCFile Model;    // the attached model, loaded, with the models attached to it
  std::string Tag;   // the parent's tag it hangs on, as asked for ("tag_weapon")
  std::string File;  // where it was read: a path on disk or a locator of the game files
  std::string Skin;  // where the skin it wears was read, "" for its own shaders
  bool Visible = true;  // false hides it and everything attached to it
  // A character's rank accessory: its surfaces the game draws only with the picture of a rank
  // (indices into Model.Surfaces; assembly/CharacterRank.h). Empty for every other model.
  std::vector<std::uint32_t> RankSurfaces;
  // Where the last PlaceAttachments put it; Model.Matrix draws it there.
  bool Placed = false;       // its parent is placed (or the main model) and shows the tag
  TTagPlacement Placement;   // in the main model's file axes
  bool Mirrored = false;     // Placement mirrors: its triangles face the other way on screen
  bool Shown = false;        // placed, visible, and so is every model it hangs from: drawn
};

// The indices into Attachments from the main model down to one attached model: {} is the main
// model itself, {1, 0} the first model attached to the main model's second attachment.
using TAttachmentPath = std::vector<std::size_t>;

// The model at path (root itself for an empty path), nullptr when path leads nowhere.
TMDCFile* ModelAt(TMDCFile& root, const TAttachmentPath& path);
const TMDCFile* ModelAt(const TMDCFile& root, const TAttachmentPath& path);

// The attachment at path, nullptr for an empty path or one that leads nowhere.
TModelAttachment* AttachmentAt(TMDCFile& root, const TAttachmentPath& path);
const TModelAttachment* AttachmentAt(const TMDCFile& root, const TAttachmentPath& path);

// The attached models in the tree below root, at every level.
std::size_t CountAttachments(const TMDCFile& root);

// The index in model.Attachments of the first model hung on tag (compared ignoring ASCII case),
// -1 when none is.
std::int32_t AttachmentOnTag(const TMDCFile& model, std::string_view tag);

// Hangs part on the model at parent, after its other attachments, and returns its path in *path
// (when given). Returns false, changing nothing and saying why in *why (when given), when parent
// leads nowhere, the parent has no tag named part.Tag, or the tree would pass kMaxAttachments
// models or kMaxAttachmentDepth levels. part.Model must be loaded; part is placed at the next
// PlaceAttachments.
bool AddAttachment(TMDCFile& root, const TAttachmentPath& parent, TModelAttachment part, TAttachmentPath* path = nullptr,
                   std::string* why = nullptr);

// Takes the attachment at path off its parent, with everything attached to it. Returns false for
// an empty path or one that leads nowhere.
bool DetachModel(TMDCFile& root, const TAttachmentPath& path);

// Calls visit for root's attachments and theirs, depth first, each before those attached to it.
void ForEachAttachment(TMDCFile& root, const std::function<void(TModelAttachment&, const TAttachmentPath&)>& visit);
void ForEachAttachment(const TMDCFile& root,
                       const std::function<void(const TModelAttachment&, const TAttachmentPath&)>& visit);

// Calls visit for root and then every model of its tree, depth first.
void ForEachModel(TMDCFile& root, const std::function<void(TMDCFile&)>& visit);

// Advances every attached model's own clock by seconds (AnimateModel), each playing while root
// plays: a model plays its own frames at its own rate, whatever its parent's frame count.
void AnimateAttachments(TMDCFile& root, float seconds);

// Places every attachment on its parent's tag as the parent is shown now (ShownTagPlacement,
// composed down the chain from root's axes) and sets its Matrix to draw it there under root's
// Matrix. An attachment whose parent is not placed or not shown, or lacks the tag, is not placed
// (Placed false) and neither is what hangs on it. Shown is set for what is to be drawn.
void PlaceAttachments(TMDCFile& root);

// The box around root's current frame and that of every shown attachment
// (CurrentFrameBounds of each with its Matrix), as the view draws them after PlaceAttachments.
// A tree with no vertex at all (a hand of tags only, a skeleton alone) gives the box around what
// the view draws of root instead: its bones' origins and its tags' as shown now. Returns false,
// leaving min and max unchanged, when there is none of those either.
bool AssemblyBounds(const TMDCFile& root, TVec3& min, TVec3& max);

// Whether any model of the tree has a surface with triangles and vertices to draw them with.
bool AssemblyHasTriangles(const TMDCFile& root);

// What the view says of a model with nothing to draw but its tags or its skeleton: "No surfaces:
// the skeleton of N bones and its T tags are shown" or "No surfaces: its N tags are shown"; ""
// when the tree has triangles (AssemblyHasTriangles) or the model is not loaded.
std::string BareModelNote(const TMDCFile& root);

// The corners of the triangles root's current frame and every shown attachment draw
// (AppendCurrentFrameTriangles of each with its Matrix), three a triangle, after PlaceAttachments.
std::vector<TVec3> AssemblyTriangles(const TMDCFile& root);
