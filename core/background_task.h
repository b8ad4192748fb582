// Work run off the calling thread: the one way the program starts a thread of its own. A
// search for startTask finds every thread there is:
//
//   what                              started in
//   the window's long work            ui/long_work.cpp (Convert, Undo, a large drop)
//   a Convert's folder readings       ui/convert_runner.cpp
//   the renames of Convert and Undo   platform/move_queue.cpp (one thread for each batch of
//   (the mover)                       moves, while ui/convert_runner.cpp's OpenMoveQueue lasts)
//   a run's journal plan              core/journalled_run.cpp (startPlanning)
//   the second half of a sort         platform/qt_text_services.cpp
//   Undo's check of its items         core/identity_check.cpp (at the targets, during the
//                                     playback); platform/posix_file_system.cpp (identities:
//                                     every part after the first)
//   the marks' forecast               ui/forecast_runner.cpp (a QThread: it lives as long as
//                                     the window and takes queued requests)
//
// The work runs on a thread of its own; where the system gives none, it runs at once on the
// calling thread. Either way the future holds the work's result or what it threw, and the
// future of work that runs on a thread waits for the work to end when it is let go.
#pragma once

#include <future>
#include <memory>
#include <system_error>
#include <type_traits>
#include <utility>

namespace numora {

template <typename Work>
std::future<std::invoke_result_t<std::decay_t<Work>&>> startTask(Work&& work) {
    using Result = std::invoke_result_t<std::decay_t<Work>&>;
    // Kept apart from the thread's start, so that a start the system refuses leaves it whole.
    auto kept = std::make_shared<std::decay_t<Work>>(std::forward<Work>(work));
    const auto run = [kept]() -> Result { return (*kept)(); };
    try {
        return std::async(std::launch::async, run);
    } catch (const std::system_error&) {
        std::packaged_task<Result()> here(run);
        std::future<Result> done = here.get_future();
        here();
        return done;
    }
}

}  // namespace numora
