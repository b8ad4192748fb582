// Marks in the window: the forecast after Update, the marks Convert leaves, and that the two
// agree row for row on real files.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>

#include <functional>

#include "ui/entry_list_model.h"
#include "ui/qt_text.h"
#include "window_fixture.h"

namespace numora::testing {
namespace {

class EntryMarksTest : public FolderWindowTest {
protected:
    // Lists the files n1.txt .. n<count>.txt.
    void openWithFiles(int count) {
        std::vector<Text> paths;
        for (int i = 1; i <= count; ++i) {
            paths.push_back(toText(createFile(QStringLiteral("n%1.txt").arg(i))));
        }
        open(std::move(paths));
    }

    // Update in serial-number mode with header "n" from `start`: n<start>.txt, ... with as
    // many digits as the number of entries takes.
    void update(int start) {
        child<QLineEdit>("HeaderStr")->setText(QStringLiteral("n"));
        child<QLineEdit>("StartNum")->setText(QString::number(start));
        child<QPushButton>("Button1")->click();
    }

    QTreeView* view() const { return child<QTreeView>("ListView1"); }
    EntryListModel* entries() const { return qobject_cast<EntryListModel*>(model()); }

    QString tooltip(int row) const {
        return model()->index(row, 1).data(Qt::ToolTipRole).toString();
    }
    bool hasIcon(int row) const {
        return !model()->index(row, 1).data(Qt::DecorationRole).value<QIcon>().isNull();
    }
    QList<int> markedRows() const {
        QList<int> rows;
        for (int row = 0; row < model()->rowCount(); ++row) {
            if (hasIcon(row)) {
                rows << row;
            }
        }
        return rows;
    }

    // Lets the view paint and the forecast answer until `done` holds (or 5 s have passed).
    static bool waitFor(const std::function<bool()>& done) {
        for (int waited = 0; waited < 5000; waited += 10) {
            if (done()) {
                return true;
            }
            QTest::qWait(10);
        }
        return done();
    }
};

// n1..n8 go to n2..n9: a chain, which Convert resolves. n9.txt outside the list holds the
// last new name; n1.txt vanishes after Update. Forecast and Convert mark the same two rows.
TEST_F(EntryMarksTest, ForecastAfterUpdateAndMarksAfterConvertAgreeRowForRow) {
    openWithFiles(8);
    createFile(QStringLiteral("n9.txt"));
    update(2);
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("n1.txt"))));
    ASSERT_TRUE(waitFor([&] { return markedRows().size() == 2; })) << markedRows().size();
    const QList<int> forecast = markedRows();
    EXPECT_EQ(forecast, (QList<int>{0, 7}));
    EXPECT_EQ(tooltip(0),
              QStringLiteral("「%1」 が見つからないため、変換しても名前は変わりません。")
                  .arg(dir.filePath(QStringLiteral("n1.txt"))));
    EXPECT_EQ(tooltip(7), QStringLiteral("「n9.txt」 はリストにない項目が使っているため、変換すると"
                                         "この項目は 「n9.txt.faultname」 という名前になります。"));
    EXPECT_TRUE(tooltip(1).isEmpty());

    child<QPushButton>("Button4")->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("ファイル名の変換に失敗したファイルがあります"));
    EXPECT_EQ(markedRows(), forecast);
    EXPECT_EQ(tooltip(7), QStringLiteral("「n9.txt」 は既に使われていたため、この項目は "
                                         "「n9.txt.faultname」 という名前になっています。"));
    EXPECT_EQ(tooltip(0), QStringLiteral("「%1」 が見つからなかったため、名前を変えていません。")
                              .arg(dir.filePath(QStringLiteral("n1.txt"))));
    // After the message the first marked row is the current one.
    EXPECT_EQ(view()->currentIndex().row(), 0);
}

// While a Convert works on the list's paths (on its worker thread), the rows keep showing
// their names and marks, but no tooltip is given: it would read a path the run is changing.
TEST_F(EntryMarksTest, NoTooltipWhileConvertWorksOnThePaths) {
    openWithFiles(2);
    update(2);  // n1 -> n2, n2 -> n3
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("n1.txt"))));
    child<QPushButton>("Button4")->click();
    ASSERT_EQ(markedRows(), QList<int>{0});
    const QString missing = tooltip(0);
    ASSERT_FALSE(missing.isEmpty());

    EntryList::PathLoan loan = entries()->convertStarts();
    EXPECT_TRUE(tooltip(0).isEmpty());
    EXPECT_TRUE(hasIcon(0));
    EXPECT_EQ(model()->index(1, 0).data().toString(), QStringLiteral("n3.txt"));

    ConvertResult nothingRan;
    nothingRan.message = ConvertResult::Message::UpdateFirst;
    entries()->takeConverted(std::move(loan), nothingRan);
    EXPECT_EQ(tooltip(0), missing);
}

// The first marked row is scrolled into view; list commands carry marks; a new name from
// Update drops them.
TEST_F(EntryMarksTest, MarksTravelWithTheirEntriesAndGoWithANewName) {
    openWithFiles(200);
    createFile(QStringLiteral("m160.txt"));
    child<QLineEdit>("HeaderStr")->setText(QStringLiteral("m"));
    child<QLineEdit>("StartNum")->setText(QStringLiteral("1"));
    child<QPushButton>("Button1")->click();  // n<k>.txt -> m<k, 3 digits>.txt; m160 is taken
    ASSERT_EQ(model()->index(159, 1).data().toString(), QStringLiteral("m160.txt"));
    child<QPushButton>("Button4")->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(markedRows(), QList<int>{159});
    EXPECT_EQ(view()->currentIndex().row(), 159);
    const QRect shownRect = view()->visualRect(model()->index(159, 1));
    EXPECT_TRUE(view()->viewport()->rect().intersects(shownRect));

    // The current row is also the selected one: Move to top takes it with its mark.
    QApplication::setActiveWindow(window.get());
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(model()->index(0, 0).data().toString(), QStringLiteral("m160.txt.faultname"));
    EXPECT_EQ(markedRows(), QList<int>{0});

    // Update names row 0 m001.faultname (its extension is now .faultname): its mark of the
    // name m160.txt goes.
    child<QPushButton>("Button1")->click();
    ASSERT_EQ(model()->index(0, 1).data().toString(), QStringLiteral("m001.faultname"));
    EXPECT_FALSE(hasIcon(0));
    EXPECT_TRUE(tooltip(0).isEmpty());
}

// Undo drops the marks of the run, and the rows keep their new names: the forecast is made
// again as after Update, so the row whose new name is still taken warns again before the next
// Convert fails on it.
TEST_F(EntryMarksTest, AfterUndoTheRowWhoseNewNameIsStillTakenWarnsAgain) {
    openWithFiles(2);
    createFile(QStringLiteral("n4.txt"));  // not listed: holds the second row's new name
    update(3);                             // n1 -> n3, n2 -> n4 (taken)
    ASSERT_TRUE(waitFor([&] { return markedRows() == QList<int>{1}; })) << markedRows().size();
    const QString forecast = tooltip(1);
    child<QPushButton>("Button4")->click();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(column(0), (QStringList{"n3.txt", "n4.txt.faultname"}));

    child<QAction>("U1")->trigger();
    ASSERT_EQ(column(0), (QStringList{"n1.txt", "n2.txt"}));
    EXPECT_EQ(column(1), (QStringList{"n3.txt", "n4.txt"}));
    EXPECT_TRUE(waitFor([&] { return markedRows() == QList<int>{1}; })) << markedRows().size();
    EXPECT_EQ(tooltip(1), forecast);
    EXPECT_TRUE(tooltip(0).isEmpty());
}

// Only the rows a view shows are asked about, and more as it scrolls.
TEST_F(EntryMarksTest, ForecastAsksOnlyForTheRowsShown) {
    openWithFiles(2000);
    update(5000);
    auto* model = entries();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(waitFor([&] { return model->forecast().asked() > 0; }));
    QTest::qWait(50);
    const std::size_t first = model->forecast().asked();
    EXPECT_LT(first, 100u);
    view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitFor([&] { return model->forecast().asked() > first; }));
    EXPECT_LT(model->forecast().asked(), 200u);
}

// The forecast asks about the rows the view shows, never about a row because its data was
// read: row 1500's mark (its new name is taken by an item outside the list) comes only once
// the row is scrolled into view.
TEST_F(EntryMarksTest, ARowGetsItsForecastWhenShownNotWhenItsDataIsRead) {
    openWithFiles(2000);
    createFile(QStringLiteral("n6500.txt"));
    update(5000);  // row 1500: n1501.txt -> n6500.txt
    MarkForecast& forecast = entries()->forecast();
    ASSERT_TRUE(waitFor([&] { return forecast.asked() > 0 && forecast.waiting() == 0; }));
    const std::size_t shown = forecast.asked();

    EXPECT_FALSE(hasIcon(1500));
    EXPECT_TRUE(tooltip(1500).isEmpty());
    QTest::qWait(100);
    EXPECT_EQ(forecast.asked(), shown);
    EXPECT_FALSE(hasIcon(1500));

    view()->scrollTo(model()->index(1500, 1));
    EXPECT_TRUE(waitFor([&] { return hasIcon(1500); }));
    EXPECT_GT(forecast.asked(), shown);
    EXPECT_EQ(forecast.markedRows(), std::vector<std::size_t>{1500});
}

}  // namespace
}  // namespace numora::testing
