// The one place where a mark on an entry becomes what the user sees: the icon in the new-name
// column and the tooltip that says why, naming the names involved.
//
//   did  (after Convert): a red disc with a cross: the item did not end under its new name
//   will (after Update):  an amber triangle: Convert would not leave it under its new name
#pragma once

#include <QIcon>
#include <QString>

#include "core/entry_list.h"
#include "core/entry_mark.h"

namespace numora {

enum class MarkTense { Did, Will };

QIcon markIcon(MarkTense tense);

// The tooltip line for a mark of entry `row` (whose path is `path`).
QString markText(const EntryMark& mark, MarkTense tense, const Row& row, TextView path);

}  // namespace numora
