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

// The colours the edit inherits: its parent's (which follow the application's palette).
QPalette inherited(const QLineEdit* edit) {
    const QWidget* parent = edit->parentWidget();
    return parent != nullptr ? parent->palette() : QApplication::palette(edit);
}

// An empty palette on a widget inherits every colour; one with a few colours set keeps those.
void applyLook(QLineEdit* edit) {
    const QPalette palette = inherited(edit);
    QPalette look;
    if (isLight(palette)) {
        look.setColor(QPalette::Disabled, QPalette::Base, QColor(192, 192, 192));
        look.setColor(QPalette::Disabled, QPalette::Text, QColor(96, 96, 96));
    } else {
        look.setColor(QPalette::Disabled, QPalette::Base,
                      palette.color(QPalette::Active, QPalette::Window));
    }
    edit->setPalette(look);
}

// A new application palette reaches the edit as a change of the palette it inherits (which
// keeps the colours set on it); the look is then chosen again for the new colours.
class PaletteWatch final : public QObject {
public:
    explicit PaletteWatch(QLineEdit* edit) : QObject(edit), edit_(edit) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == edit_ && !applying_ &&
            (type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange)) {
            applying_ = true;  // setting the look is a palette change of its own
            applyLook(edit_);
            applying_ = false;
        }
        return false;
    }

private:
    QLineEdit* edit_;
    bool applying_ = false;
};

}  // namespace

void followPaletteWhenDisabled(QLineEdit* edit) {
    applyLook(edit);
    edit->installEventFilter(new PaletteWatch(edit));
}

}  // namespace numora
