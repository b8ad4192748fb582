/*
 * Checks the parser that turns the HTML sitemap of a help file into a tree of topics. Small
 * sitemaps are parsed and written out as indented text, so that one string comparison covers
 * names, pages, order and nesting. A generated sitemap, nested a million levels deep, then checks
 * the depth limit by walking the tree itself.
 */
#include "ui/help_contents.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace numora {
namespace {

// The tree as text, one topic a line, indented by level: "name -> local".
void outline(const std::vector<HelpTopic>& topics, int level, QString& out) {
    for (const HelpTopic& topic : topics) {
        // A topic without a page still gets its arrow, so its line ends in "-> " with nothing
        // after it.
        out += QString(level * 2, u' ') + topic.name + QStringLiteral(" -> ") + topic.local + u'\n';
        // Children come right after their parent, two spaces further in, so a topic on the third
        // level starts with four spaces.
        outline(topic.children, level + 1, out);
    }
}

QString outlineOf(const QString& sitemap) {
    QString out;
    outline(parseHelpContents(sitemap), 0, out);
    return out;
}

TEST(HelpContents, ReadsTheTopicTreeOfASitemap) {
    struct Case {
        const char* what;
        QString sitemap;
        QString expected;
    };
    // In these sitemaps a sublist stands after its topic's object, and the LI tags are never
    // closed, so nesting has to come from the UL tags. In the second case &#12354; is あ, and the
    // topic has no Local.
    const Case cases[] = {
        {"nested lists, site properties ignored", QStringLiteral(R"(<HTML><BODY>
<OBJECT type="text/site properties"><param name="Window Styles" value="0x800025"></OBJECT>
<UL>
  <LI><OBJECT type="text/sitemap"><param name="Name" value="使い方"><param name="Local" value="index.html"></OBJECT>
  <UL>
    <LI><OBJECT type="text/sitemap"><param name="Name" value="連番"><param name="Local" value="serial.html"></OBJECT>
    <UL><LI><OBJECT type="text/sitemap"><param name="Name" value="桁数"><param name="Local" value="serial.html#digits"></OBJECT></UL>
    <LI><OBJECT type="text/sitemap"><param name="Name" value="置換"><param name="Local" value="replace.html"></OBJECT>
  </UL>
  <LI><OBJECT type="text/sitemap"><param name="Name" value="設定"><param name="Local" value="settings.html"></OBJECT>
</UL></BODY></HTML>)"),
         QStringLiteral("使い方 -> index.html\n"
                        "  連番 -> serial.html\n"
                        "    桁数 -> serial.html#digits\n"
                        "  置換 -> replace.html\n"
                        "設定 -> settings.html\n")},
        {"lower-case tags, single quotes, unquoted values, character references, no page",
         QStringLiteral(R"(<ul><li><object type='text/sitemap'><param name=name value='A &amp; B'>
<param name=local value=a.html></object>
<li><object type="TEXT/SITEMAP"><param name="Name" value="&#12354;&lt;見出し&gt;"></object></ul>)"),
         QStringLiteral("A & B -> a.html\n"
                        "あ<見出し> -> \n")},
        {"the first Name and Local of a topic count",
         QStringLiteral(
             R"(<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="一"><param name="Name" value="二">
<param name="Local" value="1.html"><param name="Local" value="2.html"></OBJECT></UL>)"),
         QStringLiteral("一 -> 1.html\n")},
        {"no lists at all", QStringLiteral("<HTML><BODY>目次なし</BODY></HTML>"), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outlineOf(c.sitemap), c.expected) << c.what;
    }
}

// A damaged or hostile contents file nested far deeper than any help file: the levels beyond
// the deepest kept are left out, the topics after them still count, and the tree is freed
// without running out of stack.
TEST(HelpContents, NestingBeyondAnyRealHelpFileIsLeftOut) {
    constexpr int kLevels = 1'000'000;
    QString sitemap;
    // A short level takes 39 characters and its end tag 5, so 60 a level also covers the longer
    // named ones and the text is not moved while it grows.
    sitemap.reserve(kLevels * 60);
    for (int level = 1; level <= kLevels; ++level) {
        // Named down to a little below the deepest level kept; the rest are short.
        sitemap += level <= 100 ? QStringLiteral(
                                      "<UL><LI><OBJECT type=\"text/sitemap\"><param "
                                      "name=\"Name\" value=\"%1\"></OBJECT>")
                                      .arg(level)
                                : QStringLiteral("<UL><OBJECT type=text/sitemap></OBJECT>");
    }
    // Closing every list, even those beyond the limit, brings the parser back to the top level,
    // where the last topic belongs.
    for (int level = 1; level <= kLevels; ++level) {
        sitemap += QStringLiteral("</UL>");
    }
    sitemap += QStringLiteral(
        R"(<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="後"></OBJECT></UL>)");

    const std::vector<HelpTopic> top = parseHelpContents(sitemap);
    // The outermost topic of the deep nest and the one after it.
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[1].name, QStringLiteral("後"));
    EXPECT_TRUE(top[1].children.empty());
    QStringList chain;
    // Follows the first child down from the top in a loop, not by recursion. The pointer goes into
    // vectors that top owns, so top must stay unchanged meanwhile.
    for (const std::vector<HelpTopic>* level = &top; !level->empty();
         level = &level->front().children) {
        // Only the top level has a second topic; below it each level has just the nested one.
        ASSERT_EQ(level->size(), chain.isEmpty() ? 2u : 1u);
        chain << level->front().name;
    }
    ASSERT_EQ(chain.size(), kMaxHelpLevels);
    EXPECT_EQ(chain.front(), QStringLiteral("1"));
    // Names are level numbers, so the last one shows where the tree was cut. This works only while
    // the limit is at most 100, as deeper levels get no name.
    EXPECT_EQ(chain.back(), QString::number(kMaxHelpLevels));
}

}  // namespace
}  // namespace numora
