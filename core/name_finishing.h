// The finishing that turns each entry's candidate into its new name, the same in both naming
// modes, always in this order:
//   1. AvoidSameName: "_1", "_2", ... when an earlier entry in the same folder already has a
//      new name that matches the candidate once its extension part is removed (A to Z folded);
//   2. the extension: "." and the extension text when one is typed, else the extension part
//      of the entry's own path;
//   3. ChangeCharSize: the case choice over the whole text, then ReplaceBadChars.
// The duplicate check thus sees the bare candidate, while the earlier rows it compares with
// already hold finished names: two candidates a?b give a？b.txt twice, since the earlier name
// holds the full-width mark and the candidate the plain one.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/entry_list.h"
#include "core/naming.h"
#include "core/same_name_index.h"
#include "core/services.h"
#include "core/text.h"

namespace numora {

// The nine characters that file names may not hold become full-width look-alikes, code unit
// by code unit, so the length never changes:
//   ? ／ < > \ | : * "   ->   ？ ／ ＜ ＞ ￥ ｜ ： ＊ ”
// (backslash becomes the full-width yen sign U+FFE5, the quotation mark U+201D).
Text ReplaceBadChars(TextView text);

// caseChoice 1: every code unit lower-cased; 2: upper-cased; anything else: unchanged. Then
// ReplaceBadChars, so the full-width replacements are never case-mapped.
Text ChangeCharSize(TextView text, int caseChoice, const CaseMapper& caseMapper);
// The same, on the text itself.
void changeCharSizeInPlace(Text& text, int caseChoice, const CaseMapper& caseMapper);

// The extension step: candidate + "." + extensionText when that is not empty (used exactly
// as typed, so ".txt" gives two full stops), else candidate + the extension part of `path`.
Text withExtension(TextView candidate, TextView extensionText, TextView path, PathStyle style);

// One run of the finishing over the entries from `first` on. Entries must be finished in
// ascending order, each exactly once; rows before `first` keep their names and take part in
// the duplicate check as they stand.
class NameFinisher {
public:
    NameFinisher(EntryList& list, const FinishOptions& options, const CaseMapper& caseMapper,
                 std::size_t first, SameNameCheck check);

    // Finishes the candidate of entry i and writes it as the new name of row i.
    void finishEntry(std::size_t i, Text candidate);

private:
    EntryList& list_;
    const FinishOptions& options_;
    const CaseMapper& caseMapper_;
    SameNameCheck check_;
    std::optional<SameNameIndex> index_;
};

}  // namespace numora
