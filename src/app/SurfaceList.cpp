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
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QString draws = index.data(kSurfaceDrawsRole).toString();
    if (!draws.isEmpty()) option->text += "\n    " + draws;
  }
};

// A name stored in a file, as shown: the bytes up to the first zero, in the ANSI code page.
QString StoredName(const TMDCName& name) { return QString::fromLatin1(MDCNameToString(name)); }

QString Latin1(const std::string& s) { return QString::fromLatin1(s); }

// A shader or picture name as the game's scripts write it, with "/" between folders.
QString GameName(const std::string& s) { return Latin1(s).replace('\\', '/'); }

// The picture drawn, as a game path: the folder the shader names it in, and the name of the file
// found there (whose extension may differ from the one named).
QString PictureShown(const TSurfaceLook& look) {
  const QString named = GameName(look.PictureName);
  const QString file = GameNameText(look.PictureFile).replace('\\', '/');
  const QString folder = named.left(named.lastIndexOf('/') + 1);
  return folder + file.mid(file.lastIndexOf('/') + 1);
}

void SetLook(QListWidgetItem& item, const TSurfaceLook& look) {
  item.setData(kSurfaceDrawsRole, SurfaceDrawsText(look));
  item.setToolTip(SurfaceDrawsTooltip(look));
  const bool missing = !look.Missing.empty();
  item.setIcon(missing ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
}

}  // namespace

void ShowSurfaceDetails(QListWidget& list) { list.setItemDelegate(new TSurfaceDelegate(&list)); }

QString SurfaceDrawsText(const TSurfaceLook& look) {
  QString shader = look.ShaderName.empty() ? QString("(no shader)") : GameName(look.ShaderName);
  if (!look.ShaderName.empty() && !look.HasShader) shader += " (no shader of that name)";
  QString picture;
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
    TryPictureCandidates("", name, [&tried](const std::string& file) {
      tried << Latin1(file);
      return false;
    });
    lines << "Missing: " + GameName(name) + ", looked for as " + tried.join(", ").replace('\\', '/');
  }
  return lines.join('\n');
}

void FillSurfaceList(QListWidget& list, const TMDCFile& model, const std::vector<TSurfaceLook>& looks) {
  const bool blocked = list.blockSignals(true);
  list.clear();
  for (std::uint32_t i = 0; i < model.NumSurfaces && i < model.Surfaces.size(); ++i) {
    auto* item = new QListWidgetItem(StoredName(model.Surfaces[i].Name), &list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(model.Surfaces[i].Visible ? Qt::Checked : Qt::Unchecked);
    if (i < looks.size()) SetLook(*item, looks[i]);
  }
  list.blockSignals(blocked);
}

void SetSurfaceLooks(QListWidget& list, const std::vector<TSurfaceLook>& looks) {
  const bool blocked = list.blockSignals(true);
  for (int i = 0; i < list.count() && static_cast<std::size_t>(i) < looks.size(); ++i)
    SetLook(*list.item(i), looks[static_cast<std::size_t>(i)]);
  list.blockSignals(blocked);
}
