/*
 * Orders missing cards by sorting a list of indices against keys computed beforehand, then moving
 * the records into that order. Both public functions go through keysOf and compareWithKeys:
 * compare stops at the sort's own key, while sort adds the direction, the cards without a rarity
 * and the tie-breaks.
 */
#include "services/collection/missing_cards_sort_engine.h"

#include "foundation/text/localized_comparison.h"
#include "services/catalog/set_card_browse_engine.h"
#include "services/collection/collector_number_ordering.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace tessavane::MissingCardsSortEngine {
namespace {

// Each record's keys computed once per sort.
struct MissingCardSortKeys {
    CollectorNumberOrdering::SortKey number;
    std::string nameKey;
};

std::weak_ordering comparePrices(const MissingCardRecord& lhs, const MissingCardRecord& rhs, MissingCardSort sort)
{
    // Presence is settled before the direction is applied, so an unpriced card comes after a
    // priced one in both value sorts. Two unpriced cards are equivalent here and fall through to
    // the tie-breaks.
    if (!lhs.cachedPrice || !rhs.cachedPrice) {
        if (!lhs.cachedPrice && !rhs.cachedPrice) {
            return std::weak_ordering::equivalent;
        }
        return lhs.cachedPrice ? std::weak_ordering::less : std::weak_ordering::greater;
    }
    const auto order = *lhs.cachedPrice <=> *rhs.cachedPrice;
    // Comparing 0 with an ordering reverses it: less becomes greater, and equivalent stays as it
    // is.
    return sort == MissingCardSort::estimatedValueDescending ? 0 <=> order : order;
}

std::weak_ordering compareWithKeys(const MissingCardRecord& lhs, const MissingCardSortKeys& lhsKeys,
                                   const MissingCardRecord& rhs, const MissingCardSortKeys& rhsKeys,
                                   MissingCardSort sort)
{
    switch (sort) {
    case MissingCardSort::collectorNumber:
        return lhsKeys.number <=> rhsKeys.number;
    case MissingCardSort::name:
        return lhsKeys.nameKey <=> rhsKeys.nameKey;
    case MissingCardSort::rarity:
        return SetCardBrowseEngine::compareRarity(lhs.summary, rhs.summary);
    case MissingCardSort::estimatedValueAscending:
    case MissingCardSort::estimatedValueDescending:
        return comparePrices(lhs, rhs, sort);
    }
    return std::weak_ordering::equivalent;
}

MissingCardSortKeys keysOf(const MissingCardRecord& record, MissingCardSort sort)
{
    MissingCardSortKeys keys;
    // Needed under every sort, since the number also breaks ties; the name key is built only for
    // the name sort and otherwise stays empty.
    keys.number = CollectorNumberOrdering::sortKey(record.summary.collectorNumber);
    if (sort == MissingCardSort::name) {
        keys.nameKey = Text::localizedCaseInsensitiveSortKey(record.summary.name);
    }
    return keys;
}

} // namespace

std::weak_ordering compare(const MissingCardRecord& lhs, const MissingCardRecord& rhs, MissingCardSort sort)
{
    return compareWithKeys(lhs, keysOf(lhs, sort), rhs, keysOf(rhs, sort), sort);
}

std::vector<MissingCardRecord> sort(std::vector<MissingCardRecord> records, MissingCardSort sort, bool ascending)
{
    std::vector<MissingCardSortKeys> keys;
    keys.reserve(records.size());
    for (const auto& record : records) {
        keys.push_back(keysOf(record, sort));
    }
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The indices refer to original positions in both records and keys, so neither may be
    // reordered while the sort runs.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t left, std::size_t right) {
        const auto& lhs = records[left];
        const auto& rhs = records[right];
        // Comes before the general comparison so that `ascending` cannot bring cards without a
        // rarity to the front.
        if (sort == MissingCardSort::rarity &&
            SetCardBrowseEngine::isMissingTrailing(SetCardSort::rarity, lhs.summary, rhs.summary)) {
            return SetCardBrowseEngine::trailingMissingOrder(lhs.summary, rhs.summary, SetCardSort::rarity);
        }
        const auto order = compareWithKeys(lhs, keys[left], rhs, keys[right], sort);
        if (order != 0) {
            // The value sorts carry their direction in the enumerator, and comparePrices has
            // already applied it; turning the result again would undo it.
            if (!usesDirection(sort)) {
                return order < 0;
            }
            return ascending ? order < 0 : order > 0;
        }
        // Ties ignore `ascending`: with names sorted in descending order, two cards of the same
        // name still run from number 2 to number 10.
        if (const auto byNumber = keys[left].number <=> keys[right].number; byNumber != 0) {
            return byNumber < 0;
        }
        return lhs.summary.id.rawValue() < rhs.summary.id.rawValue();
    });
    std::vector<MissingCardRecord> sorted;
    sorted.reserve(records.size());
    for (const std::size_t index : order) {
        // Each index occurs once in the order, so no record is moved from twice.
        sorted.push_back(std::move(records[index]));
    }
    return sorted;
}

} // namespace tessavane::MissingCardsSortEngine
