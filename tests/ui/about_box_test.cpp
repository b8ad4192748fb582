/*
 * Checks where the About box is placed, what it looks like and how it can be closed. The position
 * is first tested as plain arithmetic on rectangles, then with real windows. The window tests pass
 * a callback to a shared helper, which arranges for it to run on the modal box and then issues the
 * command. Checks inside the callback see the live box, which the callback closes at its end;
 * checks after the helper returns see what is left, including the global AboutBox pointer.
 */
#include "ui/about_box.h"

#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "modal_waiter.h"

namespace numora {
namespace {

TEST(AboutBoxPosition, CentresOverTheOwnerAndKeepsTheBoxInsideTheWorkArea) {
    // In the first case x is 100 + (400 - 249) / 2 = 175, the half pixel dropped, and y is 100 +
    // (300 - 118) / 2 = 191. A result outside the work area is moved to the nearest edge: in the
    // fifth case x would be 1875 and becomes 1920 - 249 = 1671.
    struct Case {
        QRect owner;
        QSize box;
        QRect workArea;
        QPoint expected;
    };
    const Case cases[] = {
        {{100, 100, 400, 300}, {249, 118}, {0, 0, 1920, 1080}, {175, 191}},
        {{-200, -100, 400, 300}, {249, 118}, {0, 0, 1920, 1080}, {0, 0}},
        {{-300, 500, 400, 300}, {249, 118}, {0, 0, 1920, 1080}, {0, 591}},
        {{700, -250, 400, 300}, {249, 118}, {0, 0, 1920, 1080}, {775, 0}},
        // past the right and bottom edges: moved back in
        {{1800, 1000, 400, 300}, {249, 118}, {0, 0, 1920, 1080}, {1671, 962}},
        // 1280 x 900 at 200 %, the owner partly off its right edge
        {{400, 100, 480, 400}, {251, 141}, {0, 0, 640, 450}, {389, 229}},
        // a desktop whose left screen lies at negative coordinates
        {{-1500, 100, 400, 300}, {249, 118}, {-1280, 0, 3200, 1080}, {-1280, 191}},
    };
    for (const Case& c : cases) {
        // The owner's x differs in every case, so printing it tells which one failed.
        EXPECT_EQ(aboutBoxPosition(c.owner, c.box, c.workArea), c.expected) << c.owner.x();
    }
}

// Shows the About box over `owner` and runs `whileShown` on it.
void runAboutCommand(const QWidget& owner, const std::function<void(TAboutBox&)>& whileShown) {
    // Has to be arranged before the command, because the box is already closed and gone when
    // showAboutBox returns. For the same reason the callback can be captured by reference.
    whenModalShown([&whileShown](QWidget* modal) {
        auto* box = qobject_cast<TAboutBox*>(modal);
        ASSERT_NE(box, nullptr) << "another window is modal";
        whileShown(*box);
    });
    showAboutBox(&owner);
}

TEST(AboutCommand, ShowsTheBoxAsDefinedAndDestroysItWhenItCloses) {
    QWidget owner;
    owner.setGeometry(300, 200, 500, 400);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    // A QPointer turns null when its object is destroyed, so it can be tested after the box is
    // gone, where a plain pointer would dangle.
    QPointer<TAboutBox> shown;
    runAboutCommand(owner, [&](TAboutBox& box) {
        shown = &box;
        EXPECT_EQ(AboutBox, &box);
        // The box has no parent although the command is given an owner, so its place over the
        // owner has to be checked separately.
        EXPECT_EQ(box.parentWidget(), nullptr);
        EXPECT_TRUE(box.isModal());
        EXPECT_EQ(box.windowTitle(), QStringLiteral("バージョン情報"));
        EXPECT_EQ(box.size(), QSize(249, 118));
        // Equal minimum and maximum sizes mean that the user can't resize the box.
        EXPECT_EQ(box.minimumSize(), box.maximumSize());
        EXPECT_FALSE(box.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(box.windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(box.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(box.frameGeometry().center(), owner.frameGeometry().center());

        const auto* panel = box.findChild<QFrame*>(QStringLiteral("Panel1"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->geometry(), QRect(7, 8, 234, 73));
        EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(255, 251, 240));

        const auto* icon = box.findChild<QLabel*>(QStringLiteral("ProgramIcon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->parentWidget(), panel);
        EXPECT_EQ(icon->geometry(), QRect(7, 7, 60, 53));
        // The 64 x 64 picture is larger than its 60 x 53 label, so it fits only because the label
        // scales its contents.
        EXPECT_EQ(icon->pixmap().size(), QSize(64, 64));
        EXPECT_TRUE(icon->hasScaledContents());

        const auto* name = box.findChild<QLabel*>(QStringLiteral("ProductName"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("Numora"));
        EXPECT_EQ(name->pos(), QPoint(94, 7));
        EXPECT_EQ(name->font().pixelSize(), 21);
        EXPECT_TRUE(name->font().bold());
        EXPECT_TRUE(name->font().italic());
        EXPECT_EQ(name->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        // QFontInfo gives the family really used, not the one asked for, so either of two families
        // is accepted.
        const QString nameFamily = QFontInfo(name->font()).family();
        EXPECT_TRUE(nameFamily == u"MS UI Gothic" || nameFamily == u"IPAPGothic")
            << nameFamily.toStdString();

        const auto* version = box.findChild<QLabel*>(QStringLiteral("Version"));
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->text(), QStringLiteral("バージョン 2.0"));
        EXPECT_EQ(version->pos(), QPoint(81, 40));
        EXPECT_EQ(version->font().pixelSize(), 12);
        const QString formFamily = QFontInfo(version->font()).family();
        EXPECT_TRUE(formFamily == u"MS PGothic" || formFamily == u"IPAPGothic")
            << formFamily.toStdString();

        const auto* credit = box.findChild<QLabel*>(QStringLiteral("Credit"));
        ASSERT_NE(credit, nullptr);
        EXPECT_TRUE(credit->text().startsWith(QStringLiteral("作成\u3000")));
        // The prefix is three characters long, so a longer text shows that something follows it.
        EXPECT_GT(credit->text().size(), 3);
        EXPECT_EQ(credit->pos(), QPoint(169, 40));
        // every label has its whole text inside the panel
        for (const QLabel* label : {name, version, credit}) {
            EXPECT_GE(label->width(), label->sizeHint().width());
            // QRect::right() is the last column inside the rectangle, so the limit in the 234
            // pixel wide panel is 233.
            EXPECT_LE(label->geometry().right(), panel->width() - 1)
                << label->objectName().toStdString();
        }

        const auto* ok = box.findChild<QPushButton*>(QStringLiteral("OKButton"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_EQ(ok->geometry(), QRect(88, 87, 69, 23));
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(box.focusWidget(), ok);
        box.accept();
    });
    EXPECT_EQ(AboutBox, nullptr);
    EXPECT_TRUE(shown.isNull()) << "the About box outlives its command";
}

TEST(AboutCommand, EnterAndTheCloseBoxCloseTheBoxButEscDoesNot) {
    QWidget owner;
    owner.setGeometry(100, 100, 480, 400);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    QPointer<TAboutBox> first;
    // Neither Accepted (1) nor Rejected (0), so a box that never finished can't pass for either.
    int result = -1;
    runAboutCommand(owner, [&](TAboutBox& box) {
        first = &box;
        QObject::connect(&box, &QDialog::finished, [&result](int r) { result = r; });
        QTest::keyClick(box.focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(box.isVisible()) << "Esc closed the About box";
        QTest::keyClick(box.focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(box.isVisible()) << "Enter left the About box open";
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(first.isNull());

    // A second About command shows a new box; its close box closes it.
    bool sawNewBox = false;
    runAboutCommand(owner, [&](TAboutBox& box) {
        // The first box must be gone as well: a new box could be given the same address, so
        // comparing addresses would prove nothing.
        sawNewBox = first.isNull() && AboutBox == &box;
        box.close();
        EXPECT_FALSE(box.isVisible()) << "the close box left the About box open";
    });
    EXPECT_TRUE(sawNewBox);
    EXPECT_EQ(AboutBox, nullptr);
}

TEST(AboutCommand, OwnerPartlyAboveAndLeftOfTheDesktopStillGivesABoxOnTheDesktop) {
    QWidget owner;
    owner.setGeometry(-300, -150, 500, 400);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    // Differs from the expected point, so the test fails if the callback never runs.
    QPoint where(-1, -1);
    runAboutCommand(owner, [&where](TAboutBox& box) {
        where = box.pos();
        box.accept();
    });
    // Centring alone would give x = -300 + 125 = -175 and y = -150 + 141 = -9; both are moved to
    // 0.
    EXPECT_EQ(where, QPoint(0, 0));
}

}  // namespace
}  // namespace numora
