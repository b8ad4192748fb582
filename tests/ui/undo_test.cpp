#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include "core/convert.h"
#include "core/journalled_run.h"
#include "modal_waiter.h"
#include "platform/journal_folder.h"
#include "platform/posix_file_system.h"
#include "ui/qt_text.h"
#include "ui/radio_group.h"
#include "ui/run_history_dialog.h"
#include "ui/start_up_recovery.h"
#include "window_fixture.h"

namespace numora::testing {
namespace {

const QString kUndoFailed = QStringLiteral("元に戻せなかったファイルがあります");

class UndoTest : public FolderWindowTest {
protected:
    QStringList onDisk() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    QByteArray contents(const QString& name) const {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // a.txt, b.txt, c.txt listed and named 写真2.txt, 写真3.txt, 写真4.txt, then converted.
    void listAndConvert() {
        std::vector<Text> paths;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            paths.push_back(toText(createFile(QString::fromLatin1(name))));
        }
        open(std::move(paths));
        child<QLineEdit>("HeaderStr")->setText(QStringLiteral("写真"));
        child<QLineEdit>("StartNum")->setText(QStringLiteral("2"));
        child<RadioGroup>("NoPos")->setItemIndex(2);
        QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>("Button4"), Qt::LeftButton);
        ASSERT_EQ(onDisk(), (QStringList{"写真2.txt", "写真3.txt", "写真4.txt"}));
    }

    void pressUndoOnTheList() {
        auto* list = child<QTreeView>("ListView1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    }
};

TEST_F(UndoTest, IsTheLastItemOfTheListMenuWithCtrlZOnTheListOnly) {
    open();
    auto* menu = window->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_TRUE(items[items.size() - 3]->isSeparator());
    QAction* undo = items[items.size() - 2];
    EXPECT_EQ(items.back()->objectName(), QStringLiteral("RunHistoryItem"));
    EXPECT_EQ(items.back()->text(), QStringLiteral("変換の履歴(&H)..."));
    EXPECT_EQ(undo->objectName(), QStringLiteral("U1"));
    EXPECT_EQ(undo->text(), QStringLiteral("元に戻す (変換)(&U)"));
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(undo->shortcutContext(), Qt::WidgetShortcut);
    EXPECT_TRUE(child<QTreeView>("ListView1")->actions().contains(undo));
    EXPECT_FALSE(undo->isEnabled());  // nothing converted yet
}

TEST_F(UndoTest, PutsTheFilesBackAndTheRowsFollowKeepingTheirNewNames) {
    listAndConvert();
    QAction* undo = child<QAction>("U1");
    EXPECT_TRUE(undo->isEnabled());

    // Ctrl+Z in an edit field is the edit's own.
    auto* header = child<QLineEdit>("HeaderStr");
    header->setFocus();
    QTest::keyClick(header, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(onDisk(), (QStringList{"写真2.txt", "写真3.txt", "写真4.txt"}));

    // A row deleted after Convert: its file goes back all the same.
    child<QTreeView>("ListView1")
        ->selectionModel()
        ->select(model()->index(1, 0),
                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    child<QAction>("D2")->trigger();
    ASSERT_EQ(column(0), (QStringList{"写真2.txt", "写真4.txt"}));

    pressUndoOnTheList();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(onDisk(), (QStringList{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(contents(QStringLiteral("b.txt")), QByteArray("b.txt"));
    EXPECT_EQ(column(0), (QStringList{"a.txt", "c.txt"}));
    EXPECT_EQ(column(1), (QStringList{"写真2.txt", "写真4.txt"}));
    EXPECT_FALSE(undo->isEnabled());

    // Convert again from the rows: the new names are still there.
    QTest::mouseClick(child<QPushButton>("Button4"), Qt::LeftButton);
    EXPECT_EQ(onDisk(), (QStringList{"b.txt", "写真2.txt", "写真4.txt"}));
    EXPECT_TRUE(undo->isEnabled());
}

// Undo takes back the newest run not yet undone, also one of an earlier start of the
// program; a Convert that moved nothing leaves the run before it to be taken back.
TEST_F(UndoTest, TakesBackTheNewestRunAlsoAfterARestart) {
    listAndConvert();
    QAction* undo = child<QAction>("U1");
    ASSERT_TRUE(undo->isEnabled());
    // Every item is at its new name already: this Convert moves nothing.
    QTest::mouseClick(child<QPushButton>("Button4"), Qt::LeftButton);
    EXPECT_TRUE(undo->isEnabled());

    window.reset();  // closed, and started again with an empty list
    open();
    EXPECT_TRUE(child<QAction>("U1")->isEnabled());
    pressUndoOnTheList();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(onDisk(), (QStringList{"a.txt", "b.txt", "c.txt"}));
    EXPECT_FALSE(child<QAction>("U1")->isEnabled());  // nothing left to take back
}

TEST_F(UndoTest, AFileWhoseOldNameIsTakenStaysAndTheErrorDialogSaysSo) {
    listAndConvert();
    createFile(QStringLiteral("b.txt"));  // someone else's file now holds the old name
    pressUndoOnTheList();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("エラー"));
    EXPECT_EQ(shown[0].text, kUndoFailed);
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(onDisk(), (QStringList{"a.txt", "b.txt", "c.txt", "写真3.txt"}));
    EXPECT_EQ(contents(QStringLiteral("写真3.txt")), QByteArray("b.txt"));
    EXPECT_EQ(column(0), (QStringList{"a.txt", "写真3.txt", "c.txt"}));
}

// 変換の履歴: two runs, newest first; the older one's pairs written out; the newer one taken
// back, except the item another program replaced since, which is named with its reason.
// A run of another window still open: Ctrl+Z here leaves it alone, and 変換の履歴 says whose
// it is and asks before taking it back.
TEST_F(UndoTest, ARunOfAnotherWindowStillOpenIsTakenBackOnlyWhenAsked) {
    listAndConvert();
    const JournalFolder journals = JournalFolder::standard();
    const std::vector<std::string> names = journals.journalNames();
    ASSERT_EQ(names.size(), 1u);
    const pid_t other = ::fork();  // the other window: a live process of this program
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::pause();
        ::_exit(0);
    }
    const std::string itsRun =
        names[0].substr(0, names[0].find('-') + 1) + std::to_string(other) + ".journal";
    ASSERT_EQ(::rename((journals.path() + "/" + names[0]).c_str(),
                       (journals.path() + "/" + itsRun).c_str()),
              0);

    pressUndoOnTheList();
    EXPECT_EQ(onDisk(), (QStringList{"写真2.txt", "写真3.txt", "写真4.txt"}));

    int undone = 0;
    RunHistoryDialog dialog(window.get(), journals, [&](JournalFile&) {
        ++undone;
        return RestoreResult{};
    });
    dialog.show();
    auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("runs"));
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("変換済み（別のウィンドウ）"));
    QStringList asked;
    const auto answer = [&](int key) {
        setModalHookForTests([&asked, key](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            asked << box->text();
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        });
    };
    auto* undoButton = dialog.findChild<QPushButton*>(QStringLiteral("undoButton"));
    answer(Qt::Key_Escape);  // いいえ
    undoButton->click();
    EXPECT_EQ(undone, 0);
    answer(Qt::Key_Return);  // はい
    undoButton->click();
    EXPECT_EQ(undone, 1);
    setModalHookForTests({});
    EXPECT_EQ(asked,
              (QStringList{2, QStringLiteral("この変換は開いている別のウィンドウで行われました。"
                                             "名前を元に戻しますか？")}));
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
}

// By keyboard: Shift+F10 opens the list's menu; in 変換の履歴, Tab leaves the table for the
// run's pairs and the buttons and reaches each of them, and each button has an access letter.
TEST_F(UndoTest, TheMenuAndTheHistoryAreReachedByKeyboard) {
    listAndConvert();
    auto* list = child<QTreeView>("ListView1");
    auto* menu = window->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();

    const JournalFolder journals = JournalFolder::standard();
    RunHistoryDialog dialog(window.get(), journals, [](JournalFile&) { return RestoreResult{}; });
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("runs"));
    table->setFocus();
    QStringList reached;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        reached << dialog.focusWidget()->objectName();
    }
    EXPECT_EQ(reached, (QStringList{"pairs", "undoButton", "exportButton", "closeButton", "runs"}));
    for (const char* name : {"undoButton", "exportButton", "closeButton"}) {
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QString::fromLatin1(name))
                        ->text()
                        .contains(QLatin1Char('&')))
            << name;
    }
}

TEST_F(UndoTest, TheHistoryListsTheRunsTakesOneBackAndWritesOneOut) {
    listAndConvert();
    child<QLineEdit>("HeaderStr")->setText(QStringLiteral("画像"));
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("Button4"), Qt::LeftButton);
    ASSERT_EQ(onDisk(), (QStringList{"画像2.txt", "画像3.txt", "画像4.txt"}));
    // Another program saves a new file over the run's new name (made beside it, then renamed
    // over it, as editors save).
    createFile(QStringLiteral("new"));
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath(QStringLiteral("new"))).constData(),
                       QFile::encodeName(dir.filePath(QStringLiteral("画像4.txt"))).constData()),
              0);
    const QString exported = dir.filePath(QStringLiteral("pairs.tsv"));

    bool looked = false;
    whenModalShown([&](QWidget* modal) {
        auto* dialog = dynamic_cast<RunHistoryDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        looked = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("変換の履歴"));
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("runs"));
        // 照合 says what its なし means.
        EXPECT_TRUE(table->horizontalHeaderItem(4)->toolTip().contains(QStringLiteral("なし")));
        ASSERT_EQ(table->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(table->item(row, 1)->text(), QDir(dir.path()).absolutePath());
            EXPECT_EQ(table->item(row, 2)->text(), QStringLiteral("3"));
            EXPECT_EQ(table->item(row, 3)->text(), QStringLiteral("変換済み"));
        }
        table->selectRow(1);
        // What the older run did, pair by pair.
        const auto* olderPairs = dialog->findChild<QListWidget*>(QStringLiteral("pairs"));
        QStringList shownPairs;
        for (int i = 0; i < olderPairs->count(); ++i) {
            shownPairs << olderPairs->item(i)->text();
        }
        EXPECT_EQ(shownPairs,
                  (QStringList{"a.txt → 写真2.txt", "b.txt → 写真3.txt", "c.txt → 写真4.txt"}));
        dialog->setExportPathForTests(exported);
        dialog->findChild<QPushButton*>(QStringLiteral("exportButton"))->click();
        table->selectRow(0);
        // The box that tells of the item left comes over this dialog, once the table shows
        // the outcome.
        QString stateWhenTold;
        QWidget* boxOwner = nullptr;
        setModalHookForTests([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            stateWhenTold = table->item(0, 3)->text();
            boxOwner = box->parentWidget();
            shown.push_back({box->windowTitle(), box->text(), box->icon(), {}});
            QTest::keyClick(box, Qt::Key_Return);
        });
        dialog->findChild<QPushButton*>(QStringLiteral("undoButton"))->click();
        EXPECT_EQ(stateWhenTold, QStringLiteral("一部を元に戻した"));
        EXPECT_EQ(boxOwner, dialog);
        // An item was left away: the run is not called undone, and can be taken back again.
        EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("一部を元に戻した"));
        auto* left = dialog->findChild<QListWidget*>(QStringLiteral("left"));
        ASSERT_EQ(left->count(), 1)
            << (left->count() > 0 ? left->item(0)->text().toStdString() : "");
        EXPECT_EQ(
            left->item(0)->text(),
            dir.filePath(QStringLiteral("画像4.txt")) +
                QStringLiteral("　変換後の名前に別のファイルがあります（戻す名前：写真4.txt）"));
        // Each pair says what became of it.
        auto* pairs = dialog->findChild<QListWidget*>(QStringLiteral("pairs"));
        QStringList outcomes;
        for (int i = 0; i < pairs->count(); ++i) {
            outcomes << pairs->item(i)->text();
        }
        EXPECT_EQ(outcomes, (QStringList{"写真2.txt → 画像2.txt　元に戻した",
                                         "写真3.txt → 画像3.txt　元に戻した",
                                         "写真4.txt → 画像4.txt　元に戻せなかった："
                                         "変換後の名前に別のファイルがあります"}));
        EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("undoButton"))->isEnabled());
        dialog->reject();
    });
    child<QAction>("RunHistoryItem")->trigger();
    EXPECT_TRUE(looked);
    EXPECT_EQ(onDisk(), (QStringList{"pairs.tsv", "写真2.txt", "写真3.txt", "画像4.txt"}));
    EXPECT_EQ(contents(QStringLiteral("画像4.txt")), QByteArray("new"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, kUndoFailed);

    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);  // the header, three pairs, and the end of the last line
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("# Numora 20")));
    EXPECT_EQ(lines[1], dir.filePath(QStringLiteral("a.txt")) + QLatin1Char('\t') +
                            dir.filePath(QStringLiteral("写真2.txt")));
    EXPECT_EQ(lines[4], QString());
}

// Recovery at start, with the window not yet made (the program asks before it).
class StartUpRecoveryTest : public UndoTest {
protected:
    // a.txt and b.txt renamed by a run that never finished, as if its process had been
    // killed after its last move: by default the chain a.txt to y.txt, b.txt to a.txt.
    void leaveAnUnfinishedRun(const Text& newA = u"y.txt", const Text& newB = u"a.txt") {
        EntryList list(PathStyle::Posix);
        list.appendPath(toText(createFile(QStringLiteral("a.txt"))));
        list.appendPath(toText(createFile(QStringLiteral("b.txt"))));
        list.AddListItems(0);
        list.setNewName(0, newA);
        list.setNewName(1, newB);
        PosixFileSystem posix;
        JournalFile journal(JournalFolder::standard().path());
        const ConvertPlan plan(list);
        JournalledFileSystem journalled(posix, journal, plan,
                                        startPlanning(journal, RunKind::Convert, plan));
        convertEntries(list, journalled);
        QStringList renamed{toQString(newA), toQString(newB)};
        renamed.sort();
        ASSERT_EQ(onDisk(), renamed);
    }

    void answerWith(const QString& button) {
        setModalHookForTests([this, button](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->isModal());
            QStringList buttons;
            for (QAbstractButton* b : box->buttons()) {
                buttons << b->text();
            }
            buttons.sort();
            shown.push_back({box->windowTitle(), box->text(), box->icon(), buttons});
            if (button.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == button) {
                    b->click();
                }
            }
        });
    }

    void startUp() {
        PosixFileSystem posix;
        recoverUnfinishedRuns(JournalFolder::standard(), posix);
    }
};

TEST_F(StartUpRecoveryTest, ReturnPutsTheNamesBackAndTheRunIsNotAskedAboutAgain) {
    leaveAnUnfinishedRun();
    ASSERT_EQ(contents(QStringLiteral("a.txt")), QByteArray("b.txt"));
    answerWith({});
    startUp();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, applicationTitle());
    EXPECT_EQ(shown[0].text,
              QStringLiteral("前回の変換が途中で終わっています。名前を元に戻しますか？"));
    EXPECT_EQ(shown[0].icon, QMessageBox::Question);
    EXPECT_EQ(shown[0].buttons, (QStringList{"いいえ", "はい"}));
    EXPECT_EQ(onDisk(), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(contents(QStringLiteral("a.txt")), QByteArray("a.txt"));

    startUp();
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(StartUpRecoveryTest, NoLeavesTheNamesAndTheRunIsNotAskedAboutAgain) {
    leaveAnUnfinishedRun();
    answerWith(QStringLiteral("いいえ"));
    startUp();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(onDisk(), (QStringList{"a.txt", "y.txt"}));
    startUp();
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(StartUpRecoveryTest, WhatCannotBePutBackIsReported) {
    leaveAnUnfinishedRun(u"x.txt", u"y.txt");
    // The old name of x.txt is taken meanwhile.
    createFile(QStringLiteral("a.txt"));
    answerWith({});
    startUp();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, QStringLiteral("エラー"));
    EXPECT_EQ(shown[1].text, kUndoFailed);
    EXPECT_EQ(onDisk(), (QStringList{"a.txt", "b.txt", "x.txt"}));
    EXPECT_EQ(contents(QStringLiteral("x.txt")), QByteArray("a.txt"));
    EXPECT_EQ(contents(QStringLiteral("b.txt")), QByteArray("b.txt"));
    // The run stays to be taken back again, with what was left kept beside it.
    const JournalFolder journals = JournalFolder::standard();
    const std::vector<HistoryRun> history = readHistory(journals);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].state, HistoryState::PartlyUndone);
    std::vector<LeftItem> left;
    ASSERT_TRUE(journals.take(history[0].name)->leftItems(left));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(toQString(left[0].at), dir.filePath(QStringLiteral("x.txt")));
    EXPECT_EQ(toQString(left[0].oldName), dir.filePath(QStringLiteral("a.txt")));
    EXPECT_EQ(left[0].reason, LeftItem::Reason::OldNameTaken);
}

}  // namespace
}  // namespace numora::testing
