/*
 * Builds a small modal question with a path box, a browse button and OK and Cancel. Answer reads
 * the box whether or not the dialog was accepted, so a caller has to check the result of exec
 * before using the text.
 */
#include "app/AttachModelDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TAttachModelDialog::TAttachModelDialog(const QString& tag, const QString& offered, std::function<QString()> askModelFile,
                                       QWidget* parent)
    : QDialog(parent), AskModelFile(std::move(askModelFile)) {
  setWindowTitle("Attach Model");
  auto* column = new QVBoxLayout(this);
  column->addWidget(new QLabel("Model file or game path to hang on " + tag + ":", this));
  auto* row = new QHBoxLayout;
  PathEdit = new QLineEdit(offered, this);
  PathEdit->setMinimumWidth(320);
  Browse1 = new QPushButton("Browse…", this);
  Browse1->setAutoDefault(false);  // Return in the box answers the question
  row->addWidget(PathEdit, 1);
  row->addWidget(Browse1);
  column->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  column->addWidget(buttons);
  connect(Browse1, &QPushButton::clicked, this, &TAttachModelDialog::Browse1Click);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString TAttachModelDialog::Answer() const { return PathEdit->text().trimmed(); }

void TAttachModelDialog::Browse1Click() {
  // Calling an empty std::function would throw, so without a callback the button does nothing.
  if (!AskModelFile) return;
  const QString file = AskModelFile();
  // Only the box changes here; the user can still edit the path before pressing OK.
  if (!file.isEmpty()) PathEdit->setText(file);
}
