// The sort keys' order, made faster, must stay exactly the order the program has always
// had: one collation sort key per whole text, a stable sort by them.
#include <QCollator>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "platform/qt_text_services.h"

namespace numora {
namespace {

std::vector<std::size_t> referenceOrder(const std::vector<TextView>& texts, bool numeric) {
    const QLocale user;
    QCollator collator(user.language() == QLocale::C ? QLocale(QLocale::English) : user);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(numeric);
    std::vector<QCollatorSortKey> keys;
    for (TextView text : texts) {
        keys.push_back(collator.sortKey(QString(reinterpret_cast<const QChar*>(text.data()),
                                                static_cast<qsizetype>(text.size()))));
    }
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
    return order;
}

// Paths as users drop them: mostly one folder, sometimes two or none, names mixing Japanese
// scripts and widths, letter case, digit runs, accents written both ways, punctuation and
// bytes that are not UTF-8 (lone surrogates after decoding); repeated names included.
std::vector<Text> randomPaths(std::mt19937& random, std::size_t n) {
    static const Text folders[] = {u"/home/taro/写真/",       u"/home/taro/Photos/",   u"/", u"",
                                   u"/mnt/usb/\xDC82\xDCA0/", u"/home/taro/写真/2024/"};
    static const Text parts[] = {
        u"写真",    u"しゃしん", u"シャシン", u"ｼｬｼﾝ", u"ー", u"ａｂｃ", u"ABC",  u"abc",
        u"Abc",     u"img",      u"IMG",      u"2",    u"10", u"007",    u"１２", u"é",
        u"e\u0301", u"_",        u"-",        u" ",    u".",  u".JPG",   u".jpg", u"\xDCFF",
        u"\xDC80",  u"ß",        u"SS",       u"Ω",    u"/",  u"🙂"};
    std::uniform_int_distribution<std::size_t> folderPick(0, std::size(folders) - 1);
    std::uniform_int_distribution<std::size_t> partPick(0, std::size(parts) - 1);
    std::uniform_int_distribution<int> length(0, 5);
    const int style = std::uniform_int_distribution<int>(0, 2)(random);
    std::vector<Text> paths;
    for (std::size_t i = 0; i < n; ++i) {
        // style 0: one folder for all; 1: two folders; 2: any folder.
        const std::size_t folder = style == 0 ? 0
                                   : style == 1
                                       ? std::uniform_int_distribution<std::size_t>(0, 1)(random)
                                       : folderPick(random);
        Text path = folders[folder];
        for (int k = length(random); k >= 0; --k) {
            path += parts[partPick(random)];
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

TEST(CollationOrder, EqualsOneSortKeyPerWholeText) {
    std::mt19937 random(20261217);
    // Small lists sort on one thread, large ones on two.
    const std::size_t sizes[] = {0, 1, 2, 7, 100, 1000, 2047, 2048, 6000};
    for (bool numeric : {false, true}) {
        const QtCollator collator(numeric);
        for (int round = 0; round < 12; ++round) {
            for (std::size_t n : sizes) {
                const std::vector<Text> paths = randomPaths(random, n);
                const std::vector<TextView> texts(paths.begin(), paths.end());
                ASSERT_EQ(collator.stableOrder(texts), referenceOrder(texts, numeric))
                    << "numeric " << numeric << ", round " << round << ", " << n << " texts";
            }
        }
    }
}

}  // namespace
}  // namespace numora
