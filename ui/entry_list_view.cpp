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

// The frame of the current row: this wide, inside the row.
constexpr int kFocusFrameWidth = 2;

// Draws each cell as usual, then its right and bottom grid lines. A new name that is out of
// date is drawn as a disabled cell is, in the palette's colours for disabled items, its text
// greyed on a selected row too.
class GridDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(EntryListModel::kPreviewStaleRole).toBool()) {
            option->state &= ~QStyle::State_Enabled;
            // On a selected row, half way between the fill and its text: many palettes give
            // disabled selected text the colour of enabled.
            QPalette& palette = option->palette;
            const QColor fill = palette.color(QPalette::Disabled, QPalette::Highlight);
            const QColor text = palette.color(QPalette::Disabled, QPalette::HighlightedText);
            palette.setColor(
                QPalette::Disabled, QPalette::HighlightedText,
                QColor((fill.red() + text.red()) / 2, (fill.green() + text.green()) / 2,
                       (fill.blue() + text.blue()) / 2));
        }
    }

public:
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

    // The whole line of the font between the bands of the current row's frame, so descenders
    // and underscores (which some faces set on the line's last pixel row) stay clear of the
    // frame and of the grid line, which is the lower band's last pixel row. Every row is as
    // high: the height depends on the font only.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize text = QStyledItemDelegate::sizeHint(option, index);
        const int line = QFontMetrics(option.font).height() + 2 * kFocusFrameWidth;
        return {text.width(), std::max(text.height() + 1, line)};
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
        forecastShown_ =
            connect(this, &EntryListView::rowsShown, forecast, [forecast](int first, int last) {
                forecast->rowsShown(static_cast<std::size_t>(first),
                                    static_cast<std::size_t>(last));
            });
    }
}

void EntryListView::setEmptyHint(const QString& hint) {
    emptyHint_ = hint;
    viewport()->update();
}

// The current row of the focused list in a frame of the highlight colour, or, on a selected
// row, which is filled with that colour, of the text colour, which stands apart from both the
// fill and the rows around. Both come from the palette, so the frame shows in light and dark
// palettes alike.
void EntryListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QTreeView::drawRow(painter, option, index);
    if (!hasFocus() || index.row() != currentIndex().row()) {
        return;
    }
    const bool selected =
        selectionModel() != nullptr && selectionModel()->isRowSelected(index.row());
    const QColor colour =
        option.palette.color(QPalette::Active, selected ? QPalette::Text : QPalette::Highlight);
    const QRect row(option.rect.left(), option.rect.top(),
                    std::min(option.rect.width(), viewport()->width()), option.rect.height());
    painter->save();
    const int w = kFocusFrameWidth;
    painter->fillRect(QRect(row.left(), row.top(), row.width(), w), colour);
    painter->fillRect(QRect(row.left(), row.bottom() - w + 1, row.width(), w), colour);
    painter->fillRect(QRect(row.left(), row.top(), w, row.height()), colour);
    painter->fillRect(QRect(row.right() - w + 1, row.top(), w, row.height()), colour);
    painter->restore();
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
