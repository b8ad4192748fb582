/*
 * Shows a help archive as a tree of topics beside a page browser. Opening a file fills the tree
 * and sets the first page. From then on a chosen topic or a clicked link sets the browser's
 * address, the browser fetches the content from the archive through loadResource, and the change
 * of address moves the tree's selection to match. The viewer keeps the archive alive while the
 * page holds a plain pointer to it.
 */
#include "ui/help_viewer.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QShortcut>
#include <QSplitter>
#include <QStringDecoder>
#include <QTreeWidget>

#include "platform/chm_archive.h"
#include "ui/help_contents.h"

namespace numora {

namespace {

constexpr int kLocalRole = Qt::UserRole;
const QString kScheme = QStringLiteral("chm");

// The page part of an address, without its anchor: "chm:///a/b.html#x" -> "/a/b.html".
QString pagePath(const QUrl& url) {
    return url.path();
}

}  // namespace

HelpPageView::HelpPageView(QWidget* parent) : QTextBrowser(parent) {
    // Links are followed by the viewer, so that addresses outside the help file go to the
    // desktop's browser instead of an empty page.
    setOpenLinks(false);
}

QUrl HelpPageView::addressOf(const QString& local) {
    return QUrl(kScheme + QStringLiteral(":///")).resolved(QUrl(local));
}

QVariant HelpPageView::loadResource(int type, const QUrl& name) {
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (url.scheme() != kScheme || archive_ == nullptr) {
        return QTextBrowser::loadResource(type, name);
    }
    const std::optional<QByteArray> bytes = archive_->read(pagePath(url));
    if (!bytes) {
        return {};
    }
    switch (type) {
        case QTextDocument::HtmlResource: {
            // The encoding comes from the page's byte order mark or its charset declaration; if Qt
            // has no decoder for it, the text is read as UTF-8.
            QStringDecoder decoder = QStringDecoder::decoderForHtml(*bytes);
            return decoder.isValid() ? QString(decoder(*bytes)) : QString::fromUtf8(*bytes);
        }
        case QTextDocument::StyleSheetResource:
            return QString::fromUtf8(*bytes);
        default:
            // Images stay raw bytes, which QTextDocument decodes itself.
            return *bytes;
    }
}

HelpViewer::HelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window), contents_(new QTreeWidget), page_(new HelpPageView) {
    setObjectName(QStringLiteral("HelpViewer"));
    contents_->setObjectName(QStringLiteral("contents"));
    contents_->header()->hide();
    contents_->setColumnCount(1);
    page_->setObjectName(QStringLiteral("page"));

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(contents_);
    splitter->addWidget(page_);
    // Extra width goes to the page; the contents pane keeps its own.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 540});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    resize(760, 540);

    // Escape closes the viewer, as it closes a dialog; the main window is not its to close.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("closeKey"));
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    connect(contents_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { showTopic(item); });
    connect(page_, &QTextBrowser::anchorClicked, this, &HelpViewer::followLink);
    connect(page_, &QTextBrowser::sourceChanged, this, &HelpViewer::markTopicOf);
}

HelpViewer::~HelpViewer() = default;

bool HelpViewer::openFile(TextView path) {
    // Opening comes before any change to the viewer, so a failure leaves the earlier file on show.
    std::unique_ptr<ChmArchive> archive = ChmArchive::open(path);
    if (!archive) {
        return false;
    }
    std::vector<HelpTopic> topics;
    if (!archive->contentsFile().isEmpty()) {
        if (const std::optional<QByteArray> sitemap = archive->read(archive->contentsFile())) {
            QStringDecoder decoder = QStringDecoder::decoderForHtml(*sitemap);
            topics = parseHelpContents(decoder.isValid() ? QString(decoder(*sitemap))
                                                         : QString::fromUtf8(*sitemap));
        }
    }

    // Holds until the function returns: clearing and refilling the tree could otherwise change the
    // current item and make showTopic load a page halfway through.
    const QSignalBlocker blocker(contents_);
    // The page gets the new archive before the next line frees the old one, so it is not left
    // pointing at a deleted object.
    page_->setArchive(archive.get());
    archive_ = std::move(archive);
    filePath_ = Text(path);
    setWindowTitle(archive_->title().isEmpty() ? QStringLiteral("ヘルプ") : archive_->title());
    contents_->clear();
    addTopics(topics, nullptr);
    contents_->expandAll();

    QString first = archive_->defaultTopic();
    if (first.isEmpty() && !topics.empty()) {
        first = topics.front().local;
    }
    page_->clearHistory();
    page_->setSource(HelpPageView::addressOf(first));
    // Marks the topic in the rebuilt tree even if the address is the one already set and no change
    // is signalled.
    markTopicOf(page_->source());
    return true;
}

void HelpViewer::addTopics(const std::vector<HelpTopic>& topics, QTreeWidgetItem* parent) {
    for (const HelpTopic& topic : topics) {
        auto* item =
            parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(contents_);
        item->setText(0, topic.name);
        // The page address travels with the item, where showTopic and markTopicOf read it back.
        item->setData(0, kLocalRole, topic.local);
        addTopics(topic.children, item);
    }
}

void HelpViewer::showTopic(QTreeWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    const QString local = item->data(0, kLocalRole).toString();
    // A heading without a page leaves the current page in place.
    if (!local.isEmpty()) {
        page_->setSource(HelpPageView::addressOf(local));
    }
}

void HelpViewer::followLink(const QUrl& url) {
    // QTextBrowser resolves a link against the current page before the signal, so relative links
    // arrive with the chm scheme.
    if (url.scheme() == kScheme) {
        page_->setSource(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}

// Keeps the contents pane on the topic of the page shown, whichever way it was reached.
void HelpViewer::markTopicOf(const QUrl& url) {
    const QString shown = pagePath(url);
    for (QTreeWidgetItemIterator it(contents_); *it != nullptr; ++it) {
        const QString local = (*it)->data(0, kLocalRole).toString();
        if (!local.isEmpty() && pagePath(HelpPageView::addressOf(local)) == shown) {
            // Unblocked, the selection would call showTopic, which would set the topic's own
            // address and lose the anchor just followed.
            const QSignalBlocker blocker(contents_);
            contents_->setCurrentItem(*it);
            return;
        }
    }
}

}  // namespace numora
