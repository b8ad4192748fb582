// 変換の履歴: the runs in the history, newest first (when, the folder, how many items moved,
// the state, and whether Undo can check each item's identity), with 元に戻す (takes back the
// selected run), 書き出し... (saves its pairs of names, platform/run_export.h) and 閉じる.
// Below the table, the selected run's pairs of names; where its last Undo left items (also one
// of an earlier start: platform/left_items_file.h), each pair's outcome, and the items left
// with their reasons and the names they should get back.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "core/restore.h"
#include "platform/journal_folder.h"
#include "platform/run_history.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace numora {

class RunHistoryDialog final : public QDialog {
public:
    // `undo` takes back the run of the journal given (held) and returns what it left; the
    // dialog tells of the items left itself.
    using Undo = std::function<RestoreResult(JournalFile& run)>;

    RunHistoryDialog(QWidget* parent, const JournalFolder& folder, Undo undo);

    // The table of runs read again from the journal folder.
    void reload();

    // For tests: the file 書き出し... writes to, instead of asking (empty: ask).
    void setExportPathForTests(QString path) { exportPath_ = std::move(path); }

private:
    void selectionChanged();
    void undoSelected();
    void exportSelected();
    const HistoryRun* selectedRun() const;
    void showRun(const HistoryRun* run);
    void showLeftList(bool shown);

    const JournalFolder& folder_;
    Undo undo_;
    std::vector<HistoryRun> runs_;
    QTableWidget* table_ = nullptr;
    QListWidget* pairs_ = nullptr;
    QListWidget* left_ = nullptr;
    // The selected run as read for the pairs (empty name: none could be read).
    struct ShownRun {
        std::string name;
        RunRecord record;
        std::vector<LeftItem> left;
    } shown_;
    QLabel* leftCaption_ = nullptr;
    QPushButton* undoButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QString exportPath_;
};

// An item left, as the list below the pairs shows it.
QString leftItemLine(const LeftItem& item);

}  // namespace numora
