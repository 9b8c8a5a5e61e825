/*
 * Keeps the tree of models hung on tags: finds, adds and removes attachments by index path,
 * advances their clocks, places them and measures the result. WalkTo follows one path down, Walk
 * visits the whole tree depth first, and most public functions are built on one of these two.
 * PlaceAttachments writes the flags and matrices that AssemblyBounds and AssemblyTriangles read,
 * so it has to run again after the tree, a pose or the root's Matrix changes and before either is
 * called. Paths are plain indices and pointers lead into vectors, so adding or detaching a model
 * can invalidate those held from before.
 */
#include "model/ModelAttachments.h"

#include <algorithm>
#include <utility>

#include "engine/AsciiCase.h"
#include "engine/FileData.h"
#include "model/ModelBounds.h"
#include "model/SkeletonLines.h"

// The record's special members need TModelAttachment complete, so they live here.
TMDCFile::TMDCFile() = default;
TMDCFile::~TMDCFile() = default;
TMDCFile::TMDCFile(const TMDCFile&) = default;
TMDCFile::TMDCFile(TMDCFile&&) noexcept = default;
TMDCFile& TMDCFile::operator=(const TMDCFile&) = default;
TMDCFile& TMDCFile::operator=(TMDCFile&&) noexcept = default;

namespace {

// One body for const and mutable trees. For {1, 0} it steps to root's Attachments[1], then to
// Attachments[0] of that model. An empty path never enters the loop and gives nullptr, as does an
// index past the end at its level.
template <typename File, typename Attachment>
Attachment* WalkTo(File& root, const TAttachmentPath& path) {
  File* model = &root;
  Attachment* at = nullptr;
  for (const std::size_t i : path) {
    if (i >= model->Attachments.size()) return nullptr;
    at = &model->Attachments[i];
    model = &at->Model;
  }
  return at;
}

// path is one buffer shared by the whole walk, so a visitor that wants to keep it must copy it.
// The visitor must not add or remove attachments in the lists being walked, since a refers into
// them.
template <typename File, typename Attachment, typename Visit>
void Walk(File& model, TAttachmentPath& path, const Visit& visit) {
  for (std::size_t i = 0; i < model.Attachments.size(); ++i) {
    Attachment& a = model.Attachments[i];
    path.push_back(i);
    visit(a, static_cast<const TAttachmentPath&>(path));
    Walk<File, Attachment>(a.Model, path, visit);
    path.pop_back();
  }
}

// Levels of attachments below model: 0 with none, 2 for a part that carries a part.
std::size_t SubtreeDepth(const TMDCFile& model) {
  std::size_t depth = 0;
  for (const TModelAttachment& a : model.Attachments) depth = std::max(depth, 1 + SubtreeDepth(a.Model));
  return depth;
}

// Works from the top down, because each level needs its parent's finished Placement and Matrix.
// Where a part is not placed, its Placement, Mirrored and Matrix keep their earlier values, so
// they mean something only while Placed is true.
void PlaceBelow(TMDCFile& parent, const TTagPlacement& parentPlacement, bool parentPlaced, bool parentShown) {
  for (TModelAttachment& a : parent.Attachments) {
    a.Placed = false;
    a.Shown = false;
    const std::int32_t tag = FindTag(parent, a.Tag);
    TTagPlacement local;
    if (parentPlaced && tag >= 0 && ShownTagPlacement(parent, static_cast<std::size_t>(tag), local)) {
      a.Placed = true;
      a.Placement = ComposePlacement(parentPlacement, local);
      a.Mirrored = PlacementMirrors(a.Placement);
      // A part with Visible false is still placed, and so are those on it; only their Shown goes
      // false.
      a.Shown = parentShown && a.Visible;
      // Takes the step from the parent alone: parent.Matrix already holds the chain above, which
      // a.Placement would apply a second time.
      PlacementMatrix(local, parent.Matrix, a.Model.Matrix);
    }
    // Goes down even when a is not placed, to clear flags left below it by an earlier call.
    PlaceBelow(a.Model, a.Placement, a.Placed, a.Shown);
  }
}

// The first box replaces lo and hi instead of merging with them, so their starting values never
// stretch the result.
void Grow(bool& any, TVec3& lo, TVec3& hi, const TVec3& min, const TVec3& max) {
  if (!any) {
    lo = min;
    hi = max;
    any = true;
    return;
  }
  lo = TVec3{std::min(lo.x, min.x), std::min(lo.y, min.y), std::min(lo.z, min.z)};
  hi = TVec3{std::max(hi.x, max.x), std::max(hi.y, max.y), std::max(hi.z, max.z)};
}

}  // namespace

// The empty path is answered first because AttachmentAt gives nullptr both for it and for a path
// that leads nowhere.
TMDCFile* ModelAt(TMDCFile& root, const TAttachmentPath& path) {
  if (path.empty()) return &root;
  TModelAttachment* a = AttachmentAt(root, path);
  return a != nullptr ? &a->Model : nullptr;
}

const TMDCFile* ModelAt(const TMDCFile& root, const TAttachmentPath& path) {
  if (path.empty()) return &root;
  const TModelAttachment* a = AttachmentAt(root, path);
  return a != nullptr ? &a->Model : nullptr;
}

TModelAttachment* AttachmentAt(TMDCFile& root, const TAttachmentPath& path) {
  return WalkTo<TMDCFile, TModelAttachment>(root, path);
}

const TModelAttachment* AttachmentAt(const TMDCFile& root, const TAttachmentPath& path) {
  return WalkTo<const TMDCFile, const TModelAttachment>(root, path);
}

std::size_t CountAttachments(const TMDCFile& root) {
  std::size_t n = 0;
  for (const TModelAttachment& a : root.Attachments) n += 1 + CountAttachments(a.Model);
  return n;
}

std::int32_t AttachmentOnTag(const TMDCFile& model, std::string_view tag) {
  for (std::size_t i = 0; i < model.Attachments.size(); ++i)
    if (EqualIgnoringAsciiCase(model.Attachments[i].Tag, tag)) return static_cast<std::int32_t>(i);
  return -1;
}

// Every check comes before the push_back, so a refusal leaves the tree as it was.
bool AddAttachment(TMDCFile& root, const TAttachmentPath& parent, TModelAttachment part, TAttachmentPath* path,
                   std::string* why) {
  auto refuse = [why](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  TMDCFile* owner = ModelAt(root, parent);
  if (owner == nullptr) return refuse("the model to attach to is not in the assembly");
  if (FindTag(*owner, part.Tag) < 0) return refuse("the model has no tag " + part.Tag);
  // Counts part itself and all it carries: with 60 in the tree, a part carrying 3 just fits (64)
  // and one carrying 4 is refused.
  if (CountAttachments(root) + 1 + CountAttachments(part.Model) > kMaxAttachments)
    return refuse("an assembly holds at most " + std::to_string(kMaxAttachments) + " attached models");
  // parent.size() is the parent's own depth: at depth 6, a part with one level below it reaches 8
  // and is allowed, one with two levels is not.
  if (parent.size() + 1 + SubtreeDepth(part.Model) > kMaxAttachmentDepth)
    return refuse("attached models hang at most " + std::to_string(kMaxAttachmentDepth) + " deep");
  // part may come from another tree with these set; cleared, it is not drawn at its old place
  // before the next PlaceAttachments.
  part.Placed = false;
  part.Shown = false;
  owner->Attachments.push_back(std::move(part));
  // path may be the same object as parent, which is not needed after this.
  if (path) {
    *path = parent;
    path->push_back(owner->Attachments.size() - 1);
  }
  return true;
}

bool DetachModel(TMDCFile& root, const TAttachmentPath& path) {
  if (path.empty() || AttachmentAt(root, path) == nullptr) return false;
  // Every prefix of a path that leads somewhere does too, so owner is not null here.
  TMDCFile* owner = ModelAt(root, TAttachmentPath(path.begin(), path.end() - 1));
  // Later siblings move down one: once {1} is gone, the model at {2, 0} is found at {1, 0}.
  owner->Attachments.erase(owner->Attachments.begin() + static_cast<std::ptrdiff_t>(path.back()));
  return true;
}

void ForEachAttachment(TMDCFile& root, const std::function<void(TModelAttachment&, const TAttachmentPath&)>& visit) {
  TAttachmentPath path;
  Walk<TMDCFile, TModelAttachment>(root, path, visit);
}

void ForEachAttachment(const TMDCFile& root,
                       const std::function<void(const TModelAttachment&, const TAttachmentPath&)>& visit) {
  TAttachmentPath path;
  Walk<const TMDCFile, const TModelAttachment>(root, path, visit);
}

void ForEachModel(TMDCFile& root, const std::function<void(TMDCFile&)>& visit) {
  visit(root);
  ForEachAttachment(root, [&visit](TModelAttachment& a, const TAttachmentPath&) { visit(a.Model); });
}

// Overwrites each attached model's Playing with root's. Root's own clock is not advanced here; the
// caller does that.
void AnimateAttachments(TMDCFile& root, float seconds) {
  const bool playing = root.Playing;
  ForEachAttachment(root, [playing, seconds](TModelAttachment& a, const TAttachmentPath&) {
    a.Model.Playing = playing;
    AnimateModel(a.Model, seconds);
  });
}

// Starts from a default placement, which stands for root's own axes. A root that is not loaded
// leaves the whole tree neither placed nor shown.
void PlaceAttachments(TMDCFile& root) { PlaceBelow(root, TTagPlacement{}, root.Loaded, root.Loaded); }

bool AssemblyBounds(const TMDCFile& root, TVec3& min, TVec3& max) {
  bool any = false;
  TVec3 lo, hi, a, b;
  if (CurrentFrameBounds(root, a, b)) Grow(any, lo, hi, a, b);
  ForEachAttachment(root, [&](const TModelAttachment& part, const TAttachmentPath&) {
    if (part.Shown && CurrentFrameBounds(part.Model, a, b)) Grow(any, lo, hi, a, b);
  });
  if (!any && root.Loaded) {
    // Nothing to draw but tags and bones: frame those.
    auto grow = [&](const TVec3& p) {
      // Same change of axes as for vertices; a point is passed as a box of no size.
      const TVec3 v = Vec3Transform(TVec3{p.x, p.z, -p.y}, root.Matrix);
      Grow(any, lo, hi, v, v);
    };
    std::vector<TBoneLine> bones;
    SkeletonBoneLines(root, bones);
    for (const TBoneLine& l : bones) grow(l.From), grow(l.To);
    for (std::size_t t = 0; t < root.TagNames.size(); ++t)
      if (TTagPlacement at; ShownTagPlacement(root, t, at)) grow(at.Origin);
  }
  if (!any) return false;
  min = lo;
  max = hi;
  return true;
}

// Visibility plays no part: a hidden surface or an attachment that is not shown counts too.
bool AssemblyHasTriangles(const TMDCFile& root) {
  auto drawable = [](const TMDCFile& m) {
    return std::any_of(m.Surfaces.begin(), m.Surfaces.end(),
                       [](const TMDCSurface& s) { return !s.Triangles.empty() && !s.CurVerts.empty(); });
  };
  bool found = drawable(root);
  ForEachAttachment(root, [&](const TModelAttachment& a, const TAttachmentPath&) { found = found || drawable(a.Model); });
  return found;
}

std::string BareModelNote(const TMDCFile& root) {
  if (!root.Loaded || AssemblyHasTriangles(root)) return "";
  std::vector<TBoneLine> bones;
  SkeletonBoneLines(root, bones);
  const std::string tags = std::to_string(root.TagNames.size()) + (root.TagNames.size() == 1 ? " tag" : " tags");
  // Each line joins two bones, so a connected skeleton has one bone more than it has lines: 4
  // lines are reported as 5 bones.
  if (!bones.empty())
    return "No surfaces: the skeleton of " + std::to_string(bones.size() + 1) + " bones and its " + tags + " are shown";
  return "No surfaces: its " + tags + (root.TagNames.size() == 1 ? " is shown" : " are shown");
}

std::vector<TVec3> AssemblyTriangles(const TMDCFile& root) {
  std::vector<TVec3> corners;
  AppendCurrentFrameTriangles(root, corners);
  ForEachAttachment(root, [&corners](const TModelAttachment& part, const TAttachmentPath&) {
    if (part.Shown) AppendCurrentFrameTriangles(part.Model, corners);
  });
  return corners;
}
