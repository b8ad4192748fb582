/*
 * Decides whether a stored window's title bar can be reached on a work area and, where it cannot,
 * computes the corner that fits the window into the nearest one. reachablePlace() works on plain
 * rectangles, the kind screenWorkAreas() collects from the attached screens. QRect's right() and
 * bottom() are the last pixels inside, hence the + 1 when fitting.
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
    // For a bar 800 wide and an area ending at x 1919, left 1880 shares 40 pixels and passes; 1881
    // fails.
    return !shared.isEmpty() && shared.height() == titleBar.height() &&
           shared.width() >= std::min(kTitleBarGrip, titleBar.width());
}

// How far a point lies from a rectangle (0 inside), squared.
long long distanceSquared(const QPoint& p, const QRect& r) {
    const long long dx = p.x() < r.left() ? r.left() - p.x() : std::max(0, p.x() - r.right());
    const long long dy = p.y() < r.top() ? r.top() - p.y() : std::max(0, p.y() - r.bottom());
    return dx * dx + dy * dy;
}

// Within [low, high - length], the low end winning where it does not fit.
int fitInto(int place, int length, int low, int high) {
    // Within 0 to 1919, place 1800 and length 300 give 1620; length 2500 gives -580, raised to 0.
    return std::max(low, std::min(place, high + 1 - length));
}

}  // namespace

QPoint reachablePlace(const QRect& outer, int titleBar, const QList<QRect>& workAreas) {
    const QRect bar(outer.topLeft(), QSize(outer.width(), std::max(titleBar, 1)));
    const QRect* nearest = nullptr;
    long long nearestDistance = std::numeric_limits<long long>::max();
    for (const QRect& area : workAreas) {
        if (reachableOn(bar, area)) {
            return outer.topLeft();
        }
        const long long distance = distanceSquared(bar.center(), area);
        // Strictly less, so the first area listed wins a tie.
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &area;
        }
    }
    if (nearest == nullptr) {
        return outer.topLeft();
    }
    return {fitInto(outer.left(), outer.width(), nearest->left(), nearest->right()),
            fitInto(outer.top(), outer.height(), nearest->top(), nearest->bottom())};
}

QList<QRect> screenWorkAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas << screen->availableGeometry();
    }
    return areas;
}

}  // namespace numora
