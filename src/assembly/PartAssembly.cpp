#include "assembly/PartAssembly.h"

#include <algorithm>

#include "assembly/HangModel.h"
#include "assembly/ModelParts.h"
#include "engine/AsciiCase.h"
#include "model/ModelTags.h"

namespace {

constexpr std::string_view kWeaponTag = "tag_weapon";

bool IsWeaponTag(const std::string& tag) { return LowerAscii(tag) == kWeaponTag; }

// Whether file hangs somewhere in root's tree.
bool HungInTree(const TMDCFile& root, const std::string& file) {
  bool found = false;
  ForEachAttachment(root, [&](const TModelAttachment& a, const TAttachmentPath&) { found = found || a.File == file; });
  return found;
}

std::vector<std::string> TagNamesOf(const TMDCFile& model) {
  std::vector<std::string> names;
  for (const TMDCName& name : model.TagNames) names.push_back(MDCNameToString(name));
  return names;
}

}  // namespace

TAssembleResult HangParts(TMDCFile& root, const TGameFileIndex& files, const TAttachmentPath& path,
                          const std::string& modelLocator) {
  TAssembleResult out;
  const TMDCFile* model = ModelAt(root, path);
  if (model == nullptr) return out;
  const std::vector<std::string> ownTags = TagNamesOf(*model);
  // Hangs one part on its tag of the model at parent; false when it was not hung.
  auto hang = [&](const TAttachmentPath& parent, const TOfferedPart& offer) -> bool {
    const TMDCFile* on = ModelAt(root, parent);
    if (on == nullptr || AttachmentOnTag(*on, offer.Tag) >= 0 || offer.Locator == modelLocator ||
        HungInTree(root, offer.Locator))
      return false;
    if (CountAttachments(root) >= kMaxAttachments || parent.size() >= kMaxAttachmentDepth) return false;
    TAttachRequest request;
    request.Parent = parent;
    request.Tag = offer.Tag;
    request.File = offer.Locator;
    request.Visible = !offer.Flash;
    const TAttachResult hung = HangModel(root, files, request);
    if (!hung.Attached) {
      out.Failures.push_back(hung.Failure);
      return false;
    }
    ++out.Attached;
    return true;
  };

  // The gun: what the model's tag_weapon is offered, or what hangs there already.
  const std::vector<TOfferedPart> offered = FindOfferedParts(files, modelLocator, *model);
  for (const TOfferedPart& offer : offered)
    if (IsWeaponTag(offer.Tag)) hang(path, offer);
  TAttachmentPath gunPath;
  bool gun = false;
  if (const std::int32_t at = AttachmentOnTag(*ModelAt(root, path), kWeaponTag); at >= 0) {
    gunPath = path;
    gunPath.push_back(static_cast<std::size_t>(at));
    gun = true;
  }

  // Every other tag of the model, then the gun's that the model lacks, each offered its part by
  // the model's own name (the gun's parts are named after the weapon as the hand is).
  std::vector<std::string> tags;
  for (const std::string& t : ownTags)
    if (!IsWeaponTag(t)) tags.push_back(t);
  if (gun)
    for (const std::string& t : TagNamesOf(*ModelAt(root, gunPath)))
      if (!IsWeaponTag(t) && FindTag(*ModelAt(root, path), t) < 0 &&
          std::none_of(tags.begin(), tags.end(), [&](const std::string& k) { return EqualIgnoringAsciiCase(k, t); }))
        tags.push_back(t);
  for (TOfferedPart offer : FindOfferedParts(files, modelLocator, tags)) {
    const bool onGun = gun && FindTag(*ModelAt(root, gunPath), offer.Tag) >= 0;
    if (onGun) {
      // Hung on the gun under the gun's own spelling of the tag.
      const TMDCFile& g = *ModelAt(root, gunPath);
      offer.Tag = MDCNameToString(g.TagNames[static_cast<std::size_t>(FindTag(g, offer.Tag))]);
    }
    hang(onGun ? gunPath : path, offer);
  }
  return out;
}
