#include "ui/run_history_dialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <unordered_map>
#include <unordered_set>

#include "core/messages.h"
#include "core/path_parts.h"
#include "core/run_playback.h"
#include "platform/file_name_codec.h"
#include "platform/left_item_text.h"
#include "platform/run_export.h"
#include "ui/qt_text.h"
#include "ui/user_messages.h"

namespace numora {
namespace {

QString stateText(HistoryState state) {
    switch (state) {
        case HistoryState::Converted:
            return QStringLiteral("変換済み");
        case HistoryState::Undone:
            return QStringLiteral("元に戻した");
        case HistoryState::CutShort:
            return QStringLiteral("途中で終了");
        case HistoryState::PartlyUndone:
            return QStringLiteral("一部を元に戻した");
    }
    return {};
}

// The item is made without an owner; QTableWidget::setItem() takes it over. The vertical centring
// is added here because setTextAlignment() replaces the whole alignment.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

}  // namespace

// Where the item stands, why it was left, and the name it should get back (only the name
// where it stands in the folder of its old name).
QString leftItemLine(const LeftItem& item) {
    const bool sameFolder = folderWithSeparator(item.at, PathStyle::Posix) ==
                            folderWithSeparator(item.oldName, PathStyle::Posix);
    const TextView back =
        sameFolder ? namePart(item.oldName, PathStyle::Posix) : TextView(item.oldName);
    return toQString(item.at) + QStringLiteral("　") + toQString(leftReasonText(item)) +
           QStringLiteral("（戻す名前：") + toQString(back) + QStringLiteral("）");
}

RunHistoryDialog::RunHistoryDialog(QWidget* parent, const JournalFolder& folder, Undo undo)
    : QDialog(parent), folder_(folder), undo_(std::move(undo)) {
    setObjectName(QStringLiteral("RunHistoryDialog"));
    setWindowTitle(QStringLiteral("変換の履歴"));
    table_ = new QTableWidget(0, 5, this);
    table_->setObjectName(QStringLiteral("runs"));
    table_->setHorizontalHeaderLabels({QStringLiteral("日時"), QStringLiteral("フォルダー"),
                                       QStringLiteral("件数"), QStringLiteral("状態"),
                                       QStringLiteral("照合")});
    table_->horizontalHeaderItem(4)->setToolTip(
        QStringLiteral("「なし」: 古い版の記録には、戻すファイルが変換したものと同じかを確かめる"
                       "情報がありません。その変換は記録だけを頼りに戻します。"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab go on to the buttons instead of walking the cells.
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    leftCaption_ = new QLabel(QStringLiteral("元に戻せなかったファイル:"), this);
    // What the selected run did: each item's old name and new name.
    pairs_ = new QListWidget(this);
    pairs_->setObjectName(QStringLiteral("pairs"));
    pairs_->setUniformItemSizes(true);
    left_ = new QListWidget(this);
    left_->setObjectName(QStringLiteral("left"));
    leftCaption_->hide();
    left_->hide();

    auto* buttons = new QDialogButtonBox(this);
    undoButton_ = buttons->addButton(QStringLiteral("元に戻す(&U)"), QDialogButtonBox::ActionRole);
    undoButton_->setObjectName(QStringLiteral("undoButton"));
    exportButton_ =
        buttons->addButton(QStringLiteral("書き出し(&E)..."), QDialogButtonBox::ActionRole);
    exportButton_->setObjectName(QStringLiteral("exportButton"));
    QPushButton* close =
        buttons->addButton(QStringLiteral("閉じる(&C)"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(undoButton_, &QPushButton::clicked, this, &RunHistoryDialog::undoSelected);
    connect(exportButton_, &QPushButton::clicked, this, &RunHistoryDialog::exportSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &RunHistoryDialog::selectionChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 3);
    layout->addWidget(pairs_, 2);
    layout->addWidget(leftCaption_);
    layout->addWidget(left_, 1);
    layout->addWidget(buttons);
    resize(720, 420);
    reload();
}

void RunHistoryDialog::reload() {
    const int selected = table_->currentRow();
    runs_ = readHistory(folder_);
    table_->setRowCount(static_cast<int>(runs_.size()));
    for (int row = 0; row < static_cast<int>(runs_.size()); ++row) {
        const HistoryRun& run = runs_[static_cast<std::size_t>(row)];
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(run.began / 1000000);
        table_->setItem(row, 0, cell(when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))));
        table_->setItem(row, 1, cell(toQString(run.folder)));
        table_->setItem(row, 2, cell(QString::number(run.moved), Qt::AlignRight));
        table_->setItem(
            row, 3,
            cell(run.ofOpenWindow ? stateText(run.state) + QStringLiteral("（別のウィンドウ）")
                                  : stateText(run.state)));
        // Journals of earlier versions hold no identities: Undo cannot check the items.
        table_->setItem(row, 4, cell(run.identified ? QString() : QStringLiteral("なし")));
    }
    table_->resizeColumnToContents(0);
    table_->resizeColumnToContents(3);  // 一部を元に戻した（別のウィンドウ） on one line
    if (!runs_.empty()) {
        table_->selectRow(std::clamp(selected, 0, static_cast<int>(runs_.size()) - 1));
    }
    selectionChanged();
}

// Null when no row is current or the row lies beyond runs_. The pointer goes into runs_ and holds
// only until the next reload().
const HistoryRun* RunHistoryDialog::selectedRun() const {
    const int row = table_->currentRow();
    return row >= 0 && row < static_cast<int>(runs_.size()) ? &runs_[static_cast<std::size_t>(row)]
                                                            : nullptr;
}

void RunHistoryDialog::selectionChanged() {
    const HistoryRun* run = selectedRun();
    undoButton_->setEnabled(run != nullptr && undoable(run->state) && run->moved > 0);
    exportButton_->setEnabled(run != nullptr);
    showRun(run);
}

// The selected run's planned moves, as "old name → new name" (each item's name in its folder).
// Where its last Undo left items, each pair it moved says what became of it, and the items
// left are listed below: where each stands, why, and the name it should get back.
void RunHistoryDialog::showRun(const HistoryRun* run) {
    pairs_->clear();
    left_->clear();
    shown_ = {};
    const std::unique_ptr<JournalFile> journal = run != nullptr ? folder_.take(run->name) : nullptr;
    JournalState state{};
    if (journal == nullptr || !journal->read(shown_.record, state)) {
        showLeftList(false);
        return;
    }
    shown_.name = run->name;
    journal->leftItems(shown_.left);
    const RunRecord& record = shown_.record;
    const std::vector<LeftItem>& left = shown_.left;
    const auto leftByName = leftByOldName(left);
    // The items the run moved (not those it was refused), each back unless it was left.
    std::unordered_set<Text> moved;
    if (!left.empty()) {
        for (PlannedMove& item : itemsAway(record, PathStyle::Posix)) {
            moved.insert(std::move(item.path));
        }
    }
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(record.plan.size()));
    for (const PlannedMove& move : record.plan) {
        QString line = toQString(namePart(move.path, PathStyle::Posix)) + QStringLiteral(" → ") +
                       toQString(namePart(move.target, PathStyle::Posix));
        if (const auto found = leftByName.find(move.path); found != leftByName.end()) {
            line += QStringLiteral("　") + toQString(leftOutcomeText(*found->second));
        } else if (moved.contains(move.path)) {
            line += QStringLiteral("　元に戻した");
        }
        lines << line;
    }
    pairs_->addItems(lines);
    for (const LeftItem& item : left) {
        left_->addItem(leftItemLine(item));
    }
    showLeftList(!left.empty());
}

void RunHistoryDialog::showLeftList(bool shown) {
    leftCaption_->setVisible(shown);
    left_->setVisible(shown);
}

void RunHistoryDialog::undoSelected() {
    const HistoryRun* run = selectedRun();
    if (run == nullptr) {
        return;
    }
    // That window's list shows the new names; its user may not expect them to change.
    if (run->ofOpenWindow && !askQuestion(this, toQString(messages::kUndoOtherWindowsRun))) {
        return;
    }
    std::unique_ptr<JournalFile> journal = folder_.take(run->name);
    if (journal == nullptr) {
        showErrorDialog(this, toQString(messages::kUndoFailed));
        reload();
        return;
    }
    const RestoreResult result = undo_(*journal);
    journal.reset();  // let go, so that the history reads it again (with what was left)
    reload();
    // Once the table shows the outcome, over this dialog.
    if (result.someLeft && !result.journalFailed) {
        showErrorDialog(this, toQString(messages::kUndoFailed), true);
    }
}

void RunHistoryDialog::exportSelected() {
    const HistoryRun* run = selectedRun();
    if (run == nullptr) {
        return;
    }
    QString path = exportPath_;
    if (path.isEmpty()) {
        const QString proposed =
            QDir::home().filePath(QString::fromStdString(exportFileName(run->began)));
        path = QFileDialog::getSaveFileName(this, QStringLiteral("書き出し"), proposed,
                                            QStringLiteral("TSV (*.tsv);;すべて (*)"));
        if (path.isEmpty()) {
            return;
        }
    }
    // The run as the window shows it, read when it was selected.
    if (shown_.name != run->name ||
        !exportRun(shown_.record, run->began, encodeFileName(toText(path)), shown_.left)) {
        showErrorDialog(this, QStringLiteral("%1 に書き出せませんでした").arg(path));
    }
}

}  // namespace numora
