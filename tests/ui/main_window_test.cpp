#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>

#include "dark_palette.h"
#include "ui/page_control.h"
#include "ui/radio_group.h"
#include "window_fixture.h"

namespace numora::testing {
namespace {

using MainWindowTest = WindowTest;

// Pins the state before any input. The other tests build on parts of it: the tab order starts from
// the focus on Button4, and the position cases start from item 1 of NoPos.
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
    // The name is streamed into the assertion so that a failure tells which row of the table
    // broke.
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
    // This count and the page count below are asserted, not merely expected, so the test stops
    // there instead of going on to read items by index.
    ASSERT_EQ(digitNum->count(), 7);
    for (int i = 0; i < 7; ++i) {
        // The item text is the index with a plus sign, so index 3 reads "+3". The settings tests
        // rely on the same pairing when they restore a stored digit number.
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
    // The focus starts on Button4, so the list begins with the control after it and ends with
    // Button4 itself: eleven key presses go once round the whole ring. A radio group takes one
    // stop, at its checked button, which is button 0 for CharSizes and button 1 for NoPos.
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
        // The key goes to whatever holds the focus now, not to the previous expected widget, so
        // after one wrong stop the following presses carry on from the actual place.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected)
            << expected->objectName().toStdString() << " got "
            << QApplication::focusWidget()->objectName().toStdString() << " "
            << QApplication::focusWidget()->metaObject()->className();
    }
}

// Where each control stands on a page `delta` pixels wider than the window definition's
// (456): anchored left, top and right it widens by delta, anchored top and right it moves by
// delta, otherwise it stays. Panel1's controls keep their place.
struct DesignBounds {
    const char* name;
    QRect rect;
    Anchor anchor;
};
// Each rectangle is x, y, width, height relative to the control's parent. A width and height of -1
// mark a label, whose size depends on the font and is not compared.
const DesignBounds kDesignBounds[] = {
    {"HeaderStr", {38, 1, 161, 20}, Anchor::LeftTopRight},
    {"FooterStr", {38, 24, 161, 20}, Anchor::LeftTopRight},
    {"Label1", {205, 4, -1, -1}, Anchor::TopRight},
    {"StartNum", {211, 20, 66, 20}, Anchor::TopRight},
    {"NoPos", {281, 6, 175, 38}, Anchor::TopRight},
    {"Label5", {211, 51, -1, -1}, Anchor::TopRight},
    {"DigitNum", {336, 48, 52, 20}, Anchor::TopRight},
    {"Label2", {8, 4, -1, -1}, Anchor::LeftTop},
    {"Label4", {8, 27, -1, -1}, Anchor::LeftTop},
    {"Label6", {16, 8, -1, -1}, Anchor::LeftTop},
    {"Label7", {23, 29, -1, -1}, Anchor::LeftTop},
    {"ReplacingStr", {101, 3, 352, 20}, Anchor::LeftTopRight},
    {"ReplacedStr", {101, 29, 352, 20}, Anchor::LeftTopRight},
    {"RecogBigSmall", {14, 54, 163, 17}, Anchor::LeftTop},
    {"Label3", {10, 6, -1, -1}, Anchor::LeftTop},
    {"ExtStr", {52, 2, 47, 20}, Anchor::LeftTop},
    {"CharSizes", {14, 24, 263, 30}, Anchor::LeftTop},
    {"Button1", {283, 26, 61, 25}, Anchor::LeftTop},
    {"Button4", {350, 26, 108, 25}, Anchor::LeftTop},
};

// Compares each control in the table with its place for a page `delta` pixels wider than 456. With
// delta 101, HeaderStr keeps x 38 and grows from 161 to 262 wide, NoPos moves from x 281 to 382
// and keeps its width, and Label2 stays at 8, 4. A negative delta works the same way in the other
// direction.
void expectDesignBounds(const TForm1& window, int delta) {
    for (const DesignBounds& b : kDesignBounds) {
        QRect expected = b.rect;
        if (b.anchor == Anchor::TopRight) {
            expected.translate(delta, 0);
        } else if (b.anchor == Anchor::LeftTopRight) {
            expected.setWidth(expected.width() + delta);
        }
        const QRect actual = window.findChild<QWidget*>(QString::fromLatin1(b.name))->geometry();
        if (b.rect.width() < 0) {  // a label sizes itself to its text
            EXPECT_EQ(actual.topLeft(), expected.topLeft()) << b.name;
        } else {
            EXPECT_EQ(actual, expected) << b.name;
        }
    }
}

// At the minimum size every control stands where the window definition puts it on its page,
// the right-anchored ones against the page's right edge.
TEST_F(MainWindowTest, ControlsHaveTheirDefinedBoundsAtTheMinimumSize) {
    open();
    // Deliberately far below the minimum, so the window has to stop at its smallest size. The
    // assertion below confirms that before any control is measured.
    window->resize(100, 100);
    QApplication::processEvents();
    ASSERT_EQ(window->frameGeometry().size(), QSize(480, 400));
    const int width = window->width();
    const int page = child<QWidget>("ContNumTab")->width();
    // The page is narrower or wider than 456 by whatever the frame and the tab widget's borders
    // leave, so delta is measured here and not assumed to be zero.
    expectDesignBounds(*window, page - 456);
    // QRect::right() is the last column inside the rectangle, hence the minus one: at delta 0, 281
    // + 175 = 456 and right() is 455.
    EXPECT_EQ(child<QWidget>("NoPos")->geometry().right(), page - 1) << "flush with the page";

    // The top parts, from the top of the client area below the menu bar.
    EXPECT_EQ(child<QWidget>("Panel3")->geometry(), QRect(0, 0, width, 8));
    EXPECT_EQ(child<QWidget>("PageControl1")->geometry(), QRect(0, 8, width, 104));
    EXPECT_EQ(child<QWidget>("Panel1")->geometry(), QRect(0, 112, width, 65));
    auto* list = child<QWidget>("ListView1");
    // The list starts where the fixed parts end: 8 + 104 + 65 = 177.
    EXPECT_EQ(list->y(), 177);
    EXPECT_EQ(list->width(), width);
    // The list reaches exactly to the bottom of the central widget, with no gap and nothing cut
    // off.
    EXPECT_EQ(window->centralWidget()->height(), list->y() + list->height());
}

TEST_F(MainWindowTest, ResizingStretchesMovesOrKeepsEachControl) {
    open();
    // Taken before the resize as the reference. The page must then grow by the same 101 pixels as
    // the window, which makes the new delta narrowPage + 101 - 456.
    const int narrowPage = child<QWidget>("ContNumTab")->width();
    window->resize(window->minimumWidth() + 101, window->minimumHeight() + 60);
    QApplication::processEvents();
    ASSERT_EQ(child<QWidget>("ContNumTab")->width(), narrowPage + 101);
    expectDesignBounds(*window, narrowPage + 101 - 456);
    // The other page follows as well once it is open.
    child<PageControl>("PageControl1")->setActivePageIndex(1);
    QApplication::processEvents();
    // The same table is checked a second time because it holds controls of both pages, and the
    // second page has been the hidden one up to now.
    expectDesignBounds(*window, narrowPage + 101 - 456);

    EXPECT_EQ(child<QWidget>("Panel3")->height(), 8);
    EXPECT_EQ(child<QWidget>("PageControl1")->height(), 104);
    EXPECT_EQ(child<QWidget>("Panel1")->height(), 65);
    // The extra height goes to the list alone; the three parts above it still add up to 177.
    EXPECT_EQ(child<QWidget>("ListView1")->height(), window->centralWidget()->height() - 177);

    // The two columns share the list's client width; the first takes the odd pixel.
    auto* list = child<QTreeView>("ListView1");
    const int width = list->viewport()->width();
    ASSERT_EQ(width % 2, 1) << "an odd width shows who takes the odd pixel";
    // For a width of 577 the first column gets 289 and the second 288, so together they fill the
    // viewport without a gap or a scroll range.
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
        {"StartNum", "IPAPGothic", 12, false},  {"Button1", "IPAPGothic", 12, false},
        {"HeaderStr", "IPAPGothic", 12, false}, {"FooterStr", "IPAPGothic", 12, false},
        {"ListView1", "IPAPGothic", 12, false}, {"Button4", "IPAPGothic", 15, true},
    };
    for (const Font& f : fonts) {
        // QFontInfo describes the font that is really used after matching, whereas QFont would
        // just repeat the request. The expected family therefore has to be installed where the
        // test runs.
        const QFontInfo info(child<QWidget>(f.name)->font());
        EXPECT_EQ(info.family(), QString::fromLatin1(f.family)) << f.name;
        EXPECT_EQ(info.pixelSize(), f.pixelSize) << f.name;
        EXPECT_EQ(info.bold(), f.bold) << f.name;
    }
}

TEST_F(MainWindowTest, NumberPositionEnablesAndColoursHeaderAndFooter) {
    open();
    const QColor silver(192, 192, 192);
    // The trailing underscore keeps this colour apart from the fixture's window, which the loop
    // below still needs.
    const QColor window_ = QApplication::palette().color(QPalette::Active, QPalette::Base);
    struct Case {
        int position;
        bool header;
        bool footer;
    };
    // The window opens at position 1, so starting with 0 makes the first click a real change.
    // Position 0 disables the header, 2 disables the footer and 1 leaves both enabled. With
    // nothing chosen (-1) the handler is expected to treat the edits as it does for position 0.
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
            // No button stands for -1, so the index is set directly and the handler is called by
            // hand.
            noPos->setItemIndex(-1);
            window->NoPosClick();
        }
        ASSERT_EQ(noPos->itemIndex(), c.position);
        EXPECT_EQ(header->isEnabled(), c.header) << c.position;
        EXPECT_EQ(footer->isEnabled(), c.footer) << c.position;
        EXPECT_EQ(header->palette().color(QPalette::Base), c.header ? window_ : silver);
        EXPECT_EQ(footer->palette().color(QPalette::Base), c.footer ? window_ : silver);
        // Disabling must not clear an edit: the text typed before the loop has to survive every
        // change of position.
        EXPECT_EQ(header->text(), QStringLiteral("head"));
        EXPECT_EQ(footer->text(), QStringLiteral("foot"));
    }
    // A disabled edit's text stays readable: dark grey on the silver.
    noPos->setItemIndex(0);
    ASSERT_FALSE(header->isEnabled());
    const QImage shot = header->grab().toImage();
    // Starts at the lightest grey value, so any darker pixel lowers it. The loop leaves out four
    // columns at either side to keep the edit's border from being taken for text.
    int darkest = 255;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 4; x < shot.width() - 4; ++x) {
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
        }
    }
    // The silver background has a grey value of 192, so a result of 112 or less can come from the
    // text and not from the background.
    EXPECT_LE(darkest, 112) << "the darkest pixel of the disabled text";

    // The case choice runs the same handler, which then changes nothing.
    noPos->setItemIndex(2);
    // Position 2 must still hold after this click: header enabled, footer disabled.
    QTest::mouseClick(child<RadioGroup>("CharSizes")->button(1), Qt::LeftButton);
    EXPECT_TRUE(header->isEnabled());
    EXPECT_FALSE(footer->isEnabled());
}

// Disabled edits follow the palette: silver with dark grey text in a light one, as before; a
// dark ground in a dark one, whether the theme darkened every colour or only the active ones;
// and so again when the palette changes while the window is open. An enabled edit shows the
// palette's edit colour in each.
TEST_F(MainWindowTest, DisabledEditsFollowThePalette) {
    PaletteGuard guard;
    const QPalette light = QApplication::palette();
    open();
    auto* header = child<QLineEdit>("HeaderStr");
    auto* footer = child<QLineEdit>("FooterStr");
    header->setText(QStringLiteral("head"));
    footer->setText(QStringLiteral("foot"));
    QTest::mouseClick(child<RadioGroup>("NoPos")->button(0), Qt::LeftButton);
    ASSERT_FALSE(header->isEnabled());
    ASSERT_TRUE(footer->isEnabled());

    struct Painted {
        QColor ground;  // right of the text, inside the frame
        int darkestText;
        int brightestText;
    };
    const auto painted = [](QLineEdit* edit) {
        const QImage shot = edit->grab().toImage();
        Painted p{shot.pixelColor(shot.width() - 8, shot.height() / 2), 255, 0};
        for (int y = 4; y < shot.height() - 4; ++y) {
            for (int x = 4; x < shot.width() / 2; ++x) {
                p.darkestText = std::min(p.darkestText, qGray(shot.pixel(x, y)));
                p.brightestText = std::max(p.brightestText, qGray(shot.pixel(x, y)));
            }
        }
        return p;
    };
    struct Case {
        const char* what;
        QPalette palette;
        bool light;
    };
    const Case cases[] = {{"light", light, true},
                          {"dark desktop", darkPalette(true), false},
                          {"dark by hand", darkPalette(false), false},
                          {"light again", light, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::setPalette(c.palette);
        QCoreApplication::sendPostedEvents();  // the widgets learn of it by posted events
        const Painted disabled = painted(header);
        const Painted enabled = painted(footer);
        EXPECT_EQ(enabled.ground, c.palette.color(QPalette::Active, QPalette::Base));
        if (c.light) {
            EXPECT_EQ(disabled.ground, QColor(192, 192, 192));
            EXPECT_LE(disabled.darkestText, 112) << "dark grey text";
        } else {
            EXPECT_LT(disabled.ground.lightness(), 80) << disabled.ground.name().toStdString();
            EXPECT_GE(disabled.brightestText - qGray(disabled.ground.rgb()), 60)
                << "the text stands out";
        }
    }
}

// A radio group's caption stands on the frame's top line and its buttons inside the frame
// below the caption, whole, within the group's bounds.
TEST_F(MainWindowTest, RadioGroupsShowCaptionOnTheFrameAndButtonsInside) {
    open();
    for (const char* name : {"NoPos", "CharSizes"}) {
        SCOPED_TRACE(name);
        auto* group = child<RadioGroup>(name);
        // The caption's line height sets the limit for the buttons here and, halved, the row where
        // the frame's top line is looked for below.
        const int caption = QFontMetrics(group->font()).height();
        for (QRadioButton* b : group->buttons()) {
            const QRect r = b->geometry();
            EXPECT_GE(r.top(), caption) << "below the caption";
            // QRect::bottom() is inclusive, so this keeps the last two pixel rows free for the
            // frame. In NoPos, 38 high, a button may reach row 35 at most; the left and right
            // limits leave two columns free in the same way.
            EXPECT_LE(r.bottom(), group->height() - 3) << "above the frame's bottom line";
            EXPECT_GE(r.left(), 2);
            EXPECT_LE(r.right(), group->width() - 3);
            const int indicator =
                b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, b);
            // A button squeezed lower than its style's indicator would have the circle cut off.
            EXPECT_GE(r.height(), indicator) << "the round indicator is whole";
        }
        // Right of the buttons, inside the frame's right line, the only line crossed from the
        // top down is the frame's top line, through the caption's middle; none runs through
        // the buttons.
        const QImage shot = group->grab().toImage();
        const int x = group->width() - 3;
        // Row 0 lies above the frame's top line, so its colour serves as the background that the
        // rows below are compared with.
        const QRgb background = shot.pixel(x, 0);
        for (int y = 0; y < group->height() - 3; ++y) {
            // With a caption 12 pixels high, row 6 must differ from the background, row 7 is left
            // unchecked and the remaining rows must match it.
            if (y == caption / 2) {
                EXPECT_NE(shot.pixel(x, y), background) << "the top line at " << y;
            } else if (y != caption / 2 + 1) {  // the etched line's light half
                EXPECT_EQ(shot.pixel(x, y), background) << "no line at " << y;
            }
        }
    }
}

// Names with underscores and descenders show them whole above the row's grid line.
TEST_F(MainWindowTest, ListRowsShowUnderscoresAboveTheGridLine) {
    // One name consists of underscores alone and the other of letters with descenders, the glyphs
    // that reach lowest in a row.
    open({u"/p/____", u"/p/gjpqy"});
    auto* list = child<QTreeView>("ListView1");
    QApplication::processEvents();
    const QImage shot = list->viewport()->grab().toImage();
    for (int row = 0; row < 2; ++row) {
        const QRect cell = list->visualRect(model()->index(row, 0));
        // 1 - row is the other of the two rows, so neither name may change the height of its row.
        ASSERT_EQ(cell.height(), list->visualRect(model()->index(1 - row, 0)).height());
        // The text's lowest dark pixel lies above the grid line (the cell's last pixel row).
        int lowest = -1;
        // Rows are scanned downwards and each dark pixel overwrites the result, so the last one
        // found is the lowest. The scan stops before the grid line, and a value still at -1 means
        // that no text was painted, which the first expectation reports.
        for (int y = cell.top(); y < cell.bottom(); ++y) {
            for (int x = cell.left(); x < cell.left() + 40; ++x) {
                if (qGray(shot.pixel(x, y)) < 128) {
                    lowest = y;
                }
            }
        }
        EXPECT_GE(lowest, cell.top()) << "row " << row << ": its text shows";
        EXPECT_LT(lowest, cell.bottom()) << "row " << row;
    }
}

TEST_F(MainWindowTest, LeavingStartNumChecksTheNumber) {
    open();
    auto* startNum = child<QLineEdit>("StartNum");
    struct Case {
        const char* text;
        bool refused;
    };
    // The accepted range is 0 to 2147483647, so 2147483648 is the first number too large. A
    // leading plus or blank is accepted; an empty text, a minus sign and trailing letters are
    // refused.
    const Case cases[] = {{"12a", true}, {"", true},     {"-1", true}, {"2147483648", true},
                          {"12", false}, {"+12", false}, {"0", false}, {" 7", false}};
    for (const Case& c : cases) {
        // Cleared for each case so that the size counts this case's messages alone.
        shown.clear();
        startNum->setFocus();
        // A message box from the case before may have taken the activation, so the focus is waited
        // for and not read at once.
        ASSERT_EQ(settledFocus(), startNum);
        startNum->setText(QString::fromLatin1(c.text));
        // With the selection removed first, a selection found after the refusal must have been
        // made by the refusal.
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
    // The path need not exist: the test looks at the names in the list, and nothing is converted.
    open({u"/nowhere/a.jpg"});
    auto* startNum = child<QLineEdit>("StartNum");
    startNum->setFocus();
    startNum->setText(QStringLiteral("x"));
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(settledFocus(), startNum);
    // Column 1 holds the new names. A single empty string means that the row is there but Update
    // has not filled it.
    EXPECT_EQ(column(1), QStringList{""});

    // With a good number the same click moves the focus and runs Update.
    startNum->setText(QStringLiteral("5"));
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    // The list of messages was not cleared, so a size still at 1 means that the second click
    // showed none.
    EXPECT_EQ(shown.size(), 1u);
    // Start number 5 with "+0" digits and empty header and footer gives just the number before the
    // old extension.
    EXPECT_EQ(column(1), QStringList{"5.jpg"});
}

}  // namespace
}  // namespace numora::testing
