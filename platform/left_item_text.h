// How an item that an Undo left is told: the reason, as the history window shows it and the
// export writes it.
#pragma once

#include "core/restore.h"
#include "core/text.h"

namespace numora {

// "元の名前は使われています", or for a refused move the system's reason after
// "名前を変えられません: ".
Text leftReasonText(const LeftItem& item);

}  // namespace numora
