#include "platform/wide_forms.h"

#include <QChar>
#include <QString>

namespace numora {

// Every wide form lies in the Basic Multilingual Plane and stands for one character there, so
// the text is read one code unit at a time and keeps its length; a surrogate has no
// decomposition and stays.
Text narrowWideForms(TextView text) {
    Text narrowed(text);
    for (char16_t& unit : narrowed) {
        if (QChar::decompositionTag(unit) != QChar::Wide) {
            continue;
        }
        const QString plain = QChar::decomposition(unit);
        if (plain.size() == 1) {
            unit = plain.front().unicode();
        }
    }
    return narrowed;
}

}  // namespace numora
