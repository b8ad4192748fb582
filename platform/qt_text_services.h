// The engine's case mapping and collation, made with Qt.
#pragma once

#include <QCollator>

#include "core/services.h"

namespace numora {

// Qt's character case mapping, one UTF-16 code unit at a time. A lone surrogate has no
// case and stays, so the length never changes.
class QtCaseMapper final : public CaseMapper {
public:
    char16_t toLower(char16_t c) const override;
    char16_t toUpper(char16_t c) const override;
};

// The user's locale collation, ignoring letter case. With numeric on, runs of digits
// compare by value (img2 before img10).
class QtCollator final : public Collator {
public:
    explicit QtCollator(bool numeric);
    int compare(TextView a, TextView b) const override;
    // Sorts by the collation's sort keys, one made per text.
    std::vector<std::size_t> stableOrder(const std::vector<TextView>& texts) const override;

private:
    QCollator collator_;
};

}  // namespace numora
