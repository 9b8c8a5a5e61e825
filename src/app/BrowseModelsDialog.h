// "File" → "Browse Game Models…": every model of the game's files, loose and archived, with a
// filter box, the source of each (the game folder or the archive's file name) and a preview of
// the selected one. Enter or a double click loads the model in the window, as "Load Model"
// does; the dialog stays open for the next one and keeps the previews it drew until it closes.
#pragma once

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QTimer>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class TGameFileIndex;
class TGameModelList;

// A drawn preview (Picture null when there is none) and what is said under it: why there is
// none, or what went wrong while drawing it (a picture that could not be read).
struct TPreviewAnswer {
  QImage Picture;
  QString Note;
};

class TBrowseModelsDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kPreviewSide = 256;

  // files: the game's index, which outlives the dialog. preview draws the model at a locator
  // (the window's view does it in its own context); load loads a locator as "Load Model" does.
  TBrowseModelsDialog(const TGameFileIndex& files, std::function<TPreviewAnswer(const std::string&)> preview,
                      std::function<void(const std::string&)> load, QWidget* parent = nullptr);

  // Loads the current model, else the first one shown; nothing when none is shown.
  void LoadCurrent();
  // Draws the current model's preview now unless it was drawn already (the selection starts a
  // short timer for it, so that running through the list draws only where it stops).
  void ShowPreview();

  // Components, for the window and the tests.
  QLineEdit* FilterEdit = nullptr;
  QTreeView* ModelView = nullptr;
  TGameModelList* Models = nullptr;
  QLabel* CountLabel = nullptr;
  QLabel* PreviewLabel = nullptr;
  QLabel* PreviewNote = nullptr;
  QPushButton* LoadButton = nullptr;
  int PreviewsDrawn() const { return Drawn; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FilterChanged(const QString& text);
  void CurrentChanged();
  void UpdateCount();
  int CurrentModel() const;  // the current entry's place among all models, -1 for none

  std::function<TPreviewAnswer(const std::string&)> Preview;
  std::function<void(const std::string&)> Load;
  QHash<int, TPreviewAnswer> Previews;  // by the model's place among all models
  QTimer PreviewTimer;
  int Drawn = 0;
};
