/*
 * Decides where a window's outer rectangle goes so that its title bar can be grasped on some work
 * area. areaFor picks the area and says whether the bar is already within reach there;
 * reachablePlace then changes only the position, while shownOuter may also shrink the size.
 * Without work areas, both leave the rectangle alone.
 */
#include "ui/window_place.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace numora {

namespace {

bool reachableOn(const QRect& titleBar, const QRect& area) {
    const QRect shared = titleBar.intersected(area);
    // The bar's full height must lie inside the area, but only part of its width; a bar narrower
    // than the grip must lie inside entirely.
    return !shared.isEmpty() && shared.height() == titleBar.height() &&
           shared.width() >= std::min(kTitleBarGrip, titleBar.width());
}

// How far a point lies from a rectangle (0 inside), squared.
long long distanceSquared(const QPoint& p, const QRect& r) {
    // QRect's right and bottom are inclusive: with right 99, x = 102 is 3 away. Squaring in long
    // long avoids int overflow.
    const long long dx = p.x() < r.left() ? r.left() - p.x() : std::max(0, p.x() - r.right());
    const long long dy = p.y() < r.top() ? r.top() - p.y() : std::max(0, p.y() - r.bottom());
    return dx * dx + dy * dy;
}

// Within [low, high - length], the low end winning where it does not fit.
int fitInto(int place, int length, int low, int high) {
    // For low 0 and high 99, a length of 30 starts at 70 at most; a length of 120 gives -20,
    // raised to 0.
    return std::max(low, std::min(place, high + 1 - length));
}

// The work area the window comes to lie on: the first that holds its title bar within reach,
// else the one nearest to it; none without areas.
struct AreaFound {
    const QRect* area = nullptr;
    bool reachable = false;
};

AreaFound areaFor(const QRect& outer, int titleBar, const QList<QRect>& workAreas) {
    // At least one pixel high, since an empty bar would intersect no area.
    const QRect bar(outer.topLeft(), QSize(outer.width(), std::max(titleBar, 1)));
    AreaFound found;
    long long nearestDistance = std::numeric_limits<long long>::max();
    for (const QRect& area : workAreas) {
        if (reachableOn(bar, area)) {
            return {&area, true};
        }
        const long long distance = distanceSquared(bar.center(), area);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            // Points into the caller's list, which must outlive the result.
            found.area = &area;
        }
    }
    return found;
}

}  // namespace

QPoint fittedInto(const QRect& outer, const QRect& area) {
    return {fitInto(outer.left(), outer.width(), area.left(), area.right()),
            fitInto(outer.top(), outer.height(), area.top(), area.bottom())};
}

QPoint reachablePlace(const QRect& outer, int titleBar, const QList<QRect>& workAreas) {
    const AreaFound found = areaFor(outer, titleBar, workAreas);
    if (found.area == nullptr || found.reachable) {
        return outer.topLeft();
    }
    return fittedInto(outer, *found.area);
}

QRect shownOuter(const QRect& outer, int titleBar, const QList<QRect>& workAreas) {
    const AreaFound found = areaFor(outer, titleBar, workAreas);
    if (found.area == nullptr) {
        return outer;
    }
    const QRect fitting(outer.topLeft(), outer.size().boundedTo(found.area->size()));
    if (fitting.size() == outer.size()) {
        return {found.reachable ? outer.topLeft() : fittedInto(outer, *found.area), outer.size()};
    }
    // A shrunk window is moved fully inside even if its bar was within reach: 1200x700 at (100,
    // 50) on a 1000x800 area at the origin becomes 1000x700 at (0, 50).
    return {fittedInto(fitting, *found.area), fitting.size()};
}

QList<QRect> screenWorkAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas << screen->availableGeometry();
    }
    return areas;
}

}  // namespace numora
