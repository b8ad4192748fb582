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

NamingOutcome MakeReplaceNames(EntryList& list, const ReplaceOptions& replace,
                               const FinishOptions& finish, const CaseMapper& caseMapper,
                               std::size_t first, SameNameCheck check) {
    if (replace.search.empty()) {
        return NamingOutcome::EmptySearchText;
    }
    NameFinisher finisher(list, finish, caseMapper, first, check);
    for (std::size_t i = first; i < list.size(); ++i) {
        finisher.finishEntry(i, replaceAll(baseName(list.path(i), list.pathStyle()), replace.search,
                                           replace.replacement, replace.ignoreCase));
    }
    return NamingOutcome::Named;
}

}  // namespace numora
