#include "ui/entry_list_model.h"

#include <QStringList>

#include <algorithm>
#include <utility>

#include "core/convert_marks.h"
#include "core/follow_restored_items.h"
#include "core/list_commands.h"
#include "core/messages.h"
#include "ui/entry_marks.h"
#include "ui/qt_text.h"

namespace numora {

namespace {

int toRow(std::size_t row) {
    return static_cast<int>(row);
}

}  // namespace

EntryListModel::EntryListModel(EntryList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list), forecast_(new MarkForecast(list, this)) {
    connect(forecast_, &MarkForecast::rowMarked, this, &EntryListModel::announceMarks);
}

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : toRow(list_.size());
}

int EntryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const auto i = static_cast<std::size_t>(index.row());
    const Row& row = list_.row(i);
    if (role == kPreviewStaleRole) {
        return index.column() == 1 && preview_.stale();
    }
    if (role == Qt::DisplayRole) {
        return toQString(index.column() == 0 ? row.presentName : row.newName);
    }
    if (index.column() != 1 || (role != Qt::DecorationRole && role != Qt::ToolTipRole)) {
        return {};
    }
    if (list_.lent() && role == Qt::ToolTipRole) {
        return {};  // the tooltip names the path, which a run is changing on another thread
    }
    // The last Convert's mark comes first; a forecast that also finds a problem adds its line.
    const EntryMark* will = forecast_->markOf(i);
    if (role == Qt::DecorationRole) {
        if (row.mark) {
            return markIcon(MarkTense::Did);
        }
        return will != nullptr ? QVariant(markIcon(MarkTense::Will)) : QVariant();
    }
    QStringList lines;
    if (row.mark) {
        lines << markText(row.mark, MarkTense::Did, row, list_.path(i));
    }
    if (will != nullptr) {
        lines << markText(*will, MarkTense::Will, row, list_.path(i));
    }
    if (preview_.stale()) {
        lines << toQString(messages::kPreviewStale);
    }
    return lines.isEmpty() ? QVariant() : QVariant(lines.join(u'\n'));
}

// A mark of the forecast has come for the row.
void EntryListModel::announceMarks(std::size_t row) {
    emit dataChanged(index(toRow(row), 1), index(toRow(row), 1),
                     {Qt::DecorationRole, Qt::ToolTipRole});
}

int EntryListModel::firstMarkedRow() const {
    for (std::size_t i = 0; i < list_.size(); ++i) {
        if (list_.mark(i)) {
            return toRow(i);
        }
    }
    return -1;
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::ToolTipRole) {
        return section == 1 && preview_.stale() ? QVariant(toQString(messages::kPreviewStale))
                                                : QVariant();
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case 0:
            return QStringLiteral("元の名前");
        case 1:
            return QStringLiteral("変換後の名前");
        default:
            return {};
    }
}

Qt::ItemFlags EntryListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

RowHooks EntryListModel::insertHooks() {
    return {[this](RowRange r) { beginInsertRows({}, toRow(r.first), toRow(r.last)); },
            [this](RowRange) { endInsertRows(); }};
}

// New rows come without new names, and in serial-number mode their number changes the width
// of every number: the names shown no longer cover the list.
template <typename Intake>
IntakeResult EntryListModel::takeIn(Intake intake) {
    forecast_->forget();
    return changingPreview([&] {
        const IntakeResult taken = intake();
        listChangedIf(taken.rowsAfter != taken.rowsBefore);
        return taken;
    });
}

IntakeResult EntryListModel::appendTaken(std::vector<Text> paths) {
    return takeIn([&] { return numora::appendTaken(list_, std::move(paths), insertHooks()); });
}

IntakeResult EntryListModel::commandLineIntake(std::vector<Text> parameters,
                                               const Collator& collator) {
    return takeIn([&] {
        return numora::commandLineIntake(list_, std::move(parameters), collator, insertHooks());
    });
}

void EntryListModel::listChangedIf(bool changed) {
    if (changed) {
        preview_.listChanged();
    }
}

void EntryListModel::updateInputsAre(const UpdateInputs& now) {
    changingPreview([&] { preview_.inputsAre(now); });
}

// The new-name column and its header, when the preview has just gone out of date or become
// current again. One announcement of the whole column: the view repaints what it shows.
void EntryListModel::announcePreview(bool wasStale) {
    if (preview_.stale() == wasStale) {
        return;
    }
    if (!list_.empty()) {
        emit dataChanged(index(0, 1), index(toRow(list_.size()) - 1, 1),
                         {kPreviewStaleRole, Qt::ToolTipRole});
    }
    emit headerDataChanged(Qt::Horizontal, 1, 1);
}

// Update rewrites the new name of every row (which drops the marks of rows whose new name
// changed), starts a forecast, and makes the names shown current; a refused Update changes
// none of that.
NamingOutcome EntryListModel::announceNewNames(NamingOutcome outcome, const UpdateInputs& inputs) {
    if (outcome != NamingOutcome::Named) {
        return outcome;
    }
    changingPreview([&] {
        if (list_.empty()) {
            preview_.forget();
        } else {
            preview_.made(inputs);
            forecast_->start();
            emit dataChanged(index(0, 1), index(toRow(list_.size()) - 1, 1),
                             {Qt::DisplayRole, Qt::DecorationRole, Qt::ToolTipRole});
        }
    });
    return outcome;
}

NamingOutcome EntryListModel::makeContNumNames(const UpdateInputs& inputs,
                                               const CaseMapper& caseMapper) {
    return announceNewNames(MakeContNumNames(list_, inputs.serial, inputs.finish, caseMapper, 0),
                            inputs);
}

NamingOutcome EntryListModel::makeReplaceNames(const UpdateInputs& inputs,
                                               const Normalizer& normalizer,
                                               const CaseMapper& caseMapper) {
    const ReplaceOptions replace{inputs.search, inputs.replacement, inputs.ignoreCase, normalizer};
    return announceNewNames(MakeReplaceNames(list_, replace, inputs.finish, caseMapper, 0), inputs);
}

// The forecast spoke of the list before the run: it stops, so that no answer of it comes
// while Convert runs, and the rows that showed its marks are announced.
EntryList::PathLoan EntryListModel::convertStarts() {
    const std::vector<std::size_t> marked = forecast_->markedRows();
    forecast_->forget();
    announceRuns(marked, 1, {Qt::DecorationRole, Qt::ToolTipRole});
    return list_.lendPaths();
}

// Every entry then carries the mark of its outcome: the rows whose icon or tooltip changed
// are announced, as are the rows whose present names changed.
void EntryListModel::takeConverted(EntryList::PathLoan loan, const ConvertResult& result) {
    list_.takeBack(std::move(loan));
    list_.presentNamesFollowPaths(result.changedRows);
    forecast_->forget();
    if (!result.outcomes.empty()) {  // the run was not refused as a whole
        announceRuns(markOutcomes(list_, result), 1, {Qt::DecorationRole, Qt::ToolTipRole});
    }
    announcePresentNames(result.changedRows);
}

// The marks spoke of the run now undone, and a forecast of the paths before: both go. The
// rows keep their new names, so, as after Update, a forecast over the paths as they are now
// tells which of them the next Convert would not give their new names.
void EntryListModel::followMoves(const std::vector<RestoreResult::Moved>& moved) {
    forecast_->forget();
    for (std::size_t i = 0; i < list_.size(); ++i) {
        if (list_.mark(i)) {
            list_.setMark(i, {});
        }
    }
    const std::vector<std::size_t> rows = followRestoredItems(list_, moved);
    announcePresentNames(rows);
    if (!list_.empty()) {
        forecast_->start();
        emit dataChanged(index(0, 1), index(toRow(list_.size()) - 1, 1),
                         {Qt::DecorationRole, Qt::ToolTipRole});
    }
}

// `rows` ascending; each run of adjacent rows is announced once.
void EntryListModel::announcePresentNames(const std::vector<std::size_t>& rows) {
    announceRuns(rows, 0, {Qt::DisplayRole});
}

// Rows (ascending) announced in runs of adjacent rows.
void EntryListModel::announceRuns(const std::vector<std::size_t>& rows, int column,
                                  const QList<int>& roles) {
    for (std::size_t k = 0; k < rows.size();) {
        std::size_t end = k + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1) {
            ++end;
        }
        emit dataChanged(index(toRow(rows[k]), column), index(toRow(rows[end - 1]), column), roles);
        k = end;
    }
}

void EntryListModel::clearAll() {
    forecast_->forget();
    changingPreview([&] {
        beginResetModel();
        numora::clearAll(list_);
        preview_.forget();
        endResetModel();
    });
}

// A few runs are removed one by one as the command removes them. Many runs are removed
// under one change of layout, for the reason the moves are (see announceMoves); the
// persistent indexes of removed rows become invalid, the others move up past the rows
// removed above them.
//
// The forecast of a changed or reordered list starts again: which entry reaches a name first,
// and which entries move away, depend on the list and its order.
void EntryListModel::deleteSelected() {
    const bool forecasting = forecast_->running();
    forecast_->forget();
    changingPreview([&] {
        const std::size_t before = list_.size();
        removeSelectedRows();
        if (list_.empty()) {
            preview_.forget();
        } else {
            listChangedIf(list_.size() != before);
        }
    });
    if (forecasting) {
        forecast_->start();
    }
}

void EntryListModel::removeSelectedRows() {
    if (selectedRunCount() <= kMovesAnnouncedOneByOne) {
        numora::deleteSelected(
            list_, {[this](RowRange r) { beginRemoveRows({}, toRow(r.first), toRow(r.last)); },
                    [this](RowRange) { endRemoveRows(); }});
        return;
    }
    emit layoutAboutToBeChanged();
    std::vector<RowRange> removed = numora::deleteSelected(list_);
    std::reverse(removed.begin(), removed.end());  // top down
    // removedAbove[k]: the rows removed by the runs before run k.
    std::vector<int> removedAbove(removed.size() + 1, 0);
    for (std::size_t k = 0; k < removed.size(); ++k) {
        removedAbove[k + 1] = removedAbove[k] + toRow(removed[k].last - removed[k].first + 1);
    }
    remapPersistentRows([&](int row) {
        // The first run that ends at or below the row.
        const auto run =
            std::partition_point(removed.begin(), removed.end(),
                                 [row](const RowRange& r) { return toRow(r.last) < row; });
        const auto k = static_cast<std::size_t>(run - removed.begin());
        if (run != removed.end() && toRow(run->first) <= row) {
            return -1;
        }
        return row - removedAbove[k];
    });
    emit layoutChanged();
}

std::size_t EntryListModel::selectedRunCount() const {
    std::size_t runs = 0;
    for (std::size_t i = 0; i < list_.size(); ++i) {
        if (list_.selected(i) && (i == 0 || !list_.selected(i - 1))) {
            ++runs;
        }
    }
    return runs;
}

namespace {

// Where row `row` stands after the block moves, replayed one after another.
int rowAfterMoves(int row, const std::vector<RowMove>& moves) {
    for (const RowMove& m : moves) {
        const int first = toRow(m.first);
        const int last = toRow(m.last);
        const int destination = toRow(m.destinationChild);
        const int length = last - first + 1;
        if (row >= first && row <= last) {
            row += destination < first ? destination - first : destination - last - 1;
        } else if (destination < first && row >= destination && row < first) {
            row += length;
        } else if (destination > last && row > last && row < destination) {
            row -= length;
        }
    }
    return row;
}

}  // namespace

// The command has already reordered the list. A few blocks are announced one by one as they
// moved. Many blocks are announced as one change of layout: every announced move makes Qt
// walk the model's whole table of persistent indexes, which keeps the size it once had (a
// selection of many separate runs leaves it large), so block by block the cost would grow
// with the product of the two.
void EntryListModel::announceMoves(const std::vector<RowMove>& moves) {
    if (moves.size() <= kMovesAnnouncedOneByOne) {
        for (const RowMove& m : moves) {
            const bool valid =
                beginMoveRows({}, toRow(m.first), toRow(m.last), {}, toRow(m.destinationChild));
            Q_ASSERT(valid);
            if (valid) {
                endMoveRows();
            }
        }
        return;
    }
    emit layoutAboutToBeChanged();
    remapPersistentRows([&moves](int row) { return rowAfterMoves(row, moves); });
    emit layoutChanged();
}

// Every persistent index follows its entry to the row rowAfter(row); one whose entry is gone
// (rowAfter gives -1) becomes invalid.
template <typename RowAfter>
void EntryListModel::remapPersistentRows(RowAfter rowAfter) {
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        const int row = rowAfter(index.row());
        after << (row < 0 ? QModelIndex() : this->index(row, index.column()));
    }
    changePersistentIndexList(before, after);
}

// The moved rows carry their new names, whose numbers (serial-number mode) and duplicate
// suffixes were given in the order before.
void EntryListModel::announceMovesOf(const std::vector<RowMove>& moves) {
    changingPreview([&] {
        announceMoves(moves);
        listChangedIf(!moves.empty());
    });
    forecast_->restartIfRunning();
}

void EntryListModel::moveUp() {
    announceMovesOf(numora::moveUp(list_));
}

void EntryListModel::moveDown() {
    announceMovesOf(numora::moveDown(list_));
}

void EntryListModel::moveToTop() {
    announceMovesOf(numora::moveToTop(list_));
}

void EntryListModel::moveToBottom() {
    announceMovesOf(numora::moveToBottom(list_));
}

void EntryListModel::sort(const Collator& collator) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<std::size_t> newRowOf = sortEntries(list_, collator);
    remapPersistentRows(
        [&newRowOf](int row) { return toRow(newRowOf[static_cast<std::size_t>(row)]); });
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // A permutation that is sorted leaves every row where it was.
    changingPreview([&] { listChangedIf(!std::is_sorted(newRowOf.begin(), newRowOf.end())); });
    forecast_->restartIfRunning();
}

}  // namespace numora
