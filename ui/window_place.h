// Where a window with a stored place may stand: anywhere its title bar can still be reached.
//
// A window whose title bar lies on a screen's work area (its whole height, and at least
// kTitleBarGrip pixels of its width, or all of it when narrower) stays where it was stored,
// also partly off the screen. Otherwise (above every screen, beyond its edges, on a screen
// that is no longer attached) it is brought back into the work area nearest to its title bar:
// moved, not resized, by as little as makes the whole window fit, its top-left corner first
// where it is larger than the area.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace numora {

inline constexpr int kTitleBarGrip = 40;

// `outer` is the window's outer rectangle, frame included; `titleBar` the height of the frame
// above its client area (at least one pixel row counts, for a frame not yet known). No work
// area leaves the place as it is.
QPoint reachablePlace(const QRect& outer, int titleBar, const QList<QRect>& workAreas);

// The work areas of the screens attached now.
QList<QRect> screenWorkAreas();

}  // namespace numora
