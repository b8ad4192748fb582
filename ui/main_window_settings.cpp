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

// Gives the window its outer size once more when the frame turns out other than it was
// thought to be when the size was set: a window manager that draws the frame tells its size
// only once the window is on the screen. Without this a decorated window would grow by its
// frame at every start.
// The title bar the frame turns out to have decides again whether the stored place leaves it
// within reach (see window_place.h).
class FrameFit final : public QObject {
public:
    FrameFit(QWidget* window, QRect outer, QMargins assumed, QSize& givenClient)
        : QObject(window),
          window_(window),
          outer_(outer),
          assumed_(assumed),
          givenClient_(givenClient) {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_->windowHandle()->isExposed()) {
            const QMargins frame = window_->windowHandle()->frameMargins();
            if (frame != assumed_ && !window_->isMaximized() && !window_->isFullScreen()) {
                window_->setMinimumSize(kMinimumOuterSize.shrunkBy(frame));
                givenClient_ = outer_.size().shrunkBy(frame);
                window_->resize(givenClient_);
                // Resized on the screen, the window is moved by its client area; its frame's
                // corner is put back where it belongs.
                if (windowPlacesKnown()) {
                    window_->windowHandle()->setFramePosition(
                        reachablePlace(outer_, frame.top(), screenWorkAreas()));
                }
            }
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    QRect outer_;
    QMargins assumed_;
    QSize& givenClient_;
};

// Stored places and sizes are used as they are, within what a window can have: a place within
// the X window system's coordinates (signed 16 bits; Qt limits a window's place on X to this
// range too), so no sum of a place and a size overflows, and a size no larger than the
// desktop (the system limits a window's size to about that much, and a larger one would only
// ask for a backing store the size of the stored number).
constexpr int kFarthestPlace = 32767;

QPoint placeWithinRange(int left, int top) {
    return {std::clamp(left, -kFarthestPlace, kFarthestPlace),
            std::clamp(top, -kFarthestPlace, kFarthestPlace)};
}

QSize sizeWithinDesktop(int width, int height) {
    QSize largest(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        largest = screen->virtualSize().expandedTo(kMinimumOuterSize);
    }
    return QSize(std::clamp(width, kMinimumOuterSize.width(), largest.width()),
                 std::clamp(height, kMinimumOuterSize.height(), largest.height()));
}

// Whether two sizes are the same as far as the screen's pixels tell: scaled by a fraction
// (150 %), a size goes to the screen's pixels and back rounded, a pixel either way.
bool sameSizeInScaledPixels(const QWidget& window, QSize a, QSize b) {
    const qreal ratio =
        window.windowHandle() != nullptr ? window.windowHandle()->devicePixelRatio() : 1.0;
    const int slack = std::floor(ratio) == ratio ? 0 : 1;
    return std::abs(a.width() - b.width()) <= slack && std::abs(a.height() - b.height()) <= slack;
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
    storedOuter_ = sizeWithinDesktop(width, height);
    QPoint corner = placeWithinRange(left, top);
    if (windowPlacesKnown()) {
        corner = reachablePlace(QRect(corner, storedOuter_), 0, screenWorkAreas());
    }
    move(corner);
    // Sized too before it exists, for the frame it is thought to have then (none): a window
    // that exists and is moved or resized is placed by its client area from then on, which
    // would show it a title bar's height too low until FrameFit puts it right, and leave it
    // there when FrameFit meets a frame Qt has not yet learnt.
    setMinimumSize(kMinimumOuterSize);
    givenClient_ = storedOuter_;
    resize(givenClient_);

    // The window exists from here on; its frame is known now wherever the platform can tell
    // it before the window is shown, else once it is (FrameFit).
    winId();
    const QMargins frame = windowHandle()->frameMargins();
    if (!frame.isNull()) {
        setMinimumSize(kMinimumOuterSize.shrunkBy(frame));
        givenClient_ = storedOuter_.shrunkBy(frame);
        resize(givenClient_);
        if (windowPlacesKnown()) {
            corner = reachablePlace(QRect(corner, storedOuter_), frame.top(), screenWorkAreas());
            windowHandle()->setFramePosition(corner);
        }
    }
    new FrameFit(this, QRect(corner, storedOuter_), frame, givenClient_);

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
    // Not resized since it was given its stored size: that size, exactly as read.
    if (!isMaximized() && sameSizeInScaledPixels(*this, client, givenClient_)) {
        outer.setSize(storedOuter_);
    }
    // The place as read, where the platform cannot tell it (the size it can).
    if (!windowPlacesKnown()) {
        outer.moveTopLeft(storedPlace_);
    }
    ini.writeInteger(kForm, u"Top", outer.top());
    ini.writeInteger(kForm, u"Left", outer.left());
    ini.writeInteger(kForm, u"Height", outer.height());
    ini.writeInteger(kForm, u"Width", outer.width());

    ini.writeInteger(kOption, u"Number Position", NoPos->itemIndex());
    ini.writeInteger(kOption, u"Digit Number", DigitNum->currentIndex());
    ini.writeInteger(kOption, u"Character Size", CharSizes->itemIndex());

    ini.writeInteger(kForm, u"ActivePageIndex", PageControl1->activePageIndex());
}

}  // namespace numora
