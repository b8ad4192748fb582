// Files and folders dropped anywhere on a window go to the window, whatever control is under
// the pointer. An edit field accepts drops of text itself, and a drag from a file manager
// carries its file addresses as text too, so without this an edit would take file:///…
// as typed text and no entry would be made.
//
// A drag that carries at least one file address is taken over for the whole window: every
// control shows it as a copy, and the drop hands the addresses to the window's handler. Drags
// without file addresses (text, web links) are left to the controls as before.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class QWidget;

namespace numora {

class WindowDrops : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const QList<QUrl>&)>;

    // Watches the drags over `window` and its controls until the window is gone.
    WindowDrops(QWidget* window, Handler dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    Handler dropped_;
    bool taking_ = false;  // the drag under way carries file addresses
};

}  // namespace numora
