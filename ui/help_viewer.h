// The program's help viewer: a window with the help file's table of contents beside a page
// view. Pages, style sheets and pictures are read straight out of the compiled help file.
// Escape closes it.
#pragma once

#include <QTextBrowser>
#include <QWidget>

#include <memory>

#include "core/text.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace numora {

class ChmArchive;
struct HelpTopic;

// Shows pages of one help file. Its addresses are "chm:///<path inside the file>"; links
// between pages resolve against them.
class HelpPageView : public QTextBrowser {
    Q_OBJECT

public:
    explicit HelpPageView(QWidget* parent = nullptr);
    void setArchive(const ChmArchive* archive) { archive_ = archive; }

    static QUrl addressOf(const QString& local);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    const ChmArchive* archive_ = nullptr;
};

class HelpViewer : public QWidget {
    Q_OBJECT

public:
    explicit HelpViewer(QWidget* parent = nullptr);
    ~HelpViewer() override;

    // Reads the help file at `path` and shows its first page with its table of contents.
    // False, and nothing changed, when the file is not a help file that can be read.
    bool openFile(TextView path);

    const Text& filePath() const { return filePath_; }
    QTreeWidget* contents() const { return contents_; }
    HelpPageView* page() const { return page_; }

private:
    void addTopics(const std::vector<HelpTopic>& topics, QTreeWidgetItem* parent);
    void showTopic(QTreeWidgetItem* item);
    void followLink(const QUrl& url);
    void markTopicOf(const QUrl& url);

    std::unique_ptr<ChmArchive> archive_;
    Text filePath_;
    QTreeWidget* contents_;
    HelpPageView* page_;
};

}  // namespace numora
