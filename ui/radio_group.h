// A captioned group of radio buttons laid out in as many columns as it has items, with the
// chosen item as an index: 0 for the first item, -1 when none is chosen.
//
// The group is one stop of the tab order: its chosen button (the first one when none is
// chosen); the arrow keys move between the buttons.
//
// Choosing an item, by a click or by setItemIndex, emits clicked() when the choice moves to
// another item that exists; moving it to -1 or to the item already chosen emits nothing.
//
// The caption stands on the frame's top line, its text interrupting the line; the buttons
// stand inside the frame, below the caption, all within the group's own bounds.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

class QRadioButton;

namespace numora {

class RadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex)

public:
    explicit RadioGroup(QWidget* parent = nullptr);

    QStringList items() const;
    void setItems(const QStringList& items);

    int itemIndex() const;
    // Values beyond the items count as -1 (no item).
    void setItemIndex(int index);

    QRadioButton* button(int index) const;
    QList<QRadioButton*> buttons() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int captionHeight() const;
    void arrangeButtons();
    void updateTabStop();

    QButtonGroup group_;
    int pendingIndex_ = -1;
};

}  // namespace numora
