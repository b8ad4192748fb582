#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>

#include "window_fixture.h"

namespace numora::testing {
namespace {

class WindowDropsTest : public WindowTest {
protected:
    // Drags `data` over `target` and drops it there, as Qt delivers a drag from another
    // program: enter, move, drop, each to the innermost control, which may pass it on.
    // Returns the action the drop was accepted with (IgnoreAction: refused).
    Qt::DropAction dragAndDrop(QWidget* target, const QMimeData& data,
                               Qt::DropAction proposed = Qt::CopyAction) {
        const QPoint at = target->rect().center();
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(proposed);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) {
            return Qt::IgnoreAction;
        }
        QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        move.setDropAction(proposed);
        QApplication::sendEvent(target, &move);
        EXPECT_TRUE(move.isAccepted());
        QDropEvent dropped(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        dropped.setDropAction(proposed);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
    }

    // A file manager's drag: the addresses, and the same addresses as plain text.
    static void setAddresses(QMimeData& data, const QList<QUrl>& urls) {
        data.setUrls(urls);
        QString text;
        for (const QUrl& url : urls) {
            text += QString::fromLatin1(url.toEncoded()) + QStringLiteral("\r\n");
        }
        data.setText(text);
    }

    QStringList editTexts() const {
        QStringList texts;
        for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) {
            texts << edit->objectName() + u'=' + edit->text();
        }
        return texts;
    }
};

// Files dropped anywhere on the window become entries, whatever control is under the
// pointer; an edit does not take their addresses as text.
TEST_F(WindowDropsTest, FilesDroppedOnAnyControlBecomeEntries) {
    open();
    const QStringList editsBefore = editTexts();
    const char* targets[] = {"HeaderStr",    "FooterStr",    "StartNum", "DigitNum",
                             "ReplacingStr", "ReplacedStr",  "ExtStr",   "Button1",
                             "Button4",      "PageControl1", "ListView1"};
    QStringList expected;
    int n = 0;
    for (const char* name : targets) {
        QWidget* target = child<QWidget>(name);
        if (auto* view = qobject_cast<QTreeView*>(target)) {
            target = view->viewport();
        }
        const QString path = QStringLiteral("/drop/%1-%2.txt")
                                 .arg(++n, 2, 10, QLatin1Char('0'))
                                 .arg(QLatin1StringView(name));
        QMimeData data;
        setAddresses(data, {QUrl::fromLocalFile(path)});
        EXPECT_EQ(dragAndDrop(target, data), Qt::CopyAction) << name;
        expected << QUrl::fromLocalFile(path).fileName();
        EXPECT_EQ(column(0), expected) << name;
    }
    EXPECT_EQ(editTexts(), editsBefore);
    EXPECT_TRUE(shown.empty());
}

// The window takes a file drop as a copy even when the sender proposes a move, so the
// sender never deletes what it dropped. A drag with no file address is the controls' own
// business: plain text still goes into an edit, and the list refuses it.
TEST_F(WindowDropsTest, OnlyFileAddressesAreTakenAndAlwaysAsACopy) {
    open();
    QMimeData files;
    setAddresses(files, {QUrl::fromLocalFile(QStringLiteral("/drop/a.txt"))});
    EXPECT_EQ(dragAndDrop(child<QLineEdit>("HeaderStr"), files, Qt::MoveAction), Qt::CopyAction);
    EXPECT_EQ(column(0), QStringList{"a.txt"});

    QMimeData text;
    text.setText(QStringLiteral("夏"));
    EXPECT_NE(dragAndDrop(child<QLineEdit>("HeaderStr"), text), Qt::IgnoreAction);
    EXPECT_EQ(child<QLineEdit>("HeaderStr")->text(), QStringLiteral("夏"));
    EXPECT_EQ(dragAndDrop(child<QTreeView>("ListView1")->viewport(), text), Qt::IgnoreAction);

    QMimeData web;
    setAddresses(web, {QUrl(QStringLiteral("https://example.org/b.txt"))});
    EXPECT_EQ(dragAndDrop(child<QTreeView>("ListView1")->viewport(), web), Qt::IgnoreAction);
    EXPECT_EQ(column(0), QStringList{"a.txt"});
}

// Addresses of other machines, or with a zero inside, would name some other local file:
// they are dropped and make no entry; the local ones of the same drop are taken.
TEST_F(WindowDropsTest, ForeignAddressesMakeNoEntry) {
    open();
    QMimeData data;
    setAddresses(data, {QUrl::fromEncoded("file://server/share/a.txt"),
                        QUrl::fromEncoded("file:///share/b%00.txt"),
                        QUrl::fromEncoded("file://localhost/share/c.txt"),
                        QUrl::fromEncoded("file:///share/photos/")});
    EXPECT_EQ(dragAndDrop(child<QLineEdit>("FooterStr"), data), Qt::CopyAction);
    EXPECT_EQ(column(0), (QStringList{"c.txt", "photos"}));
    EXPECT_EQ(child<QLineEdit>("FooterStr")->text(), QString());

    QMimeData foreignOnly;
    setAddresses(foreignOnly, {QUrl::fromEncoded("file://server/share/d.txt")});
    EXPECT_EQ(dragAndDrop(child<QLineEdit>("FooterStr"), foreignOnly), Qt::CopyAction);
    EXPECT_EQ(column(0).size(), 2);
    EXPECT_EQ(child<QLineEdit>("FooterStr")->text(), QString());
}

}  // namespace
}  // namespace numora::testing
