/*
 * Lets the user filter a list of game models, see a picture of the current one and load it. A
 * change of filter or row leads to CurrentChanged, which shows a kept preview at once or starts a
 * short timer. When that runs out, ShowPreview calls the Preview callback, keeps the answer and
 * goes back to CurrentChanged to display it. Previews are kept by model number, not by row, so
 * sorting and filtering do not invalidate them.
 */
#include "app/BrowseModelsDialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "app/GameModelList.h"

namespace {

// Long enough for a selection to come to rest while the arrow keys run through the list.
constexpr int kPreviewDelayMs = 60;

}  // namespace

TBrowseModelsDialog::TBrowseModelsDialog(const TGameFileIndex& files,
                                         std::function<TPreviewAnswer(const std::string&)> preview,
                                         std::function<void(const std::string&)> load, QWidget* parent)
    : QDialog(parent), Preview(std::move(preview)), Load(std::move(load)) {
  setWindowTitle("Browse Game Models");
  // The dialog deletes itself when closed, so it must be created with new and not be used after
  // closing.
  setAttribute(Qt::WA_DeleteOnClose);
  Models = new TGameModelList(files, this);

  FilterEdit = new QLineEdit(this);
  FilterEdit->setPlaceholderText("Filter: part of the name");
  FilterEdit->setClearButtonEnabled(true);
  FilterEdit->installEventFilter(this);
  ModelView = new QTreeView(this);
  ModelView->setModel(Models);
  ModelView->setRootIsDecorated(false);
  ModelView->setUniformRowHeights(true);  // a row's height is not measured per row
  ModelView->setItemsExpandable(false);
  ModelView->setSelectionMode(QAbstractItemView::SingleSelection);
  ModelView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ModelView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ModelView->setAllColumnsShowFocus(true);
  // A click on a column's header sorts by it; the list starts in the index's order, by name.
  ModelView->header()->setSortIndicator(TGameModelList::NameColumn, Qt::AscendingOrder);
  ModelView->setSortingEnabled(true);
  // The sources are few: their column is sized once from their names, never by visiting rows.
  QHeaderView* header = ModelView->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(TGameModelList::NameColumn, QHeaderView::Stretch);
  header->setSectionResizeMode(TGameModelList::SourceColumn, QHeaderView::Fixed);
  int sourceWidth = header->fontMetrics().horizontalAdvance("Source");
  for (const QString& s : Models->SourceNames()) sourceWidth = std::max(sourceWidth, ModelView->fontMetrics().horizontalAdvance(s));
  // A widest name of 100 pixels gives a column of 124; one of 250 would give 274 and is held to
  // 260.
  header->resizeSection(TGameModelList::SourceColumn, std::min(sourceWidth + 24, 260));
  CountLabel = new QLabel(this);

  PreviewLabel = new QLabel(this);
  PreviewLabel->setFixedSize(kPreviewSide + 2, kPreviewSide + 2);
  PreviewLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  PreviewLabel->setAlignment(Qt::AlignCenter);
  PreviewNote = new QLabel(this);
  PreviewNote->setWordWrap(true);
  PreviewNote->setFixedWidth(kPreviewSide + 2);
  PreviewNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PreviewNote->setTextFormat(Qt::PlainText);

  LoadButton = new QPushButton("Load", this);
  LoadButton->setDefault(true);  // Enter, in the filter box or the list, loads
  auto* close = new QPushButton("Close", this);
  close->setAutoDefault(false);

  auto* left = new QVBoxLayout;
  left->addWidget(FilterEdit);
  left->addWidget(ModelView, 1);
  left->addWidget(CountLabel);
  auto* right = new QVBoxLayout;
  right->addWidget(PreviewLabel);
  right->addWidget(PreviewNote);
  right->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(LoadButton);
  buttons->addWidget(close);
  right->addLayout(buttons);
  auto* row = new QHBoxLayout(this);
  row->addLayout(left, 1);
  row->addLayout(right);
  resize(760, 520);

  PreviewTimer.setSingleShot(true);
  PreviewTimer.setInterval(kPreviewDelayMs);
  connect(&PreviewTimer, &QTimer::timeout, this, &TBrowseModelsDialog::ShowPreview);
  connect(FilterEdit, &QLineEdit::textChanged, this, &TBrowseModelsDialog::FilterChanged);
  // The selection model is created by setModel, so this connection must come after it.
  connect(ModelView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TBrowseModelsDialog::CurrentChanged);
  connect(ModelView, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
    ModelView->setCurrentIndex(index);
    LoadCurrent();
  });
  connect(LoadButton, &QPushButton::clicked, this, &TBrowseModelsDialog::LoadCurrent);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  // No signal has fired yet, so the count, the Load button and the empty preview are set by hand.
  UpdateCount();
  CurrentChanged();
  FilterEdit->setFocus();
}

void TBrowseModelsDialog::FilterChanged(const QString& text) {
  // The model number is taken before the filter changes, because row numbers mean something else
  // afterwards. RowOf gives a negative row when the model is filtered out, and then no row is
  // current.
  const int current = CurrentModel();
  Models->SetFilter(text);  // a reset: the view forgets its current row
  const int row = Models->RowOf(current);
  if (row >= 0) ModelView->setCurrentIndex(Models->index(row, TGameModelList::NameColumn));
  UpdateCount();
  // A model reset clears the current row without a currentChanged signal, so the preview is
  // refreshed here.
  CurrentChanged();
}

void TBrowseModelsDialog::UpdateCount() {
  const int shown = Models->Shown(), total = Models->Total();
  CountLabel->setText(shown == total ? QString("%1 models").arg(total) : QString("%1 of %2 models").arg(shown).arg(total));
  // A shown row is enough, even if none is current, since LoadCurrent then takes the first.
  LoadButton->setEnabled(shown > 0);
}

int TBrowseModelsDialog::CurrentModel() const {
  const QModelIndex index = ModelView->currentIndex();
  return index.isValid() ? Models->ModelAt(index.row()) : -1;
}

void TBrowseModelsDialog::CurrentChanged() {
  const int model = CurrentModel();
  const auto kept = Previews.constFind(model);
  // A negative model is tested first throughout, so the iterator is dereferenced only when it
  // points at a kept preview.
  if (model < 0 || kept != Previews.constEnd()) {
    PreviewTimer.stop();
    const TPreviewAnswer shown = model < 0 ? TPreviewAnswer{} : *kept;
    PreviewLabel->setPixmap(shown.Picture.isNull() ? QPixmap() : QPixmap::fromImage(shown.Picture));
    PreviewNote->setText(model < 0 ? QString() : shown.Note);
    return;
  }
  // The old picture goes at once, so that it never stands beside another model's name during the
  // wait.
  PreviewLabel->setPixmap(QPixmap());
  PreviewNote->clear();
  // Starting a running timer restarts it: three key presses 20 ms apart lead to one preview, 60 ms
  // after the last.
  PreviewTimer.start();
}

void TBrowseModelsDialog::ShowPreview() {
  PreviewTimer.stop();
  const int model = CurrentModel();
  if (model < 0) return;
  if (!Previews.contains(model)) {
    // An answer is stored in every case, an empty one if there is no callback. CurrentChanged
    // below must find an entry, or it would start the timer again and loop.
    Previews.insert(model, Preview ? Preview(Models->Locator(ModelView->currentIndex().row())) : TPreviewAnswer{});
    ++Drawn;
  }
  CurrentChanged();
}

void TBrowseModelsDialog::LoadCurrent() {
  QModelIndex index = ModelView->currentIndex();
  // With no current row the first one is loaded, so typing a filter and pressing Enter takes the
  // top match. In an empty list this index is invalid too and nothing happens.
  if (!index.isValid()) index = Models->index(0, TGameModelList::NameColumn);
  if (!index.isValid()) return;
  ModelView->setCurrentIndex(index);
  if (Load) Load(Models->Locator(index.row()));
}

bool TBrowseModelsDialog::eventFilter(QObject* watched, QEvent* event) {
  // Up, Down, Page Up and Page Down in the filter box move through the list.
  if (watched == FilterEdit && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        // The list handles the key while the focus stays in the filter box, so typing can go on.
        // Returning true keeps the box from handling the key as well.
        QCoreApplication::sendEvent(ModelView, key);
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}
