#include "ui/entry_list_view.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace numora {

namespace {

// Draws each cell as usual, then its right and bottom grid lines.
class GridDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        const QRect r = option.rect;
        painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter->restore();
    }

    // Room for the grid line below the text.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 2);
    }
};

}  // namespace

EntryListView::EntryListView(QWidget* parent) : QTreeView(parent) {
    setItemDelegate(new GridDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
}

void EntryListView::setModel(QAbstractItemModel* model) {
    QTreeView::setModel(model);
    shareColumns();
}

bool EntryListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        shareColumns();
    }
    return QTreeView::viewportEvent(event);
}

void EntryListView::shareColumns() {
    const int width = viewport()->width();
    header()->resizeSection(0, width - width / 2);
    header()->resizeSection(1, width / 2);
}

}  // namespace numora
