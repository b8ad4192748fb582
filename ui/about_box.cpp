#include "ui/about_box.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "numora_version.h"
#include "ui/dialog_place.h"
#include "ui/program_fonts.h"
#include "ui_about.h"

namespace numora {

TAboutBox* AboutBox = nullptr;

namespace {

QFont productNameFont() {
    QFont font = uiGothicFont(21);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TAboutBox>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    setFont(pGothicFont(12));
    ui_->ProductName->setFont(productNameFont());
    ui_->Version->setText(QStringLiteral("バージョン ") + QString::fromUtf16(kProductVersion));
    // Labels are measured last, since their size depends on the fonts and text set above.
    for (QLabel* label : {ui_->ProductName, ui_->Version, ui_->Credit}) {
        label->adjustSize();
    }
    ui_->OKButton->setFocus();
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // Escape is swallowed here; QDialog would close the box on it.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QPoint aboutBoxPosition(const QRect& ownerFrame, const QSize& boxSize, const QRect& workArea) {
    // The box's size is fixed: only the place of the rectangle placedOver makes is taken.
    return placedOver(boxSize, QMargins(), ownerFrame, workArea).topLeft();
}

void showAboutBox(const QWidget* owner) {
    auto box = std::make_unique<TAboutBox>();
    struct Release {
        ~Release() { AboutBox = nullptr; }
    } release;
    AboutBox = box.get();

    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect over = owner != nullptr ? owner->frameGeometry() : screen->availableGeometry();
        // The box gets its frame only when it is shown; until then take it to be as wide as
        // the owner's, which the same window manager draws.
        const QSize frame =
            owner != nullptr ? owner->frameGeometry().size() - owner->size() : QSize(0, 0);
        box->move(aboutBoxPosition(over, box->size() + frame, screen->availableGeometry()));
    }
    box->exec();
}

}  // namespace numora
