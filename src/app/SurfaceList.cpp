/*
 * Builds the tree of surfaces and moves state between its items and the model. Each surface item
 * carries its part's attachment path and its surface index in data roles, and the other functions
 * find their surface through these two, not by row or text. FillSurfaceList builds the items,
 * SetSurfaceLooks later refreshes what they say they draw, and ApplySurfaceChecks writes the check
 * marks back to the models. The second line of text lives in its own role and is joined to the
 * name only when the delegate prepares an item for drawing.
 */
#include "app/SurfaceList.h"

#include <QApplication>
#include <QStyle>
#include <QStyledItemDelegate>

#include "app/GameNameText.h"
#include "textures/PictureCandidates.h"

namespace {

// Draws an item's name with its second line beneath, smaller in spirit: the name stays the
// item's text for everything that reads it.
class TSurfaceDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // The base call comes first because it fills option->text with the item's name; only that copy
  // gets the second line.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QString draws = index.data(kSurfaceDrawsRole).toString();
    if (!draws.isEmpty()) option->text += "\n    " + draws;
  }
};

QString Latin1(const std::string& s) { return QString::fromLatin1(s); }

// A shader or picture name as the game's scripts write it, with "/" between folders.
QString GameName(const std::string& s) { return Latin1(s).replace('\\', '/'); }

// The picture drawn, as a game path: the folder the shader names it in, and the name of the file
// found there (whose extension may differ from the one named).
QString PictureShown(const TSurfaceLook& look) {
  // For example, a shader naming "models\lamp\a.tga" with the file found as "a.jpg" gives
  // "models/lamp/a.jpg". Without a "/" lastIndexOf gives -1, so the folder is empty and the file
  // name stands whole.
  const QString named = GameName(look.PictureName);
  const QString file = GameNameText(look.PictureFile).replace('\\', '/');
  const QString folder = named.left(named.lastIndexOf('/') + 1);
  return folder + file.mid(file.lastIndexOf('/') + 1);
}

void SetLook(QTreeWidgetItem& item, const TSurfaceLook& look) {
  item.setData(0, kSurfaceDrawsRole, SurfaceDrawsText(look));
  item.setToolTip(0, SurfaceDrawsTooltip(look));
  // Missing decides the mark by itself, so a surface that has a picture but also a missing one is
  // marked too. The empty icon clears a mark left from an earlier look.
  const bool missing = !look.Missing.empty();
  item.setIcon(0, missing ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
}

QVariantList PathData(const TAttachmentPath& path) {
  QVariantList list;
  for (const std::size_t i : path) list << QVariant::fromValue<qulonglong>(i);
  return list;
}

TAttachmentPath PathOf(const QTreeWidgetItem& item) {
  TAttachmentPath path;
  for (const QVariant& v : item.data(0, kSurfacePartRole).toList()) path.push_back(static_cast<std::size_t>(v.toULongLong()));
  return path;
}

// Part rows are never given the index role, so their data is an invalid QVariant.
bool IsSurfaceItem(const QTreeWidgetItem& item) { return item.data(0, kSurfaceIndexRole).isValid(); }

// The surface item of parts' part and surface, nullptr when parts holds none.
const TPartSurface* SurfaceOf(const std::vector<TSurfacePart>& parts, const QTreeWidgetItem& item) {
  const TAttachmentPath path = PathOf(item);
  const auto index = item.data(0, kSurfaceIndexRole).toUInt();
  for (const TSurfacePart& part : parts)
    if (part.Path == path)
      for (const TPartSurface& s : part.Surfaces)
        if (s.Index == index) return &s;
  return nullptr;
}

}  // namespace

void ShowSurfaceDetails(QTreeWidget& list) {
  // The view does not take ownership of a delegate; the list as its parent deletes it.
  list.setItemDelegate(new TSurfaceDelegate(&list));
  list.setHeaderHidden(true);
  list.setColumnCount(1);
}

QString SurfaceDrawsText(const TSurfaceLook& look) {
  QString shader = look.ShaderName.empty() ? QString("(no shader)") : GameName(look.ShaderName);
  if (!look.ShaderName.empty() && !look.HasShader) shader += " (no shader of that name)";
  QString picture;
  // A picture that was found wins over missing ones, and of those only the first is named here;
  // the tooltip lists them all.
  if (!look.PictureFile.empty()) {
    picture = PictureShown(look);
  } else if (!look.Missing.empty()) {
    picture = "picture missing: " + GameName(look.Missing.front());
  } else {
    picture = "no picture";
  }
  return shader + " \u2192 " + picture;
}

QString SurfaceDrawsTooltip(const TSurfaceLook& look) {
  QStringList lines;
  lines << "Shader: " + (look.ShaderName.empty() ? QString("(none)") : GameName(look.ShaderName));
  if (!look.PictureFile.empty()) lines << "Picture: " + GameNameText(look.PictureFile);
  for (const std::string& name : look.Missing) {
    // The files a picture name is looked for under, in the order the loaders try them.
    QStringList tried;
    // The callback opens nothing and accepts no candidate, so it only collects the names.
    TryPictureCandidates("", name, [&tried](const std::string& file) {
      tried << Latin1(file);
      return false;
    });
    lines << "Missing: " + GameName(name) + ", looked for as " + tried.join(", ").replace('\\', '/');
  }
  return lines.join('\n');
}

void FillSurfaceList(QTreeWidget& list, const std::vector<TSurfacePart>& parts, bool keepMainChecks) {
  // Setting check marks would otherwise send itemChanged for each item. The earlier state is put
  // back at the end, so a caller's own blocking survives.
  const bool blocked = list.blockSignals(true);
  std::vector<bool> mainChecks;
  // The marks must be read before clear() deletes the items. Their count comes from the first
  // part, so the main model has to lead parts.
  if (keepMainChecks && !parts.empty()) mainChecks = MainSurfaceChecks(list, parts.front().Surfaces.size());
  list.clear();
  const bool grouped = parts.size() > 1;
  for (const TSurfacePart& part : parts) {
    QTreeWidgetItem* row = nullptr;
    if (grouped) {
      row = new QTreeWidgetItem(&list, {GameNameText(part.Name).replace('\\', '/')});
      // Enabled alone leaves the row neither selectable nor checkable.
      row->setFlags(Qt::ItemIsEnabled);
      if (!part.Tag.empty()) row->setToolTip(0, "On " + QString::fromLatin1(part.Tag));
    }
    for (const TPartSurface& s : part.Surfaces) {
      auto* item = row != nullptr ? new QTreeWidgetItem(row) : new QTreeWidgetItem(&list);
      item->setText(0, QString::fromLatin1(s.Name));
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setData(0, kSurfacePartRole, PathData(part.Path));
      item->setData(0, kSurfaceIndexRole, s.Index);
      // Without kept marks mainChecks is empty and each surface takes its Visible flag. With marks
      // {true, false}, surface 1 stays unchecked even if Visible is true, and surface 2 takes its
      // flag.
      const bool kept = part.Path.empty() && s.Index < mainChecks.size();
      item->setCheckState(0, (kept ? mainChecks[s.Index] : s.Visible) ? Qt::Checked : Qt::Unchecked);
      SetLook(*item, s.Look);
    }
  }
  list.expandAll();
  list.blockSignals(blocked);
}

void SetSurfaceLooks(QTreeWidget& list, const std::vector<TSurfacePart>& parts) {
  const bool blocked = list.blockSignals(true);
  for (QTreeWidgetItem* item : SurfaceItems(list))
    if (const TPartSurface* s = SurfaceOf(parts, *item)) SetLook(*item, s->Look);
  list.blockSignals(blocked);
}

void ApplySurfaceChecks(const QTreeWidget& list, TMDCFile& root) {
  for (QTreeWidgetItem* item : SurfaceItems(list)) {
    TMDCFile* model = ModelAt(root, PathOf(*item));
    const auto index = item->data(0, kSurfaceIndexRole).toUInt();
    // The list may be older than the tree, so a path that leads to no model or an index past
    // either count is passed over.
    if (model != nullptr && index < model->Surfaces.size() && index < model->NumSurfaces)
      model->Surfaces[index].Visible = item->checkState(0) == Qt::Checked;
  }
}

std::vector<bool> MainSurfaceChecks(const QTreeWidget& list, std::size_t count) {
  std::vector<bool> checks(count, true);
  for (QTreeWidgetItem* item : SurfaceItems(list)) {
    const auto index = item->data(0, kSurfaceIndexRole).toUInt();
    // Attached parts number their surfaces from their own start, so only items with an empty path
    // may write here.
    if (PathOf(*item).empty() && index < count) checks[index] = item->checkState(0) == Qt::Checked;
  }
  return checks;
}

std::vector<QTreeWidgetItem*> SurfaceItems(const QTreeWidget& list) {
  // Two levels at most: the parts' rows and their surfaces.
  std::vector<QTreeWidgetItem*> items;
  for (int i = 0; i < list.topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = list.topLevelItem(i);
    // A lone part's surfaces sit at the top level; a part's row fails this test but its children
    // are still visited. The pointers belong to the tree and dangle once it is cleared.
    if (IsSurfaceItem(*top)) items.push_back(top);
    for (int j = 0; j < top->childCount(); ++j)
      if (IsSurfaceItem(*top->child(j))) items.push_back(top->child(j));
  }
  return items;
}
