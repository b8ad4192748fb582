// 連番開始番号 typed in an input method's full-width mode is read as the ASCII number it shows.
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>

#include "window_fixture.h"

namespace numora::testing {
namespace {

class FullWidthStartNumberTest : public WindowTest {
protected:
    // Replaces the edit's text with `text` committed by an input method, as a Japanese input
    // method in full-width mode hands it over.
    void commit(QLineEdit* edit, const QString& text) {
        // A message box shown before leaves the window to be activated again.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        edit->setFocus();
        edit->clear();
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(edit, &event);
    }
};

TEST_F(FullWidthStartNumberTest, FullWidthDigitsSignsAndSpacesCountAsASCII) {
    open({u"/p/a.jpg"});
    auto* startNum = child<QLineEdit>("StartNum");
    auto* update = child<QPushButton>("Button1");
    struct Case {
        const char16_t* typed;
        const char* newName;  // nullptr: refused, the name Update gave before stays
    };
    const Case cases[] = {
        {u"２", "2.jpg"},        {u"１０", "10.jpg"}, {u"＋３", "3.jpg"},
        {u"\u3000７", "7.jpg"},   // an ideographic space before it, as a leading space
        {u"０ｘ１Ｆ", "31.jpg"},  // hexadecimal, written full-width
        {u"－１", nullptr},       // -1: below 0
        {u"２．５", nullptr},     // 2.5
        {u"２\u3000", nullptr},   // a space after the number
        {u"①", nullptr},          // a circled digit is no full-width form
    };
    QString lastName = QStringLiteral("");
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        shown.clear();
        commit(startNum, typed);
        ASSERT_EQ(startNum->text(), typed);
        // Leaving the edit checks the number by the same reading.
        ASSERT_EQ(settledFocus(), startNum);
        QTest::keyClick(startNum, Qt::Key_Tab);
        EXPECT_EQ(shown.size(), c.newName != nullptr ? 0u : 1u) << typed.toStdString();
        update->click();
        if (c.newName != nullptr) {
            lastName = QString::fromLatin1(c.newName);
            EXPECT_TRUE(shown.empty()) << typed.toStdString();
        } else {
            ASSERT_EQ(shown.size(), 2u) << typed.toStdString();
            EXPECT_EQ(shown[1].text, QStringLiteral("\n連番開始番号に0以上の整数を入れてください"));
        }
        EXPECT_EQ(column(1), QStringList{lastName}) << typed.toStdString();
        // The edit keeps what was typed.
        EXPECT_EQ(startNum->text(), typed);
    }
}

}  // namespace
}  // namespace numora::testing
