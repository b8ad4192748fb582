// What a screen reader learns about the window, read through Qt's own accessibility
// interfaces (the ones its AT-SPI bridge hands on): every input carries the name of its
// caption, and the caption is its label.
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

#include "window_fixture.h"

namespace numora::testing {
namespace {

using AccessibilityTest = WindowTest;

QString accessibleName(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face != nullptr ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// The objects the interface names as labelling `object`.
QList<QObject*> labelsOf(QObject* object) {
    QList<QObject*> labels;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    if (face == nullptr) {
        return labels;
    }
    for (const auto& [other, relation] : face->relations(QAccessible::Label)) {
        labels << other->object();
    }
    return labels;
}

TEST_F(AccessibilityTest, EveryInputIsNamedAndLabelledByItsCaption) {
    open();
    struct Input {
        const char* input;
        const char* label;
        const char16_t* name;
    };
    const Input inputs[] = {
        {"HeaderStr", "Label2", u"先頭"},
        {"FooterStr", "Label4", u"末尾"},
        {"StartNum", "Label1", u"連番開始番号"},
        {"ReplacingStr", "Label6", u"置換したい文字"},
        {"ReplacedStr", "Label7", u"置換後の文字"},
        {"ExtStr", "Label3", u"拡張子"},
        {"DigitNum", "Label5", u"連番の桁数：ファイル数"},
    };
    for (const Input& i : inputs) {
        SCOPED_TRACE(i.input);
        QWidget* input = child<QWidget>(i.input);
        EXPECT_EQ(accessibleName(input), QString::fromUtf16(i.name));
        EXPECT_TRUE(labelsOf(input).contains(child<QLabel>(i.label)));
    }
    // The digits box is named by its caption, not by the item it shows; the item is its value.
    QAccessibleInterface* digits =
        QAccessible::queryAccessibleInterface(child<QComboBox>("DigitNum"));
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->text(QAccessible::Value), QStringLiteral("+0"));
}

TEST_F(AccessibilityTest, TheListIsNamed) {
    open();
    EXPECT_EQ(accessibleName(child<QTreeView>("ListView1")), QStringLiteral("ファイルの一覧"));
}

// A sweep over the whole accessible tree of the window: nothing that takes the keyboard
// focus is left without a name, so an input added later without a caption fails here.
TEST_F(AccessibilityTest, NothingFocusableInTheWindowIsNameless) {
    open();
    QStringList nameless;
    QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(window.get())};
    while (!pending.isEmpty()) {
        QAccessibleInterface* face = pending.takeFirst();
        if (face == nullptr) {
            continue;
        }
        if (face->state().focusable && face->text(QAccessible::Name).trimmed().isEmpty()) {
            QObject* object = face->object();
            nameless << (object != nullptr
                             ? object->objectName() + u' ' +
                                   QString::fromLatin1(object->metaObject()->className())
                             : QStringLiteral("(no object)"));
        }
        for (int i = 0; i < face->childCount(); ++i) {
            pending << face->child(i);
        }
    }
    EXPECT_TRUE(nameless.isEmpty()) << nameless.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
}  // namespace numora::testing
