// The page control of the naming modes: a tab widget that can also have no page open.
//
// With no page open no tab's page is shown and the page area stays empty until the user
// clicks a tab. activePageIndex() is -1 then; otherwise it is the open page's index.
#pragma once

#include <QTabWidget>

namespace numora {

class PageControl : public QTabWidget {
    Q_OBJECT

public:
    explicit PageControl(QWidget* parent = nullptr);

    int activePageIndex() const;
    // An index outside the pages leaves no page open.
    void setActivePageIndex(int index);

signals:
    // activePageIndex() may have changed: another page, or a page opened or closed.
    void activePageChanged();

private:
    void showPages(bool on);

    bool noPage_ = false;
};

}  // namespace numora
