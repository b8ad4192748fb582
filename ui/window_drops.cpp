#include "ui/window_drops.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include "platform/dropped_paths.h"

namespace numora {

WindowDrops::WindowDrops(QWidget* window, Handler dropped)
    : QObject(window), window_(window), dropped_(std::move(dropped)) {
    window_->setAcceptDrops(true);
    // Qt hands a drag to the innermost control that accepts drops, so the window watches
    // them all, also controls made later.
    qApp->installEventFilter(this);
}

bool WindowDrops::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != window_) {
        return false;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    // The addresses are read when the drag enters a control and when it is dropped, not at
    // every move of the pointer: from another program they come over the display connection,
    // all of them each time.
    if (type == QEvent::DragEnter) {
        taking_ = hasFileAddresses(drop->mimeData()->urls());
    }
    if (!taking_) {
        return false;
    }
    // A copy, never a move: the sender must not delete what it dropped here.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        dropped_(drop->mimeData()->urls());
    }
    return true;
}

}  // namespace numora
