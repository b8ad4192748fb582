/*
 * Writes a run's moved items as tab-separated UTF-8 lines and proposes a name for that file.
 * exportRun looks up each item from itemsAway by its old path among those the last Undo left: an
 * absent item gets two columns, a found one three, with its place taken from the left entry. Paths
 * and reasons pass through shownAsUtf8, and localTime supplies the time in both the header and the
 * proposed name.
 */
#include "platform/run_export.h"

#include <time.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <unordered_map>

#include "core/run_playback.h"
#include "platform/file_name_codec.h"
#include "platform/left_item_text.h"

namespace numora {
namespace {

std::string localTime(std::int64_t began, const char* format) {
    // Whole seconds from nanoseconds: 1500000000 gives 1.
    const time_t seconds = static_cast<time_t>(began / 1000000000);
    tm local{};
    ::localtime_r(&seconds, &local);
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

// The text as the program shows it, in UTF-8: a lone surrogate (an undecodable byte of a name)
// becomes U+FFFD.
std::string shownAsUtf8(TextView text) {
    Text shown(text);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const char16_t c = shown[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool low = c >= 0xDC00 && c <= 0xDFFF;
        // The bound check makes a high surrogate at the very end count as lone. D83D DE00 is
        // stepped over whole; in D83D 0041 only the first unit is replaced.
        if (high && i + 1 < shown.size() && shown[i + 1] >= 0xDC00 && shown[i + 1] <= 0xDFFF) {
            ++i;  // a pair: one character
        } else if (high || low) {
            shown[i] = u'\uFFFD';
        }
    }
    return encodeFileName(shown);
}

}  // namespace

std::string exportFileName(std::int64_t began) {
    return "numora-" + localTime(began, "%Y%m%d-%H%M%S") + ".tsv";
}

bool exportRun(const RunRecord& record, std::int64_t began, const std::string& path,
               const std::vector<LeftItem>& left) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    const auto leftByName = leftByOldName(left);
    out << "# Numora " << localTime(began, "%Y-%m-%d %H:%M:%S") << '\n';
    for (const PlannedMove& item : itemsAway(record, PathStyle::Posix)) {
        const auto found = leftByName.find(item.path);
        if (found == leftByName.end()) {
            out << shownAsUtf8(item.path) << '\t' << shownAsUtf8(item.target) << '\n';
            continue;
        }
        out << shownAsUtf8(item.path) << '\t' << shownAsUtf8(found->second->at) << '\t'
            << shownAsUtf8(leftOutcomeText(*found->second)) << '\n';
    }
    // Forces buffered bytes out, so that a write failing only now, as on a full disk, still shows
    // in the returned state.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace numora
