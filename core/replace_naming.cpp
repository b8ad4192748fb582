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

Text replaceAll(TextView base, TextView search, TextView replacement, bool ignoreCase) {
    if (search.empty()) {
        return Text(base);
    }
    // Lower-casing keeps the length, so positions found in the folded copies hold in `base`.
    const Text foldedBase = ignoreCase ? asciiLower(base) : Text();
    const Text foldedSearch = ignoreCase ? asciiLower(search) : Text();
    const TextView haystack = ignoreCase ? TextView(foldedBase) : base;
    const TextView needle = ignoreCase ? TextView(foldedSearch) : search;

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

CanonicalSearch::CanonicalSearch(TextView search, bool ignoreCase, const Normalizer& normalizer)
    : search_(search),
      ignoreCase_(ignoreCase),
      normalizer_(normalizer),
      plain_(normalizer.isPlain(search)),
      composed_(composePieces(search, normalizer, ignoreCase)) {}

Text CanonicalSearch::replaceIn(TextView base, TextView replacement) const {
    if (plain_ && normalizer_.isPlain(base)) {
        return replaceAll(base, search_, replacement, ignoreCase_);
    }
    return replaceByPieces(base, replacement);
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
