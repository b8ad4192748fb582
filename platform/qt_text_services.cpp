#include "platform/qt_text_services.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <future>
#include <numeric>

#include "core/background_task.h"
#include "core/path_parts.h"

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

QCollator makeCollator(bool numeric) {
    QCollator collator(collationLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(numeric);
    return collator;
}

QString toQString(TextView text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

// The length of the folder all texts lie in: their common leading part up to and including
// its last "/" (0 when they share none). No collation lets "/" join what follows it into one
// collation element, so each text's sort key is the folder's key followed by the rest's,
// level by level, and texts of one folder compare as the rest of them compare.
std::size_t commonFolderLength(const std::vector<TextView>& texts) {
    if (texts.empty()) {
        return 0;
    }
    TextView common = texts.front();
    for (TextView text : texts) {
        const auto [end, ignored] =
            std::mismatch(common.begin(), common.end(), text.begin(), text.end());
        common = common.substr(0, static_cast<std::size_t>(end - common.begin()));
    }
    return folderWithSeparator(common, PathStyle::Posix).size();
}

// Positions first..last-1 of `texts`, ascending by their keys (texts cut `skip` units from
// the front); equal keys keep their order.
void sortPart(const QCollator& collator, const std::vector<TextView>& texts, std::size_t skip,
              std::vector<QCollatorSortKey>& keys, std::size_t first, std::size_t last,
              std::vector<std::size_t>& order) {
    for (std::size_t i = first; i < last; ++i) {
        keys.push_back(collator.sortKey(toQString(texts[i].substr(skip))));
    }
    order.resize(last - first);
    std::iota(order.begin(), order.end(), first);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return keys[a - first].compare(keys[b - first]) < 0;
    });
}

// Below this many texts a second thread costs more than it saves.
constexpr std::size_t kTextsForTwoThreads = 2048;

}  // namespace

QtCollator::QtCollator(bool numeric) : collator_(makeCollator(numeric)) {}

int QtCollator::compare(TextView a, TextView b) const {
    return collator_.compare(QStringView(a.data(), static_cast<qsizetype>(a.size())),
                             QStringView(b.data(), static_cast<qsizetype>(b.size())));
}

// Sort keys are what costs: they are made, and each half sorted, on two cores, then the
// halves are merged (the first half's text first among equals, so the order is stable).
std::vector<std::size_t> QtCollator::stableOrder(const std::vector<TextView>& texts) const {
    const std::size_t skip = commonFolderLength(texts);
    const std::size_t n = texts.size();
    std::vector<QCollatorSortKey> firstKeys;
    std::vector<std::size_t> firstOrder;
    if (n < kTextsForTwoThreads) {
        firstKeys.reserve(n);
        sortPart(collator_, texts, skip, firstKeys, 0, n, firstOrder);
        return firstOrder;
    }
    const std::size_t half = n / 2;
    std::vector<QCollatorSortKey> secondKeys;
    std::vector<std::size_t> secondOrder;
    firstKeys.reserve(half);
    secondKeys.reserve(n - half);
    // The second thread has a collator of its own: a collator is not shared between threads.
    const auto sortSecondHalf = [&] {
        sortPart(makeCollator(collator_.numericMode()), texts, skip, secondKeys, half, n,
                 secondOrder);
    };
    // Where no thread is to be had, the second half is sorted first, then the first.
    std::future<void> second = startTask(sortSecondHalf);
    sortPart(collator_, texts, skip, firstKeys, 0, half, firstOrder);
    second.get();
    const auto key = [&](std::size_t i) -> const QCollatorSortKey& {
        return i < half ? firstKeys[i] : secondKeys[i - half];
    };
    std::vector<std::size_t> order(n);
    std::merge(firstOrder.begin(), firstOrder.end(), secondOrder.begin(), secondOrder.end(),
               order.begin(),
               [&](std::size_t a, std::size_t b) { return key(a).compare(key(b)) < 0; });
    return order;
}

}  // namespace numora
