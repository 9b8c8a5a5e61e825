/*
 * Flattens a model tree into a list: PartOf pairs one model's surfaces with their looks, and
 * AssemblySurfaces calls it for the root, then for each attachment, with one shared shader
 * manager.
 */
#include "export/PartSurfaces.h"

#include "files/GameFileLookup.h"
#include "shaders/Torvik_Shader_System.h"

namespace {

// A part's name: its game path when the game files hold it, else its file's name.
std::string PartName(const TGameFileIndex& files, const std::string& file) {
  if (const TGameFileEntry* entry = FindGameFileLocator(files, file)) return std::string(entry->Name);
  // Either separator counts: "a/b\c.mdc" gives "c.mdc".
  const std::size_t slash = file.find_last_of("/\\");
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

TSurfacePart PartOf(const TMDCFile& model, TAttachmentPath path, std::string name, std::string tag,
                    TShaderManager& manager, TLookPictures pictures) {
  TSurfacePart part{std::move(path), std::move(name), std::move(tag), {}};
  // The picture cache lasts for one call, so parts sharing a picture each resolve it anew, while
  // shaders parsed here stay in manager for later parts.
  std::vector<TSurfaceLook> looks = ResolveModelLooks(model, manager, pictures);
  // The smaller of the two counts ends the list: 5 stored surfaces with NumSurfaces 3 give 3, and
  // s.Index still matches model.Surfaces.
  for (std::size_t i = 0; i < model.Surfaces.size() && i < model.NumSurfaces; ++i) {
    TPartSurface s;
    s.Index = static_cast<std::uint32_t>(i);
    s.Name = MDCNameToString(model.Surfaces[i].Name);
    s.Visible = model.Surfaces[i].Visible;
    if (i < looks.size()) s.Look = std::move(looks[i]);
    part.Surfaces.push_back(std::move(s));
  }
  return part;
}

}  // namespace

std::vector<TSurfacePart> AssemblySurfaces(const TMDCFile& root, const std::string& rootFile, TShaderManager& manager,
                                           TLookPictures pictures) {
  const TGameFileIndex& files = manager.GameFiles();
  std::vector<TSurfacePart> parts;
  parts.push_back(PartOf(root, {}, PartName(files, rootFile), "", manager, pictures));
  ForEachAttachment(root, [&](const TModelAttachment& a, const TAttachmentPath& path) {
    parts.push_back(PartOf(a.Model, path, PartName(files, a.File), a.Tag, manager, pictures));
  });
  return parts;
}
