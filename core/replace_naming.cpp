#include "core/replace_naming.h"

#include "core/name_finishing.h"
#include "core/name_rules.h"
#include "core/naming.h"

namespace numora {

Text baseName(TextView path, PathStyle style) {
    const Text fileName = fileNamePart(path, style);
    return leadingPart(fileName, static_cast<std::int64_t>(fileName.size()) -
                                     static_cast<std::int64_t>(extensionLength(path, style)));
}

namespace {

// `base` with every occurrence of `needle` in `haystack` replaced, from left to right and never
// overlapping. The haystack is `base` itself or its folded copy: lower-casing keeps the
// length, so positions found in it hold in `base`. The needle is not empty.
Text replaceOccurrences(TextView base, TextView haystack, TextView needle, TextView replacement) {
    Text result;
    std::size_t rest = 0;
    for (std::size_t at = haystack.find(needle); at != TextView::npos;
         at = haystack.find(needle, rest)) {
        result += base.substr(rest, at - rest);
        result += replacement;
        rest = at + needle.size();
    }
    result += base.substr(rest);
    return result;
}

}  // namespace

Text replaceAll(TextView base, TextView search, TextView replacement, bool ignoreCase) {
    if (search.empty()) {
        return Text(base);
    }
    if (!ignoreCase) {
        return replaceOccurrences(base, base, search, replacement);
    }
    return replaceOccurrences(base, asciiLower(base), asciiLower(search), replacement);
}

CanonicalSearch::CanonicalSearch(TextView search, bool ignoreCase, const Normalizer& normalizer)
    : search_(search),
      ignoreCase_(ignoreCase),
      normalizer_(normalizer),
      plain_(normalizer.isPlain(search)),
      composed_(composePieces(search, normalizer, ignoreCase)) {}

// For plain texts, replaceAll's search with the search text folded once for all names and each
// name folded into the same buffer.
Text CanonicalSearch::replaceIn(TextView base, TextView replacement) const {
    if (search_.empty()) {
        return Text(base);
    }
    if (!plain_ || !normalizer_.isPlain(base)) {
        return replaceByPieces(base, replacement);
    }
    if (!ignoreCase_) {
        return replaceOccurrences(base, base, search_, replacement);
    }
    foldedName_.assign(base);
    for (char16_t& c : foldedName_) {
        c = asciiLower(c);
    }
    // A plain search text is its own composed form: composed_.text is it, folded.
    return replaceOccurrences(base, foldedName_, composed_.text, replacement);
}

// An occurrence in the composed name counts only where a piece begins at both of its ends;
// one that begins or ends inside a piece (a letter without its mark) is passed over.
Text CanonicalSearch::replaceByPieces(TextView base, TextView replacement) const {
    const TextView needle = composed_.text;
    if (needle.empty()) {
        return Text(base);
    }
    const ComposedText name = composePieces(base, normalizer_, ignoreCase_);
    const TextView haystack = name.text;
    Text result;
    std::size_t rest = 0;
    for (std::size_t at = haystack.find(needle); at != TextView::npos;) {
        const std::size_t from = name.sourceAt[at];
        const std::size_t to = name.sourceAt[at + needle.size()];
        if (from == ComposedText::kInsidePiece || to == ComposedText::kInsidePiece) {
            at = haystack.find(needle, at + 1);
            continue;
        }
        result += base.substr(rest, from - rest);
        result += replacement;
        rest = to;
        at = haystack.find(needle, at + needle.size());
    }
    result += base.substr(rest);
    return result;
}

NamingOutcome MakeReplaceNames(EntryList& list, const ReplaceOptions& replace,
                               const FinishOptions& finish, const CaseMapper& caseMapper,
                               std::size_t first, SameNameCheck check) {
    if (replace.search.empty()) {
        return NamingOutcome::EmptySearchText;
    }
    const CanonicalSearch search(replace.search, replace.ignoreCase, replace.normalizer);
    NameFinisher finisher(list, finish, caseMapper, first, check);
    for (std::size_t i = first; i < list.size(); ++i) {
        finisher.finishEntry(
            i, search.replaceIn(baseName(list.path(i), list.pathStyle()), replace.replacement));
    }
    return NamingOutcome::Named;
}

}  // namespace numora
