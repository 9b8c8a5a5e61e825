// The skin a skeletal mesh starts with: its pictures come from skins only. GL-free.
#pragma once

#include <string>

#include "formats/SkinFile.h"
#include "model/UnitMDC.h"

class TGameFileIndex;

// The skin a model whose surfaces all name no shader starts with (a skeletal mesh, whose
// pictures come from skins only): the first of FindModelSkins that reads, into skin, its locator
// into skinFile. False, with both left empty, for a model that is not skeletal, has a surface
// naming a shader, or has no skin that reads. Safe on untrusted files.
bool ReadStartingSkin(const TGameFileIndex& files, const TMDCFile& model, const std::string& modelLocator,
                      TModelSkin& skin, std::string& skinFile);
