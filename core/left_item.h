// An item that putting a run back leaves where it stands, and why: Undo and recovery report
// each one (core/restore.h), and so does the check of a run's items (core/identity_check.h).
#pragma once

#include "core/text.h"

namespace numora {

struct LeftItem {
    enum class Reason {
        Gone,          // nothing stands where the run left it
        Replaced,      // another item stands there now (a new file, a link ...)
        OldNameTaken,  // something else has its old name now
        Refused,       // the file system refused the move (systemError says why)
    };
    Text at;       // where the run left it
    Text oldName;  // where it was to go back to
    Reason reason = Reason::Gone;
    int systemError = 0;
};

}  // namespace numora
