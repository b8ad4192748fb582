/*
 * Names the entries from `first` on by running number: the start text is parsed once, the width
 * fixed once, and each entry's number is padded, joined with header or footer and handed to
 * NameFinisher in ascending order. Entry i gets start + i, so naming from a later `first`
 * continues the numbers that a run from 0 would give.
 */
#include "core/serial_naming.h"

#include "core/name_finishing.h"
#include "core/name_rules.h"
#include "core/start_number.h"

namespace numora {

int numberWidth(std::size_t pathCount, int extraDigits) {
    return static_cast<int>(decimalText(static_cast<std::int64_t>(pathCount)).size()) + extraDigits;
}

Text numberText(std::int64_t counter, int width) {
    Text digits = decimalText(counter);
    // The width can be 0 or less: 9 paths with -1 extra digits give 0. Testing it first keeps a
    // negative width from turning into a huge size in the cast.
    if (width > 0 && digits.size() < static_cast<std::size_t>(width)) {
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), u'0');
    }
    return digits;
}

Text serialCandidate(TextView number, const SerialOptions& serial) {
    Text out;
    switch (serial.numberPosition) {
        case 1:
            out.reserve(serial.header.size() + number.size() + serial.footer.size());
            out += serial.header;
            out += number;
            out += serial.footer;
            break;
        case 2:
            out += serial.header;
            out += number;
            break;
        default:
            out.reserve(number.size() + serial.footer.size());
            out += number;
            out += serial.footer;
            break;
    }
    return out;
}

NamingOutcome MakeContNumNames(EntryList& list, const SerialOptions& serial,
                               const FinishOptions& finish, const CaseMapper& caseMapper,
                               std::size_t first, SameNameCheck check) {
    const auto start = parseIntegerText(serial.startNumberText, IntegerRange::StartNumber);
    // A refused start text returns before the finisher is made, so no entry is touched.
    if (!start) {
        return NamingOutcome::BadStartNumber;
    }
    // Widened before the addition, so start 2147483647 with `first` 1 gives 2147483648 and does
    // not overflow.
    std::int64_t counter = std::int64_t{*start} + static_cast<std::int64_t>(first);
    const int width = numberWidth(list.pathCount(), serial.extraDigits);
    NameFinisher finisher(list, finish, caseMapper, first, check);
    for (std::size_t i = first; i < list.size(); ++i) {
        finisher.finishEntry(i, serialCandidate(numberText(counter, width), serial));
        ++counter;
    }
    return NamingOutcome::Named;
}

}  // namespace numora
