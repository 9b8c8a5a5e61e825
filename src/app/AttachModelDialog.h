// The question "Attach Model…" asks: a text box for a model file or a game path (a model inside
// an archive has only the latter), and "Browse…" beside it, which fills the box from the same
// file dialog "Load Model" opens. A thin dialog: what the answer names is resolved by the tab.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <functional>

class TAttachModelDialog : public QDialog {
  Q_OBJECT

 public:
  // tag is the tag the model will hang on (shown in the question); offered is the part the
  // game offers for it, the box's first text ("" for none); askModelFile opens the "Load Model"
  // dialog and returns the file picked, "" when cancelled.
  TAttachModelDialog(const QString& tag, const QString& offered, std::function<QString()> askModelFile,
                     QWidget* parent = nullptr);

  // The text of the box, trimmed: a file or a game path, "" for none.
  QString Answer() const;

  QLineEdit* PathEdit = nullptr;
  QPushButton* Browse1 = nullptr;

 public slots:
  // Puts the file picked in the box; a cancelled dialog leaves the box as it was.
  void Browse1Click();

 private:
  std::function<QString()> AskModelFile;
};
