/*
 * Drives the main window with real clicks, keys, drops and direct calls, then checks the list's
 * two columns, the folder on disk, the boxes shown and the signals of the model. Tests take the
 * same path: rows come in through open or a drop, Update fills the second column with new names,
 * and Convert moves the files and brings the first column up to date. Convert therefore needs an
 * Update before it. Tests of the list commands use paths that need not exist, since those commands
 * work on rows alone. The boxes collected in `shown` add up over a test, so later checks count the
 * earlier ones too.
 */
#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>

#include "core/intake.h"
#include "drop_urls.h"
#include "platform/qt_text_services.h"
#include "ui/drop_runner.h"
#include "ui/page_control.h"
#include "ui/qt_text.h"
#include "ui/radio_group.h"
#include "window_fixture.h"

namespace numora::testing {
namespace {

// Helpers shared by the tests below. Selection and current row are separate things in the view,
// and the helpers set them separately, because the commands have to carry both along with their
// entries.
class WindowCommandsTest : public FolderWindowTest {
protected:
    // Folders are included, and the names come sorted, so a comparison does not depend on the
    // order in which the files were made or renamed.
    QStringList onDisk() const {
        return QDir(dir.path())
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Drops the urls on a widget of the window the way a drag from a file manager arrives.
    void drop(QWidget* target, const QList<QUrl>& urls) { dropUrls(target, urls); }

    // Each range covers columns 0 and 1, because selectedRows() below reports a row only when it
    // is selected across its whole width. The current row is not changed here.
    void selectRows(std::initializer_list<int> rows) {
        auto* view = child<QTreeView>("ListView1");
        QItemSelection selection;
        for (int row : rows) {
            selection.select(model()->index(row, 0), model()->index(row, 1));
        }
        // The ranges are gathered first and applied once: ClearAndSelect for each row in turn
        // would leave only the last one selected.
        view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }

    // Lists e000..e199 (not on disk), selects every odd row and makes `currentRow` current
    // without selecting it; the names in list order.
    QStringList openWithOddRowsSelected(int currentRow) {
        // The numbers are padded to three digits, 7 giving e007, so that sorting by name cannot
        // change their order and row i holds names[i] after opening.
        std::vector<Text> paths;
        QStringList names;
        for (int i = 0; i < 200; ++i) {
            names << QStringLiteral("e%1").arg(i, 3, 10, QLatin1Char('0'));
            paths.push_back(u"/p/" + toText(names.last()));
        }
        open(paths);
        auto* view = child<QTreeView>("ListView1");
        QItemSelection odd;
        for (int row = 1; row < 200; row += 2) {
            odd.select(model()->index(row, 0), model()->index(row, 1));
        }
        // Rows 1, 3, ... 199 give 100 runs of one row each, no two of them touching.
        view->selectionModel()->select(odd, QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the current row and leaves the selection just made as it is, so an even
        // `currentRow` is current without being selected.
        view->selectionModel()->setCurrentIndex(model()->index(currentRow, 0),
                                                QItemSelectionModel::NoUpdate);
        return names;
    }

    // The selection model promises no order for its rows, so they are sorted before tests compare
    // them with a fixed list.
    QList<int> selectedRows() const {
        QList<int> rows;
        for (const QModelIndex& index :
             child<QTreeView>("ListView1")->selectionModel()->selectedRows()) {
            rows << index.row();
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // The whole text travels in one key event with no real key code, so Japanese can be entered
    // without an input method. It goes in at the cursor and does not replace what the field
    // already holds.
    void type(QWidget* edit, const QString& text) {
        edit->setFocus();
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text, Qt::NoModifier);
    }
};

TEST_F(WindowCommandsTest, UpdateNamesByTheOpenTab) {
    open({u"/p/b.jpg", u"/p/a.jpg", u"/p/写真.JPG"});
    ASSERT_EQ(column(0), (QStringList{"a.jpg", "b.jpg", "写真.JPG"}));

    type(child<QLineEdit>("HeaderStr"), QStringLiteral("夏"));
    type(child<QLineEdit>("FooterStr"), QStringLiteral("_x"));
    child<QLineEdit>("StartNum")->setText(QStringLiteral("9"));
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    // The number grows from 9 to 10 and 11 without padding, and each row keeps its own extension
    // with its case, here .jpg and .JPG.
    EXPECT_EQ(column(1), (QStringList{"夏9_x.jpg", "夏10_x.jpg", "夏11_x.JPG"}));

    child<PageControl>("PageControl1")->setCurrentIndex(1);
    type(child<QLineEdit>("ReplacingStr"), QStringLiteral("写真"));
    type(child<QLineEdit>("ReplacedStr"), QStringLiteral("photo"));
    child<QLineEdit>("ExtStr")->setText(QStringLiteral("png"));
    QTest::mouseClick(child<RadioGroup>("CharSizes")->button(2), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    // Replacement starts from the present name and not from the name of the last Update, so a.jpg
    // gives A.PNG with no trace of 夏9_x. For the third row 写真 becomes photo, the extension becomes
    // png, and the whole name is then put in capitals.
    EXPECT_EQ(column(1), (QStringList{"A.PNG", "B.PNG", "PHOTO.PNG"}));

    // With no page open Update names by replacement too.
    child<PageControl>("PageControl1")->setActivePageIndex(-1);
    // With the extension field empty the rows go back to their own extensions. The change from
    // A.PNG to A.JPG also proves that this Update did run, as otherwise the old names would still
    // stand.
    child<QLineEdit>("ExtStr")->clear();
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_EQ(column(1), (QStringList{"A.JPG", "B.JPG", "PHOTO.JPG"}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(WindowCommandsTest, UpdateWithARefusedStartNumberChangesNoName) {
    open({u"/p/a.jpg"});
    // A first Update gives the row a new name, so that the refused one below can be seen to leave
    // it alone rather than to empty it.
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    ASSERT_EQ(column(1), QStringList{"1.jpg"});
    child<QLineEdit>("StartNum")->setText(QStringLiteral("-1"));
    child<QPushButton>("Button1")->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("\n連番開始番号に0以上の整数を入れてください"));
    EXPECT_EQ(column(1), QStringList{"1.jpg"});
}

// Here the search text is still empty when Update runs on the second page. Unlike Convert's
// refusal, which comes under the title エラー, this box has another title. The name 1.jpg from the
// first page must survive the error.
TEST_F(WindowCommandsTest, AnEmptySearchTextIsARaisedErrorInTheErrorBox) {
    open({u"/p/a.jpg"});
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    child<PageControl>("PageControl1")->setCurrentIndex(1);
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("ui_tests"));
    EXPECT_EQ(shown[0].text, QStringLiteral("置換したい文字列に入力してください."));
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(shown[0].buttons.size(), 1);
    EXPECT_EQ(column(1), QStringList{"1.jpg"});
    // The program goes on: the next command runs normally.
    type(child<QLineEdit>("ReplacingStr"), QStringLiteral("a"));
    type(child<QLineEdit>("ReplacedStr"), QStringLiteral("b"));
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_EQ(column(1), QStringList{"b.jpg"});
}

TEST_F(WindowCommandsTest, ConvertRenamesTheFilesAndTheRowsFollow) {
    open();
    const QString a = createFile(QStringLiteral("a.txt"));
    const QString b = createFile(QStringLiteral("b.txt"));
    const QString c = createFile(QStringLiteral("c.txt"));
    // Dropped as c, a, b but listed as a, b, c: the paths of one drop are sorted before they join
    // the list.
    drop(child<QTreeView>("ListView1")->viewport(),
         {QUrl::fromLocalFile(c), QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    ASSERT_EQ(column(0), (QStringList{"a.txt", "b.txt", "c.txt"}));

    // Before Update the new names are empty: Convert refuses and renames nothing.
    QTest::mouseClick(child<QPushButton>("Button4"), Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("エラー"));
    EXPECT_EQ(shown[0].text, QStringLiteral("\n更新ボタンを押してファイル名を決定してから、"
                                            "もう一度変換ボタンを押してください。"));
    EXPECT_EQ(onDisk(), (QStringList{"a.txt", "b.txt", "c.txt"}));

    // A chain among the listed files: b takes c's place while c moves on.
    type(child<QLineEdit>("HeaderStr"), QStringLiteral("写真"));
    child<QLineEdit>("StartNum")->setText(QStringLiteral("2"));
    child<RadioGroup>("NoPos")->setItemIndex(2);
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    ASSERT_EQ(column(1), (QStringList{"写真2.txt", "写真3.txt", "写真4.txt"}));
    QTest::mouseClick(child<QPushButton>("Button4"), Qt::LeftButton);
    // Still the one box from the refused Convert, so this one ran without a message.
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(onDisk(), (QStringList{"写真2.txt", "写真3.txt", "写真4.txt"}));
    EXPECT_EQ(column(0), (QStringList{"写真2.txt", "写真3.txt", "写真4.txt"}));
    // The names alone would not show two files swapped. The file made as b.txt holds its own old
    // name as text, and as the second row it must now be 写真3.txt.
    QFile moved(dir.filePath(QStringLiteral("写真3.txt")));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), QByteArray("b.txt"));
}

TEST_F(WindowCommandsTest, DropAddsNewPathsAndSkipsListedOnes) {
    open();
    const QString a = createFile(QStringLiteral("a.txt"));
    const QString b = createFile(QStringLiteral("b.txt"));
    const QString c = createFile(QStringLiteral("c.txt"));
    drop(window.get(), {QUrl::fromLocalFile(b)});
    // Gives the listed row a new name before the next drop, to show that dropping its path again
    // does not reset it.
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    ASSERT_EQ(column(1), QStringList{"1.txt"});

    // Dropped on the list, on an edit field: the window takes them all the same.
    drop(child<QTreeView>("ListView1")->viewport(),
         {QUrl::fromLocalFile(c), QUrl::fromLocalFile(b), QUrl::fromLocalFile(a)});
    // The new paths go below the rows already there and are sorted only among themselves: b stays
    // first, then come a and c. The second b.txt adds no row.
    EXPECT_EQ(column(0), (QStringList{"b.txt", "a.txt", "c.txt"}));
    EXPECT_EQ(column(1), (QStringList{"1.txt", "", ""}));
    drop(child<QLineEdit>("HeaderStr"), {QUrl::fromLocalFile(dir.path())});
    // A dropped folder becomes one row under its own name, the fourth, and is not opened up into
    // the files it holds.
    EXPECT_EQ(column(0).size(), 4);
    EXPECT_EQ(column(0).last(), QDir(dir.path()).dirName());

    // A name that is not UTF-8 arrives with its byte kept; other addresses are passed over.
    drop(window.get(), {QUrl::fromEncoded("file:///tmp/x%FFy.txt"),
                        QUrl(QStringLiteral("https://example.org/a.txt"))});
    ASSERT_EQ(column(0).size(), 5);
    // The byte FF, which is not valid UTF-8, is held as the lone surrogate DCFF, that is DC00 plus
    // FF. The count rises from 4 to 5 only, so the web address added no row.
    EXPECT_EQ(column(0).last(), QString::fromUtf16(u"x\xDCFFy.txt"));
}

// A drop of many files is taken in on a worker thread: the rows are those a small drop of
// the same paths gives, in the same order.
TEST_F(WindowCommandsTest, ALargeDropGivesTheRowsOfASmallOne) {
    const std::vector<Text> listed = {u"/p/B10", u"/p/写真1"};
    open(listed);
    QList<QUrl> urls;
    std::vector<Text> paths;
    // The loop makes kLargeDrop + 50 paths even before the repeats, which puts the drop over the
    // limit.
    for (std::size_t i = 0; i < kLargeDrop + 50; ++i) {
        // Mixed case, digits, Japanese; every 97th path twice; the listed ones again.
        const std::size_t k = (i * 7919) % (kLargeDrop + 50);
        // The remainder of k by 3 picks the prefix: 0 gives /p/b0, 1 gives /p/B1 and 2 gives
        // /p/写真2. For k = 10 the result is /p/B10, which is listed already, and k = 97 adds /p/B97
        // twice.
        const Text name = (k % 3 == 0 ? u"/p/b" : (k % 3 == 1 ? u"/p/B" : u"/p/写真")) +
                          toText(QString::number(k));
        paths.push_back(name);
        if (k % 97 == 0) {
            paths.push_back(name);
        }
    }
    paths.insert(paths.end(), listed.begin(), listed.end());
    for (const Text& path : paths) {
        urls << QUrl::fromLocalFile(toQString(path));
    }
    // The expected rows come from calling the intake directly on a list of its own, with the same
    // listed paths first and the dropped ones after them in the same order.
    EntryList expected;
    for (const Text& path : listed) {
        expected.appendPath(path);
    }
    expected.AddListItems(0);
    dropIntake(expected, paths, QtCollator(true));

    QStringList want;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        want << toQString(expected.row(i).presentName);
    }
    // Even with the repeats taken out there must be more than kLargeDrop rows; otherwise the
    // comparison could pass on a list that had lost most of the drop.
    ASSERT_GT(want.size(), static_cast<int>(kLargeDrop));

    // The rows are read straight after this call with no waiting, so the worker's result has to be
    // in the list by the time the drop returns.
    drop(window.get(), urls);
    EXPECT_EQ(column(0), want);
}

TEST_F(WindowCommandsTest, ListShortcutsActOnlyInTheList) {
    open({u"/p/e1", u"/p/e2", u"/p/e3"});
    auto* view = child<QTreeView>("ListView1");
    auto* header = child<QLineEdit>("HeaderStr");
    // Ctrl+V means paste in an edit and move down in the list. With text on the clipboard, the
    // wrong one of the two would show in the field.
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));

    header->setFocus();
    QTest::keyClick(header, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(header->text(), QStringLiteral("clip"));
    // Ctrl+Q empties the list when the list has the focus; from the edit it must not reach it.
    QTest::keyClick(header, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(column(0), (QStringList{"e1", "e2", "e3"}));

    view->setFocus();
    selectRows({0});
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(column(0), (QStringList{"e2", "e1", "e3"}));
    // The selection has moved with e1 to row 1, so Ctrl+R can bring e1 back up without a new
    // selection.
    EXPECT_EQ(selectedRows(), QList<int>{1});
    QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(column(0), (QStringList{"e1", "e2", "e3"}));
    QTest::keyClick(view, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(model()->rowCount(), 0);
    // The field still holds a single "clip": the Ctrl+V pressed in the list was not pasted here as
    // well.
    EXPECT_EQ(header->text(), QStringLiteral("clip"));
}

TEST_F(WindowCommandsTest, CtrlXExitsFromAnEditWithoutCutting) {
    open();
    auto* header = child<QLineEdit>("HeaderStr");
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    header->setFocus();
    header->setText(QStringLiteral("abc"));
    // With all the text selected, a cut would both empty the field and overwrite the clipboard,
    // and the checks below would notice either.
    header->selectAll();
    QTest::keyClick(header, Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(header->text(), QStringLiteral("abc"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(WindowCommandsTest, ExitClosesTheWindowLikeItsCloseBox) {
    open();
    child<QPushButton>("Button1")->setFocus();
    // Alt+X is sent while a button has the focus, so leaving by keyboard does not depend on an
    // edit or the list.
    QTest::keyClick(child<QPushButton>("Button1"), Qt::Key_X, Qt::AltModifier);
    EXPECT_FALSE(window->isVisible());
}

// The list commands keep the view's selection and the entries' marks in step, and the
// model announces exactly the blocks that move.
TEST_F(WindowCommandsTest, MovesCarryTheSelectionAndAnnounceEachBlock) {
    open({u"/p/e1", u"/p/e2", u"/p/e3", u"/p/e4"});
    // In Fatal mode the tester ends the program as soon as the model's signals and its contents
    // disagree, so it checks each step below without further asserts.
    QAbstractItemModelTester tester(model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy moved(model(), &QAbstractItemModel::rowsMoved);
    QSignalSpy removed(model(), &QAbstractItemModel::rowsRemoved);

    struct Case {
        void (TForm1::*command)();
        QStringList order;
        // As Qt counts it, the destination is the row before which the block lands, numbered as
        // before the move. So {0, 0, 2} puts row 0 in front of row 2, and it ends on row 1.
        QList<QList<int>> moves;  // first, last, destination
    };
    // Rows 0 and 2, e1 and e3, are selected each time. N2Click moves them up: e1 is at the top
    // already, so only e3 is announced. B1Click takes e3 to the end first, giving e1 e2 e4 e3, and
    // then puts e1 in front of it, which keeps their order. The order of the moves is part of what
    // is checked.
    const Case cases[] = {
        {&TForm1::N2Click, {"e1", "e3", "e2", "e4"}, {{2, 2, 1}}},
        {&TForm1::D1Click, {"e2", "e1", "e4", "e3"}, {{0, 0, 2}, {2, 2, 4}}},
        {&TForm1::T1Click, {"e1", "e3", "e2", "e4"}, {{2, 2, 1}}},
        {&TForm1::B1Click, {"e2", "e4", "e1", "e3"}, {{2, 2, 4}, {0, 0, 3}}},
    };
    for (const Case& c : cases) {
        window->S1Click();  // back to e1 e2 e3 e4, the marks travelling along
        selectRows({0, 2});
        // Drops what the sort above may have announced, so that only the command's own moves are
        // counted.
        moved.clear();
        (window.get()->*c.command)();
        EXPECT_EQ(column(0), c.order);
        ASSERT_EQ(moved.size(), c.moves.size());
        // Arguments 1, 2 and 4 of rowsMoved are first, last and destination row; 0 and 3 are the
        // parents, which mean nothing in a flat list.
        for (qsizetype k = 0; k < moved.size(); ++k) {
            EXPECT_EQ(moved[k][1].toInt(), c.moves[k][0]);
            EXPECT_EQ(moved[k][2].toInt(), c.moves[k][1]);
            EXPECT_EQ(moved[k][4].toInt(), c.moves[k][2]);
        }
        // Names are compared and not row numbers, as a selection left behind on the old rows would
        // now mark other entries.
        QStringList selectedNames;
        for (int row : selectedRows()) {
            selectedNames << column(0)[row];
        }
        EXPECT_EQ(selectedNames.size(), 2);
        EXPECT_TRUE(selectedNames.contains("e1") && selectedNames.contains("e3"));
    }

    // Delete selected removes each run of selected rows, from the bottom up.
    window->S1Click();
    selectRows({0, 1, 3});
    window->D2Click();
    EXPECT_EQ(column(0), (QStringList{"e3"}));
    // Row 3 goes first and then rows 0 to 1, so the numbers of the upper run still hold when its
    // turn comes. The spy has listened since the start of the test, so this also says that none of
    // the sorts and moves before removed a row.
    ASSERT_EQ(removed.size(), 2);
    EXPECT_EQ((QList<int>{removed[0][1].toInt(), removed[0][2].toInt()}), (QList<int>{3, 3}));
    EXPECT_EQ((QList<int>{removed[1][1].toInt(), removed[1][2].toInt()}), (QList<int>{0, 1}));
    EXPECT_TRUE(selectedRows().isEmpty());
}

// Many separate runs moving at once: the rows, the selection and the current row all follow
// their entries.
TEST_F(WindowCommandsTest, MoveUpOfManyRunsKeepsEveryMarkOnItsEntry) {
    const QStringList names = openWithOddRowsSelected(7);
    QAbstractItemModelTester tester(model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto* view = child<QTreeView>("ListView1");

    window->N2Click();

    QStringList expected;
    QList<int> expectedSelection;
    // Each selected odd row changes places with the even row above it: e001 e000 e003 e002 and so
    // on. The selected entries thus end on the even rows, and e007, which was current, goes from
    // row 7 to row 6.
    for (int i = 0; i < 200; i += 2) {
        expected << names[i + 1] << names[i];
        expectedSelection << i;
    }
    EXPECT_EQ(column(0), expected);
    EXPECT_EQ(selectedRows(), expectedSelection);
    EXPECT_EQ(view->currentIndex().data().toString(), QStringLiteral("e007"));
    EXPECT_EQ(view->currentIndex().row(), 6);
}

// Deleting many separate runs at once: the rows that stay keep their order, the current row
// stays on its entry, and the view hears one change of layout, not a removal per run.
TEST_F(WindowCommandsTest, DeleteSelectedOfManyRunsKeepsTheCurrentEntry) {
    // Row 8 is even and so not selected: the current entry survives the delete, and four of the
    // rows above it go, which brings e008 to row 4.
    const QStringList names = openWithOddRowsSelected(8);
    QAbstractItemModelTester tester(model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy removed(model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy layout(model(), &QAbstractItemModel::layoutChanged);
    auto* view = child<QTreeView>("ListView1");

    window->D2Click();

    QStringList expected;
    for (int i = 0; i < 200; i += 2) {
        expected << names[i];
    }
    EXPECT_EQ(column(0), expected);
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_EQ(view->currentIndex().data().toString(), QStringLiteral("e008"));
    EXPECT_EQ(view->currentIndex().row(), 4);
    // The delete of two runs in the test above was announced run by run. With 100 runs the model
    // must report a single layout change instead, and the current row has to be carried across it.
    EXPECT_EQ(removed.size(), 0);
    EXPECT_EQ(layout.size(), 1);

    // Again, with the current row among the deleted ones.
    view->selectionModel()->setCurrentIndex(model()->index(50, 0), QItemSelectionModel::NoUpdate);
    // Row r now holds the entry with number 2r, so row 50 is e100. Selecting rows 0, 2, ... 98
    // marks e000, e004, ... e196, and e002, e006, ... e198 are left.
    QItemSelection every;
    for (int row = 0; row < 100; row += 2) {
        every.select(model()->index(row, 0), model()->index(row, 1));
    }
    view->selectionModel()->select(every, QItemSelectionModel::ClearAndSelect);
    window->D2Click();
    expected.clear();
    for (int i = 2; i < 200; i += 4) {
        expected << names[i];
    }
    EXPECT_EQ(column(0), expected);
    // Only that the current row has left the deleted entry is required, not which row it goes to.
    EXPECT_NE(view->currentIndex().data().toString(), QStringLiteral("e100"));
}

// After a list command the current row is in sight, wherever the command took it.
TEST_F(WindowCommandsTest, TheCurrentRowIsInSightAfterEveryListCommand) {
    std::vector<Text> paths;
    for (int i = 0; i < 300; ++i) {
        paths.push_back(u"/p/e" + toText(QString::number(1000 + i)));
    }
    open(paths);
    auto* view = child<QTreeView>("ListView1");
    // The row must lie wholly inside the viewport; one cut off at the edge does not count. An
    // invalid rectangle is ruled out separately.
    auto inSight = [view] {
        const QRect r = view->visualRect(view->currentIndex());
        return r.isValid() && view->viewport()->rect().contains(r);
    };
    struct Case {
        const char* keys;
        int row;           // selected and current before
        int currentAfter;  // the row the entry stands on afterwards
    };
    // The list is not reset between the cases, so each starts from the order the last one left.
    // Only row numbers are checked, which makes that harmless.
    const Case cases[] = {
        {"Ctrl+T", 250, 0},   {"Ctrl+B", 150, 299}, {"Ctrl+T", 280, 0},
        {"Ctrl+R", 299, 298}, {"Ctrl+V", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        view->setFocus();
        view->selectionModel()->setCurrentIndex(
            model()->index(c.row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Scrolls to the end of the list far from where the entry will land: for a row after 150
        // to the top, otherwise to the bottom. Without this the row might be in view by chance,
        // and the check before the keys makes sure it is not.
        view->scrollTo(model()->index(c.currentAfter > 150 ? 0 : 299, 0));
        QApplication::processEvents();
        ASSERT_FALSE(inSight());
        QTest::keySequence(view, QKeySequence(QString::fromLatin1(c.keys)));
        QApplication::processEvents();
        EXPECT_EQ(view->currentIndex().row(), c.currentAfter);
        EXPECT_TRUE(inSight());
    }
}

TEST_F(WindowCommandsTest, UpdateAndConvertChangeOnlyTheirColumn) {
    open();
    createFile(QStringLiteral("x.txt"));
    createFile(QStringLiteral("y.txt"));
    QAbstractItemModelTester tester(model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model(), &QAbstractItemModel::dataChanged);
    drop(window.get(),
         {QUrl::fromLocalFile(dir.filePath("y.txt")), QUrl::fromLocalFile(dir.filePath("x.txt"))});
    // Two files dropped together are announced as one insertion of rows 0 to 1. Although y.txt was
    // dropped first, x.txt takes row 0.
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 1);

    child<QLineEdit>("ExtStr")->setText(QStringLiteral("md"));
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    // Update reports both rows in one signal, from the first to the last, and names only column 1.
    // The present names in column 0 must not be reported as changed.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), model()->index(0, 1));
    EXPECT_EQ(changed[0][1].toModelIndex(), model()->index(1, 1));

    // x.txt to 1.md and y.txt to 2.md; both rows change their first column.
    changed.clear();
    QTest::mouseClick(child<QPushButton>("Button4"), Qt::LeftButton);
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), model()->index(0, 0));
    EXPECT_EQ(changed[0][1].toModelIndex(), model()->index(1, 0));
    EXPECT_EQ(onDisk(), (QStringList{"1.md", "2.md"}));
}

}  // namespace
}  // namespace numora::testing
