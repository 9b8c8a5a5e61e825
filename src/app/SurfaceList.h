// The "Visible Surfaces" list: one item per surface, named after it, with a check mark for its
// Visible flag and, beneath the name, the shader it is drawn with and the picture that shader
// draws. A surface whose picture is missing is marked, with the file names looked for as its
// tooltip.
#pragma once

#include <QListWidget>

#include <vector>

#include "export/SurfaceLook.h"
#include "model/UnitMDC.h"

// Item data role of the line under a surface's name (shader and picture).
inline constexpr int kSurfaceDrawsRole = Qt::UserRole + 1;

// Shows each item's name with its kSurfaceDrawsRole line beneath it; installed on list once.
void ShowSurfaceDetails(QListWidget& list);

// Empties list and adds one checkable item per surface of model (its stored name, checked as
// its Visible flag), with what looks says it draws. Sends no signals.
void FillSurfaceList(QListWidget& list, const TMDCFile& model, const std::vector<TSurfaceLook>& looks);

// Sets what each item says the surface draws (after a skin changed the shaders), keeping names
// and check marks. Items beyond looks are left as they are. Sends no signals.
void SetSurfaceLooks(QListWidget& list, const std::vector<TSurfaceLook>& looks);

// The text the item of a surface shows under its name, and its tooltip: the shader and picture,
// or for a missing picture each name looked for and the files tried for it.
QString SurfaceDrawsText(const TSurfaceLook& look);
QString SurfaceDrawsTooltip(const TSurfaceLook& look);
