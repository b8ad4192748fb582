/*
 * Reads the topic tree out of a sitemap in one forward pass over its tags, ignoring the text
 * between them. List tags push and pop a stack of open lists, object and param tags fill one topic
 * at a time, and the closing object tag puts that topic into the innermost open list. Input that
 * breaks off in the middle of a tag still yields the topics completed before it.
 */
#include "ui/help_contents.h"

#include <QRegularExpression>
#include <QStringView>
#include <QTextDocumentFragment>

#include <cctype>

namespace numora {

namespace {

// Attribute values may hold character references (&amp;, &#12354;); Qt's HTML reader
// resolves them.
QString attributeText(const QString& raw) {
    if (!raw.contains(u'&')) {
        return raw;
    }
    return QTextDocumentFragment::fromHtml(raw).toPlainText();
}

QString attribute(const QString& tag, QLatin1StringView name) {
    // Group 1 is the attribute's name; its value lands in group 2 when double-quoted, 3 when
    // single-quoted and 4 when bare.
    static const QRegularExpression pattern(
        QStringLiteral(R"re(([A-Za-z_:-]+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"));
    for (const QRegularExpressionMatch& match : pattern.globalMatch(tag)) {
        if (match.captured(1).compare(name, Qt::CaseInsensitive) == 0) {
            for (int group = 2; group <= 4; ++group) {
                // A group that took no part in the match starts at -1. An empty quoted value has a
                // start but no text, so it still counts as found and ends the search.
                if (match.capturedStart(group) >= 0) {
                    return attributeText(match.captured(group));
                }
            }
        }
    }
    return {};
}

// "<UL ...>" -> "ul", "</ul>" -> "/ul", "< / Object>" -> "/object"; "" when there is none.
QString tagName(QStringView tag) {
    QString name;
    qsizetype at = 1;
    const auto skipSpaces = [&] {
        // The C character functions accept only unsigned char values and EOF; the test against 128
        // keeps wider UTF-16 units away from them.
        while (at < tag.size() && tag[at].unicode() < 128 && std::isspace(tag[at].unicode())) {
            ++at;
        }
    };
    skipSpaces();
    if (at < tag.size() && tag[at] == u'/') {
        name += u'/';
        ++at;
        skipSpaces();
    }
    const qsizetype letters = at;
    while (at < tag.size() && tag[at].unicode() < 128 && std::isalpha(tag[at].unicode())) {
        name += QChar(std::tolower(tag[at].unicode()));
        ++at;
    }
    // A slash with no letters after it also counts as no name. Digits end a name, so an h1 tag
    // gives "h".
    return at == letters ? QString() : name;
}

}  // namespace

std::vector<HelpTopic> parseHelpContents(const QString& sitemap) {
    std::vector<HelpTopic> top;
    // The lists being filled, innermost last; only the innermost one ever grows, so the
    // pointers to the outer ones stay valid.
    std::vector<std::vector<HelpTopic>*> open;
    std::size_t tooDeep = 0;  // lists open below the deepest level kept
    bool inTopic = false;
    HelpTopic topic;

    for (qsizetype start = sitemap.indexOf(u'<'), end = 0; start >= 0;
         start = sitemap.indexOf(u'<', end)) {
        end = sitemap.indexOf(u'>', start);
        if (end < 0) {
            break;
        }
        const QStringView tagView = QStringView(sitemap).sliced(start, end + 1 - start);
        const QString name = tagName(tagView);
        const auto tag = [&] { return tagView.toString(); };
        if (name == u"ul") {
            // With 64 lists open, the 65th opening tag is only counted. Its closing tag takes the
            // count from 1 back to 0 and leaves the stack alone, so the levels stay matched.
            if (tooDeep > 0 || open.size() == std::size_t{kMaxHelpLevels}) {
                ++tooDeep;
            } else if (open.empty()) {
                open.push_back(&top);
            } else {
                // A list directly inside a list that has no topic yet pushes the same list again:
                // its topics join the outer level, and its closing tag still has an entry of its
                // own to pop.
                std::vector<HelpTopic>* list = open.back();
                open.push_back(list->empty() ? list : &list->back().children);
            }
        } else if (name == u"/ul") {
            if (tooDeep > 0) {
                --tooDeep;
            } else if (!open.empty()) {
                open.pop_back();
            }
        } else if (name == u"object") {
            // An object of another type turns collecting off, so its params are not taken for a
            // topic's.
            inTopic = attribute(tag(), QLatin1StringView("type"))
                          .compare(QLatin1StringView("text/sitemap"), Qt::CaseInsensitive) == 0;
            topic = HelpTopic{};
        } else if (name == u"param" && inTopic) {
            const QString key = attribute(tag(), QLatin1StringView("name"));
            if (key.compare(QLatin1StringView("Name"), Qt::CaseInsensitive) == 0 &&
                topic.name.isEmpty()) {
                topic.name = attribute(tag(), QLatin1StringView("value"));
            } else if (key.compare(QLatin1StringView("Local"), Qt::CaseInsensitive) == 0 &&
                       topic.local.isEmpty()) {
                topic.local = attribute(tag(), QLatin1StringView("value"));
            }
        } else if (name == u"/object" && inTopic) {
            // Topics inside lists beyond the limit are dropped here; a topic outside every list
            // goes to the top level.
            if (tooDeep == 0) {
                (open.empty() ? top : *open.back()).push_back(std::move(topic));
            }
            topic = HelpTopic{};
            inTopic = false;
        }
    }
    return top;
}

}  // namespace numora
