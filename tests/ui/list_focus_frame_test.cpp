// The focused list's current row stands in a frame two pixels wide that shows in light and
// dark palettes: the highlight colour, or on a selected row (filled with it) the text colour. The
// rows are painted by the real view and read back pixel by pixel.
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTreeView>

#include <cstdlib>

#include "dark_palette.h"
#include "window_fixture.h"

namespace numora::testing {
namespace {

// The style may shade a selected row's fill a little.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <=
           24;
}

constexpr int kFrameWidth = 2;

class ListFocusFrameTest : public WindowTest {
protected:
    QTreeView* list() const { return child<QTreeView>("ListView1"); }

    QRect rowRect(int row) const {
        return list()->visualRect(model()->index(row, 0)) |
               list()->visualRect(model()->index(row, 1));
    }

    // The pixels of the row's frame, two deep on each side, sampled away from the corners and
    // from the column boundary; and of its inside, three pixels in.
    struct Sampled {
        QList<QColor> frame;
        QList<QColor> inside;
    };
    Sampled sample(int row) const {
        const QImage shot = list()->viewport()->grab().toImage();
        const QRect r = rowRect(row);
        const int midY = r.center().y();
        Sampled s;
        for (int x : {r.left() + 12, r.left() + r.width() / 4, r.right() - 12}) {
            for (int d : {0, 1}) {
                s.frame << shot.pixelColor(x, r.top() + d) << shot.pixelColor(x, r.bottom() - d);
            }
        }
        for (int d : {0, 1}) {
            s.frame << shot.pixelColor(r.left() + d, midY) << shot.pixelColor(r.right() - d, midY);
        }
        s.inside << shot.pixelColor(r.left() + 3, midY) << shot.pixelColor(r.right() - 3, midY);
        return s;
    }
};

TEST_F(ListFocusFrameTest, FramesTheCurrentRowInEveryPalette) {
    PaletteGuard guard;
    struct Case {
        const char* what;
        QPalette palette;
    };
    const Case cases[] = {{"light", QApplication::palette()}, {"dark", darkPalette(true)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::setPalette(c.palette);
        window.reset();
        open({u"/p/a.txt", u"/p/b.txt", u"/p/c.txt"});
        const QColor highlight = c.palette.color(QPalette::Active, QPalette::Highlight);
        const QColor text = c.palette.color(QPalette::Active, QPalette::Text);
        QItemSelectionModel* selection = list()->selectionModel();
        list()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(list()->hasFocus());

        // Unselected: a frame of the highlight colour around a row of the ground's colour.
        selection->clearSelection();
        selection->setCurrentIndex(model()->index(1, 0), QItemSelectionModel::NoUpdate);
        Sampled current = sample(1);
        for (const QColor& pixel : current.frame) {
            EXPECT_EQ(pixel, highlight) << pixel.name().toStdString();
        }
        for (const QColor& pixel : current.inside) {
            EXPECT_NE(pixel, highlight);
        }
        for (const QColor& pixel : sample(0).frame) {
            EXPECT_NE(pixel, highlight) << "row 0 is not current";
        }

        // Selected: filled with the highlight colour, framed in the text colour.
        selection->select(model()->index(1, 0),
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        current = sample(1);
        for (const QColor& pixel : current.frame) {
            EXPECT_EQ(pixel, text) << pixel.name().toStdString();
        }
        for (const QColor& pixel : current.inside) {
            EXPECT_TRUE(near(pixel, highlight)) << pixel.name().toStdString();
        }

        // Without the focus, no frame.
        selection->clearSelection();
        child<QLineEdit>("ExtStr")->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(list()->hasFocus());
        for (const QColor& pixel : sample(1).frame) {
            EXPECT_NE(pixel, highlight) << pixel.name().toStdString();
        }
    }
}

// The frame lies around the text, not over it: an underscore on the line's last pixel row
// shows in the framed row as in any other.
TEST_F(ListFocusFrameTest, LeavesTheTextWhole) {
    open({u"/p/x_y.txt", u"/q/x_y.txt"});
    list()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list()->hasFocus());
    list()->selectionModel()->clearSelection();
    list()->selectionModel()->setCurrentIndex(model()->index(1, 0), QItemSelectionModel::NoUpdate);
    const QColor frame = list()->palette().color(QPalette::Active, QPalette::Highlight);
    const QImage shot = list()->viewport()->grab().toImage();
    // The lowest pixel row of dark text in the row, counted from its top.
    const auto lowestText = [&](int row) {
        const QRect r = rowRect(row);
        int lowest = -1;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left() + 2; x < r.left() + 60; ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                if (pixel != frame && qGray(pixel.rgb()) < 128) {
                    lowest = y - r.top();
                }
            }
        }
        return lowest;
    };
    ASSERT_GT(lowestText(0), 0);
    EXPECT_EQ(lowestText(1), lowestText(0));
    EXPECT_LT(lowestText(1), rowRect(1).height() - kFrameWidth) << "above the frame";
}

}  // namespace
}  // namespace numora::testing
