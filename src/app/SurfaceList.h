// The "Visible Surfaces" list: one item per surface, named after it, with a check mark for its
// Visible flag and, beneath the name, the shader it is drawn with and the picture that shader
// draws. A surface whose picture is missing is marked, with the file names looked for as its
// tooltip. A model alone lists its surfaces; an assembly (a character, a hand with its gun) lists
// one row per part, its game path or name, with that part's surfaces beneath it. A thin widget
// over AssemblySurfaces (export/PartSurfaces.h).
#pragma once

#include <QTreeWidget>

#include <cstddef>
#include <vector>

#include "export/PartSurfaces.h"
#include "model/ModelAttachments.h"
#include "model/UnitMDC.h"

// Item data roles: the line under a surface's name (shader and picture), the part a surface item
// belongs to (its TAttachmentPath as a list of indices; empty for the main model) and its index
// among the part's surfaces. A part's own row has no index.
inline constexpr int kSurfaceDrawsRole = Qt::UserRole + 1;
inline constexpr int kSurfacePartRole = Qt::UserRole + 2;
inline constexpr int kSurfaceIndexRole = Qt::UserRole + 3;

// Shows each item's name with its kSurfaceDrawsRole line beneath it, without a header; installed
// on list once.
void ShowSurfaceDetails(QTreeWidget& list);

// Empties list and fills it with parts: the surfaces of a lone part as the list's own items, else
// a row per part (expanded) with its surfaces beneath; each surface checkable, checked as its
// Visible flag, with what its look says it draws. With keepMainChecks the main model's surfaces
// keep the check marks list had for them (its blink surface's flag goes on and off with its
// clock). Sends no signals.
void FillSurfaceList(QTreeWidget& list, const std::vector<TSurfacePart>& parts, bool keepMainChecks = false);

// Sets what each surface item says it draws (after a skin changed the shaders), keeping names
// and check marks. Items that parts does not hold are left as they are. Sends no signals.
void SetSurfaceLooks(QTreeWidget& list, const std::vector<TSurfacePart>& parts);

// Sets the Visible flag of every listed surface of root's tree to its check mark.
void ApplySurfaceChecks(const QTreeWidget& list, TMDCFile& root);

// The check marks of the main model's surfaces by index, count of them (a surface not listed
// counts as checked).
std::vector<bool> MainSurfaceChecks(const QTreeWidget& list, std::size_t count);

// Every surface item of list, parts' rows left out, in list order.
std::vector<QTreeWidgetItem*> SurfaceItems(const QTreeWidget& list);

// The text the item of a surface shows under its name, and its tooltip: the shader and picture,
// or for a missing picture each name looked for and the files tried for it.
QString SurfaceDrawsText(const TSurfaceLook& look);
QString SurfaceDrawsTooltip(const TSurfaceLook& look);
