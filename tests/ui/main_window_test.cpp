#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>

#include "ui/page_control.h"
#include "ui/radio_group.h"
#include "window_fixture.h"

namespace numora::testing {
namespace {

using MainWindowTest = WindowTest;

TEST_F(MainWindowTest, FirstStartShowsTheDefinedControls) {
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Numora"));
    EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>("Button4"));

    struct Texts {
        const char* name;
        const char16_t* text;
    };
    const Texts labels[] = {
        {"Label1", u"連番開始番号"},
        {"Label2", u"先頭"},
        {"Label3", u"拡張子"},
        {"Label4", u"末尾"},
        {"Label5", u"連番の桁数：ファイル数"},
        {"Label6", u"置換したい文字"},
        {"Label7", u"置換後の文字"},
    };
    for (const Texts& t : labels) {
        EXPECT_EQ(child<QLabel>(t.name)->text(), QString::fromUtf16(t.text)) << t.name;
    }
    EXPECT_EQ(child<QPushButton>("Button1")->text(), QStringLiteral("更新"));
    EXPECT_EQ(child<QPushButton>("Button4")->text(), QStringLiteral("変換"));
    EXPECT_EQ(child<QCheckBox>("RecogBigSmall")->text(),
              QStringLiteral("大文字/小文字を区別しない"));
    EXPECT_TRUE(child<QCheckBox>("RecogBigSmall")->isChecked());

    auto* startNum = child<QLineEdit>("StartNum");
    EXPECT_EQ(startNum->text(), QStringLiteral("1"));
    EXPECT_TRUE(startNum->alignment() & Qt::AlignRight);
    for (const char* empty : {"HeaderStr", "FooterStr", "ReplacingStr", "ReplacedStr", "ExtStr"}) {
        EXPECT_TRUE(child<QLineEdit>(empty)->text().isEmpty()) << empty;
        EXPECT_TRUE(child<QLineEdit>(empty)->isEnabled()) << empty;
    }

    auto* noPos = child<RadioGroup>("NoPos");
    EXPECT_EQ(noPos->title(), QStringLiteral("連番の位置"));
    EXPECT_EQ(noPos->items(), (QStringList{"先頭", "途中", "末尾"}));
    EXPECT_EQ(noPos->itemIndex(), 1);
    EXPECT_TRUE(noPos->button(1)->isChecked());
    auto* charSizes = child<RadioGroup>("CharSizes");
    EXPECT_EQ(charSizes->title(), QStringLiteral("文字"));
    EXPECT_EQ(charSizes->items(), (QStringList{"変更無し", "全て小文字", "全て大文字"}));
    EXPECT_EQ(charSizes->itemIndex(), 0);

    auto* digitNum = child<QComboBox>("DigitNum");
    EXPECT_TRUE(digitNum->isEditable());
    ASSERT_EQ(digitNum->count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(digitNum->itemText(i), QStringLiteral("+%1").arg(i));
    }
    EXPECT_EQ(digitNum->currentIndex(), 0);
    EXPECT_EQ(digitNum->currentText(), QStringLiteral("+0"));

    auto* pages = child<PageControl>("PageControl1");
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("連番"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("置換"));
    EXPECT_EQ(pages->widget(0), child<QWidget>("ContNumTab"));
    EXPECT_EQ(pages->activePageIndex(), 0);

    auto* list = child<QTreeView>("ListView1");
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("元の名前"));
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("変換後の名前"));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(list->uniformRowHeights());
}

// Tab runs through the strip, the list, the tabs and the open page, in the defined order.
TEST_F(MainWindowTest, TabFollowsTheDefinedOrder) {
    open();
    auto* noPos = child<RadioGroup>("NoPos");
    auto* charSizes = child<RadioGroup>("CharSizes");
    const QList<QWidget*> order{
        child<QWidget>("ExtStr"),
        charSizes->button(0),
        child<QWidget>("Button1"),
        child<QWidget>("ListView1"),
        child<QTabWidget>("PageControl1")->tabBar(),
        child<QWidget>("DigitNum"),
        child<QWidget>("FooterStr"),
        child<QWidget>("HeaderStr"),
        noPos->button(1),
        child<QWidget>("StartNum"),
        child<QWidget>("Button4"),
    };
    ASSERT_EQ(QApplication::focusWidget(), child<QWidget>("Button4"));
    for (QWidget* expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected)
            << expected->objectName().toStdString() << " got "
            << QApplication::focusWidget()->objectName().toStdString() << " "
            << QApplication::focusWidget()->metaObject()->className();
    }
}

// At the minimum size every control stands where the window definition puts it.
TEST_F(MainWindowTest, ControlsHaveTheirDefinedBoundsAtTheMinimumSize) {
    open();
    window->resize(100, 100);
    QApplication::processEvents();
    ASSERT_EQ(window->frameGeometry().size(), QSize(480, 400));
    const int width = window->width();
    struct Bounds {
        const char* name;
        QRect rect;
    };
    const Bounds bounds[] = {
        {"HeaderStr", {38, 1, 161, 20}},     {"FooterStr", {38, 24, 161, 20}},
        {"StartNum", {211, 20, 66, 20}},     {"NoPos", {281, 6, 175, 38}},
        {"DigitNum", {336, 48, 52, 20}},     {"ReplacingStr", {101, 3, 352, 20}},
        {"ReplacedStr", {101, 29, 352, 20}}, {"RecogBigSmall", {14, 54, 163, 17}},
        {"ExtStr", {52, 2, 47, 20}},         {"CharSizes", {14, 24, 263, 30}},
        {"Button1", {283, 26, 61, 25}},      {"Button4", {350, 26, 108, 25}},
    };
    for (const Bounds& b : bounds) {
        EXPECT_EQ(child<QWidget>(b.name)->geometry(), b.rect) << b.name;
    }
    const QPoint labels[] = {{205, 4}, {8, 4}, {10, 6}, {8, 27}, {211, 51}, {16, 8}, {23, 29}};
    const char* labelNames[] = {"Label1", "Label2", "Label3", "Label4",
                                "Label5", "Label6", "Label7"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(child<QWidget>(labelNames[i])->pos(), labels[i]) << labelNames[i];
    }
    // The top parts, from the top of the client area below the menu bar.
    EXPECT_EQ(child<QWidget>("Panel3")->geometry(), QRect(0, 0, width, 8));
    EXPECT_EQ(child<QWidget>("PageControl1")->geometry(), QRect(0, 8, width, 104));
    EXPECT_EQ(child<QWidget>("Panel1")->geometry(), QRect(0, 112, width, 65));
    auto* list = child<QWidget>("ListView1");
    EXPECT_EQ(list->y(), 177);
    EXPECT_EQ(list->width(), width);
    EXPECT_EQ(window->centralWidget()->height(), list->y() + list->height());
}

TEST_F(MainWindowTest, ResizingStretchesMovesOrKeepsEachControl) {
    open();
    window->resize(window->minimumWidth() + 101, window->minimumHeight() + 60);
    QApplication::processEvents();
    struct Bounds {
        const char* name;
        QRect rect;
    };
    const Bounds bounds[] = {
        {"HeaderStr", {38, 1, 262, 20}},     {"FooterStr", {38, 24, 262, 20}},
        {"Label1", {306, 4, -1, -1}},        {"StartNum", {312, 20, 66, 20}},
        {"NoPos", {382, 6, 175, 38}},        {"Label5", {312, 51, -1, -1}},
        {"DigitNum", {437, 48, 52, 20}},     {"ReplacingStr", {101, 3, 453, 20}},
        {"ReplacedStr", {101, 29, 453, 20}}, {"RecogBigSmall", {14, 54, 163, 17}},
        {"ExtStr", {52, 2, 47, 20}},         {"CharSizes", {14, 24, 263, 30}},
        {"Button1", {283, 26, 61, 25}},      {"Button4", {350, 26, 108, 25}},
    };
    for (const Bounds& b : bounds) {
        const QRect actual = child<QWidget>(b.name)->geometry();
        if (b.rect.width() < 0) {
            EXPECT_EQ(actual.topLeft(), b.rect.topLeft()) << b.name;
        } else {
            EXPECT_EQ(actual, b.rect) << b.name;
        }
    }
    EXPECT_EQ(child<QWidget>("Panel3")->height(), 8);
    EXPECT_EQ(child<QWidget>("PageControl1")->height(), 104);
    EXPECT_EQ(child<QWidget>("Panel1")->height(), 65);
    EXPECT_EQ(child<QWidget>("ListView1")->height(), window->centralWidget()->height() - 177);

    // The two columns share the list's client width; the first takes the odd pixel.
    auto* list = child<QTreeView>("ListView1");
    const int width = list->viewport()->width();
    ASSERT_EQ(width % 2, 1) << "an odd width shows who takes the odd pixel";
    EXPECT_EQ(list->header()->sectionSize(0), (width + 1) / 2);
    EXPECT_EQ(list->header()->sectionSize(1), width / 2);
}

TEST_F(MainWindowTest, TheWindowIsNeverSmallerThanItsMinimum) {
    open();
    // The minimum is the outer size, frame included.
    window->resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(window->frameGeometry().size(), QSize(480, 400));
}

TEST_F(MainWindowTest, FontsFallBackToTheJapaneseFacesOfThisSystem) {
    open();
    struct Font {
        const char* name;
        const char* family;
        int pixelSize;
        bool bold;
    };
    const Font fonts[] = {
        {"StartNum", "IPAPGothic", 12, false}, {"Button1", "IPAPGothic", 12, false},
        {"HeaderStr", "IPAGothic", 12, false}, {"FooterStr", "IPAGothic", 12, false},
        {"ListView1", "IPAGothic", 12, false}, {"Button4", "IPAPGothic", 15, true},
    };
    for (const Font& f : fonts) {
        const QFontInfo info(child<QWidget>(f.name)->font());
        EXPECT_EQ(info.family(), QString::fromLatin1(f.family)) << f.name;
        EXPECT_EQ(info.pixelSize(), f.pixelSize) << f.name;
        EXPECT_EQ(info.bold(), f.bold) << f.name;
    }
}

TEST_F(MainWindowTest, NumberPositionEnablesAndColoursHeaderAndFooter) {
    open();
    const QColor silver(192, 192, 192);
    const QColor window_ = QApplication::palette().color(QPalette::Active, QPalette::Base);
    struct Case {
        int position;
        bool header;
        bool footer;
    };
    const Case cases[] = {{0, false, true}, {2, true, false}, {1, true, true}, {-1, false, true}};
    auto* header = child<QLineEdit>("HeaderStr");
    auto* footer = child<QLineEdit>("FooterStr");
    header->setText(QStringLiteral("head"));
    footer->setText(QStringLiteral("foot"));
    auto* noPos = child<RadioGroup>("NoPos");
    for (const Case& c : cases) {
        if (c.position >= 0) {
            QTest::mouseClick(noPos->button(c.position), Qt::LeftButton);
        } else {
            noPos->setItemIndex(-1);
            window->NoPosClick();
        }
        ASSERT_EQ(noPos->itemIndex(), c.position);
        EXPECT_EQ(header->isEnabled(), c.header) << c.position;
        EXPECT_EQ(footer->isEnabled(), c.footer) << c.position;
        EXPECT_EQ(header->palette().color(QPalette::Base), c.header ? window_ : silver);
        EXPECT_EQ(footer->palette().color(QPalette::Base), c.footer ? window_ : silver);
        EXPECT_EQ(header->text(), QStringLiteral("head"));
        EXPECT_EQ(footer->text(), QStringLiteral("foot"));
    }
    // The case choice runs the same handler, which then changes nothing.
    noPos->setItemIndex(2);
    QTest::mouseClick(child<RadioGroup>("CharSizes")->button(1), Qt::LeftButton);
    EXPECT_TRUE(header->isEnabled());
    EXPECT_FALSE(footer->isEnabled());
}

TEST_F(MainWindowTest, LeavingStartNumChecksTheNumber) {
    open();
    auto* startNum = child<QLineEdit>("StartNum");
    struct Case {
        const char* text;
        bool refused;
    };
    const Case cases[] = {{"12a", true}, {"", true},     {"-1", true}, {"2147483648", true},
                          {"12", false}, {"+12", false}, {"0", false}, {" 7", false}};
    for (const Case& c : cases) {
        shown.clear();
        startNum->setFocus();
        ASSERT_EQ(settledFocus(), startNum);
        startNum->setText(QString::fromLatin1(c.text));
        startNum->deselect();
        QTest::keyClick(startNum, Qt::Key_Tab);
        if (c.refused) {
            ASSERT_EQ(shown.size(), 1u) << c.text;
            EXPECT_EQ(shown[0].title, QStringLiteral("エラー"));
            EXPECT_EQ(shown[0].text, QStringLiteral("\n連番開始番号に0以上の整数を入れてください"));
            EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
            EXPECT_EQ(shown[0].buttons, QStringList{"OK"});
            EXPECT_EQ(settledFocus(), startNum) << c.text;
            EXPECT_EQ(startNum->selectedText(), QString::fromLatin1(c.text));
        } else {
            EXPECT_TRUE(shown.empty()) << c.text;
            EXPECT_NE(settledFocus(), startNum) << c.text;
        }
    }
}

// The click that takes the focus from a refused start number is dropped: Update does not run
// (it would show the message a second time) and the focus stays on the number.
TEST_F(MainWindowTest, AClickAwayFromARefusedStartNumberIsDropped) {
    open({u"/nowhere/a.jpg"});
    auto* startNum = child<QLineEdit>("StartNum");
    startNum->setFocus();
    startNum->setText(QStringLiteral("x"));
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(settledFocus(), startNum);
    EXPECT_EQ(column(1), QStringList{""});

    // With a good number the same click moves the focus and runs Update.
    startNum->setText(QStringLiteral("5"));
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(column(1), QStringList{"5.jpg"});
}

}  // namespace
}  // namespace numora::testing
