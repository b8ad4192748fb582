// The list of entries: a report-style view with grid lines, whole-row multiple selection,
// no editing in place, and two columns that share its width equally (the first one takes
// the odd pixel) whenever the list changes size. While the list has the focus, its current
// row stands in a frame two pixels wide, in the palette's highlight colour (see drawRow).
//
// After each paint the view tells which rows it painted (rowsShown): shown an EntryListModel,
// it passes them on to the model's forecast of marks, which asks about those rows only (the
// rows scrolled or resized into view, the rows repainted after Update).
//
// While the list has no rows, its empty area shows a hint (setEmptyHint) in the colour of
// placeholder texts, centred; it is painted, not a row, so no command and no selection sees it.
#pragma once

#include <QTreeView>

namespace numora {

class EntryListView : public QTreeView {
    Q_OBJECT

public:
    explicit EntryListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void setEmptyHint(const QString& hint);
    QString emptyHint() const { return emptyHint_; }

signals:
    // Rows first..last (0 <= first <= last < the model's row count) have just been painted.
    void rowsShown(int first, int last);

protected:
    // The client width changes with the view's size and when the scroll bar comes or goes.
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    void shareColumns();
    void paintEmptyHint();

    QMetaObject::Connection forecastShown_;
    QString emptyHint_;
};

}  // namespace numora
