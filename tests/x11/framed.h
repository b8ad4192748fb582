// Waiting for the window manager: a window is placed once it has framed it and it stands
// still for half a second. On a loaded machine the window manager's word on the frame, and
// the moves that follow it (a dialog's centring over its window's frame), come late.
#pragma once

#include <QElapsedTimer>
#include <QRect>
#include <QTest>
#include <QWidget>

namespace numora::testing {

inline void waitUntilFramed(const QWidget& window) {
    QElapsedTimer waited;
    waited.start();
    QRect last;
    int same = 0;
    while (same < 25 && waited.elapsed() < 8000) {
        QTest::qWait(20);
        const QRect frame = window.frameGeometry();
        same = frame == last && frame != window.geometry() ? same + 1 : 0;
        last = frame;
    }
}

}  // namespace numora::testing
