/*
 * Models is filled once by the constructor and never reordered, so a model's place in it serves as
 * a stable number. Sorting and filtering only rearrange integers: Sorted holds the order of all
 * models, Rank is its inverse, and ShownRows is the part of Sorted that passes the filter.
 * Row-based calls go through ModelAt to reach a model, and RowOf leads back by searching ShownRows
 * on Rank.
 */
#include "app/GameModelList.h"

#include <algorithm>

#include "app/GameNameText.h"
#include "app/ModelFileTypes.h"
#include "files/GameFileIndex.h"
#include "files/GameFileLookup.h"
#include "files/GamePath.h"

TGameModelList::TGameModelList(const TGameFileIndex& files, QObject* parent)
    : QAbstractTableModel(parent), Files(files) {
  Sources << LooseSource();
  for (const std::string& archive : files.Archives()) Sources << GameNameText(archive);
  const std::vector<std::string> suffixes = ModelFileSuffixes();
  // Whole characters first, then the models, each in the index's order.
  std::vector<const TGameFileEntry*> characters, models;
  for (const TGameFileEntry* e : files.List()) {
    if (std::none_of(suffixes.begin(), suffixes.end(), [e](const std::string& s) { return EndsWithIgnoringCase(e->Name, s); }))
      continue;
    (EndsWithIgnoringCase(e->Name, ".char") ? characters : models).push_back(e);
  }
  characters.insert(characters.end(), models.begin(), models.end());
  for (const TGameFileEntry* e : characters) {
    TModel m;
    m.Entry = e;
    m.Name = GameNameText(e->Name);
    m.Lower = m.Name.toLower();
    // Sources[0] is the folder, so archive numbers shift up by one: archive 0 shows Sources[1].
    m.Source = e->IsLoose() ? 0 : static_cast<int>(e->Archive) + 1;
    Models.push_back(std::move(m));
  }
  ShownRows.resize(Models.size());
  for (std::size_t i = 0; i < Models.size(); ++i) ShownRows[i] = static_cast<int>(i);
  Sorted = ShownRows;  // characters, then models, each by lower-cased game path
  // Nothing is sorted yet, so place, position and row are the same number in all three lists.
  Rank = ShownRows;
}

int TGameModelList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Shown(); }

int TGameModelList::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant TGameModelList::data(const QModelIndex& index, int role) const {
  const int model = ModelAt(index.row());
  // An invalid index has row -1, which ModelAt turns into -1, so it yields an empty value here.
  if (model < 0) return {};
  const TModel& m = Models[static_cast<std::size_t>(model)];
  if (role == Qt::DisplayRole) return index.column() == NameColumn ? m.Name : Sources[m.Source];
  if (role == Qt::ToolTipRole) return GameNameText(GameFileLocator(Files, *m.Entry));
  return {};
}

QVariant TGameModelList::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section == NameColumn ? QString("Model") : QString("Source");
}

void TGameModelList::SetFilter(const QString& text) {
  const QString lower = text.toLower();
  beginResetModel();
  // A text that holds the last one (typing on) only narrows: the shown rows are all that can
  // still match.
  const bool narrowing = lower.contains(FilterLower);
  std::vector<int> shown;
  // Both branches keep the order of Rank, which RowOf needs. From "ab" to "abc" the shown rows
  // suffice; from "abc" to "ab" hidden models may return, so all of Sorted is walked.
  if (narrowing) {
    for (int i : ShownRows)
      if (Models[static_cast<std::size_t>(i)].Lower.contains(lower)) shown.push_back(i);
  } else {
    for (int i : Sorted)
      if (Models[static_cast<std::size_t>(i)].Lower.contains(lower)) shown.push_back(i);
  }
  ShownRows = std::move(shown);
  FilterText = text;
  FilterLower = lower;
  endResetModel();
}

std::string TGameModelList::Locator(int row) const {
  const int model = ModelAt(row);
  return model < 0 ? std::string() : GameFileLocator(Files, *Models[static_cast<std::size_t>(model)].Entry);
}

int TGameModelList::ModelAt(int row) const { return row >= 0 && row < Shown() ? ShownRows[static_cast<std::size_t>(row)] : -1; }

int TGameModelList::RowOf(int model) const {
  if (model < 0 || model >= Total()) return -1;
  const int rank = Rank[static_cast<std::size_t>(model)];
  // The binary search relies on ShownRows ascending by Rank. With Rank {2, 1, 0} and ShownRows {2,
  // 0}, model 1 has rank 1; the search stops at row 1, which holds model 0, so the result is -1.
  const auto at = std::lower_bound(ShownRows.begin(), ShownRows.end(), rank,
                                   [this](int shown, int r) { return Rank[static_cast<std::size_t>(shown)] < r; });
  return at != ShownRows.end() && *at == model ? static_cast<int>(at - ShownRows.begin()) : -1;
}

void TGameModelList::sort(int column, Qt::SortOrder order) {
  if (column != NameColumn && column != SourceColumn) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The views' rows are kept by the models they show.
  const QModelIndexList before = persistentIndexList();
  std::vector<int> held;
  held.reserve(static_cast<std::size_t>(before.size()));
  // Rows must be turned into models before ShownRows is reordered, since afterwards the same row
  // may show another model.
  for (const QModelIndex& i : before) held.push_back(ModelAt(i.row()));
  // Within a source its models go by name; descending is the ascending order reversed.
  const QStringList lowerSources = [this] {
    QStringList l;
    for (const QString& s : Sources) l << s.toLower();
    return l;
  }();
  auto comesFirst = [&](int a, int b) {
    const TModel& x = Models[static_cast<std::size_t>(a)];
    const TModel& y = Models[static_cast<std::size_t>(b)];
    if (column == SourceColumn && x.Source != y.Source) {
      const int c = lowerSources[x.Source].compare(lowerSources[y.Source]);
      if (c != 0) return c < 0;
      // Sources whose names differ only in case compare equal; their number then keeps each one's
      // models together.
      return x.Source < y.Source;
    }
    return a < b;  // characters first, each kind by lower-cased game path
  };
  // Hidden models are sorted too, so a later, wider filter finds them in order.
  std::sort(Sorted.begin(), Sorted.end(), comesFirst);
  if (order == Qt::DescendingOrder) std::reverse(Sorted.begin(), Sorted.end());
  // Rank must be rebuilt before the shown rows are sorted and before RowOf runs, as both read it.
  for (std::size_t r = 0; r < Sorted.size(); ++r) Rank[static_cast<std::size_t>(Sorted[r])] = static_cast<int>(r);
  std::sort(ShownRows.begin(), ShownRows.end(),
            [this](int a, int b) { return Rank[static_cast<std::size_t>(a)] < Rank[static_cast<std::size_t>(b)]; });
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype k = 0; k < before.size(); ++k) {
    const int row = RowOf(held[static_cast<std::size_t>(k)]);
    // Old and new indexes are paired by position, so each old one gets an entry, even an invalid
    // one.
    after << (row < 0 ? QModelIndex() : index(row, before[k].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QStringList TGameModelList::SourceNames() const { return Sources; }
