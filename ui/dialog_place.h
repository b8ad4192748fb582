// Where a dialog opens: over the window it belongs to, inside the work area of that window's
// screen at every scale.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace numora {

// The client rectangle of a dialog that would like `wanted` (its client size) and has a frame
// of `frame` around it: no larger than the work area leaves room for, centred over `owner`
// (the owner's outer rectangle), and moved as little as makes it, frame included, lie inside
// `workArea`.
QRect placedOver(const QSize& wanted, const QMargins& frame, const QRect& owner,
                 const QRect& workArea);

// The frame the window manager gives `dialog`: its own once known (it is on the screen), else
// its owner's window's, which the same window manager drew; else `otherwise`.
QMargins frameOf(QWidget* dialog, QWidget* owner, const QMargins& otherwise);

// Sizes and places `dialog` so, over `owner`'s window on its screen, before it is shown. Its
// frame is taken to be the owner's; where that is not known either, a title bar of 32 pixels
// and borders of 8.
void placeOver(QWidget* dialog, QWidget* owner);

}  // namespace numora
