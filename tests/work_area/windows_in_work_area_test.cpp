// Every window of the program inside the work area of its screen: the main window, the help
// window, the About box, the history and the message boxes, on a screen of 1280 x 900 under
// openbox, at the scale this run was started with (100 % or 200 %). Each window's outer
// rectangle, frame included, is read from the X server once the window manager has framed it.
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "modal_waiter.h"
#include "platform/settings_file.h"
#include "ui/help_viewer.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/run_history_dialog.h"
#include "ui/user_messages.h"

inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << '(' << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
}

namespace numora::testing {
namespace {

// The X server as a pager sees it, on a connection of its own.
class XServer {
public:
    XServer() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~XServer() { xcb_disconnect(connection_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return xcb_connection_has_error(connection_) == 0; }

    // The work area the window manager announces, in the screen's pixels.
    std::optional<QRect> workArea() {
        const std::vector<std::uint32_t> area = property(root_, "_NET_WORKAREA");
        if (area.size() < 4) {
            return std::nullopt;
        }
        return QRect(static_cast<int>(area[0]), static_cast<int>(area[1]),
                     static_cast<int>(area[2]), static_cast<int>(area[3]));
    }

    // The window's outer rectangle in the screen's pixels, once the window manager has framed
    // it: the client area on the screen widened by the frame it reports.
    std::optional<QRect> outerOf(xcb_window_t window) {
        const std::vector<std::uint32_t> extents = property(window, "_NET_FRAME_EXTENTS");
        auto* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        auto* place = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
        std::optional<QRect> outer;
        if (extents.size() == 4 && geometry != nullptr && place != nullptr) {
            const int l = static_cast<int>(extents[0]), r = static_cast<int>(extents[1]);
            const int t = static_cast<int>(extents[2]), b = static_cast<int>(extents[3]);
            outer = QRect(place->dst_x - l, place->dst_y - t, geometry->width + l + r,
                          geometry->height + t + b);
        }
        std::free(geometry);
        std::free(place);
        return outer;
    }

private:
    std::vector<std::uint32_t> property(xcb_window_t window, const char* name) {
        auto* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t a = atom != nullptr ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(atom);
        auto* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr);
        std::vector<std::uint32_t> values;
        if (reply != nullptr && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

class WindowsInWorkArea : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x_.ok()) << "no connection to the X server";
        const std::optional<QRect> area = x_.workArea();
        ASSERT_TRUE(area.has_value()) << "openbox announces no work area";
        area_ = *area;
    }
    void TearDown() override {
        window_.reset();
        setModalHookForTests({});
    }

    // The main window from these stored settings, shown and framed.
    void open(const std::string& ini = {}) {
        if (!ini.empty()) {
            std::ofstream(toQString(userSettingsPath()).toStdString(), std::ios::binary) << ini;
        }
        window_ = std::make_unique<TForm1>();
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        framed(*window_);
    }

    // The window's outer rectangle once the window manager has framed it and it has stood
    // still for half a second (on a loaded machine openbox's word on the frame, and the
    // moves that follow it, come late).
    QRect framed(const QWidget& window) {
        QElapsedTimer waited;
        waited.start();
        std::optional<QRect> last;
        int same = 0;
        while (same < 25 && waited.elapsed() < 8000) {
            QTest::qWait(20);
            const std::optional<QRect> now = x_.outerOf(static_cast<xcb_window_t>(window.winId()));
            same = now && now == last ? same + 1 : 0;
            last = now;
        }
        EXPECT_TRUE(last.has_value()) << "never framed: " << window.objectName().toStdString();
        return last.value_or(QRect());
    }

    void expectInside(const QRect& outer, const char* what) {
        EXPECT_TRUE(area_.contains(outer)) << what << ": outer ";
        if (!area_.contains(outer)) {
            std::cerr << "  " << what << " at (" << outer.x() << ", " << outer.y() << ") "
                      << outer.width() << " x " << outer.height() << ", work area "
                      << area_.width() << " x " << area_.height() << "\n";
        }
    }

    // A stored place that leaves the main window partly beyond the right edge of the work
    // area (200 of its pixels on it) and near its bottom: a box centred over it would reach
    // past both edges.
    static std::string nearTheCorner() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        return "[Form]\nTop=" + std::to_string(std::max(0, area.bottom() + 1 - 410)) +
               "\nLeft=" + std::to_string(area.right() + 1 - 200) + "\n";
    }

    XServer x_;
    QRect area_;
    std::unique_ptr<TForm1> window_;
};

TEST_F(WindowsInWorkArea, TheMainWindowAtAFirstStartAndWithASizeTooLargeForTheScreen) {
    open();
    expectInside(framed(*window_), "first start");
    window_.reset();

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    open("[Form]\nTop=20\nLeft=30\nHeight=" + std::to_string(area.height() + 175) +
         "\nWidth=" + std::to_string(area.width() + 100) + "\n");
    expectInside(framed(*window_), "stored larger than the work area");
}

TEST_F(WindowsInWorkArea, TheHelpWindowOverTheMainWindow) {
    for (const std::string& ini : {std::string(), nearTheCorner()}) {
        SCOPED_TRACE(ini);
        open(ini);
        window_->H1Click();
        QPointer<HelpViewer> help = window_->findChild<HelpViewer*>();
        ASSERT_NE(help, nullptr) << "no help window (is numora.chm beside the test program?)";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help.data()));
        expectInside(framed(*help), "help window");
        help->close();
        window_.reset();
    }
}

TEST_F(WindowsInWorkArea, TheAboutBoxAndTheHistoryOverAMainWindowPartlyOffTheScreen) {
    open(nearTheCorner());
    QRect about, history;
    whenModalShown([&](QWidget* box) {
        about = framed(*box);
        box->close();
    });
    window_->V1Click();
    expectInside(about, "About box");

    whenModalShown([&](QWidget* dialog) {
        EXPECT_NE(dynamic_cast<RunHistoryDialog*>(dialog), nullptr);
        history = framed(*dialog);
        dialog->close();
    });
    window_->RunHistoryClick();
    expectInside(history, "history");
}

TEST_F(WindowsInWorkArea, TheMessageBoxesOverAMainWindowPartlyOffTheScreen) {
    open(nearTheCorner());
    QRect box;
    setModalHookForTests([&](QWidget* dialog) {
        box = framed(*dialog);
        qobject_cast<QMessageBox*>(dialog)->buttons().front()->click();
    });
    showErrorDialog(window_.get(), QStringLiteral("連番開始番号に0以上の整数を入れてください"));
    expectInside(box, "error dialog");
    box = QRect();
    showErrorBox(QStringLiteral("置換したい文字列に入力してください"));
    expectInside(box, "error box");
    box = QRect();
    askQuestion(window_.get(), QStringLiteral("前回の変換が途中で終わっています。名前を元に戻しますか？"));
    expectInside(box, "question");
}

}  // namespace
}  // namespace numora::testing
