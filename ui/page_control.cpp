#include "ui/page_control.h"

#include <QTabBar>

namespace numora {

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {
    // A click on any tab opens its page, the one that was current before included.
    connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (noPage_ && index == currentIndex()) {
            showPages(true);
        }
    });
    // Opening the pages says so itself.
    connect(this, &QTabWidget::currentChanged, this, [this](int) {
        if (noPage_) {
            showPages(true);
        } else {
            emit activePageChanged();
        }
    });
}

int PageControl::activePageIndex() const {
    return noPage_ ? -1 : currentIndex();
}

void PageControl::setActivePageIndex(int index) {
    if (index >= 0 && index < count()) {
        showPages(true);
        setCurrentIndex(index);
    } else {
        showPages(false);
    }
}

void PageControl::showPages(bool on) {
    const bool changed = noPage_ == on;
    noPage_ = !on;
    for (int i = 0; i < count(); ++i) {
        widget(i)->setVisible(on && i == currentIndex());
    }
    if (changed) {
        emit activePageChanged();
    }
}

}  // namespace numora
