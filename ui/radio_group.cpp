#include "ui/radio_group.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>

namespace numora {

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent) {
    group_.setExclusive(true);
    connect(&group_, &QButtonGroup::idClicked, this, [this](int) { emit clicked(); });
    connect(&group_, &QButtonGroup::idToggled, this, [this](int, bool) { updateTabStop(); });
}

QStringList RadioGroup::items() const {
    QStringList texts;
    for (QAbstractButton* b : group_.buttons()) {
        texts << b->text();
    }
    return texts;
}

void RadioGroup::setItems(const QStringList& items) {
    for (QAbstractButton* b : group_.buttons()) {
        group_.removeButton(b);
        delete b;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setChecked(i == pendingIndex_);
        group_.addButton(b, i);
    }
    pendingIndex_ = -1;
    arrangeButtons();
    updateTabStop();
}

int RadioGroup::itemIndex() const {
    return group_.checkedId();
}

QRadioButton* RadioGroup::button(int index) const {
    return qobject_cast<QRadioButton*>(group_.button(index));
}

void RadioGroup::setItemIndex(int index) {
    if (group_.buttons().isEmpty()) {
        pendingIndex_ = index;  // the window definition may give the choice before the items
        return;
    }
    if (index == itemIndex()) {
        return;
    }
    QAbstractButton* next = group_.button(index);
    if (next == nullptr) {
        // An exclusive group keeps one button checked; to leave none, lift the rule briefly.
        if (QAbstractButton* current = group_.checkedButton()) {
            group_.setExclusive(false);
            current->setChecked(false);
            group_.setExclusive(true);
        }
        updateTabStop();
        return;
    }
    next->setChecked(true);
    emit clicked();
}

QList<QRadioButton*> RadioGroup::buttons() const {
    QList<QRadioButton*> list;
    for (QAbstractButton* b : group_.buttons()) {
        list << static_cast<QRadioButton*>(b);
    }
    return list;
}

void RadioGroup::updateTabStop() {
    const QList<QAbstractButton*> buttons = group_.buttons();
    QAbstractButton* stop = group_.checkedButton();
    if (stop == nullptr && !buttons.isEmpty()) {
        stop = buttons.front();
    }
    for (QAbstractButton* b : buttons) {
        b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

int RadioGroup::captionHeight() const {
    return QFontMetrics(font()).height();
}

// The buttons share the width inside the frame equally, one column per item, and the height
// between the caption and the frame's bottom line.
void RadioGroup::arrangeButtons() {
    const QList<QAbstractButton*> buttons = group_.buttons();
    if (buttons.isEmpty()) {
        return;
    }
    const int count = static_cast<int>(buttons.size());
    const int top = captionHeight();
    const int columnWidth = (width() - 10) / count;
    const int buttonHeight = qMax(height() - top - 2, 1);
    for (int i = 0; i < count; ++i) {
        buttons[i]->setGeometry(8 + i * columnWidth, top, qMax(columnWidth, 1), buttonHeight);
    }
}

// An etched frame (a dark line with a light one beside it) whose top line runs through the
// middle of the caption's line; the caption's text interrupts it at the left, with a blank on
// either side. The style's own group frame is not used: styles leave room for the caption
// above the frame, which the group's height has no room for.
void RadioGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QRect caption(8, 0, title().isEmpty() ? 0 : metrics.horizontalAdvance(title()) + 4,
                        captionHeight());
    painter.setClipRegion(QRegion(rect()).subtracted(caption));
    const int lineY = captionHeight() / 2;
    const QRect frame(0, lineY, width() - 2, height() - lineY - 2);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
    painter.setClipping(false);
    style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), title(), foregroundRole());
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    arrangeButtons();
}

void RadioGroup::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        arrangeButtons();
    }
}

}  // namespace numora
