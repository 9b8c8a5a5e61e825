// The models of a game's file index as a two-column list (name, source) for the game model
// browser, with a substring filter that ignores case, sorted by either column. Built once from
// the index; a filter change is one pass over precomputed lower-cased names (or over the rows
// shown, when the new text only adds to the old), so a keystroke stays quick with tens of
// thousands of models.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <string>
#include <vector>

class TGameFileIndex;
struct TGameFileEntry;

class TGameModelList : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum TColumn { NameColumn = 0, SourceColumn = 1 };

  // Lists every winning entry of files whose name ends in a model suffix (ModelFileTypes.h),
  // loose and archived: the character files first, then the models, each in the index's order
  // (by lower-cased game path). files must outlive
  // the list. Names show as GameNameText gives them.
  explicit TGameModelList(const TGameFileIndex& files, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // Orders the rows by the column's text ignoring case (a source's models by name within it),
  // ascending or descending; the filter and the views' current rows follow their models.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // Shows only the models whose name holds text, ignoring case (all for an empty text). Resets
  // the model.
  void SetFilter(const QString& text);
  const QString& Filter() const { return FilterText; }

  // Models listed in all, and shown under the filter.
  int Total() const { return static_cast<int>(Models.size()); }
  int Shown() const { return static_cast<int>(ShownRows.size()); }

  // The locator of the model shown in row (GameFileLookup.h), "" outside the rows.
  std::string Locator(int row) const;
  // The model's place among all models (in the index's order, whatever the sorting) for row, -1
  // outside the rows; and the row that shows the model at place, -1 when the filter hides it.
  int ModelAt(int row) const;
  int RowOf(int model) const;

  // What the source column shows for a loose file of the game folder.
  static QString LooseSource() { return "(folder)"; }
  // The source names in use, for sizing their column.
  QStringList SourceNames() const;

 private:
  struct TModel {
    const TGameFileEntry* Entry = nullptr;
    QString Name;
    QString Lower;  // Name.toLower(), for the filter
    int Source = 0;  // into Sources
  };
  const TGameFileIndex& Files;
  std::vector<TModel> Models;
  QStringList Sources;  // [0] the folder, then one per archive of the index
  std::vector<int> ShownRows;  // into Models, in the order of Rank
  std::vector<int> Sorted;     // every model's place in Models, in the sorted order
  std::vector<int> Rank;       // by place in Models: its position in Sorted
  QString FilterText, FilterLower;
};
