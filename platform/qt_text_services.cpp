#include "platform/qt_text_services.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <numeric>

namespace numora {

namespace {

char16_t mapUnit(char16_t c, bool upper) {
    const QChar ch(c);
    if (ch.isSurrogate()) {
        return c;
    }
    const QChar mapped = upper ? ch.toUpper() : ch.toLower();
    return mapped.unicode();
}

}  // namespace

char16_t QtCaseMapper::toLower(char16_t c) const {
    return mapUnit(c, false);
}
char16_t QtCaseMapper::toUpper(char16_t c) const {
    return mapUnit(c, true);
}

namespace {

// The C locale has no collation of its own in Qt (it compares code points and ignores
// numeric mode). ICU's English collation is its root collation, the neutral order a user
// without a language setting expects.
QLocale collationLocale() {
    const QLocale user;
    return user.language() == QLocale::C ? QLocale(QLocale::English) : user;
}

}  // namespace

QtCollator::QtCollator(bool numeric) : collator_(collationLocale()) {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    collator_.setNumericMode(numeric);
}

int QtCollator::compare(TextView a, TextView b) const {
    return collator_.compare(QStringView(a.data(), static_cast<qsizetype>(a.size())),
                             QStringView(b.data(), static_cast<qsizetype>(b.size())));
}

std::vector<std::size_t> QtCollator::stableOrder(const std::vector<TextView>& texts) const {
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (TextView text : texts) {
        keys.push_back(collator_.sortKey(QString(reinterpret_cast<const QChar*>(text.data()),
                                                 static_cast<qsizetype>(text.size()))));
    }
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
    return order;
}

}  // namespace numora
