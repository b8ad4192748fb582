// How a disabled edit of the window looks: it keeps its text, greyed, on a background that
// says it takes no input.
//
// In a light palette (the text darker than the edit's background) that is silver (red, green
// and blue 192) with dark grey text (96), which stays readable on it; in a dark palette the
// palette's own colours for a disabled edit, never a bright box. Only the disabled state's
// colours are set on the edit: an enabled edit shows the palette's as they are. The choice is
// made again whenever the application's palette changes (a desktop switched to a dark theme
// while the program runs).
#pragma once

class QLineEdit;

namespace numora {

void followPaletteWhenDisabled(QLineEdit* edit);

}  // namespace numora
