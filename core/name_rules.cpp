/*
 * Path parts are cut by the separator rule of core/path_parts.h and returned as texts that no
 * longer depend on the path passed in. The rest are small text helpers that turn empty or
 * out-of-range input into an empty text, the whole text or 0.
 */
#include "core/name_rules.h"

#include <algorithm>

#include "core/path_parts.h"

namespace numora {

Text directoryPrefix(TextView path, PathStyle style) {
    return Text(folderWithSeparator(path, style));
}

Text directoryPart(TextView path, PathStyle style) {
    const std::size_t d = lastSeparatorPosition(path, style);
    // The separator at d is dropped unless it is the first code unit, follows a drive colon
    // (Windows) or follows another separator. A colon at d always stays.
    const char16_t dirSeparator = style == PathStyle::Posix ? u'/' : u'\\';
    // d is 1-based, so path[d - 1] is the separator itself. D:\photos\img01.jpg has d = 10 and
    // keeps 9 units; D:\img01.jpg has d = 3 with a colon before the separator, so all 3 stay.
    if (d > 1 && path[d - 1] == dirSeparator && !isSeparator(path[d - 2], style)) {
        return Text(path.substr(0, d - 1));
    }
    return Text(path.substr(0, d));
}

Text fileNamePart(TextView path, PathStyle style) {
    return Text(namePart(path, style));
}

std::size_t extensionLength(TextView path, PathStyle style) {
    for (std::size_t i = path.size(); i > 0; --i) {
        const char16_t c = path[i - 1];
        if (c == u'.') {
            // The length counts the full stop: a.tar.gz gives 3, for .gz.
            return path.size() - (i - 1);
        }
        if (isSeparator(c, style)) {
            break;
        }
    }
    return 0;
}

Text extensionPart(TextView path, PathStyle style) {
    return Text(path.substr(path.size() - extensionLength(path, style)));
}

Text asciiLower(TextView text) {
    Text out(text);
    for (char16_t& c : out) {
        c = asciiLower(c);
    }
    return out;
}

bool sameTextAsciiNoCase(TextView a, TextView b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return asciiLower(x) == asciiLower(y); });
}

std::size_t firstOccurrence(TextView needle, TextView text) {
    // Without this test an empty needle would be found at position 1.
    if (needle.empty() || text.empty() || needle.size() > text.size()) {
        return 0;
    }
    const std::size_t at = text.find(needle);
    return at == TextView::npos ? 0 : at + 1;
}

Text leadingPart(TextView text, std::int64_t n) {
    if (n <= 0) {
        return Text();
    }
    // substr cuts an n beyond the end down to what is there.
    return Text(text.substr(0, static_cast<std::size_t>(n)));
}

Text removeLeadingPart(TextView text, std::int64_t n) {
    if (n <= 0) {
        return Text(text);
    }
    // substr throws when the start lies past the end, so a large n is answered first.
    if (static_cast<std::uint64_t>(n) >= text.size()) {
        return Text();
    }
    return Text(text.substr(static_cast<std::size_t>(n)));
}

Text decimalText(std::int64_t value) {
    const std::string digits = std::to_string(value);
    return Text(digits.begin(), digits.end());
}

}  // namespace numora
