// Readable failure messages for Qt values in GoogleTest assertions.
#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>

#include <QTest>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        *os << (i ? ", " : "") << '"' << texts[i].toStdString() << '"';
    }
    *os << '}';
}

// The focus once the window system has handed activation back after a modal box closed.
inline QWidget* settledFocus() {
    const bool settled =
        QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000);
    return settled ? QApplication::focusWidget() : nullptr;
}
