// The settings file as the window meets it: a real INI file beside a test copy of the
// executable path, read when the window is made and written when it closes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>
#include <string>

#include "environment_value.h"
#include "platform/profile.h"
#include "platform/settings_file.h"
#include "ui/main_window.h"
#include "ui/page_control.h"
#include "ui/radio_group.h"
#include "ui/user_messages.h"

namespace numora {
namespace {

// Top, Left, Height, Width of the outer window, in the order the file holds them.
std::vector<int> outerOf(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    return {outer.top(), outer.left(), outer.height(), outer.width()};
}

class SettingsWindow : public ::testing::Test {
protected:
    void SetUp() override { useIdentity(u"taro"); }
    void TearDown() override {
        // The identity and the modal hook are global to the process, so both are reset here;
        // otherwise a later test would inherit them, and the hook would refer to a local variable
        // that is gone.
        setProcessIdentityForTests(std::nullopt);
        setModalHookForTests(nullptr);
    }

    // Without a folder the executable path is "numora" directly in the temporary folder; with
    // "plain" it is "plain/numora". The path only tells where to look for settings, and no file is
    // created for it.
    void useIdentity(std::optional<Text> user, const QString& folder = QString()) {
        const QString exe = dir_.filePath(folder.isEmpty() ? "numora" : folder + "/numora");
        setProcessIdentityForTests(ProcessIdentity{exe.toStdU16String(), std::move(user)});
    }
    std::string file(const QString& name) const { return dir_.filePath(name).toStdString(); }
    void put(const QString& name, const std::string& text) const {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk when put() returns. Binary mode keeps the line ends as given, as it does for the
        // exact comparison through contents().
        std::ofstream(file(name), std::ios::binary) << text;
    }
    std::string contents(const QString& name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // The eight values as the file holds them, in the order they are written.
    std::vector<int> stored(const QString& name) const {
        const Text path = dir_.filePath(name).toStdU16String();
        // The order matches the expected vectors: the four numbers of outerOf(), then number
        // position, digit number, character size and page. ActivePageIndex comes last here
        // although it belongs to the Form section.
        const std::pair<const char16_t*, const char16_t*> keys[] = {
            {u"Form", u"Top"},
            {u"Form", u"Left"},
            {u"Form", u"Height"},
            {u"Form", u"Width"},
            {u"Option", u"Number Position"},
            {u"Option", u"Digit Number"},
            {u"Option", u"Character Size"},
            {u"Form", u"ActivePageIndex"},
        };
        std::vector<int> values;
        for (const auto& [section, key] : keys) {
            values.push_back(
                QString::fromStdU16String(readProfileString(path, section, key)).toInt());
        }
        return values;
    }

    // A window started from the stored `ini` stands at `outer` (Top, Left, Height, Width), and
    // closing it writes `written` back (that place, when empty) with the default choices.
    void expectPlacedAndWrittenBack(const char* ini, const std::vector<int>& outer,
                                    std::vector<int> written = {}) const {
        SCOPED_TRACE(ini);
        put("taro.ini", ini);
        TForm1 window;
        showAndWait(window);
        EXPECT_EQ(outerOf(window), outer);
        window.close();
        if (written.empty()) {
            written = outer;
        }
        written.insert(written.end(), {1, 0, 0, 0});
        EXPECT_EQ(stored("taro.ini"), written);
    }

    static void showAndWait(TForm1& window) {
        window.show();
        // An ASSERT macro returns from the enclosing function, which must be void for that. Here
        // it leaves this helper, and the calling test goes on with the failure recorded.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QTemporaryDir dir_;
};

TEST_F(SettingsWindow, FirstStartUsesTheDefaultsAndCloseWritesTheFile) {
    TForm1 window;
    showAndWait(window);
    EXPECT_EQ(outerOf(window), (std::vector<int>{10, 10, 400, 480}));
    EXPECT_EQ(window.findChild<RadioGroup*>("NoPos")->itemIndex(), 1);
    EXPECT_TRUE(window.findChild<QLineEdit*>("HeaderStr")->isEnabled());
    EXPECT_TRUE(window.findChild<QLineEdit*>("FooterStr")->isEnabled());
    EXPECT_EQ(window.findChild<QComboBox*>("DigitNum")->currentText(), "+0");
    EXPECT_EQ(window.findChild<RadioGroup*>("CharSizes")->itemIndex(), 0);
    EXPECT_EQ(window.findChild<PageControl*>("PageControl1")->activePageIndex(), 0);

    window.close();
    // Compares the whole text, which fixes the order of sections and keys, the blank line between
    // the sections and the absence of blanks around the equals signs.
    EXPECT_EQ(contents("taro.ini"),
              "[Form]\n"
              "Top=10\n"
              "Left=10\n"
              "Height=400\n"
              "Width=480\n"
              "ActivePageIndex=0\n"
              "\n"
              "[Option]\n"
              "Number Position=1\n"
              "Digit Number=0\n"
              "Character Size=0\n");
}

TEST_F(SettingsWindow, StoredPlaceAndSizeAreAppliedAndWrittenBack) {
    // A size below the minimum is raised to 400 by 480. Hexadecimal is read after $ or 0x, so $40
    // is 64 and 0x20 is 32, and a leading blank is skipped. Text that is not wholly a number, such
    // as "5px", or one too large for an int, such as 2147483648, gives the default 10.
    struct {
        const char* ini;
        std::vector<int> outer;  // Top, Left, Height, Width
    } const cases[] = {
        {"[Form]\nHeight=200\nWidth=300\n", {10, 10, 400, 480}},
        {"[Form]\nTop=120\nLeft=$40\nHeight=520\nWidth=700\n", {120, 64, 520, 700}},
        {"[Form]\nTop=abc\n", {10, 10, 400, 480}},
        {"[Form]\nTop=5px\n", {10, 10, 400, 480}},
        {"[Form]\nTop=2147483648\n", {10, 10, 400, 480}},
        {"[Form]\nTop=0x20\n", {32, 10, 400, 480}},
        {"[Form]\nTop=$20\n", {32, 10, 400, 480}},
        {"[Form]\nTop= 32\n", {32, 10, 400, 480}},
    };
    for (const auto& c : cases) {
        expectPlacedAndWrittenBack(c.ini, c.outer);
    }
}

// Extreme stored values: a size larger than the work area is shown as large as the area, the
// window inside it; a place whose title bar would lie beyond every screen is brought back into
// the work area; nothing crashes. Closing writes the window as it stood, but a size made to fit
// and not changed since goes back as it was read, with its place.
TEST_F(SettingsWindow, ExtremeStoredValuesAreKeptWithinWhatAWindowCanHave) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int lowest = area.bottom() + 1 - 400;  // a window of the smallest size, brought back
    const int rightmost = area.right() + 1 - 480;
    const int most = 2147483647;
    struct {
        const char* ini;
        std::vector<int> outer;    // Top, Left, Height, Width
        std::vector<int> written;  // the same as outer where empty
    } const cases[] = {
        {"[Form]\nTop=2147483647\nLeft=2147483647\n", {lowest, rightmost, 400, 480}, {}},
        {"[Form]\nTop=0x7FFFFFFF\nLeft=$7FFFFFFF\n", {lowest, rightmost, 400, 480}, {}},
        {"[Form]\nHeight=2147483647\nWidth=2147483647\n",
         {area.top(), area.left(), area.height(), area.width()},
         {10, 10, most, most}},
        {"[Form]\nHeight=-2147483648\nWidth=-2147483648\n", {10, 10, 400, 480}, {}},
        {"[Form]\nTop=2147483647\nLeft=2147483647\nHeight=2147483647\nWidth=2147483647\n",
         {area.top(), area.left(), area.height(), area.width()},
         {most, most, most, most}},
        {"[Form]\nTop=-2147483648\nLeft=-2147483648\n", {area.top(), area.left(), 400, 480}, {}},
        {"[Form]\nTop=$80000000\nLeft=-40000\n", {area.top(), area.left(), 400, 480}, {}},
    };
    for (const auto& c : cases) {
        expectPlacedAndWrittenBack(c.ini, c.outer, c.written);
    }
}

// A size too large for the work area (625 high stored, as on a screen at 100 %, read on one at
// 200 %) is shown made to fit; the user's size is what the next start reads, unless the user
// changes it. A window moved meanwhile stores its new place with that size.
TEST_F(SettingsWindow, ASizeMadeToFitTheScreenIsNotWrittenBackUnlessTheUserResizes) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int tall = area.height() + 225;
    const std::string ini =
        "[Form]\nTop=20\nLeft=30\nHeight=" + std::to_string(tall) + "\nWidth=560\n";
    expectPlacedAndWrittenBack(ini.c_str(), {area.top(), 30, area.height(), 560},
                               {20, 30, tall, 560});

    put("taro.ini", ini);
    {
        TForm1 window;
        showAndWait(window);
        window.move(window.pos() + QPoint(40, 0));
        QTest::qWait(20);
        window.close();
    }
    EXPECT_EQ(stored("taro.ini"), (std::vector<int>{area.top(), 70, tall, 560, 1, 0, 0, 0}));

    put("taro.ini", ini);
    {
        TForm1 window;
        showAndWait(window);
        window.resize(window.size() - QSize(0, 50));
        QTest::qWait(20);
        window.close();
    }
    EXPECT_EQ(stored("taro.ini"),
              (std::vector<int>{area.top(), 30, area.height() - 50, 560, 1, 0, 0, 0}));
}

// The title bar is never placed off every screen: a window stored above the screen comes
// back into the work area; one partly off the screen with its title bar on it stays.
TEST_F(SettingsWindow, AWindowWhoseTitleBarWouldBeOffTheScreenIsBroughtBack) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int partlyOff = area.right() + 1 - 200;  // 200 pixels of the title bar on the screen
    const int nearlyOff = area.right() + 1 - 20;   // 20 pixels: too few to take hold of
    // On a work area 800 wide starting at 0, partlyOff is 600 and stays, while nearlyOff is 780
    // and is moved left to 320. The top is corrected separately: even -1 goes back to the area's
    // top, and Left keeps its stored value.
    struct {
        std::string ini;
        std::vector<int> outer;  // Top, Left, Height, Width
    } const cases[] = {
        {"[Form]\nTop=-30\nLeft=200\n", {area.top(), 200, 400, 480}},
        {"[Form]\nTop=-1\nLeft=60\n", {area.top(), 60, 400, 480}},
        {"[Form]\nTop=50\nLeft=" + std::to_string(partlyOff) + "\n", {50, partlyOff, 400, 480}},
        {"[Form]\nTop=300\nLeft=" + std::to_string(nearlyOff) + "\n",
         {300, area.right() + 1 - 480, 400, 480}},
    };
    for (const auto& c : cases) {
        expectPlacedAndWrittenBack(c.ini.c_str(), c.outer);
    }
}

TEST_F(SettingsWindow, StoredChoicesAreAppliedBeforeShowingAndWrittenBack) {
    // Out-of-range values are not all treated alike. Number position 7 becomes the last item, 2,
    // and -5 becomes -1 with both edits left enabled. Digit number 9 selects nothing and leaves
    // the text empty, and page 5 opens no page (-1).
    struct {
        const char* ini;
        int noPos;
        bool headerEnabled, footerEnabled;
        int digitNum;
        const char* digitText;
        int charSizes;
        int page;
    } const cases[] = {
        {"[Option]\nNumber Position=0\n", 0, false, true, 0, "+0", 0, 0},
        {"[Option]\nNumber Position=2\n", 2, true, false, 0, "+0", 0, 0},
        {"[Option]\nNumber Position=7\n", 2, true, false, 0, "+0", 0, 0},
        {"[Option]\nNumber Position=-5\n", -1, true, true, 0, "+0", 0, 0},
        {"[Option]\nDigit Number=9\n", 1, true, true, -1, "", 0, 0},
        {"[Option]\nDigit Number=3\nCharacter Size=2\n", 1, true, true, 3, "+3", 2, 0},
        {"[Option]\nCharacter Size=-1\n", 1, true, true, 0, "+0", -1, 0},
        {"[Form]\nActivePageIndex=1\n", 1, true, true, 0, "+0", 0, 1},
        {"[Form]\nActivePageIndex=5\n", 1, true, true, 0, "+0", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        put("taro.ini", c.ini);
        TForm1 window;
        // These checks stand before showAndWait() on purpose: the choices have to be in place once
        // the constructor returns.
        EXPECT_EQ(window.findChild<RadioGroup*>("NoPos")->itemIndex(), c.noPos);
        EXPECT_EQ(window.findChild<QLineEdit*>("HeaderStr")->isEnabled(), c.headerEnabled);
        EXPECT_EQ(window.findChild<QLineEdit*>("FooterStr")->isEnabled(), c.footerEnabled);
        EXPECT_EQ(window.findChild<QComboBox*>("DigitNum")->currentIndex(), c.digitNum);
        EXPECT_EQ(window.findChild<QComboBox*>("DigitNum")->currentText(), c.digitText);
        EXPECT_EQ(window.findChild<RadioGroup*>("CharSizes")->itemIndex(), c.charSizes);
        EXPECT_EQ(window.findChild<PageControl*>("PageControl1")->activePageIndex(), c.page);
        showAndWait(window);
        window.close();
        // What is written is the state applied, not the number read, so a stored position of 7
        // comes back as 2 and a stored page of 5 as -1.
        EXPECT_EQ(stored("taro.ini"),
                  (std::vector<int>{10, 10, 400, 480, c.noPos, c.digitNum, c.charSizes, c.page}));
    }
}

TEST_F(SettingsWindow, WithNoPageOpenUpdateNamesInReplacementMode) {
    put("a.txt", "");
    // Page 5 does not exist, so no page is open when Update is pressed.
    put("taro.ini", "[Form]\nActivePageIndex=5\n");
    TForm1 window({dir_.filePath("a.txt").toStdU16String()});
    showAndWait(window);
    window.findChild<QLineEdit*>("ReplacingStr")->setText("a");
    window.findChild<QLineEdit*>("ReplacedStr")->setText("b");
    window.findChild<QPushButton*>("Button1")->click();
    const QAbstractItemModel* rows = window.findChild<QAbstractItemView*>("ListView1")->model();
    // In numbering mode the name would have become "1.txt"; "b.txt" shows that the replacement of
    // a by b was applied.
    EXPECT_EQ(rows->index(0, 1).data().toString(), "b.txt");
}

TEST_F(SettingsWindow, ClosingWhileMaximisedWritesTheMaximisedPlaceAndSize) {
    put("taro.ini", "[Form]\nTop=30\nLeft=20\nHeight=450\nWidth=500\n");
    TForm1 window;
    showAndWait(window);
    window.showMaximized();
    // Lets the window system's change of state arrive before it is checked.
    QTest::qWait(50);
    ASSERT_TRUE(window.isMaximized());
    const QRect screen = window.screen()->availableGeometry();
    // Makes sure that the maximised size differs from the stored 500 by 450; if they were equal,
    // the check below could not tell which of the two was written.
    ASSERT_NE(screen.size(), QSize(500, 450));
    window.close();
    EXPECT_EQ(stored("taro.ini"), (std::vector<int>{screen.top(), screen.left(), screen.height(),
                                                    screen.width(), 1, 0, 0, 0}));
}

TEST_F(SettingsWindow, ClosingWhileMinimisedWritesTheRestoredPlaceAndSize) {
    put("taro.ini", "[Form]\nTop=30\nLeft=20\nHeight=450\nWidth=500\n");
    TForm1 window;
    showAndWait(window);
    // Maximised first, so that two sizes could be restored. The file must get the normal one, 30,
    // 20, 450, 500, and not the maximised one.
    window.showMaximized();
    QTest::qWait(50);
    window.showMinimized();
    QTest::qWait(50);
    ASSERT_TRUE(window.isMinimized());
    window.close();
    EXPECT_EQ(stored("taro.ini"), (std::vector<int>{30, 20, 450, 500, 1, 0, 0, 0}));
}

TEST_F(SettingsWindow, WithoutAUserNameTheFileIsDefaultIni) {
    useIdentity(std::nullopt);
    TForm1 window;
    // The window is closed without having been shown, and the settings are still written, with the
    // default place and size.
    window.close();
    EXPECT_EQ(stored("default.ini"), (std::vector<int>{10, 10, 400, 480, 1, 0, 0, 0}));
    EXPECT_FALSE(QFile::exists(dir_.filePath("taro.ini")));
}

// A program folder nobody can write in (here a file, which even root cannot write in as a
// folder) sends the settings to the user's configuration folder.
TEST_F(SettingsWindow, WithoutAWritableProgramFolderTheConfigurationFolderHoldsTheFile) {
    put("plain", "a file, not a folder");
    // "plain" is a file, so "plain/numora" names a program folder in which nothing can be created.
    useIdentity(u"taro", "plain");
    const EnvironmentValue configHome("XDG_CONFIG_HOME");
    // Set before the window is made, because the settings are looked up while it is being
    // constructed.
    configHome.set(dir_.filePath("config").toStdString());
    QDir(dir_.path()).mkpath("config/numora");
    put("config/numora/taro.ini", "; mine\n[Form]\nActivePageIndex=1\n");

    TForm1 window;
    showAndWait(window);
    EXPECT_EQ(window.findChild<PageControl*>("PageControl1")->activePageIndex(), 1);
    window.close();
    EXPECT_EQ(stored("config/numora/taro.ini"), (std::vector<int>{10, 10, 400, 480, 1, 0, 0, 1}));
    // rfind() with position 0 tests for a prefix: the user's comment line must still open the file
    // after the rewrite.
    EXPECT_EQ(contents("config/numora/taro.ini").rfind("; mine\n", 0), 0u);
}

TEST_F(SettingsWindow, AFolderThatRefusesTheFileGivesTheErrorAndTheWindowStillCloses) {
    put("plain", "a file, not a folder");
    useIdentity(u"taro", "plain");
    const EnvironmentValue configHome("XDG_CONFIG_HOME");
    // This folder would have to lie beneath a plain file too, so neither the program folder nor
    // the configuration folder can take the settings.
    configHome.set(dir_.filePath("plain/config").toStdString());
    QStringList shown;
    setModalHookForTests(
        [&](QWidget* dialog) { shown << static_cast<QMessageBox*>(dialog)->text(); });
    TForm1 window;
    showAndWait(window);
    window.close();
    // Exactly one message, naming the file in the configuration folder, the last place tried.
    EXPECT_EQ(shown,
              QStringList{dir_.filePath("plain/config/numora/taro.ini") + " に書き込めません."});
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace numora
