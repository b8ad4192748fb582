// The window's side of the history of runs: Undo (U1) and the 変換の履歴 dialog.
#include "core/messages.h"
#include "platform/run_history.h"
#include "ui/convert_runner.h"
#include "ui/dialog_place.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/run_history_dialog.h"
#include "ui/user_messages.h"

namespace numora {

void TForm1::refreshUndo() {
    U1->setEnabled(anyUndoableRun(journalFolder_));
}

// Every item of the run goes back to its old name, listed or not, while it is still the
// item the run moved; the rows still listed follow their items and keep their new names. The
// run is marked undone once the Undo's own plan is on disk (a kill after that is finished at
// the next start).
RestoreResult TForm1::undoRun(JournalFile& run, const RunRecord* known, bool reportLeft) {
    U1->setEnabled(false);
    RunRecord record;
    JournalState state{};
    if (known != nullptr) {
        record = *known;
    } else if (!run.read(record, state)) {
        showErrorDialog(this, toQString(messages::kUndoFailed));
        refreshUndo();
        return {};
    }
    std::unique_ptr<JournalFile> journal = journalFolder_.newJournal();
    const RestoreResult result =
        runUndo(this, *model_, record, *journal, [&run] { run.markUndone(); });
    journal.reset();
    pruneJournals(journalFolder_, {});
    refreshUndo();
    if (result.journalFailed) {
        showErrorBox(journalMessage(messages::kRestoreJournalUnwritable));
    } else if (result.someLeft) {
        // Not all back: the run stays to be taken back again once the user has put things
        // right.
        // (Held here, it is not found by refreshUndo(): the caller asks again once it lets go.)
        run.markPartlyUndone(result.left);
        if (reportLeft) {
            showErrorDialog(this, toQString(messages::kUndoFailed));
        }
    }
    return result;
}

void TForm1::U1Click() {
    UndoableRun run = newestUndoableRun(journalFolder_);
    if (run.journal == nullptr) {
        refreshUndo();
        return;
    }
    undoRun(*run.journal, &run.record);
    // Only once the run is let go: a run partly undone is found again to be taken back.
    run.journal.reset();
    refreshUndo();
}

void TForm1::RunHistoryClick() {
    RunHistoryDialog dialog(this, journalFolder_,
                            [this](JournalFile& run) { return undoRun(run, nullptr, false); });
    placeOver(&dialog, this);
    dialog.exec();
    refreshUndo();  // the dialog has let go of every run it took back
}

}  // namespace numora
