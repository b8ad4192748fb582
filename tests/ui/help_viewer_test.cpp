#include "ui/help_viewer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace numora {
namespace {

const QString kBuiltHelp = QStringLiteral(NUMORA_BUILT_HELP_FILE);

QTreeWidgetItem* topicNamed(QTreeWidget* tree, const QString& name) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.front() : nullptr;
}

TEST(HelpViewer, ShowsTheBuiltHelpWithItsContentsAndOpensTheTopicClicked) {
    HelpViewer viewer;
    ASSERT_TRUE(viewer.openFile(kBuiltHelp.toStdU16String()));
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Numora ヘルプ"));

    QTreeWidget* tree = viewer.contents();
    QStringList topLevel;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        topLevel << tree->topLevelItem(i)->text(0);
    }
    EXPECT_EQ(topLevel,
              (QStringList{QStringLiteral("Numora の使い方"), QStringLiteral("変換と .faultname"),
                           QStringLiteral("行の印 (変換前と変換後)"),
                           QStringLiteral("リストの操作とショートカット"),
                           QStringLiteral("設定ファイル")}));
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0), QStringLiteral("置換モード"));

    // The first page, with the first topic marked.
    EXPECT_TRUE(viewer.page()->toPlainText().contains(
        QStringLiteral("たくさんのファイルやフォルダーの名前を一度に変える")));
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));

    QTreeWidgetItem* replace = topicNamed(tree, QStringLiteral("置換モード"));
    ASSERT_NE(replace, nullptr);
    const QRect where = tree->visualItemRect(replace);
    ASSERT_FALSE(where.isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, where.center());
    const QString text = viewer.page()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("置換したい文字"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("大文字/小文字を区別しない")));
}

TEST(HelpViewer, FollowsLinksAndReadsStyleSheetsAndPicturesFromTheHelpFile) {
    HelpViewer viewer;
    ASSERT_TRUE(viewer.openFile(kBuiltHelp.toStdU16String()));
    HelpPageView* page = viewer.page();

    // The heading takes its navy colour from help.css inside the help file.
    QTextBlock block = page->document()->begin();
    while (block.isValid() && block.text() != QStringLiteral("Numora の使い方")) {
        block = block.next();
    }
    ASSERT_TRUE(block.isValid());
    EXPECT_EQ(block.charFormat().foreground().color(), QColor(0, 0, 128));

    const QVariant picture =
        page->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("about.png")));
    EXPECT_EQ(qvariant_cast<QImage>(picture).size(), QSize(64, 64));

    // A link to another page of the file: the page shows and the contents follow.
    emit page->anchorClicked(page->source().resolved(QUrl(QStringLiteral("list.html"))));
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("最下段へ")));
    EXPECT_EQ(viewer.contents()->currentItem()->text(0),
              QStringLiteral("リストの操作とショートカット"));
}

TEST(HelpViewer, RefusesAFileThatIsNoHelpFileAndKeepsWhatItShows) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QFile bad(temp.filePath(QStringLiteral("numora.chm")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("ITSF but not really");
    bad.close();

    HelpViewer viewer;
    EXPECT_FALSE(viewer.openFile(bad.fileName().toStdU16String()));
    ASSERT_TRUE(viewer.openFile(kBuiltHelp.toStdU16String()));
    EXPECT_FALSE(viewer.openFile(bad.fileName().toStdU16String()));
    EXPECT_EQ(viewer.filePath(), kBuiltHelp.toStdU16String());
    EXPECT_TRUE(viewer.page()->toPlainText().contains(QStringLiteral("Numora")));
}

}  // namespace
}  // namespace numora
