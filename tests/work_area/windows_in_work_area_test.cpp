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
#include "x11/x_frames.h"

inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << '(' << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
}

namespace numora::testing {
namespace {

// The X server as a pager sees it, on a connection of its own.
class XServer {
public:
    XServer() : connection_(xcb_connect(nullptr, nullptr)), frames_(connection_) {}
    ~XServer() { xcb_disconnect(connection_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return xcb_connection_has_error(connection_) == 0; }
    std::optional<QRect> workArea() { return asRect(frames_.workArea()); }
    std::optional<QRect> outerOf(xcb_window_t window) { return asRect(frames_.outerOf(window)); }

private:
    static std::optional<QRect> asRect(const std::optional<XRect>& r) {
        return r ? std::optional<QRect>(QRect(r->x, r->y, r->width, r->height)) : std::nullopt;
    }

    xcb_connection_t* connection_;
    XFrames frames_;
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
                      << outer.width() << " x " << outer.height() << ", work area " << area_.width()
                      << " x " << area_.height() << "\n";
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
    askQuestion(window_.get(),
                QStringLiteral("前回の変換が途中で終わっています。名前を元に戻しますか？"));
    expectInside(box, "question");
}

}  // namespace
}  // namespace numora::testing
