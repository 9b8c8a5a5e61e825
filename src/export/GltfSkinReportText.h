// What a skin export wrote, told in words: the one text velkor-export prints and the viewer's
// status line shows after "Export glTF…". GL-free, no Qt.
#pragma once

#include <string>
#include <vector>

#include "export/GltfExport.h"

// The lines that tell skin, in this order: the joints, bind frame and skeleton, with the
// animations and keys written; how far linear blend skinning departs from the game's pose (when
// keys were measured); the vertices cut to four weights (when any were); then one line per
// animation left out, with its reason. No line ends in a full stop or a line break. Empty for a
// report whose Written is false.
std::vector<std::string> SkinReportLines(const TGltfSkinReport& skin);
