// The table of contents of a help file: the topic tree of its .hhc file, a "sitemap" in HTML
// where every <UL> is one level and every <OBJECT type="text/sitemap"> one topic:
//
//   <UL>
//     <LI><OBJECT type="text/sitemap"><param name="Name" value="使い方">
//                                     <param name="Local" value="index.html"></OBJECT>
//     <UL>
//       <LI><OBJECT type="text/sitemap"><param name="Name" value="連番"> ... </OBJECT>
//     </UL>
//   </UL>
//
// gives the topic 使い方 (index.html) with the child 連番. A <UL> that follows a topic holds
// that topic's children.
//
// Topics nested deeper than kMaxHelpLevels are left out (a real table of contents has a
// handful of levels); the file is read to its end all the same, so the topics after such a
// stretch still count. A damaged file nested a million levels deep thus gives a tree the
// viewer can show and free.
#pragma once

#include <QString>

#include <vector>

namespace numora {

struct HelpTopic {
    QString name;
    QString local;  // the page inside the help file; empty for a heading without a page
    std::vector<HelpTopic> children;
};

inline constexpr int kMaxHelpLevels = 64;

std::vector<HelpTopic> parseHelpContents(const QString& sitemap);

}  // namespace numora
