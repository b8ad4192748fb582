#include "ui/radio_group.h"

#include <QEvent>
#include <QFontMetrics>
#include <QRadioButton>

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

// The buttons share the width below the caption equally, one column per item.
void RadioGroup::arrangeButtons() {
    const QList<QAbstractButton*> buttons = group_.buttons();
    if (buttons.isEmpty()) {
        return;
    }
    const int count = static_cast<int>(buttons.size());
    const int top = QFontMetrics(font()).height() + 1;
    const int columnWidth = (width() - 10) / count;
    const int buttonHeight = qMax(height() - top - 4, 1);
    for (int i = 0; i < count; ++i) {
        buttons[i]->setGeometry(8 + i * columnWidth, top, qMax(columnWidth, 1), buttonHeight);
    }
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
