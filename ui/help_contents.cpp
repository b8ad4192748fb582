#include "ui/help_contents.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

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
    static const QRegularExpression pattern(
        QStringLiteral(R"re(([A-Za-z_:-]+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"));
    for (const QRegularExpressionMatch& match : pattern.globalMatch(tag)) {
        if (match.captured(1).compare(name, Qt::CaseInsensitive) == 0) {
            for (int group = 2; group <= 4; ++group) {
                if (match.capturedStart(group) >= 0) {
                    return attributeText(match.captured(group));
                }
            }
        }
    }
    return {};
}

QString tagName(const QString& tag) {
    static const QRegularExpression pattern(QStringLiteral(R"re(^<\s*(/?\s*[A-Za-z]+))re"));
    QString name = pattern.match(tag).captured(1);
    name.remove(u' ');
    return name.toLower();
}

}  // namespace

std::vector<HelpTopic> parseHelpContents(const QString& sitemap) {
    std::vector<HelpTopic> top;
    // The lists being filled, innermost last; only the innermost one ever grows, so the
    // pointers to the outer ones stay valid.
    std::vector<std::vector<HelpTopic>*> open;
    bool inTopic = false;
    HelpTopic topic;

    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    for (const QRegularExpressionMatch& match : tags.globalMatch(sitemap)) {
        const QString tag = match.captured();
        const QString name = tagName(tag);
        if (name == u"ul") {
            if (open.empty()) {
                open.push_back(&top);
            } else {
                std::vector<HelpTopic>* list = open.back();
                open.push_back(list->empty() ? list : &list->back().children);
            }
        } else if (name == u"/ul") {
            if (!open.empty()) {
                open.pop_back();
            }
        } else if (name == u"object") {
            inTopic = attribute(tag, QLatin1StringView("type"))
                          .compare(QLatin1StringView("text/sitemap"), Qt::CaseInsensitive) == 0;
            topic = HelpTopic{};
        } else if (name == u"param" && inTopic) {
            const QString key = attribute(tag, QLatin1StringView("name"));
            if (key.compare(QLatin1StringView("Name"), Qt::CaseInsensitive) == 0 &&
                topic.name.isEmpty()) {
                topic.name = attribute(tag, QLatin1StringView("value"));
            } else if (key.compare(QLatin1StringView("Local"), Qt::CaseInsensitive) == 0 &&
                       topic.local.isEmpty()) {
                topic.local = attribute(tag, QLatin1StringView("value"));
            }
        } else if (name == u"/object" && inTopic) {
            (open.empty() ? top : *open.back()).push_back(std::move(topic));
            topic = HelpTopic{};
            inTopic = false;
        }
    }
    return top;
}

}  // namespace numora
