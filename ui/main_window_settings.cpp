// The window's part of the settings file: where the window stood, how big it was, the three
// choices of serial naming and the open page, read when the window is made and written when
// it closes.
//
// Positions and sizes in the file are those of the outer window, frame included, as the
// window manager reports it. The window is placed by its frame: moved before it exists, Qt
// asks the window manager to put the frame's top-left corner at the point (north-west
// gravity), whatever frame it draws. Sizes are set on the client area, so they are converted
// with the frame margins, which a window manager tells only once the window is on the screen.
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/settings_file.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/window_place.h"

namespace numora {

namespace {

constexpr char16_t kForm[] = u"Form";
constexpr char16_t kOption[] = u"Option";

// Whether the platform places windows where the program asks and tells where they are. Under
// Wayland the compositor alone places a window, and Qt reports no place of it.
bool windowPlacesKnown() {
    return !QGuiApplication::platformName().startsWith(QLatin1StringView("wayland"));
}

// The outer rectangle the window is shown with for the stored one and this frame: never
// larger than its work area (window_place.h). Where the platform cannot tell the window's
// place, only the size is made to fit.
QRect shownFor(const QRect& stored, const QMargins& frame) {
    const QRect shown = shownOuter(stored, frame.top(), screenWorkAreas());
    return windowPlacesKnown() ? shown : QRect(stored.topLeft(), shown.size());
}

// Gives the window the size of `shown` for this frame: its client size (kept in
// `givenClient`) and its smallest size, which a work area smaller than the window's minimum
// (a small screen at a large scale) makes smaller too.
void giveSize(QWidget& window, const QRect& shown, const QMargins& frame, QSize& givenClient) {
    window.setMinimumSize(kMinimumOuterSize.boundedTo(shown.size()).shrunkBy(frame));
    givenClient = shown.size().shrunkBy(frame);
    window.resize(givenClient);
}

// Gives the window its outer size once more when the frame turns out other than it was
// thought to be when the size was set: a window manager that draws the frame tells its size
// only once the window is on the screen. Without this a decorated window would grow by its
// frame at every start.
// The title bar the frame turns out to have decides again whether the stored place leaves it
// within reach, and the frame how large the window may be on its work area (see
// window_place.h).
class FrameFit final : public QObject {
public:
    FrameFit(QWidget* window, QRect stored, QMargins assumed, QRect& shown, QSize& givenClient)
        : QObject(window),
          window_(window),
          stored_(stored),
          assumed_(assumed),
          shown_(shown),
          givenClient_(givenClient) {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_->windowHandle()->isExposed()) {
            const QMargins frame = window_->windowHandle()->frameMargins();
            if (frame != assumed_ && !window_->isMaximized() && !window_->isFullScreen()) {
                shown_ = shownFor(stored_, frame);
                giveSize(*window_, shown_, frame, givenClient_);
                // Resized on the screen, the window is moved by its client area; its frame's
                // corner is put back where it belongs.
                if (windowPlacesKnown()) {
                    window_->windowHandle()->setFramePosition(shown_.topLeft());
                }
            }
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    QRect stored_;
    QMargins assumed_;
    QRect& shown_;
    QSize& givenClient_;
};

// Stored places and sizes are used as they are, within what a window can have: a place within
// the X window system's coordinates (signed 16 bits; Qt limits a window's place on X to this
// range too), and a size no larger, so that no sum of a place and a size overflows. The window
// is shown no larger than its work area in any case (shownFor).
constexpr int kFarthestPlace = 32767;

QPoint placeWithinRange(int left, int top) {
    return {std::clamp(left, -kFarthestPlace, kFarthestPlace),
            std::clamp(top, -kFarthestPlace, kFarthestPlace)};
}

QSize sizeWithinRange(QSize size) {
    return size.boundedTo(QSize(kFarthestPlace, kFarthestPlace));
}

// Whether two sizes or places are the same as far as the screen's pixels tell: scaled by a
// fraction (150 %), a length goes to the screen's pixels and back rounded, a pixel either way.
bool sameInScaledPixels(const QWidget& window, int dx, int dy) {
    const qreal ratio =
        window.windowHandle() != nullptr ? window.windowHandle()->devicePixelRatio() : 1.0;
    const int slack = std::floor(ratio) == ratio ? 0 : 1;
    return std::abs(dx) <= slack && std::abs(dy) <= slack;
}
bool sameSizeInScaledPixels(const QWidget& window, QSize a, QSize b) {
    return sameInScaledPixels(window, a.width() - b.width(), a.height() - b.height());
}
bool samePlaceInScaledPixels(const QWidget& window, QPoint a, QPoint b) {
    return sameInScaledPixels(window, a.x() - b.x(), a.y() - b.y());
}

// A stored item of a three-item radio group: above 2 counts as 2, below -1 as -1 (none).
int radioGroupItem(std::int32_t stored) {
    return std::clamp(stored, -1, 2);
}

}  // namespace

// Work out UserIni and apply the eight stored values one by one, each as it is read.
void TForm1::readSettings() {
    UserIni = toQString(userSettingsPath());
    const SettingsFile ini(toText(UserIni));

    // Moved while it does not exist yet, the window is placed by its frame's corner: where
    // it was stored, unless its title bar would be out of reach there (window_place.h).
    const int top = ini.readInteger(kForm, u"Top", 10);
    const int left = ini.readInteger(kForm, u"Left", 10);
    storedPlace_ = QPoint(left, top);
    const int height = ini.readInteger(kForm, u"Height", 300);
    const int width = ini.readInteger(kForm, u"Width", 480);
    storedOuter_ = QSize(width, height).expandedTo(kMinimumOuterSize);
    const QRect stored(placeWithinRange(left, top), sizeWithinRange(storedOuter_));
    shownOuter_ = shownFor(stored, QMargins());
    move(shownOuter_.topLeft());
    // Sized too before it exists, for the frame it is thought to have then (none): a window
    // that exists and is moved or resized is placed by its client area from then on, which
    // would show it a title bar's height too low until FrameFit puts it right, and leave it
    // there when FrameFit meets a frame Qt has not yet learnt.
    giveSize(*this, shownOuter_, QMargins(), givenClient_);

    // The window exists from here on; its frame is known now wherever the platform can tell
    // it before the window is shown, else once it is (FrameFit).
    winId();
    const QMargins frame = windowHandle()->frameMargins();
    if (!frame.isNull()) {
        shownOuter_ = shownFor(stored, frame);
        giveSize(*this, shownOuter_, frame, givenClient_);
        if (windowPlacesKnown()) {
            windowHandle()->setFramePosition(shownOuter_.topLeft());
        }
    }
    new FrameFit(this, stored, frame, shownOuter_, givenClient_);

    // Choosing another item of a group clicks it, which runs NoPosClick; NoPos comes first,
    // so the header and footer edits follow the stored position.
    NoPos->setItemIndex(radioGroupItem(ini.readInteger(kOption, u"Number Position", 1)));

    const int digits = ini.readInteger(kOption, u"Digit Number", 0);
    if (digits != DigitNum->currentIndex()) {
        DigitNum->setCurrentIndex(digits >= 0 && digits < DigitNum->count() ? digits : -1);
    }

    CharSizes->setItemIndex(radioGroupItem(ini.readInteger(kOption, u"Character Size", 0)));

    PageControl1->setActivePageIndex(ini.readInteger(kForm, u"ActivePageIndex", 0));
}

// Write the eight values in the order they are read. A value that cannot be written raises
// the error; the ones before it stay written and the ones after it are not written.
void TForm1::writeSettings() {
    const SettingsFile ini(toText(UserIni));

    // A maximised window stores the place and size it has, so the next start shows a normal
    // window that large: the screen's work area, which a maximised window's frame fills (the
    // frame a window manager draws changes as it maximises, and Qt may still hold the old
    // one). A minimised window stores the place and size of its restored state.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    QRect outer = frameGeometry();
    QSize client = size();
    if (isMinimized()) {
        outer = normalGeometry().marginsAdded(frame);
        client = normalGeometry().size();
    } else if (isMaximized() && screen() != nullptr) {
        outer = screen()->availableGeometry();
    }
    // Place and size apart: as read they may be any 32-bit values, whose sum a rectangle
    // could not hold.
    QPoint place = outer.topLeft();
    QSize extent = outer.size();
    // Not resized since it was given its stored size: that size, exactly as read, also where
    // the window was shown smaller to fit its work area. Shown so and not moved either, it
    // stores the place as read too: the next start, on a larger screen or at a smaller scale,
    // shows the window as the user left it.
    if (!isMaximized() && sameSizeInScaledPixels(*this, client, givenClient_)) {
        if (shownOuter_.size() != storedOuter_ &&
            samePlaceInScaledPixels(*this, place, shownOuter_.topLeft())) {
            place = storedPlace_;
        }
        extent = storedOuter_;
    }
    // The place as read, where the platform cannot tell it (the size it can).
    if (!windowPlacesKnown()) {
        place = storedPlace_;
    }
    ini.writeInteger(kForm, u"Top", place.y());
    ini.writeInteger(kForm, u"Left", place.x());
    ini.writeInteger(kForm, u"Height", extent.height());
    ini.writeInteger(kForm, u"Width", extent.width());

    ini.writeInteger(kOption, u"Number Position", NoPos->itemIndex());
    ini.writeInteger(kOption, u"Digit Number", DigitNum->currentIndex());
    ini.writeInteger(kOption, u"Character Size", CharSizes->itemIndex());

    ini.writeInteger(kForm, u"ActivePageIndex", PageControl1->activePageIndex());
}

}  // namespace numora
