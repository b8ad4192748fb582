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
// The selected marks are part of the list (the list commands read and set them) but not of
// the displayed data: the window keeps them in step with the view's selection.
#pragma once

#include <QAbstractTableModel>

#include <cstddef>
#include <vector>

#include "core/convert.h"
#include "core/entry_list.h"
#include "core/file_system.h"
#include "core/intake.h"
#include "core/naming.h"
#include "core/row_blocks.h"
#include "core/services.h"

namespace numora {

class EntryListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // Up to this many moved blocks or removed runs are announced one by one, more as one
    // change of layout.
    static constexpr std::size_t kMovesAnnouncedOneByOne = 64;

    explicit EntryListModel(EntryList& list, QObject* parent = nullptr);

    const EntryList& list() const { return list_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The selected marks; they change no displayed data.
    void setSelected(std::size_t row, bool on) { list_.setSelected(row, on); }

    IntakeResult dropIntake(std::vector<Text> batch, const Collator& collator);
    IntakeResult commandLineIntake(std::vector<Text> parameters, const Collator& collator);

    NamingOutcome makeContNumNames(const SerialOptions& serial, const FinishOptions& finish,
                                   const CaseMapper& caseMapper);
    NamingOutcome makeReplaceNames(const ReplaceOptions& replace, const FinishOptions& finish,
                                   const CaseMapper& caseMapper);

    ConvertResult convert(FileSystem& fileSystem);
    // Convert run elsewhere (another thread) on a copy of list(): the worked copy takes the
    // list's place. Nothing else may have changed the list meanwhile.
    void takeConverted(EntryList converted, const ConvertResult& result);

    void clearAll();
    void deleteSelected();
    void moveUp();
    void moveDown();
    void moveToTop();
    void moveToBottom();
    void sort(const Collator& collator);

private:
    RowHooks insertHooks();
    std::size_t selectedRunCount() const;
    void announceMoves(const std::vector<RowMove>& moves);
    template <typename RowAfter>
    void remapPersistentRows(RowAfter rowAfter);
    NamingOutcome announceNewNames(NamingOutcome outcome);
    void announceConverted(const ConvertResult& result);

    EntryList& list_;
};

}  // namespace numora
