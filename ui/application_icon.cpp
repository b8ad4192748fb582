/*
 * Gathers the matching pictures from the program's built-in resources into one icon, which stays
 * null when none matches.
 */
#include "ui/application_icon.h"

#include <QDir>

namespace numora {

QIcon applicationIcon() {
    QIcon icon;
    const QDir pictures(QStringLiteral(":/pictures"));
    for (const QString& name :
         pictures.entryList({QStringLiteral("numora-*.png")}, QDir::Files, QDir::Name)) {
        icon.addFile(pictures.filePath(name));
    }
    return icon;
}

}  // namespace numora
