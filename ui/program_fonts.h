// The program's two fonts, requested by their Windows names and followed by the IPA Gothic
// face that stands in for them on Linux (fontconfig would otherwise map the Windows names to
// a Latin-only face). Both are proportional faces, so both fall back to IPA P Gothic; the
// fixed-pitch IPA Gothic would also set its underscore on the last pixel row of a line.
#pragma once

#include <QFont>

namespace numora {

// "ＭＳ Ｐゴシック" (proportional): the windows' own font and the Convert button's.
QFont pGothicFont(int pixelSize);
// "MS UI Gothic" (proportional): the edits of the serial-number tab, the list, the About
// box's product name.
QFont uiGothicFont(int pixelSize);

}  // namespace numora
