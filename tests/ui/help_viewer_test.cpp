/*
 * Runs the help viewer on the help file the build made and reads the results back from its
 * contents tree and its page. Clicks, links and changes of the current topic are checked right
 * after they happen, so the viewer has to load a page before the call returns. The contrast test
 * gathers the text pieces of each topic's page with their effective colours and measures them by
 * luminance. A file that cannot be read as help must leave the viewer as it was.
 */
#include "ui/help_viewer.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dark_palette.h"

namespace numora {
namespace {

// The build has to define the macro as a string literal, because QStringLiteral takes nothing
// else.
const QString kBuiltHelp = QStringLiteral(NUMORA_BUILT_HELP_FILE);

// Searches nested topics too. Gives null when the name is missing and also when it occurs twice,
// so a caller never gets an arbitrary one of several.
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
    // The rectangle is in the viewport's coordinates, so the click below goes to the viewport and
    // not to the tree. It would be empty if the topic sat under a collapsed parent.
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

    // The heading takes its size from help.css inside the help file.
    QTextBlock block = page->document()->begin();
    // Without the heading the loop ends on an invalid block, which the assertion after it catches
    // before a fragment is read from it.
    while (block.isValid() && block.text() != QStringLiteral("Numora の使い方")) {
        block = block.next();
    }
    ASSERT_TRUE(block.isValid());
    EXPECT_EQ(block.begin().fragment().charFormat().fontPointSize(), 15.0);

    // The relative name is looked up through the page's document, the way an image in its HTML is.
    // A picture that was not found would not have the size 64 x 64.
    const QVariant picture =
        page->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("about.png")));
    EXPECT_EQ(qvariant_cast<QImage>(picture).size(), QSize(64, 64));

    // A link to another page of the file: the page shows and the contents follow.
    emit page->anchorClicked(page->source().resolved(QUrl(QStringLiteral("list.html"))));
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("最下段へ")));
    EXPECT_EQ(viewer.contents()->currentItem()->text(0),
              QStringLiteral("リストの操作とショートカット"));
}

// The relative luminance of a colour and the contrast ratio of two, as the web's accessibility
// guidelines define them (1 for the same colour, 21 for black on white).
double luminance(const QColor& c) {
    // Undoes the gamma curve of one channel given as 0 to 1: 0xe6 is 0.902 and becomes about
    // 0.791, 0x24 is 0.141 and becomes about 0.018.
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so a grey has the luminance of its single channel value and white
    // has 1.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(const QColor& a, const QColor& b) {
    // Sorting the two makes the order of the arguments irrelevant, and the 0.05 keeps black from
    // dividing by zero. Text 0xe6 on ground 0x24 gives about 0.841 / 0.068, or 12.4.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every piece of text of the page shown, with the colour it is drawn in and the colour behind
// it (its own background, else its paragraph's, else its table cell's, else the page's).
struct TextColours {
    QString text;
    QColor foreground, background;
};
std::vector<TextColours> textColoursOf(const HelpPageView& page) {
    std::vector<TextColours> pieces;
    QTextDocument* document = page.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Pictures and blank pieces show no letters, so they have no text contrast to measure.
            if (format.isImageFormat() || fragment.text().trimmed().isEmpty()) {
                continue;
            }
            // The ground is found from the outside in: page, table cell, paragraph, then the piece
            // itself. Each later one that has a brush replaces the earlier, so the order of these
            // steps decides the result.
            QBrush behind = page.palette().base();
            QTextCursor cursor(page.document());
            // The cursor is needed only to find the table around the piece; outside a table
            // currentTable() gives null and the page's base colour stands.
            cursor.setPosition(fragment.position());
            if (QTextTable* table = cursor.currentTable()) {
                const QBrush cell = table->cellAt(cursor).format().background();
                if (cell.style() != Qt::NoBrush) {
                    behind = cell;
                }
            }
            if (block.blockFormat().background().style() != Qt::NoBrush) {
                behind = block.blockFormat().background();
            }
            if (format.background().style() != Qt::NoBrush) {
                behind = format.background();
            }
            // Text with no colour of its own is drawn in the palette's text colour, which is how a
            // dark theme reaches it.
            const QColor ink = format.foreground().style() != Qt::NoBrush
                                   ? format.foreground().color()
                                   : page.palette().text().color();
            pieces.push_back({fragment.text(), ink, behind.color()});
        }
    }
    return pieces;
}

// Under a dark desktop theme every page of the help stays readable: its text contrasts with
// what is behind it at least as much as the guidelines ask of body text (4.5 : 1).
TEST(HelpViewer, EveryPageIsReadableWithADarkPalette) {
    const QPalette before = QApplication::palette();
    // With false the disabled colours stay those of the current palette. The helper sets no link
    // colours, so the loop below adds light ones for the two groups it darkens.
    QPalette dark = testing::darkPalette(false);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
        dark.setColor(group, QPalette::LinkVisited, QColor(0xc5, 0x8a, 0xf9));
    }
    // Set before the viewer is made, so that it is built and loads its pages under the dark
    // palette. The inner block destroys the viewer before the old palette comes back.
    QApplication::setPalette(dark);
    {
        HelpViewer viewer;
        ASSERT_TRUE(viewer.openFile(kBuiltHelp.toStdU16String()));
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
        int pages = 0;
        // The iterator walks nested topics as well as the top level, and making an item current is
        // enough to show its page.
        for (QTreeWidgetItemIterator it(viewer.contents()); *it != nullptr; ++it) {
            viewer.contents()->setCurrentItem(*it);
            SCOPED_TRACE(viewer.page()->source().toString().toStdString());
            ++pages;
            const std::vector<TextColours> pieces = textColoursOf(*viewer.page());
            // A page without text would pass the loop below without a single comparison.
            ASSERT_FALSE(pieces.empty());
            for (const TextColours& piece : pieces) {
                EXPECT_GE(contrast(piece.foreground, piece.background), 4.5)
                    << piece.text.toStdString() << ": " << piece.foreground.name().toStdString()
                    << " on " << piece.background.name().toStdString();
            }
        }
        // Guards against a tree with too few topics, where the loop would prove little.
        EXPECT_GE(pages, 7);
    }
    QApplication::setPalette(before);
}

TEST(HelpViewer, RefusesAFileThatIsNoHelpFileAndKeepsWhatItShows) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QFile bad(temp.filePath(QStringLiteral("numora.chm")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The first four bytes are the signature of a real CHM file, so a check of the signature alone
    // would accept it; the rest of the header is not there.
    bad.write("ITSF but not really");
    bad.close();

    HelpViewer viewer;
    // Refusal is tried twice: here with nothing open, and again after a good file, when path and
    // page must both stay those of the good one.
    EXPECT_FALSE(viewer.openFile(bad.fileName().toStdU16String()));
    ASSERT_TRUE(viewer.openFile(kBuiltHelp.toStdU16String()));
    EXPECT_FALSE(viewer.openFile(bad.fileName().toStdU16String()));
    EXPECT_EQ(viewer.filePath(), kBuiltHelp.toStdU16String());
    EXPECT_TRUE(viewer.page()->toPlainText().contains(QStringLiteral("Numora")));
}

}  // namespace
}  // namespace numora
