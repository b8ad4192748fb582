#include "ui/disabled_edit_look.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>

namespace numora {

namespace {

bool isLight(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Base).lightness() >
           palette.color(QPalette::Active, QPalette::Text).lightness();
}

// An empty palette on a widget inherits every colour; one with a few colours set keeps those.
void applyLook(QLineEdit* edit) {
    QPalette look;
    if (isLight(QApplication::palette(edit))) {
        look.setColor(QPalette::Disabled, QPalette::Base, QColor(192, 192, 192));
        look.setColor(QPalette::Disabled, QPalette::Text, QColor(96, 96, 96));
    }
    edit->setPalette(look);
}

class PaletteWatch final : public QObject {
public:
    explicit PaletteWatch(QLineEdit* edit) : QObject(edit), edit_(edit) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ && event->type() == QEvent::ApplicationPaletteChange) {
            applyLook(edit_);
        }
        return false;
    }

private:
    QLineEdit* edit_;
};

}  // namespace

void followPaletteWhenDisabled(QLineEdit* edit) {
    applyLook(edit);
    edit->installEventFilter(new PaletteWatch(edit));
}

}  // namespace numora
