// Convert as the window runs it: the engine works on a copy of the list, on a worker thread
// and over the folder-reading file system, while the window stays alive (ui/long_work.h); the
// worked copy and its outcomes then go into the model on the user-interface thread.
#pragma once

#include "core/convert.h"

class QWidget;

namespace numora {

class EntryListModel;

ConvertResult runConvert(QWidget* window, EntryListModel& model);

}  // namespace numora
