// How an item that an Undo left is told: the reason, as the history window shows it and the
// export writes it.
#pragma once

#include <unordered_map>
#include <vector>

#include "core/restore.h"
#include "core/text.h"

namespace numora {

// "元の名前は使われています", or for a refused move the system's reason after
// "名前を変えられません: ".
Text leftReasonText(const LeftItem& item);
// "元に戻せなかった：" and the reason: what became of a pair whose item was left.
Text leftOutcomeText(const LeftItem& item);

// The items left, found by the old name each should get back (views of `left`'s texts).
std::unordered_map<TextView, const LeftItem*> leftByOldName(const std::vector<LeftItem>& left);

}  // namespace numora
