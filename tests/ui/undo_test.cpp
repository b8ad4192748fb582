#include <QAction>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include "core/convert.h"
#include "core/journalled_run.h"
#include "platform/journal_folder.h"
#include "platform/posix_file_system.h"
#include "ui/qt_text.h"
#include "ui/radio_group.h"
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
    ASSERT_GE(items.size(), 2);
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());
    QAction* undo = items.back();
    EXPECT_EQ(undo->objectName(), QStringLiteral("U1"));
    EXPECT_EQ(undo->text(), QStringLiteral("元に戻す (変換)"));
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

TEST_F(UndoTest, IsOfferedOnlyUntilTheNextConvert) {
    listAndConvert();
    QAction* undo = child<QAction>("U1");
    ASSERT_TRUE(undo->isEnabled());
    // Every item is at its new name already: this Convert moves nothing.
    QTest::mouseClick(child<QPushButton>("Button4"), Qt::LeftButton);
    EXPECT_FALSE(undo->isEnabled());
    pressUndoOnTheList();
    EXPECT_EQ(onDisk(), (QStringList{"写真2.txt", "写真3.txt", "写真4.txt"}));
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
        JournalledFileSystem journalled(posix, journal, RunKind::Convert, plan);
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
}

}  // namespace
}  // namespace numora::testing
