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

inline constexpr std::size_t kLargeDrop = 10000;

IntakeResult runDrop(QWidget* window, EntryListModel& model, const QList<QUrl>& urls,
                     const Collator& collator);

}  // namespace numora
