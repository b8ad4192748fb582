/*
 * Builds fonts from family names in order of preference, with sizes in pixels, so they don't
 * follow the screen's DPI.
 */
#include "ui/program_fonts.h"

#include <QStringList>

namespace numora {

namespace {

QFont fontOf(const QStringList& families, int pixelSize) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

QFont pGothicFont(int pixelSize) {
    // The first two entries name one face, in Japanese and in English.
    return fontOf({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                   QStringLiteral("IPAPGothic")},
                  pixelSize);
}

QFont uiGothicFont(int pixelSize) {
    return fontOf({QStringLiteral("MS UI Gothic"), QStringLiteral("IPAPGothic")}, pixelSize);
}

}  // namespace numora
