// The window's commands: Update, Convert, the header and footer enabling, the start-number
// check, the list commands, and the intake of a drop and of ファイルを追加.
#include <QItemSelectionModel>

#include "core/messages.h"
#include "core/raised_error.h"
#include "core/restore.h"
#include "core/start_number.h"
#include "platform/file_name_codec.h"
#include "platform/run_history.h"
#include "platform/wide_forms.h"
#include "ui/add_files_dialog.h"
#include "ui/convert_runner.h"
#include "ui/drop_runner.h"
#include "ui/entry_list_model.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/user_messages.h"

namespace numora {

// Update: serial-number mode when its tab is open, replacement mode otherwise (also when no
// tab is open).
void TForm1::Button1Click() {
    const UpdateInputs inputs = updateInputs();  // the open tab decides the mode
    const NamingOutcome outcome = inputs.mode == UpdateInputs::Mode::Serial
                                      ? model_->makeContNumNames(inputs, caseMapper_)
                                      : model_->makeReplaceNames(inputs, normalizer_, caseMapper_);
    switch (outcome) {
        case NamingOutcome::Named:
            break;
        case NamingOutcome::BadStartNumber:
            showErrorDialog(this, toQString(messages::kBadStartNumber));
            break;
        case NamingOutcome::EmptySearchText:
            throw RaisedError(messages::kEmptySearchText);
    }
}

// Convert, with its journal. Its journal stays in the history of runs, where Undo finds it; a
// run whose journal cannot be written moves nothing, or stops where it could not write, and
// says so.
void TForm1::Button4Click() {
    U1->setEnabled(false);
    std::unique_ptr<JournalFile> journal = journalFolder_.newJournal();
    const ConvertResult result = runConvert(this, *model_, *journal);
    const std::string ran = journal->path();
    journal.reset();  // let go: the history holds it now
    pruneJournals(journalFolder_, ran);
    refreshUndo();
    if (result.message == ConvertResult::Message::JournalUnwritable) {
        showErrorBox(journalMessage(messages::kJournalUnwritable));
    } else if (result.journalStopped) {
        showErrorBox(journalMessage(messages::kJournalStopped));
    } else if (const TextView message = messageText(result.message); !message.empty()) {
        showErrorDialog(this, toQString(message));
    }
    // Then the first entry that did not end under its new name is made current and shown.
    if (const int row = model_->firstMarkedRow(); row >= 0) {
        const QModelIndex marked = model_->index(row, 1);
        ListView1->setCurrentIndex(marked);
        ListView1->scrollTo(marked);
    }
}

// A message about the journal's folder (its %s).
QString TForm1::journalMessage(const char16_t* message) const {
    return toQString(message).replace(QStringLiteral("%s"),
                                      toQString(decodeFileName(journalFolder_.path())));
}

// The header text is used with the number in the middle or at the end, the footer text with
// the number at the head or in the middle; the edit of a text that is not used is disabled.
void TForm1::NoPosClick() {
    const int position = NoPos->itemIndex();
    // Their colours follow the palette (ui/disabled_edit_look.h).
    HeaderStr->setEnabled(position == 1 || position == 2);
    FooterStr->setEnabled(position != 2);
}

// The text of 連番開始番号 as the start number rule reads it: digits, signs and spaces typed in
// an input method's full-width mode (２, ＋１０) count as the ASCII ones they stand for.
Text TForm1::startNumberText() const {
    return narrowWideForms(toText(StartNum->text()));
}

bool TForm1::startNumberAccepted() const {
    return parseIntegerText(startNumberText(), IntegerRange::StartNumber).has_value();
}

// Leaving 連番開始番号 with a number out of range: the error, then the edit again, all selected.
void TForm1::StartNumExit() {
    if (startNumberAccepted()) {
        return;
    }
    showErrorDialog(this, toQString(messages::kBadStartNumber));
    StartNum->selectAll();
    StartNum->setFocus(Qt::OtherFocusReason);
}

// Dropped files and folders become entries (a large drop off the window's thread).
void TForm1::WMDropFiles(const QList<QUrl>& urls) {
    runDrop(this, *model_, urls, collator_);
}

// ファイルを追加...: what the dialog gives goes the way of a drop (the same order, the same
// passing over of listed paths).
void TForm1::A1Click() {
    const QList<QUrl> chosen = chooseItemsToAdd(this, addFolder_);
    if (!chosen.isEmpty()) {
        WMDropFiles(chosen);
    }
}

// The list commands read the selected marks and set them again; the view's selection is
// taken down while the rows move and put back from the marks afterwards, and the current row
// is scrolled into view. The selection model
// keeps quiet meanwhile and the list is repainted once: told of every selected run of a large
// list separately, the view would spend far longer on it than the command itself.
void TForm1::runListCommand(const std::function<void()>& command) {
    QItemSelectionModel* selection = ListView1->selectionModel();
    syncingSelection_ = true;
    {
        const QSignalBlocker quiet(selection);
        selection->clearSelection();
    }
    command();
    {
        const QSignalBlocker quiet(selection);
        selectMarkedRows();
    }
    syncingSelection_ = false;
    // The current row follows its entry; wherever that took it, the user sees it.
    if (const QModelIndex current = ListView1->currentIndex(); current.isValid()) {
        ListView1->scrollTo(current);
    }
    ListView1->viewport()->update();
}

void TForm1::selectMarkedRows() {
    const EntryList& list = model_->list();
    QItemSelection selection;
    for (std::size_t i = 0; i < list.size();) {
        if (!list.selected(i)) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < list.size() && list.selected(end)) {
            ++end;
        }
        selection.select(model_->index(static_cast<int>(i), 0),
                         model_->index(static_cast<int>(end - 1), 1));
        i = end;
    }
    ListView1->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TForm1::viewSelectionChanged(const QItemSelection& selected,
                                  const QItemSelection& deselected) {
    if (syncingSelection_) {
        return;
    }
    for (const QItemSelectionRange& range : deselected) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            model_->setSelected(static_cast<std::size_t>(row), false);
        }
    }
    for (const QItemSelectionRange& range : selected) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            model_->setSelected(static_cast<std::size_t>(row), true);
        }
    }
}

// 全てクリア: every row leaves the list.
void TForm1::G1Click() {
    runListCommand([this] { model_->clearAll(); });
}
// 選択したものを削除: the selected rows leave the list.
void TForm1::D2Click() {
    runListCommand([this] { model_->deleteSelected(); });
}
// 最上段へ: the selected rows move to the top, in their order.
void TForm1::T1Click() {
    runListCommand([this] { model_->moveToTop(); });
}
// 上へ: each selected run of rows moves up one row.
void TForm1::N2Click() {
    runListCommand([this] { model_->moveUp(); });
}
// 下へ: each selected run of rows moves down one row.
void TForm1::D1Click() {
    runListCommand([this] { model_->moveDown(); });
}
// 最下段へ: the selected rows move to the bottom, in their order.
void TForm1::B1Click() {
    runListCommand([this] { model_->moveToBottom(); });
}
// 整列: the rows sorted by their full paths (the user's collation, digits by value).
void TForm1::S1Click() {
    runListCommand([this] { model_->sort(collator_); });
}

}  // namespace numora
