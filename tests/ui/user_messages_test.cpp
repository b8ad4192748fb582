/*
 * Checks the text and title that error boxes get, then the boxes themselves as a user meets them.
 * The text and title functions run against tables of input and expected output. For the boxes, a
 * hook set by answerWith copies what the open dialog shows into `seen` and presses a key, and the
 * test body compares the copy once the call that showed the box has returned. The hook therefore
 * has to be set before each show call.
 */
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "qt_printers.h"
#include "ui/user_messages.h"

namespace numora {
namespace {

// The limit is the code of the full stop itself, 0x2E: "/" is 0x2F and gets a stop, "-" is 0x2D
// and gets none. The last character decides alone, so "x]" gains a stop while "(x)" does not.
TEST(ErrorBoxText, AppendsAFullStopAfterCharactersAboveIt) {
    struct Case {
        const char16_t* message;
        const char16_t* shown;
    };
    const Case cases[] = {
        {u"置換したい文字列に入力してください", u"置換したい文字列に入力してください."},
        {u"abc", u"abc."},
        {u"7", u"7."},
        {u"x]", u"x]."},
        {u"ａ", u"ａ."},
        {u"/", u"/."},
        {u"abc.", u"abc."},
        {u"abc ", u"abc "},
        {u"(x)", u"(x)"},
        {u"Stop!", u"Stop!"},
        {u"a-", u"a-"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorBoxText(QString::fromUtf16(c.message)), QString::fromUtf16(c.shown));
    }
}

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstFullStopInLowerCaseAfterTheFirst) {
    struct Case {
        const char16_t* path;
        const char16_t* title;
    };
    // The cut is at the first full stop of the file name, so "my.tool.exe" gives "my" and
    // ".hidden" gives nothing. Lower case reaches beyond ASCII, and the first letter keeps its
    // case.
    const Case cases[] = {
        {u"/usr/local/bin/numora", u"numora"},
        {u"/opt/MyTool.EXE", u"Mytool"},
        {u"/opt/my.tool.exe", u"my"},
        {u"/opt/ÄÖÜ.bin", u"Äöü"},
        {u"/opt/ΣΟΦΙΑ", u"Σοφια"},
        {u"/opt/.hidden", u""},
        {u"relative/Tool", u"Tool"},
        {u"Tool.x", u"Tool"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(applicationTitleFor(QString::fromUtf16(c.path)), QString::fromUtf16(c.title));
    }
    EXPECT_EQ(applicationTitle(), QStringLiteral("ui_tests"));
}

struct Seen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool defaultIsOk = false;
    bool centred = false;
    bool ownerDisabled = false;
};

class UserMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        QApplication::setActiveWindow(&owner);
        edit.setFocus();
    }
    // The hook captures `this`, so it must be gone before the fixture is destroyed.
    void TearDown() override { setModalHookForTests({}); }

    // Records the box, then dismisses it with the given key.
    void answerWith(Qt::Key key) {
        setModalHookForTests([this, key](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            for (QAbstractButton* b : box->buttons()) {
                seen.buttons << b->text();
            }
            seen.defaultIsOk = box->defaultButton() != nullptr &&
                               box->defaultButton()->text() == QStringLiteral("OK");
            const QPoint centre = box->screen()->availableGeometry().center();
            // Two pixels of slack, both axes added together, absorb the rounding of centres of
            // even-sized rectangles.
            seen.centred = (box->frameGeometry().center() - centre).manhattanLength() <= 2;
            seen.ownerDisabled = QApplication::activeModalWidget() == box && box->isModal();
            QTest::keyClick(box, key);
            // Stays false when the hook never ran as well as when the key left the box open.
            dismissed = !box->isVisible();
        });
    }

    QWidget owner;
    QLineEdit edit{&owner};
    Seen seen;
    bool dismissed = false;
};

TEST_F(UserMessagesTest, ErrorDialogShowsTheMessageWithAnEmptyFirstLine) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // Button texts are appended, so without this reset the second key would find two entries.
        seen = {};
        dismissed = false;
        answerWith(key);
        showErrorDialog(&owner,
                        QString::fromUtf16(u"\r\n連番開始番号に0以上の整数を入れてください"));
        EXPECT_TRUE(dismissed) << key;
        EXPECT_EQ(seen.title, QStringLiteral("エラー"));
        // The CR LF passed in comes out as a single LF.
        EXPECT_EQ(seen.text, QString::fromUtf16(u"\n連番開始番号に0以上の整数を入れてください"));
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        EXPECT_EQ(seen.buttons, QStringList{"OK"});
        EXPECT_TRUE(seen.defaultIsOk);
        EXPECT_TRUE(seen.centred);
        EXPECT_TRUE(seen.ownerDisabled);
        // Closing the box must hand the focus back to the field that had it in SetUp.
        EXPECT_EQ(settledFocus(), &edit);
    }
}

TEST_F(UserMessagesTest, ErrorBoxCarriesTheApplicationTitle) {
    answerWith(Qt::Key_Return);
    showErrorBox(QString::fromUtf16(u"/home/taro/taro.ini に書き込めません"));
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(seen.title, QStringLiteral("ui_tests"));
    EXPECT_EQ(seen.text, QString::fromUtf16(u"/home/taro/taro.ini に書き込めません."));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons.size(), 1);
}

}  // namespace
}  // namespace numora
