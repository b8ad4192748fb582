// How a disabled edit of the window looks: it keeps its text, greyed, on a background that
// says it takes no input.
//
// In a light palette (the text darker than the edit's background) that is silver (red, green
// and blue 192) with dark grey text (96), which stays readable on it. In a dark palette it is
// the palette's window colour (its button face, which the silver is on a light desktop) with
// the palette's disabled text: never a bright box, also where a program or theme darkened only
// the palette's active colours. Only the disabled state's colours are set on the edit, so an
// enabled edit shows the palette's as they are; and they are chosen again whenever the
// application's palette changes (a desktop switched to a dark theme while the program runs).
#pragma once

class QLineEdit;

namespace numora {

void followPaletteWhenDisabled(QLineEdit* edit);

}  // namespace numora
