/*
 * Reads and writes single values in an INI file held in memory as a list of lines, each with its
 * own ending. Reading and writing share the same path: the file is split, each line is parsed on
 * demand, and one search yields the places of the section and the key. A read then unquotes and
 * decodes the value found. A write changes or inserts lines, joins the whole list again and hands
 * it to the file replacement, so whatever it did not touch comes out with the bytes it had.
 */
#include "platform/profile.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_name_codec.h"
#include "platform/file_replace.h"

namespace numora {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Line {
    std::string text;    // without its line ending
    std::string ending;  // "\n", "\r\n", "\r" or empty for a last line without one
};

enum class LineKind { Other, Section, Key };

// The views point into the text that was parsed, so they hold only while that text lives
// unchanged.
struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // the section or key name, blanks trimmed
    std::string_view value;  // the key's value, blanks trimmed
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Bytes outside A to Z pass unchanged, which keeps multi-byte UTF-8 characters whole; names that
// differ in the case of an accented letter are therefore different names.
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// A line ends at LF, at CR LF or at a CR alone; reading and writing split alike.
std::vector<Line> splitLines(std::string_view contents) {
    std::vector<Line> lines;
    while (!contents.empty()) {
        // Without a further line end the search gives npos, which the minimum turns into the end
        // of the contents. So "a\r\nb" becomes "a" with "\r\n" and "b" with an empty ending, and
        // joining texts and endings gives the input back.
        const std::size_t end = std::min(contents.find_first_of("\r\n"), contents.size());
        std::size_t next = end;
        if (end < contents.size()) {
            next += contents.substr(end, 2) == "\r\n" ? 2 : 1;
        }
        lines.push_back(
            {std::string(contents.substr(0, end)), std::string(contents.substr(end, next - end))});
        contents.remove_prefix(next);
    }
    return lines;
}

// `first` must be true for the file's first line only: a byte-order mark left in place would hide
// a header or become part of a key's name.
ParsedLine parseLine(std::string_view text, bool first) {
    if (first && text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    const std::string_view body = trimmed(text);
    if (body.starts_with('[')) {
        std::string_view name = body.substr(1);
        // A header without its closing bracket is taken to the end of the line, and text after the
        // bracket is ignored.
        name = name.substr(0, name.find(']'));
        return {LineKind::Section, trimmed(name), {}};
    }
    if (body.starts_with(';')) {
        return {};
    }
    // The first equals sign divides the line, so "a=b=c" is the key "a" with the value "b=c".
    const auto equals = body.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    return {LineKind::Key, trimmed(body.substr(0, equals)), trimmed(body.substr(equals + 1))};
}

// Where a section and a key stand among the lines.
struct Place {
    std::optional<std::size_t> section;  // the section's header line
    std::optional<std::size_t> key;      // the key's line within that section
    std::size_t sectionEnd = 0;          // the line after the section's last non-blank line
};

// One pass that ends at the next header after the section found. For the lines "[Form]", "Top=10",
// "" and "[Other]", looking for "left" in "Form" gives section 0, no key and sectionEnd 2, so a
// new key goes in ahead of the blank line.
Place find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Place place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ParsedLine line = parseLine(lines[i].text, i == 0);
        if (line.kind == LineKind::Section) {
            if (place.section) {
                break;
            }
            if (sameName(line.name, section)) {
                place.section = i;
                place.sectionEnd = i + 1;
            }
            continue;
        }
        if (!place.section) {
            continue;
        }
        // Comments and lines of no known form count here too, so a new key lands below them.
        if (!trimmed(lines[i].text).empty()) {
            place.sectionEnd = i + 1;
        }
        if (line.kind == LineKind::Key && !place.key && sameName(line.name, key)) {
            place.key = i;
        }
    }
    return place;
}

std::string_view withoutQuotes(std::string_view value) {
    // The length check keeps a lone quote as a value, since it would otherwise match itself as
    // both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::string newlineOf(const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        if (!line.ending.empty()) {
            return line.ending;
        }
    }
    return "\n";
}

void insertLine(std::vector<Line>& lines, std::size_t at, std::string text,
                const std::string& newline) {
    // A last line without an ending would run together with the new one, so it gets one first.
    if (at > 0 && lines[at - 1].ending.empty()) {
        lines[at - 1].ending = newline;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), newline});
}

}  // namespace

Text readProfileString(TextView path, TextView section, TextView key) {
    std::string contents;
    bool exists = false;
    if (!readWholeFile(encodeFileName(path), contents, exists)) {
        return Text();
    }
    const std::vector<Line> lines = splitLines(contents);
    const Place place = find(lines, encodeFileName(section), encodeFileName(key));
    if (!place.key) {
        return Text();
    }
    // Parsed with the same first-line rule as in the search, or a key behind a byte-order mark
    // would be read differently.
    const ParsedLine line = parseLine(lines[*place.key].text, *place.key == 0);
    Text value = decodeFileName(withoutQuotes(line.value));
    if (value.size() > kProfileValueLimit) {
        value.resize(kProfileValueLimit);
    }
    return value;
}

bool writeProfileString(TextView path, TextView section, TextView key, TextView value) {
    const std::string filePath = encodeFileName(path);
    std::string contents;
    bool exists = false;
    if (!readWholeFile(filePath, contents, exists)) {
        return false;
    }
    const std::string sectionName = encodeFileName(section);
    const std::string keyName = encodeFileName(key);
    const std::string valueText = encodeFileName(value);

    // Every line is kept, a last one of blanks alone too: such a line may be the user's, as
    // well as the spaces a rewrite in place leaves when it is cut short (see
    // replaceFileContents), and nothing tells the two apart. A reader takes either for
    // nothing.
    std::vector<Line> lines = splitLines(contents);
    // Taken before any insertion, so that it reflects the file's own endings.
    const std::string newline = newlineOf(lines);
    const Place place = find(lines, sectionName, keyName);
    if (place.key) {
        std::string& text = lines[*place.key].text;
        // The search found a key here, so there is an equals sign. In "Top =  10" it stands at 4,
        // the blanks move valueStart from 5 to 7, and "Top =  " stays in front of the new value.
        // Quotes and trailing blanks of the old value go; the line's ending is stored apart and
        // stays.
        std::size_t valueStart = text.find('=') + 1;
        while (valueStart < text.size() && isBlank(text[valueStart])) {
            ++valueStart;
        }
        text.resize(valueStart);
        text += valueText;
    } else if (place.section) {
        insertLine(lines, place.sectionEnd, keyName + "=" + valueText, newline);
    } else {
        // A file of nothing but blanks and a byte-order mark counts as having no text, so its
        // first section gets no blank line before it.
        bool hasText = false;
        for (std::size_t i = 0; i < lines.size() && !hasText; ++i) {
            std::string_view text = lines[i].text;
            if (i == 0 && text.starts_with(kByteOrderMark)) {
                text.remove_prefix(kByteOrderMark.size());
            }
            hasText = !trimmed(text).empty();
        }
        if (hasText) {
            insertLine(lines, lines.size(), "", newline);
        }
        // Each insertion goes at the current end of the list, which has grown by the one before,
        // so the header comes ahead of its key.
        insertLine(lines, lines.size(), "[" + sectionName + "]", newline);
        insertLine(lines, lines.size(), keyName + "=" + valueText, newline);
    }

    std::string out;
    out.reserve(contents.size() + keyName.size() + valueText.size() + sectionName.size() + 8);
    for (const Line& line : lines) {
        out += line.text;
        out += line.ending;
    }
    return replaceFileContents(filePath, out);
}

}  // namespace numora
