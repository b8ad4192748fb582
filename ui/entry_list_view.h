// The list of entries: a report-style view with grid lines, whole-row multiple selection,
// no editing in place, and two columns that share its width equally (the first one takes
// the odd pixel) whenever the list changes size.
#pragma once

#include <QTreeView>

namespace numora {

class EntryListView : public QTreeView {
    Q_OBJECT

public:
    explicit EntryListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

protected:
    // The client width changes with the view's size and when the scroll bar comes or goes.
    bool viewportEvent(QEvent* event) override;

private:
    void shareColumns();
};

}  // namespace numora
