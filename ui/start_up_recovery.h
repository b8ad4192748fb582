// At start: the runs of an earlier process that were cut short (killed, crashed) before they
// finished. When one of them may have left items away from their old names, a question asks
// whether to put them back; はい puts every item back as Undo does and reports the items that
// could not be, いいえ leaves the names as they are. Either way each such run is closed and
// never asked about again.
#pragma once

#include "core/file_system.h"
#include "platform/journal_folder.h"

namespace numora {

void recoverUnfinishedRuns(const JournalFolder& folder, FileSystem& fileSystem);

}  // namespace numora
