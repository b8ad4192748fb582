// Screen readers on this desktop name a combo box by the text it shows: the digits box would
// be read as "+0". A combo box given an accessible name is named by it instead (one without
// is still named by its text); its text is its value, and the usual actions open its list.
#pragma once

namespace numora {

// Installs the interface for every combo box of the program, before the first one is made
// (making and setting up a control makes its interface); once is enough, more is harmless.
void installComboBoxAccessibility();

}  // namespace numora
