/*
 * Supplies the default sort behind Collator: it orders positions and not the texts themselves, so
 * b, a, a yields 1, 2, 0 when a sorts before b.
 */
#include "core/services.h"

#include <algorithm>
#include <numeric>

namespace numora {

std::vector<std::size_t> Collator::stableOrder(const std::vector<TextView>& texts) const {
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return compare(texts[a], texts[b]) < 0; });
    return order;
}

}  // namespace numora
