/*
 * Shows the assembled model as a tree in which models and tags alternate: a model's item holds its
 * tags, and a tag's item the models hung on it. Items hold no pointers but a path of attachment
 * indices, which is looked up in the record again whenever an item is used. A command that
 * attaches or detaches therefore ends in Rebuild, as old paths may no longer fit, and then emits
 * AssemblyChanged. A check mark changes only a flag and needs no rebuild.
 */
#include "app/AttachmentsTab.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <exception>

#include "app/AttachModelDialog.h"
#include "app/GameNameText.h"
#include "assembly/ModelLoad.h"
#include "assembly/ModelParts.h"
#include "engine/AsciiCase.h"
#include "engine/Messages.h"
#include "engine/Torvik_Types_Engine.h"
#include "files/GameFolder.h"

namespace {

// What an item of the tree stands for: its kind, the model's path and, for a tag, its index.
enum class TItemKind : int { Model = 1, Tag = 2 };
constexpr int kKindRole = Qt::UserRole;
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kTagRole = Qt::UserRole + 2;

// The path holds one index into Attachments for each level: {} is the main model and {1, 0} is
// attachment 0 of the main model's attachment 1. A tag's item holds the path of the model that
// owns the tag.
QVariantList PathValue(const TAttachmentPath& path) {
  QVariantList list;
  for (const std::size_t i : path) list.push_back(QVariant::fromValue<qulonglong>(i));
  return list;
}

TAttachmentPath ItemPath(const QTreeWidgetItem* item) {
  TAttachmentPath path;
  for (const QVariant& v : item->data(0, kPathRole).toList()) path.push_back(static_cast<std::size_t>(v.toULongLong()));
  return path;
}

TItemKind Kind(const QTreeWidgetItem* item) { return static_cast<TItemKind>(item->data(0, kKindRole).toInt()); }

QString FileName(const std::string& file) { return QFileInfo(GameNameText(file)).fileName(); }

}  // namespace

// Manager is called without a test and must be set, though it may return null; makeCurrent may be
// empty.
TAttachmentsTab::TAttachmentsTab(TMDCFile& model, std::function<TShaderManager*()> manager,
                                 std::function<void()> makeCurrent, std::function<QString()> askModelFile,
                                 QWidget* parent)
    : QWidget(parent),
      Model(model),
      Manager(std::move(manager)),
      MakeCurrent(std::move(makeCurrent)),
      AskModelFile(std::move(askModelFile)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  Tree = new QTreeWidget(this);
  Tree->setHeaderHidden(true);
  Tree->setSelectionMode(QAbstractItemView::SingleSelection);
  column->addWidget(Tree, 1);
  auto* buttons = new QHBoxLayout;
  AttachModel1 = new QPushButton("Attach Model…", this);
  Detach1 = new QPushButton("Detach", this);
  AssembleParts1 = new QPushButton("Assemble Parts", this);
  buttons->addWidget(AttachModel1);
  buttons->addWidget(Detach1);
  buttons->addWidget(AssembleParts1);
  column->addLayout(buttons);
  connect(AttachModel1, &QPushButton::clicked, this, &TAttachmentsTab::AttachModel1Click);
  connect(Detach1, &QPushButton::clicked, this, &TAttachmentsTab::Detach1Click);
  connect(AssembleParts1, &QPushButton::clicked, this, &TAttachmentsTab::AssembleParts1Click);
  connect(Tree, &QTreeWidget::itemChanged, this, &TAttachmentsTab::ItemChanged);
  connect(Tree, &QTreeWidget::itemSelectionChanged, this, [this] {
    UpdateButtons();
    emit TagSelected(SelectedTag());
  });
  UpdateButtons();
}

void TAttachmentsTab::ShowModel(const std::string& mainFile) {
  MainFile = mainFile;
  Rebuild();
}

TTagMark TAttachmentsTab::SelectedTag() const {
  const QList<QTreeWidgetItem*> selected = Tree->selectedItems();
  if (selected.isEmpty() || Kind(selected[0]) != TItemKind::Tag) return {};
  return TTagMark{ItemPath(selected[0]), selected[0]->data(0, kTagRole).toInt()};
}

void TAttachmentsTab::Rebuild() {
  // The selection is kept by what it stands for, not by its row.
  QVariantList keepPath;
  // -2 means nothing was selected, -1 a model, and 0 or more the index of a tag.
  int keepTag = -2;
  if (const QList<QTreeWidgetItem*> s = Tree->selectedItems(); !s.isEmpty()) {
    keepPath = s[0]->data(0, kPathRole).toList();
    keepTag = Kind(s[0]) == TItemKind::Tag ? s[0]->data(0, kTagRole).toInt() : -1;
  }
  // Clearing the tree and setting check marks would otherwise run ItemChanged and the selection
  // handler on a half-built tree. What the selection handler does is made up for at the end, once
  // signals are on again.
  Tree->blockSignals(true);
  Tree->clear();
  if (Model.Loaded && !MainFile.empty()) {
    auto* root = new QTreeWidgetItem(Tree, {FileName(MainFile)});
    root->setData(0, kKindRole, static_cast<int>(TItemKind::Model));
    root->setData(0, kPathRole, QVariantList{});
    AddModelItems(root, Model, {}, MainFile);
    Tree->expandAll();
    if (keepTag > -2) {
      for (QTreeWidgetItemIterator it(Tree); *it; ++it) {
        // A tag and the model that owns it have the same path, so the tag number has to match as
        // well; a model counts as -1, as in keepTag.
        const bool isTag = Kind(*it) == TItemKind::Tag;
        if ((*it)->data(0, kPathRole).toList() == keepPath && (isTag ? (*it)->data(0, kTagRole).toInt() : -1) == keepTag) {
          (*it)->setSelected(true);
          break;
        }
      }
    }
  }
  Tree->blockSignals(false);
  UpdateButtons();
  emit TagSelected(SelectedTag());
}

// Calls itself for each part found, with that part's own file, since the parts offered depend on
// the file of the model that owns the tag.
void TAttachmentsTab::AddModelItems(QTreeWidgetItem* item, const TMDCFile& model, const TAttachmentPath& path,
                                    const std::string& file) {
  const std::vector<TOfferedPart> offered =
      Engine.Files ? FindOfferedParts(*Engine.Files, file, model) : std::vector<TOfferedPart>{};
  for (std::size_t t = 0; t < model.TagNames.size(); ++t) {
    const std::string tag = MDCNameToString(model.TagNames[t]);
    QString text = QString::fromLatin1(tag);
    // An offer is written only beside a tag that carries nothing yet.
    const bool carries = AttachmentOnTag(model, tag) >= 0;
    if (!carries)
      for (const TOfferedPart& p : offered)
        if (p.Tag == tag) text += " (offers " + GameNameText(p.Name) + ")";
    auto* tagItem = new QTreeWidgetItem(item, {text});
    tagItem->setData(0, kKindRole, static_cast<int>(TItemKind::Tag));
    tagItem->setData(0, kPathRole, PathValue(path));
    tagItem->setData(0, kTagRole, static_cast<int>(t));
    for (std::size_t a = 0; a < model.Attachments.size(); ++a) {
      const TModelAttachment& part = model.Attachments[a];
      // Case is ignored, so a part hung on "tag_Head" is listed under a tag named "tag_head".
      if (!EqualIgnoringAsciiCase(part.Tag, tag)) continue;
      // A copy, so that the next part on this level starts from the same path: below {1}, part 2
      // becomes {1, 2} and part 3 becomes {1, 3}.
      TAttachmentPath below = path;
      below.push_back(a);
      auto* partItem = new QTreeWidgetItem(tagItem, {FileName(part.File)});
      partItem->setData(0, kKindRole, static_cast<int>(TItemKind::Model));
      partItem->setData(0, kPathRole, PathValue(below));
      partItem->setFlags(partItem->flags() | Qt::ItemIsUserCheckable);
      partItem->setCheckState(0, part.Visible ? Qt::Checked : Qt::Unchecked);
      AddModelItems(partItem, part.Model, below, part.File);
    }
  }
}

void TAttachmentsTab::ItemChanged(QTreeWidgetItem* item, int) {
  // itemChanged is emitted for other changes of an item too, so the mark is compared with the flag
  // below and AssemblyChanged goes out only when they differ.
  if (Kind(item) != TItemKind::Model) return;
  TModelAttachment* part = AttachmentAt(Model, ItemPath(item));
  if (part == nullptr) return;
  const bool visible = item->checkState(0) == Qt::Checked;
  if (part->Visible == visible) return;
  part->Visible = visible;
  emit AssemblyChanged();
}

void TAttachmentsTab::UpdateButtons() {
  const QList<QTreeWidgetItem*> s = Tree->selectedItems();
  const bool tag = !s.isEmpty() && Kind(s[0]) == TItemKind::Tag;
  // The main model has the empty path and hangs on nothing, so it cannot be detached.
  const bool part = !s.isEmpty() && Kind(s[0]) == TItemKind::Model && !ItemPath(s[0]).empty();
  AttachModel1->setEnabled(tag);
  Detach1->setEnabled(part);
  AssembleParts1->setEnabled(Model.Loaded && !MainFile.empty());
}

void TAttachmentsTab::AttachModel1Click() {
  const TTagMark mark = SelectedTag();
  TShaderManager* manager = Manager();
  const TMDCFile* owner = ModelAt(Model, mark.Model);
  // This test has to come before TagNames is indexed, because the mark has tag -1 when no tag is
  // selected.
  if (mark.Tag < 0 || manager == nullptr || owner == nullptr) return;
  const std::string tag = MDCNameToString(owner->TagNames[static_cast<std::size_t>(mark.Tag)]);
  const TModelAttachment* ownerPart = AttachmentAt(Model, mark.Model);
  // Offers are looked up by the owner's file: the attachment's own, or MainFile when the tag
  // belongs to the main model and there is no attachment at its path.
  const std::string ownerFile = ownerPart != nullptr ? ownerPart->File : MainFile;
  QString offered;
  if (Engine.Files)
    for (const TOfferedPart& p : FindOfferedParts(*Engine.Files, ownerFile, *owner))
      if (p.Tag == tag) offered = GameNameText(p.Locator);
  const QString tagText = QString::fromLatin1(tag);
  QString answer;
  if (AttachModelAnswer) {
    answer = AttachModelAnswer(tagText, offered);
  } else {
    TAttachModelDialog dialog(tagText, offered, AskModelFile, this);
    if (dialog.exec() == QDialog::Accepted) answer = dialog.Answer();
  }
  // A cancelled dialog and a blank answer end here alike, without a message.
  if (answer.trimmed().isEmpty()) return;
  const std::string arg = answer.trimmed().toStdString();
  const std::string locator = ResolveUserModelPath(arg);
  if (locator.empty()) {
    ShowMessageBox(kApplicationTitle, "The model could not be attached.\r\rFilename: " + arg +
                                          "\rReason: no such model file on disk or in the game folder");
    return;
  }
  // Done after the dialog and just before loading, because OpenGL calls go to whichever context is
  // current on the thread at that moment.
  if (MakeCurrent) MakeCurrent();
  TAttachRequest request;
  request.Parent = mark.Model;
  request.Tag = tag;
  request.File = locator;
  // The request holds its own copies of the path and the tag. owner and ownerPart must not be used
  // after this call, since it adds to the attachments they may point into.
  const TAttachResult result = AttachModel(Model, *manager, request);
  if (!result.Attached) {
    // A failure that has already been shown is not reported a second time.
    if (!result.FailureShown)
      ShowMessageBox(kApplicationTitle, "The model could not be attached.\r\rFilename: " + arg + "\rReason: " + result.Failure);
    return;
  }
  Rebuild();
  emit AssemblyChanged();
  // The model stays attached in spite of a shader failure, so this message comes last, after the
  // tree shows the new part.
  if (!result.ShaderFailure.empty()) ShowMessageBox(kApplicationTitle, result.ShaderFailure);
}

void TAttachmentsTab::Detach1Click() {
  const QList<QTreeWidgetItem*> s = Tree->selectedItems();
  TShaderManager* manager = Manager();
  if (s.isEmpty() || Kind(s[0]) != TItemKind::Model || manager == nullptr) return;
  if (MakeCurrent) MakeCurrent();
  if (!DetachAndRebind(Model, *manager, ItemPath(s[0]))) return;
  // Rebuild would look for the old path again, and after the removal that path may name a
  // different attachment: with {1} gone, the former {2} can take its place and would be selected
  // unasked.
  Tree->clearSelection();
  Rebuild();
  emit AssemblyChanged();
}

void TAttachmentsTab::AssembleParts1Click() {
  TShaderManager* manager = Manager();
  if (manager == nullptr || !Model.Loaded || MainFile.empty()) return;
  if (MakeCurrent) MakeCurrent();
  const TAssembleResult result = AssembleParts(Model, *manager, {}, MainFile);
  // Rebuilt whatever the result, because some parts may have been attached although others failed.
  Rebuild();
  emit AssemblyChanged();
  if (!result.Failures.empty()) {
    std::string text = "Some parts could not be attached.";
    for (const std::string& f : result.Failures) text += "\r" + f;
    ShowMessageBox(kApplicationTitle, text);
  }
  if (!result.ShaderFailure.empty()) ShowMessageBox(kApplicationTitle, result.ShaderFailure);
}
