#pragma once

#include <QApplication>

namespace numora {

// The application object. A raised error that reaches it while it delivers an event is shown
// in the error box, and the program goes on waiting for input. The window's handlers catch
// the error themselves where Qt calls them (see TForm1::deliver); this is the last line.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Builds the application object and the main window, and runs the event loop.
int runApplication(int argc, char** argv);

}  // namespace numora
