// The window under Qt's Wayland platform and a real compositor. A Wayland client can neither
// set nor learn its window's place: the stored Top and Left go back to the file as they were
// read, while the size is still stored.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/profile.h"
#include "platform/settings_file.h"
#include "ui/main_window.h"

const std::string& waylandUnavailable();

namespace numora {
namespace {

class WaylandPlace : public ::testing::Test {
protected:
    void SetUp() override {
        if (!waylandUnavailable().empty()) {
            GTEST_SKIP() << waylandUnavailable();
        }
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
        ASSERT_TRUE(dir_.isValid());
        setProcessIdentityForTests(
            ProcessIdentity{dir_.filePath(QStringLiteral("numora")).toStdU16String(), u"taro"});
    }
    void TearDown() override { setProcessIdentityForTests(std::nullopt); }

    void put(const std::string& text) const {
        std::ofstream(ini().toStdString(), std::ios::binary) << text;
    }
    std::string contents() const {
        std::ifstream in(ini().toStdString(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    int stored(const char16_t* key) const {
        return QString::fromStdU16String(readProfileString(ini().toStdU16String(), u"Form", key))
            .toInt();
    }
    QString ini() const { return dir_.filePath(QStringLiteral("taro.ini")); }

    // Starts the window from the file, lets the compositor show it, and closes it.
    static void startAndClose(const std::function<void(TForm1&)>& meanwhile = {}) {
        TForm1 window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(100);  // the compositor's configure and the decorations settle
        if (meanwhile) {
            meanwhile(window);
        }
        window.close();
    }

    QTemporaryDir dir_;
};

TEST_F(WaylandPlace, StartsAndClosesLeaveTheStoredPlaceAndSizeAsTheyWere) {
    const std::string file =
        "[Form]\nTop=200\nLeft=300\nHeight=450\nWidth=560\nActivePageIndex=0\n\n"
        "[Option]\nNumber Position=1\nDigit Number=0\nCharacter Size=0\n";
    put(file);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        startAndClose();
        EXPECT_EQ(contents(), file);
    }
}

// A place off every screen is not the program's to mend here: the compositor places the
// window, and the next start on X11 brings the title bar back into reach.
TEST_F(WaylandPlace, AnyStoredPlaceIsKeptAsRead) {
    put("[Form]\nTop=-30\nLeft=-3\n");
    startAndClose();
    EXPECT_EQ(stored(u"Top"), -30);
    EXPECT_EQ(stored(u"Left"), -3);
    EXPECT_EQ(stored(u"Height"), 400);
    EXPECT_EQ(stored(u"Width"), 480);
}

TEST_F(WaylandPlace, ASizeTheUserGaveIsStored) {
    put("[Form]\nTop=200\nLeft=300\n");
    startAndClose([](TForm1& window) {
        window.resize(window.size() + QSize(120, 80));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry().width() == 600; }));
    });
    EXPECT_EQ(stored(u"Top"), 200);
    EXPECT_EQ(stored(u"Left"), 300);
    EXPECT_EQ(stored(u"Width"), 600);
    EXPECT_EQ(stored(u"Height"), 480);
}

}  // namespace
}  // namespace numora
