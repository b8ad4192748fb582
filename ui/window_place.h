// Where a window with a stored place may stand: anywhere its title bar can still be reached,
// and never larger than the work area it comes to lie on.
//
// A window whose title bar lies on a screen's work area (its whole height, and at least
// kTitleBarGrip pixels of its width, or all of it when narrower) stays where it was stored,
// also partly off the screen. Otherwise (above every screen, beyond its edges, on a screen
// that is no longer attached) it is brought back into the work area nearest to its title bar:
// moved, not resized, by as little as makes the whole window fit, its top-left corner first
// where it is larger than the area.
//
// A window larger than that work area (a size stored at 100 % and read at 200 %) is shown as
// large as the area in that direction and moved as little as makes it lie wholly inside:
//
//   stored (30, 20) 560 x 625, work area (0, 0) 640 x 450   ->  shown (30, 0) 560 x 450
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace numora {

inline constexpr int kTitleBarGrip = 40;

// `outer` is the window's outer rectangle, frame included; `titleBar` the height of the frame
// above its client area (at least one pixel row counts, for a frame not yet known). No work
// area leaves the place as it is.
// Where the rectangle comes to lie moved as little as makes it lie inside the area (its top
// left corner winning where it does not fit).
QPoint fittedInto(const QRect& outer, const QRect& area);

QPoint reachablePlace(const QRect& outer, int titleBar, const QList<QRect>& workAreas);

// The outer rectangle the window is shown with: reachablePlace with the window's size, or
// where the size is larger than the work area the window comes to lie on, that size made to
// fit and the window moved into the area. No work area leaves `outer` as it is.
QRect shownOuter(const QRect& outer, int titleBar, const QList<QRect>& workAreas);

// The work areas of the screens attached now.
QList<QRect> screenWorkAreas();

}  // namespace numora
