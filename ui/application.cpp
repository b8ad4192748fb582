#include "ui/application.h"

#include <QApplication>
#include <QMainWindow>

namespace numora {

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Numora"));
    window.show();
    return app.exec();
}

}  // namespace numora
