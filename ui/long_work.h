// Long work off the user-interface thread. runLongWork() runs the work on a worker thread and
// returns when it is done; meanwhile the window repaints and takes no input (no clicks, keys,
// shortcuts, drops or closing), so nothing else can change the list. Work that lasts longer
// than kProgressDelay shows a window-modal progress dialog with how many steps of how many
// are done and, when the work can stop, a stop button "中止".
//
// The work changes nothing the window reads while it runs (Convert changes the list's paths,
// which the window then does not read, and no row); the caller puts its result in place once
// runLongWork() has returned, on the user-interface thread.
#pragma once

#include <QString>

#include <chrono>
#include <functional>

#include "core/work_progress.h"

class QWidget;

namespace numora {

inline constexpr std::chrono::milliseconds kProgressDelay{500};

enum class Stopping { Offered, NotOffered };

void runLongWork(QWidget* window, const QString& label, Stopping stopping,
                 const std::function<void(WorkProgress&)>& work);

}  // namespace numora
