// The toolkit's own texts (the edits' context menu, the standard buttons and dialogs) in
// Japanese, like the rest of the program, whatever the user's locale.
#pragma once

class QCoreApplication;
class QTranslator;

namespace numora {

// Installs Qt's Japanese translations from the system's Qt translations folder into the
// application, which owns them (deleting the translator uninstalls it). Returns null when
// they are not there; the toolkit texts then stay English.
QTranslator* installToolkitTranslations(QCoreApplication& app);

}  // namespace numora
