/*
 * placeOver() picks a frame with frameOf(), has placedOver() compute the dialog's client rectangle
 * from it, then applies the result. That rectangle excludes the frame, so the same margins must be
 * used for the fit and for the final move.
 */
#include "ui/dialog_place.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "ui/window_place.h"

namespace numora {

QRect placedOver(const QSize& wanted, const QMargins& frame, const QRect& owner,
                 const QRect& workArea) {
    // Where the client area may lie: a 1920x1080 work area at (0, 0) with margins 8, 32, 8, 8
    // leaves 1904x1040 at (8, 32).
    const QRect room = workArea.marginsRemoved(frame);
    const QSize size = wanted.boundedTo(room.size());
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(owner.center());
    placed.moveTo(fittedInto(placed, room));
    return placed;
}

QMargins frameOf(QWidget* dialog, QWidget* owner, const QMargins& otherwise) {
    for (const QWidget* widget : {dialog, owner != nullptr ? owner->window() : nullptr}) {
        // Null margins count as not yet known, so the search goes on to the owner.
        if (widget != nullptr && widget->windowHandle() != nullptr &&
            !widget->windowHandle()->frameMargins().isNull()) {
            return widget->windowHandle()->frameMargins();
        }
    }
    return otherwise;
}

void placeOver(QWidget* dialog, QWidget* owner) {
    QWidget* window = owner != nullptr ? owner->window() : nullptr;
    QScreen* screen = window != nullptr ? window->screen() : dialog->screen();
    if (screen == nullptr) {
        return;
    }
    // The window manager tells a window's frame only once it is on the screen: the owner's
    // is the best guess (openbox frames a dialog alike).
    const QMargins guessed = frameOf(dialog, window, QMargins(8, 32, 8, 8));
    // With no owner, the dialog is centred in the work area.
    const QRect ownerFrame =
        window != nullptr ? window->frameGeometry() : screen->availableGeometry();
    const QRect placed =
        placedOver(dialog->size(), guessed, ownerFrame, screen->availableGeometry());
    dialog->resize(placed.size());
    // move() positions a window by its frame's corner, resize() takes the client size: a client
    // corner at (8, 32) becomes (0, 0).
    dialog->move(placed.topLeft() - QPoint(guessed.left(), guessed.top()));
}

}  // namespace numora
