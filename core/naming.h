// Update: the two ways of making new names. Each builds a candidate per entry, from `first`
// to the last row in ascending order, finishes it (duplicate suffix, extension, case choice,
// full-width replacement of the characters names may not hold) and writes it as the entry's
// new name. Paths, present names and rows before `first` never change.
//
// The inputs are the window's controls as they stand when Update is pressed. Both operations
// check them before touching any entry: a refused input leaves every new name as it was and
// is reported through the outcome; the window turns BadStartNumber into the error dialog
// (messages::kBadStartNumber) and EmptySearchText into a RaisedError
// (messages::kEmptySearchText).
#pragma once

#include <cstddef>

#include "core/entry_list.h"
#include "core/services.h"
#include "core/text.h"

namespace numora {

// Shared by both modes.
struct FinishOptions {
    Text extensionText;  // ExtStr, as typed; empty keeps each path's own extension part
    int caseChoice = 0;  // CharSizes: 0 no change, 1 all lower case, 2 all upper case, -1 none
    friend bool operator==(const FinishOptions&, const FinishOptions&) = default;
};

// Serial-number mode (ContNumTab).
struct SerialOptions {
    Text startNumberText = u"1";  // StartNum, read by parseIntegerText(StartNumber)
    int extraDigits = 0;          // DigitNum item 0..6 ("+0".."+6"), -1 when none is chosen
    int numberPosition = 1;       // NoPos: 0 head, 1 middle, 2 end, -1 when none is chosen
    Text header;                  // HeaderStr, blanks included
    Text footer;                  // FooterStr, blanks included
    friend bool operator==(const SerialOptions&, const SerialOptions&) = default;
};

// Replacement mode (ReplaceTab). The search text matches any part of a name that is
// canonically equivalent to it (see core/replace_naming.h).
struct ReplaceOptions {
    Text search;                   // ReplacingStr; must not be empty
    Text replacement;              // ReplacedStr; may be empty
    bool ignoreCase = true;        // RecogBigSmall: A to Z match in either case
    const Normalizer& normalizer;  // what canonically equivalent means
};

enum class NamingOutcome { Named, BadStartNumber, EmptySearchText };

// How the duplicate suffix finds earlier entries with the same name. Both give the same
// names; the scan compares with every earlier entry and is kept to check the index against.
enum class SameNameCheck { Indexed, LiteralScan };

NamingOutcome MakeContNumNames(EntryList& list, const SerialOptions& serial,
                               const FinishOptions& finish, const CaseMapper& caseMapper,
                               std::size_t first = 0, SameNameCheck check = SameNameCheck::Indexed);

NamingOutcome MakeReplaceNames(EntryList& list, const ReplaceOptions& replace,
                               const FinishOptions& finish, const CaseMapper& caseMapper,
                               std::size_t first = 0, SameNameCheck check = SameNameCheck::Indexed);

}  // namespace numora
