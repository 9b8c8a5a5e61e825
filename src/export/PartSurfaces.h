// The surfaces of every model of an assembly, part by part, with what each draws: the main model
// (a character's body, a hand) and every model hung on it (head, accessories, a gun and its
// barrels), for the "Visible Surfaces" list of the window and of the web page. Plain code without
// OpenGL or Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/SurfaceLook.h"
#include "model/ModelAttachments.h"
#include "model/UnitMDC.h"

// One surface of a part.
struct TPartSurface {
  std::uint32_t Index = 0;  // into the part's Surfaces
  std::string Name;         // as stored, up to its first zero byte
  bool Visible = false;     // its Visible flag
  TSurfaceLook Look;        // its shader and picture (ResolveModelLooks); Look.Missing the pictures not found
};

// One part: a model of the tree and its surfaces.
struct TSurfacePart {
  TAttachmentPath Path;  // where it is in the tree: {} the main model
  std::string Name;      // its game path as the game files spell it, else its file's name
  std::string Tag;       // the tag of its parent it hangs on; "" for the main model
  std::vector<TPartSurface> Surfaces;
};

// The parts of root's tree, root first (named after rootFile: a locator of manager's game files
// or a path on disk), then every attached model depth first, each before what hangs on it, each
// with its surfaces in order and their looks as ResolveModelLooks finds them (pictures as given:
// FilesOnly finds their files without reading them). A part with no surfaces is listed with
// none. Needs what ResolveModelLooks needs; never throws for file problems. Safe on any loaded tree.
std::vector<TSurfacePart> AssemblySurfaces(const TMDCFile& root, const std::string& rootFile, TShaderManager& manager,
                                           TLookPictures pictures = TLookPictures::FilesOnly);
