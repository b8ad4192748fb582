// Answers a modal window that the code under test opens with exec(): the action runs once the
// window is the active modal widget. If the action leaves the window open, it is closed after
// a few seconds, and the test fails instead of hanging.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

inline void whenModalShown(std::function<void(QWidget*)> action) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        QPointer<QWidget> shown(modal);
        action(modal);
        QTimer::singleShot(3000, [shown] {
            if (shown && shown->isVisible()) {
                ADD_FAILURE() << "the modal window is still open";
                shown->close();
                shown->hide();
            }
        });
    });
    poll->start();
}
