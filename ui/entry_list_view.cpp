#include "ui/entry_list_view.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

#include "ui/entry_list_model.h"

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

    // The whole line of the font with a pixel of room above and below it, so descenders and
    // underscores (which some faces set on the line's last pixel row) stay clear of the grid
    // line, and then the grid line. Every row is as high: the height depends on the font only.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize text = QStyledItemDelegate::sizeHint(option, index);
        const int line = QFontMetrics(option.font).height() + 2;
        return {text.width(), std::max(text.height(), line) + 1};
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
    disconnect(forecastShown_);
    if (auto* entries = qobject_cast<EntryListModel*>(model); entries != nullptr) {
        MarkForecast* forecast = &entries->forecast();
        forecastShown_ = connect(this, &EntryListView::rowsShown, forecast,
                                 [forecast](int first, int last) {
                                     forecast->rowsShown(static_cast<std::size_t>(first),
                                                         static_cast<std::size_t>(last));
                                 });
    }
}

void EntryListView::setEmptyHint(const QString& hint) {
    emptyHint_ = hint;
    viewport()->update();
}

void EntryListView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    const int rows = model() != nullptr ? model()->rowCount(rootIndex()) : 0;
    if (rows == 0) {
        paintEmptyHint();
        return;
    }
    const QRect painted = event->rect();
    const QModelIndex top = indexAt(QPoint(0, painted.top()));
    if (!top.isValid()) {
        return;  // below the last row
    }
    const QModelIndex bottom = indexAt(QPoint(0, painted.bottom()));
    emit rowsShown(top.row(), bottom.isValid() ? bottom.row() : rows - 1);
}

// Wrapped within the viewport, a line's height from each side, so that a narrow window
// shows it whole.
void EntryListView::paintEmptyHint() {
    if (emptyHint_.isEmpty()) {
        return;
    }
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const int margin = fontMetrics().height();
    painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                     Qt::AlignCenter | Qt::TextWordWrap, emptyHint_);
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
