// ファイルを追加... in the list's menu: the real file dialog, driven as a user drives it, and
// the hint an empty list shows.
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

#include <functional>
#include <memory>

#include "modal_waiter.h"
#include "ui/entry_list_model.h"
#include "ui/entry_list_view.h"
#include "ui/qt_text.h"
#include "window_fixture.h"

namespace numora::testing {
namespace {

class AddFilesTest : public FolderWindowTest {
protected:
    // Opens ファイルを追加... with Ctrl+O in the list and runs `use` on the dialog once its
    // folder is read; true when the dialog was shown.
    bool addThroughDialog(const std::function<void(QFileDialog*)>& use) {
        // The dialog of an earlier use leaves the window to be activated again.
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        auto seen = std::make_shared<bool>(false);
        whenModalShown([seen, use](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // Where a window manager would, so that the keys go to the dialog.
            QApplication::setActiveWindow(dialog);
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            *seen = true;
            use(dialog);
        });
        auto* list = child<QTreeView>("ListView1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_O, Qt::ControlModifier);
        return *seen;
    }

    // Shows `folder` in the dialog and waits until its `count` items are listed.
    static void showFolder(QFileDialog* dialog, const QString& folder, int count) {
        dialog->setDirectory(folder);
        auto* files = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(files, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return files->rowCount(files->index(folder)) == count; }))
            << folder.toStdString();
    }

    // The dialog's list of the folder's items, in the view it shows (a list or details).
    static QAbstractItemView* fileList(QFileDialog* dialog) {
        const char* name = dialog->viewMode() == QFileDialog::Detail ? "treeView" : "listView";
        return dialog->findChild<QAbstractItemView*>(QString::fromLatin1(name));
    }

    static QPushButton* addButton(QFileDialog* dialog) {
        return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
    }

    // Selects everything the dialog's list shows, with Ctrl+A as a user does, and adds it.
    static void addEverything(QFileDialog* dialog) {
        QAbstractItemView* list = fileList(dialog);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        // The button says what it does, folders among the chosen or not, as it is painted.
        QPushButton* add = addButton(dialog);
        add->grab();
        EXPECT_EQ(add->text(), QStringLiteral("追加"));
        QTest::mouseClick(addButton(dialog), Qt::LeftButton);
    }

    QString createDir(const QString& name) {
        EXPECT_TRUE(QDir(dir.path()).mkdir(name));
        return dir.filePath(name);
    }

    QStringList paths() const {
        const EntryList& list = qobject_cast<EntryListModel*>(model())->list();
        QStringList texts;
        for (std::size_t i = 0; i < list.size(); ++i) {
            texts << toQString(list.path(i));
        }
        return texts;
    }
};

TEST_F(AddFilesTest, TheMenuOffersItWithItsLetterAndCtrlO) {
    open();
    auto* menu = child<QMenu>("PopupMenu1");
    QAction* add = menu->actions().front();
    EXPECT_EQ(add->text(), QStringLiteral("ファイルを追加(&A)..."));
    EXPECT_EQ(add->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    // Like the list's other keys, Ctrl+O acts only in the list.
    auto* header = child<QLineEdit>("HeaderStr");
    header->setFocus();
    QTest::keyClick(header, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Files and folders chosen together come in as a drop brings them: in intake order, after the
// listed entries, a listed path passed over; the next use opens in the same folder.
TEST_F(AddFilesTest, FilesAndFoldersChosenTogetherComeInAsADropBringsThem) {
    const QString listed = createFile(QStringLiteral("IMG_9.jpg"));
    createFile(QStringLiteral("IMG_10.jpg"));
    createFile(QStringLiteral("img_2.jpg"));
    createDir(QStringLiteral("photos"));
    open({toText(listed)});

    ASSERT_TRUE(addThroughDialog([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ファイルを追加"));
        EXPECT_EQ(addButton(dialog)->text(), QStringLiteral("追加"));
        showFolder(dialog, dir.path(), 4);
        addEverything(dialog);
    }));
    EXPECT_EQ(column(0), (QStringList{"IMG_9.jpg", "img_2.jpg", "IMG_10.jpg", "photos"}));
    EXPECT_EQ(paths().last(), dir.filePath(QStringLiteral("photos")));
    EXPECT_EQ(column(1), (QStringList{"", "", "", ""}));

    // Everything again, with one file new since: only that one comes in.
    createFile(QStringLiteral("IMG_100.jpg"));
    ASSERT_TRUE(addThroughDialog([&](QFileDialog* dialog) {
        EXPECT_EQ(QDir(dialog->directory()), QDir(dir.path()));
        showFolder(dialog, dir.path(), 5);
        addEverything(dialog);
    }));
    EXPECT_EQ(column(0),
              (QStringList{"IMG_9.jpg", "img_2.jpg", "IMG_10.jpg", "photos", "IMG_100.jpg"}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(AddFilesTest, CancellingAddsNothing) {
    createFile(QStringLiteral("a.txt"));
    open();
    ASSERT_TRUE(addThroughDialog([&](QFileDialog* dialog) {
        showFolder(dialog, dir.path(), 1);
        QAbstractItemView* list = fileList(dialog);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    }));
    EXPECT_EQ(model()->rowCount(), 0);
}

// A folder chosen alone is an item too; a folder's path typed into the name field and
// confirmed with Enter is where the dialog goes, as in every file dialog.
TEST_F(AddFilesTest, AFolderIsTakenFromTheListAndOpenedFromTheNameField) {
    const QString inner = createDir(QStringLiteral("inner"));
    QFile file(QDir(inner).filePath(QStringLiteral("x.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    open();

    ASSERT_TRUE(addThroughDialog([&](QFileDialog* dialog) {
        showFolder(dialog, dir.path(), 1);
        addEverything(dialog);
    }));
    EXPECT_EQ(paths(), QStringList{inner});

    ASSERT_TRUE(addThroughDialog([&](QFileDialog* dialog) {
        showFolder(dialog, dir.path(), 1);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        QTest::keyClicks(name, inner);
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(QDir(dialog->directory()), QDir(inner));
        showFolder(dialog, inner, 1);
        addEverything(dialog);
    }));
    EXPECT_EQ(paths(), (QStringList{inner, QDir(inner).filePath(QStringLiteral("x.txt"))}));
}

// How many pixels of the middle third of the list's empty area differ from its background.
int pixelsDrawnInTheMiddle(QTreeView* list) {
    const QImage shot = list->viewport()->grab().toImage();
    const QRgb background = list->viewport()->palette().color(QPalette::Base).rgb();
    int drawn = 0;
    for (int y = shot.height() / 3; y < 2 * shot.height() / 3; ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            drawn += shot.pixel(x, y) != background ? 1 : 0;
        }
    }
    return drawn;
}

TEST_F(AddFilesTest, AnEmptyListShowsAHintThatGoesWithTheFirstEntry) {
    open();
    auto* list = child<EntryListView>("ListView1");
    EXPECT_EQ(list->emptyHint(), QStringLiteral("ここにファイルやフォルダーをドロップするか、右クリ"
                                                "ックのメニューから追加してください"));
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_GT(pixelsDrawnInTheMiddle(list), 50);

    const QString a = createFile(QStringLiteral("a.txt"));
    ASSERT_TRUE(addThroughDialog([&](QFileDialog* dialog) {
        showFolder(dialog, dir.path(), 1);
        addEverything(dialog);
    }));
    ASSERT_EQ(paths(), QStringList{a});
    EXPECT_EQ(pixelsDrawnInTheMiddle(list), 0);

    // Cleared, the list shows it again.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(model()->rowCount(), 0);
    EXPECT_GT(pixelsDrawnInTheMiddle(list), 50);
}

}  // namespace
}  // namespace numora::testing
