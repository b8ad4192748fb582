// A drop as the window takes it. A large drop (kLargeDrop paths or more) finds its paths to
// take (decoding the addresses, sorting them into intake order and passing over those
// already listed) on a worker thread while the window stays alive (ui/long_work.h); the
// paths are then appended on the user-interface thread. A small drop does it all at once.
#pragma once

#include <QList>
#include <QUrl>

#include <cstddef>

#include "core/intake.h"
#include "core/services.h"

class QWidget;

namespace numora {

class EntryListModel;

// Why 10,000: below it the whole find takes a few tens of milliseconds on the window's
// thread, under what a user notices and far under kProgressDelay, so a worker and its
// progress dialog would only add their own cost. Measured with numora_bench on a 2-core
// virtual machine (2026-12-17): BM_DropIntakeQtCollation (100,000 paths onto 100,000 listed)
// 195 ms, BM_Drop_Window (100,000 addresses decoded and taken) 205 ms, so about 20 ms per
// 10,000 paths; ten times that, as on a slow or busy machine, still stays near 200 ms.
inline constexpr std::size_t kLargeDrop = 10000;

IntakeResult runDrop(QWidget* window, EntryListModel& model, const QList<QUrl>& urls,
                     const Collator& collator);

}  // namespace numora
