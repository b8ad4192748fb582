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
#pragma once

#include <QString>

#include <vector>

namespace numora {

struct HelpTopic {
    QString name;
    QString local;  // the page inside the help file; empty for a heading without a page
    std::vector<HelpTopic> children;
};

std::vector<HelpTopic> parseHelpContents(const QString& sitemap);

}  // namespace numora
