// The new-name column says when it is out of date: from a change of anything Update reads
// until Update runs again, through the real window's controls and commands.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTreeView>

#include <functional>

#include "dark_palette.h"
#include "drop_urls.h"
#include "ui/entry_list_model.h"
#include "ui/page_control.h"
#include "ui/radio_group.h"
#include "window_fixture.h"

namespace numora::testing {
namespace {

const QString kStaleTip =
    QStringLiteral("入力が変わりました。更新を押すと変換後の名前を作り直します");

class PreviewMarkerTest : public FolderWindowTest {
protected:
    // The window over doc_a.txt, doc_b.txt and doc_c.txt in this order.
    void openOnFiles() {
        std::vector<Text> paths;
        for (const char* name : {"doc_a.txt", "doc_b.txt", "doc_c.txt"}) {
            paths.push_back(createFile(QString::fromLatin1(name)).toStdU16String());
        }
        open(paths);
        ASSERT_EQ(column(0), (QStringList{"doc_a.txt", "doc_b.txt", "doc_c.txt"}));
    }

    QTreeView* list() const { return child<QTreeView>("ListView1"); }

    void update() { QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton); }

    void type(const char* edit, const QString& text) {
        auto* widget = child<QLineEdit>(edit);
        widget->setFocus();
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text, Qt::NoModifier);
    }

    void selectRows(std::initializer_list<int> rows) {
        QItemSelection selection;
        for (int row : rows) {
            selection.select(model()->index(row, 0), model()->index(row, 1));
        }
        list()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }

    void run(const char* action) { child<QAction>(action)->trigger(); }

    void openTab(int tab) {
        QTabBar* bar = child<PageControl>("PageControl1")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }

    void drop(const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls << QUrl::fromLocalFile(path);
        }
        dropUrls(list()->viewport(), urls);
    }

    // What the user sees of the marker, row by row and on the header; checked to be one
    // answer for the whole column.
    bool markerShown() const {
        QAbstractItemModel* m = model();
        const QString header = m->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString();
        const bool stale = header == kStaleTip;
        EXPECT_TRUE(stale || header.isEmpty()) << header.toStdString();
        EXPECT_TRUE(m->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isNull());
        for (int row = 0; row < m->rowCount(); ++row) {
            const QModelIndex cell = m->index(row, 1);
            EXPECT_EQ(cell.data(EntryListModel::kPreviewStaleRole).toBool(), stale) << row;
            EXPECT_EQ(cell.data(Qt::ToolTipRole).toString().endsWith(kStaleTip), stale) << row;
            EXPECT_FALSE(m->index(row, 0).data(EntryListModel::kPreviewStaleRole).toBool());
        }
        return stale;
    }

    QStringList onDisk() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

struct Change {
    const char* what;
    std::function<void()> before;  // set up before Update (may be empty)
    std::function<void()> change;
};

// Each input Update reads, and each command that moves, adds or removes rows: the marker
// comes with the change and goes with the next Update.
TEST_F(PreviewMarkerTest, ComesWithEachChangeAndGoesWithUpdate) {
    const auto replaceTab = [this] {
        openTab(1);
        type("ReplacingStr", QStringLiteral("doc_"));
        type("ReplacedStr", QStringLiteral("memo_"));
    };
    const auto moved = [this] {
        selectRows({2});
        run("T1");
    };
    const std::vector<Change> changes = {
        {"先頭", {}, [this] { type("HeaderStr", QStringLiteral("夏")); }},
        {"末尾", {}, [this] { type("FooterStr", QStringLiteral("_x")); }},
        {"連番開始番号", {}, [this] { type("StartNum", QStringLiteral("0")); }},
        {"桁数", {}, [this] { QTest::keyClick(child<QComboBox>("DigitNum"), Qt::Key_Down); }},
        {"連番の位置",
         {},
         [this] { QTest::mouseClick(child<RadioGroup>("NoPos")->button(0), Qt::LeftButton); }},
        {"拡張子", {}, [this] { type("ExtStr", QStringLiteral("jpg")); }},
        {"文字",
         {},
         [this] { QTest::mouseClick(child<RadioGroup>("CharSizes")->button(2), Qt::LeftButton); }},
        {"tab 置換",
         [this] {
             child<QLineEdit>("ReplacingStr")->setText(QStringLiteral("doc_"));
             EXPECT_FALSE(markerShown()) << "a text of the tab not open";
         },
         [this] { openTab(1); }},
        {"tab 連番", replaceTab, [this] { openTab(0); }},
        {"置換したい文字", replaceTab, [this] { type("ReplacingStr", QStringLiteral("a")); }},
        {"置換後の文字", replaceTab, [this] { type("ReplacedStr", QStringLiteral("note")); }},
        {"大文字/小文字を区別しない", replaceTab,
         [this] { QTest::mouseClick(child<QCheckBox>("RecogBigSmall"), Qt::LeftButton); }},
        {"拡張子 in 置換", replaceTab, [this] { type("ExtStr", QStringLiteral("md")); }},
        {"整列", moved, [this] { run("S1"); }},
        {"上へ",
         {},
         [this] {
             selectRows({1});
             run("N2");
         }},
        {"下へ",
         {},
         [this] {
             selectRows({1});
             run("D1");
         }},
        {"最上段へ",
         {},
         [this] {
             selectRows({2});
             run("T1");
         }},
        {"最下段へ",
         {},
         [this] {
             selectRows({0});
             run("B1");
         }},
        {"選択したものを削除",
         {},
         [this] {
             selectRows({0});
             run("D2");
         }},
        {"drop", {}, [this] { drop({createFile(QStringLiteral("doc_d.txt"))}); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        window.reset();
        shown.clear();
        openOnFiles();
        EXPECT_FALSE(markerShown()) << "before any Update";
        if (c.before) {
            c.before();
        }
        update();
        ASSERT_FALSE(column(1).contains(QString())) << column(1).join(u' ').toStdString();
        EXPECT_FALSE(markerShown()) << "after Update";
        c.change();
        EXPECT_TRUE(markerShown()) << "after the change";
        update();
        EXPECT_FALSE(markerShown()) << "after the next Update";
        EXPECT_TRUE(shown.empty());
    }
}

// What leaves Update's result as it was keeps the names curren
TEST_F(PreviewMarkerTest, StaysAwayWhenNothingUpdateReadsChanged) {
    const std::vector<Change> changes = {
        {"a letter typed and deleted",
         {},
         [this] {
             type("HeaderStr", QStringLiteral("x"));
             EXPECT_TRUE(markerShown());
             QTest::keyClick(child<QLineEdit>("HeaderStr"), Qt::Key_Backspace);
         }},
        {"the item chosen again",
         {},
         [this] { QTest::mouseClick(child<RadioGroup>("NoPos")->button(1), Qt::LeftButton); }},
        {"a text of the tab not open",
         {},
         [this] { type("ReplacingStr", QStringLiteral("doc_")); }},
        {"上へ on the top row",
         {},
         [this] {
             selectRows({0});
             run("N2");
         }},
        {"下へ with nothing selected",
         {},
         [this] {
             selectRows({});
             run("D1");
         }},
        {"整列 of a sorted list", {}, [this] { run("S1"); }},
        {"a drop of listed files",
         {},
         [this] { drop({dir.filePath(QStringLiteral("doc_a.txt"))}); }},
        {"変換", {}, [this] { QTest::mouseClick(child<QPushButton>("Button4"), Qt::LeftButton); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        window.reset();
        openOnFiles();
        update();
        c.change();
        EXPECT_FALSE(markerShown());
        EXPECT_EQ(model()->rowCount(), 3);
    }
}

// The list emptied has no new names to speak of: rows that come later are not marked.
TEST_F(PreviewMarkerTest, GoesWithTheLastRow) {
    for (const char* command : {"G1", "D2"}) {
        SCOPED_TRACE(command);
        window.reset();
        openOnFiles();
        update();
        type("HeaderStr", QStringLiteral("x"));
        ASSERT_TRUE(markerShown());
        selectRows({0, 1, 2});
        run(command);
        ASSERT_EQ(model()->rowCount(), 0);
        EXPECT_FALSE(markerShown());
        drop({dir.filePath(QStringLiteral("doc_a.txt"))});
        ASSERT_EQ(model()->rowCount(), 1);
        EXPECT_FALSE(markerShown());
    }
}

// Convert keeps renaming to the names shown: the replacement changed to note_ after Update
// with memo_ leaves the files memo_*, and the column stays marked (Update would make note_).
TEST_F(PreviewMarkerTest, ConvertAfterAChangeUsesTheNamesShown) {
    openOnFiles();
    openTab(1);
    type("ReplacingStr", QStringLiteral("doc_"));
    type("ReplacedStr", QStringLiteral("memo_"));
    update();
    ASSERT_EQ(column(1), (QStringList{"memo_a.txt", "memo_b.txt", "memo_c.txt"}));
    child<QLineEdit>("ReplacedStr")->setText(QStringLiteral("note_"));
    ASSERT_TRUE(markerShown());

    QTest::mouseClick(child<QPushButton>("Button4"), Qt::LeftButton);
    EXPECT_EQ(onDisk(), (QStringList{"memo_a.txt", "memo_b.txt", "memo_c.txt"}));
    EXPECT_EQ(column(0), (QStringList{"memo_a.txt", "memo_b.txt", "memo_c.txt"}));
    EXPECT_TRUE(markerShown());
    EXPECT_TRUE(shown.empty());
}

// The column is announced when the marker comes or goes, not at every key: typing in a long
// list costs the list nothing.
TEST_F(PreviewMarkerTest, IsAnnouncedOnlyWhenItComesOrGoes) {
    openOnFiles();
    update();
    QSignalSpy cells(model(), &QAbstractItemModel::dataChanged);
    QSignalSpy header(model(), &QAbstractItemModel::headerDataChanged);

    type("HeaderStr", QStringLiteral("a"));
    ASSERT_EQ(cells.size(), 1);
    EXPECT_EQ(cells[0][0].toModelIndex(), model()->index(0, 1));
    EXPECT_EQ(cells[0][1].toModelIndex(), model()->index(2, 1));
    EXPECT_TRUE(cells[0][2].value<QList<int>>().contains(EntryListModel::kPreviewStaleRole));
    EXPECT_EQ(header.size(), 1);

    type("HeaderStr", QStringLiteral("b"));
    type("FooterStr", QStringLiteral("c"));
    EXPECT_EQ(cells.size(), 1);
    EXPECT_EQ(header.size(), 1);
}

// Greyed: the painted text of a marked new name is no darker than the palette's disabled
// text; current, it is drawn in the text colour. On a selected row (row 0), whose text is
// light on the highlight, it is dimmed towards the fill, also in a palette (as many are) whose
// disabled selected text is as bright as the enabled.
TEST_F(PreviewMarkerTest, MarkedNamesArePaintedGreyed) {
    PaletteGuard guard;
    QPalette same = QApplication::palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        same.setColor(QPalette::Disabled, role, same.color(QPalette::Active, role));
    }
    QApplication::setPalette(same);
    openOnFiles();
    update();
    selectRows({0});
    list()->clearFocus();
    struct Extremes {
        int darkest = 255;
        int brightest = 0;
    };
    const auto newNameOf = [this](int row) {
        const QRect cell = list()->visualRect(model()->index(row, 1)).adjusted(3, 3, -3, -3);
        const QImage shot = list()->viewport()->grab().toImage();
        Extremes e;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                e.darkest = std::min(e.darkest, qGray(shot.pixel(x, y)));
                e.brightest = std::max(e.brightest, qGray(shot.pixel(x, y)));
            }
        }
        return e;
    };
    const QPalette palette = list()->palette();
    const int text = qGray(palette.color(QPalette::Active, QPalette::Text).rgb());
    const int disabled = qGray(palette.color(QPalette::Disabled, QPalette::Text).rgb());
    ASSERT_GT(disabled, text + 60) << "a palette whose disabled text stands apart";
    const int selectedText =
        qGray(palette.color(QPalette::Inactive, QPalette::HighlightedText).rgb());
    const int fill = qGray(palette.color(QPalette::Inactive, QPalette::Highlight).rgb());
    ASSERT_GT(selectedText, fill + 60);

    EXPECT_LE(newNameOf(1).darkest, text + 30);
    EXPECT_GE(newNameOf(0).brightest, selectedText - 20);
    type("ExtStr", QStringLiteral("x"));
    ASSERT_TRUE(markerShown());
    EXPECT_GE(newNameOf(1).darkest, disabled - 10);
    EXPECT_LE(newNameOf(0).brightest, (selectedText + fill) / 2 + 10);
    update();
    EXPECT_LE(newNameOf(1).darkest, text + 30);
    EXPECT_GE(newNameOf(0).brightest, selectedText - 20);
}

}  // namespace
}  // namespace numora::testing
