// The "Attachments" tab: the tree of the models hung on the loaded model's tags, each with a
// check mark for its visible flag, and the commands "Attach Model…" (on a selected tag of the
// main model or of an attachment), "Detach" (the selected attachment) and "Assemble Parts" (every
// part offered by name, assembly/ModelParts.h). A thin widget over AttachModel, DetachAndRebind and
// AssembleParts (assembly/ModelLoad.h), which do the work for the tools as well.
#pragma once

#include <QPushButton>
#include <QString>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <string>

#include "view/AssemblyDraw.h"

class TShaderManager;

class TAttachmentsTab : public QWidget {
  Q_OBJECT

 public:
  // model is the record the view draws; manager gives the shader manager (null without a view);
  // makeCurrent makes the view's OpenGL context current before a model is loaded; askModelFile
  // opens the window's "Load Model" dialog for the question's "Browse…" ("" when cancelled).
  TAttachmentsTab(TMDCFile& model, std::function<TShaderManager*()> manager, std::function<void()> makeCurrent,
                  std::function<QString()> askModelFile, QWidget* parent = nullptr);

  // Seam for tests: when set, it answers in place of the "Attach Model…" question
  // (app/AttachModelDialog.h), given the
  // tag and the part offered for it (empty: none); an empty answer means "cancelled".
  std::function<QString(const QString& tag, const QString& offered)> AttachModelAnswer;

  // Shows the tree of a newly loaded main model read from mainFile ("" after a failed load).
  void ShowModel(const std::string& mainFile);

  // The tag the tree has selected, for the view to mark (Tag -1 when a model or nothing is).
  TTagMark SelectedTag() const;

  QTreeWidget* Tree = nullptr;
  QPushButton* AttachModel1 = nullptr;
  QPushButton* Detach1 = nullptr;
  QPushButton* AssembleParts1 = nullptr;

 public slots:
  void AttachModel1Click();
  void Detach1Click();
  void AssembleParts1Click();

 signals:
  // Models were attached or detached, or a check mark changed: the window marks its Tags list.
  void AssemblyChanged();
  // The selection moved to a tag (or off one).
  void TagSelected(const TTagMark& mark);

 private:
  // Rebuilds the tree from the record, keeping the selection on the same model or tag.
  void Rebuild();
  void AddModelItems(QTreeWidgetItem* item, const TMDCFile& model, const TAttachmentPath& path,
                     const std::string& file);
  void ItemChanged(QTreeWidgetItem* item, int column);
  void UpdateButtons();
  TMDCFile& Model;
  std::function<TShaderManager*()> Manager;
  std::function<void()> MakeCurrent;
  std::function<QString()> AskModelFile;
  std::string MainFile;
};
