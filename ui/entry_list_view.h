// The list of entries: a report-style view with grid lines, whole-row multiple selection,
// no editing in place, and two columns that share its width equally (the first one takes
// the odd pixel) whenever the list changes size.
//
// After each paint the view tells which rows it painted (rowsShown): shown an EntryListModel,
// it passes them on to the model's forecast of marks, which asks about those rows only (the
// rows scrolled or resized into view, the rows repainted after Update).
#pragma once

#include <QTreeView>

namespace numora {

class EntryListView : public QTreeView {
    Q_OBJECT

public:
    explicit EntryListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

signals:
    // Rows first..last (0 <= first <= last < the model's row count) have just been painted.
    void rowsShown(int first, int last);

protected:
    // The client width changes with the view's size and when the scroll bar comes or goes.
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void shareColumns();

    QMetaObject::Connection forecastShown_;
};

}  // namespace numora
