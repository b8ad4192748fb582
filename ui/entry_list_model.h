// The entry list as a Qt item model: two columns, the present name and the new name.
//
// The model holds a reference to the window's EntryList and is the only code that changes
// it: each engine command runs inside the notifications its views need, exactly for the rows
// it touches. Intake inserts rows; Update changes column 1 of every row; Convert changes
// column 0 of the rows whose items moved; Delete selected removes each run of selected rows
// and the moves announce each moved block (a great many runs or blocks at once: one change
// of layout);
// Sort is a layout change; Clear all is a reset.
//
// Marks (see entry_marks.h): after Convert, every entry that did not end under its new name
// carries the mark of its outcome in the list itself, so the list commands carry it and a
// new name from Update drops it. After Update, while the list stays as Update left it or is
// only reordered, the rows shown are forecast (ui/mark_forecast.h): the view tells the
// forecast which rows it shows, the model shows the marks that have come and repaints a row
// when its mark comes; data() only reads. Intake, Clear all and Convert end the forecast;
// Undo, which leaves the new names as they were, starts one again.
//
// The preview (core/preview_state.h): from the moment an input of Update changes, or rows
// move, come or go (when something did: a move that moves nothing, a sort that leaves the
// order, an intake of nothing count for nothing), until Update runs again, the new-name
// column is out of date. Its cells answer true under kPreviewStaleRole (the view draws them
// greyed) and, like the column's header, carry a tooltip saying that Update makes them anew.
// Clear all, and an Update or Delete selected that leaves no rows, leave nothing to be out
// of date; Convert and Undo change nothing here. The column is announced only when that
// state flips, so typing in an edit costs no work per row.
//
// The selected marks are part of the list (the list commands read and set them) but not of
// the displayed data: the window keeps them in step with the view's selection.
#pragma once

#include <QAbstractTableModel>

#include <cstddef>
#include <type_traits>
#include <vector>

#include "core/convert.h"
#include "core/entry_list.h"
#include "core/intake.h"
#include "core/naming.h"
#include "core/preview_state.h"
#include "core/restore.h"
#include "core/row_blocks.h"
#include "core/services.h"
#include "ui/mark_forecast.h"

namespace numora {

class EntryListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // Up to this many moved blocks or removed runs are announced one by one, more as one
    // change of layout.
    static constexpr std::size_t kMovesAnnouncedOneByOne = 64;
    // Column 1's cells: whether the new name shown is out of date (a bool).
    static constexpr int kPreviewStaleRole = Qt::UserRole + 1;

    explicit EntryListModel(EntryList& list, QObject* parent = nullptr);

    const EntryList& list() const { return list_; }
    // The forecast of the rows' marks after Update; views tell it which rows they show.
    MarkForecast& forecast() { return *forecast_; }
    const MarkForecast& forecast() const { return *forecast_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The selected marks; they change no displayed data.
    void setSelected(std::size_t row, bool on) { list_.setSelected(row, on); }

    // A drop's paths to take, found by pathsToTake (on any thread), appended with their rows.
    IntakeResult appendTaken(std::vector<Text> paths);
    IntakeResult commandLineIntake(std::vector<Text> parameters, const Collator& collator);

    // Update in either mode, from the inputs of its mode; the new names are then current.
    NamingOutcome makeContNumNames(const UpdateInputs& inputs, const CaseMapper& caseMapper);
    NamingOutcome makeReplaceNames(const UpdateInputs& inputs, const Normalizer& normalizer,
                                   const CaseMapper& caseMapper);
    // The inputs of Update as the controls hold them now (after each change of one).
    void updateInputsAre(const UpdateInputs& now);

    // Convert run elsewhere (another thread) on the list's paths (convertPaths): convertStarts()
    // lends the list out (EntryList::PathLoan: any other change of it meanwhile stops the
    // program); the model then shows the rows but reads no path. takeConverted() takes the
    // loan back and makes the rows follow the run.
    EntryList::PathLoan convertStarts();
    void takeConverted(EntryList::PathLoan loan, const ConvertResult& result);
    // Items that moved outside Convert (Undo): every row whose path is a `from` takes the `to`,
    // and so does every row inside a folder that moved.
    void followMoves(const std::vector<RestoreResult::Moved>& moved);

    void clearAll();
    void deleteSelected();
    void moveUp();
    void moveDown();
    void moveToTop();
    void moveToBottom();
    void sort(const Collator& collator);

    // The first row with a mark of the last Convert, or -1.
    int firstMarkedRow() const;

private:
    void announceMarks(std::size_t row);
    void announceRuns(const std::vector<std::size_t>& rows, int column, const QList<int>& roles);

    RowHooks insertHooks();
    void removeSelectedRows();
    std::size_t selectedRunCount() const;
    void announceMoves(const std::vector<RowMove>& moves);
    void announceMovesOf(const std::vector<RowMove>& moves);
    template <typename RowAfter>
    void remapPersistentRows(RowAfter rowAfter);
    NamingOutcome announceNewNames(NamingOutcome outcome, const UpdateInputs& inputs);
    void listChangedIf(bool changed);
    void announcePreview(bool wasStale);
    // Runs `change`, then announces the new-name column where the preview went out of date
    // or became current with it; what `change` returns.
    template <typename Change>
    auto changingPreview(Change change) {
        const bool wasStale = preview_.stale();
        if constexpr (std::is_void_v<decltype(change())>) {
            change();
            announcePreview(wasStale);
        } else {
            auto result = change();
            announcePreview(wasStale);
            return result;
        }
    }
    // An intake of new rows, which the list changes by if it adds any.
    template <typename Intake>
    IntakeResult takeIn(Intake intake);
    void announcePresentNames(const std::vector<std::size_t>& rows);

    EntryList& list_;
    MarkForecast* forecast_;
    PreviewState preview_;
};

}  // namespace numora
