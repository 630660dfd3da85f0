/*
 * Turns item valuations and collection rows into the dashboard's money figures: totals, median,
 * rankings, shares, the worth of duplicates, and counts recomputed under a pricing filter. The
 * main path is pricingPanel, which narrows the items to those with a unit value, derives its
 * figures from them, and joins items to rows by item ID where it needs foil, favorite or stack
 * data. No state is kept between calls, so results depend on the arguments alone. Throughout, an
 * empty optional means "nothing to compute from" and must stay distinct from a real zero.
 */
#include "foundation/localization/l10n.h"
#include "models/analytics/analytics_dashboard_assembler.h"

#include <algorithm>
#include <unordered_set>

namespace tessavane::AnalyticsDashboardAssembler {
namespace {

// A stack is one card in one variant, so rows that differ in other fields, such as grading, still
// fall into the same stack. Without a variant the part after the bar stays empty, which keeps such
// a row apart from the card's variants. Both the fact recount and the duplicate rollup group by
// this key, so a change here moves both.
std::string stackKey(const AnalyticsCollectionRow& row)
{
    return row.cardID.rawValue() + "|" + (row.variantID ? row.variantID->rawValue() : std::string());
}

AnalyticsValuableCard valuableCard(const ItemValuation& item,
                                   const std::unordered_map<CollectionItemID, AnalyticsCollectionRow>& rows,
                                   const std::string& currency)
{
    // An item without a matching row still yields a card; it just carries no foil type.
    const auto row = rows.find(item.id);
    return {item.id,
            item.cardID,
            item.cardName,
            item.setName,
            row != rows.end() ? row->second.foilType : std::nullopt,
            item.quantity,
            item.unitValue,
            item.lineValue,
            currency};
}

// The result points into the caller's items, so it must not outlive them. Functions that take this
// list may read the unit value unchecked because of the filter here.
std::vector<const ItemValuation*> pricedItems(std::span<const ItemValuation> items)
{
    std::vector<const ItemValuation*> priced;
    for (const auto& item : items) {
        if (item.unitValue) {
            priced.push_back(&item);
        }
    }
    return priced;
}

std::optional<Decimal> sumOfLineValues(const std::vector<const ItemValuation*>& items)
{
    // Starts empty rather than at zero, so a list in which no item has a line value gives none
    // instead of a total of 0.
    std::optional<Decimal> sum;
    for (const auto* item : items) {
        if (item->lineValue) {
            sum = sum.value_or(Decimal()) + *item->lineValue;
        }
    }
    return sum;
}

std::optional<AnalyticsValuableCard>
lowestPricedCard(const std::vector<const ItemValuation*>& priced,
                 const std::unordered_map<CollectionItemID, AnalyticsCollectionRow>& rowByItem,
                 const std::string& currency)
{
    std::optional<AnalyticsValuableCard> lowest;
    for (const auto* item : priced) {
        // The strict comparison lets the earliest item win a tie. Both sides are dereferenced
        // without a check, which is why the list must hold priced items and nothing else.
        if (!lowest || *item->unitValue < *lowest->unitPrice) {
            lowest = valuableCard(*item, rowByItem, currency);
        }
    }
    return lowest;
}

std::string foilMetricName(const std::optional<FoilType>& finish)
{
    // foilName takes a whole row, so a blank one carrying just the finish is built to get the same
    // wording that real rows get.
    AnalyticsCollectionRow row;
    row.foilType = finish;
    return foilName(row);
}

// Groups the rows by finish first, then adds up the line values of the items belonging to each
// group. Copies and distinct cards come from the rows, value from the items, so an item without a
// row adds to no group. A group without any line value is still listed, with no value and no
// share.
std::vector<AnalyticsNamedMetric> valueByFoil(std::span<const ItemValuation> items,
                                              const std::vector<AnalyticsCollectionRow>& rows,
                                              const std::optional<Decimal>& totalMarketValue)
{
    struct Group {
        std::optional<FoilType> finish;
        std::int64_t copies = 0;
        std::unordered_set<std::string> cards;
        std::unordered_set<CollectionItemID> itemIDs;
    };
    std::vector<Group> groups;
    for (const auto& row : rows) {
        // Rows without a finish compare equal to each other here, so they form a group of their
        // own. Groups keep the order in which their finish first appears.
        auto group = std::ranges::find(groups, row.foilType, &Group::finish);
        if (group == groups.end()) {
            group = groups.insert(groups.end(), Group{row.foilType});
        }
        group->copies += row.quantity;
        group->cards.insert(row.cardID.rawValue());
        group->itemIDs.insert(row.itemID);
    }
    std::vector<AnalyticsNamedMetric> metrics;
    for (const auto& group : groups) {
        std::optional<Decimal> value;
        for (const auto& item : items) {
            if (group.itemIDs.contains(item.id) && item.lineValue) {
                value = value.value_or(Decimal()) + *item.lineValue;
            }
        }
        std::optional<Decimal> share;
        // The share is a fraction of the whole: 25 out of a total of 200 gives 0.125. A zero or
        // absent total leaves it empty, which also avoids dividing by zero.
        if (value && totalMarketValue && !totalMarketValue->isZero()) {
            share = value->divided(*totalMarketValue, Decimal::maxScale);
        }
        AnalyticsCollectionRow keyRow;
        keyRow.foilType = group.finish;
        metrics.push_back({foilKey(keyRow), foilMetricName(group.finish), group.copies,
                           static_cast<std::int64_t>(group.cards.size()), value, share});
    }
    // Largest value first, with a missing value ranked as zero. Equal groups keep their first-seen
    // order because the sort is stable.
    std::ranges::stable_sort(metrics, [](const AnalyticsNamedMetric& a, const AnalyticsNamedMetric& b) {
        return a.value.value_or(Decimal()) > b.value.value_or(Decimal());
    });
    return metrics;
}

} // namespace

// Takes its own copy because it has to sort. For 1, 2, 10 the middle index is 1 and the result is
// 2; for 1, 2, 4, 10 it is 2, so the values at indexes 1 and 2 are averaged to 3.
std::optional<Decimal> median(std::vector<Decimal> values)
{
    if (values.empty()) {
        return std::nullopt;
    }
    std::ranges::sort(values);
    const auto middle = values.size() / 2;
    if (values.size() % 2 == 1) {
        return values[middle];
    }
    return (values[middle - 1] + values[middle]).divided(Decimal(2), Decimal::maxScale);
}

// Unlike the total in pricingPanel, this does not ask for a unit value: any item with a line value
// counts. No line values at all gives none.
std::optional<Decimal> sumValue(std::span<const ItemValuation> items)
{
    std::optional<Decimal> sum;
    for (const auto& item : items) {
        if (item.lineValue) {
            sum = sum.value_or(Decimal()) + *item.lineValue;
        }
    }
    return sum;
}

std::array<std::int64_t, 7> valueBandCounts(const std::vector<Decimal>& units)
{
    std::array<std::int64_t, 7> counts{};
    for (const auto& unit : units) {
        // The array is indexed without a bounds check, so analyticsValueBandIndex has to return 0
        // to 6 for every unit value. Adding a band means widening the array here as well.
        ++counts[static_cast<std::size_t>(analyticsValueBandIndex(unit))];
    }
    return counts;
}

// Gives the fraction of the total held by the first ten cards. It takes them in the order given,
// so the list must already be ranked by total value, as mostValuable returns it. A total of zero
// or less gives none.
std::optional<Decimal> topValueShare(const std::vector<AnalyticsValuableCard>& cards,
                                     const std::optional<Decimal>& total)
{
    if (!total || *total <= Decimal()) {
        return std::nullopt;
    }
    std::optional<Decimal> sum;
    for (std::size_t index = 0; index < cards.size() && index < 10; ++index) {
        if (cards[index].totalValue) {
            sum = sum.value_or(Decimal()) + *cards[index].totalValue;
        }
    }
    if (!sum) {
        return std::nullopt;
    }
    const auto share = sum->divided(*total, Decimal::maxScale);
    // Caps the share at one whole: a sum of 150 against a total of 200 gives 0.75, while 250
    // against 200 gives 1.
    return share >= Decimal(1) ? Decimal(1) : share;
}

// Keeps a running top list without re-sorting it. The list must already be in descending order of
// total, because both the tie test and the binary search rely on that. With a limit of 3 and
// totals 9, 7, 7, a new 8 goes in at index 1 and the last 7 falls off, leaving 9, 8, 7.
void insertTop(std::vector<AnalyticsValuableCard>& list, AnalyticsValuableCard card, std::int64_t limit)
{
    const auto total = [](const AnalyticsValuableCard& entry) { return entry.totalValue.value_or(Decimal()); };
    // A negative limit is treated as zero before the cast, which would otherwise turn it into a
    // huge unsigned size.
    const auto kept = static_cast<std::size_t>(std::max<std::int64_t>(limit, 0));
    // A newcomer that only ties the last kept card goes after it, so it is dropped.
    if (list.size() >= kept && (kept == 0 || total(card) <= total(list.back()))) {
        // Also trims a list that arrives longer than the limit, even though the newcomer is not
        // added.
        list.resize(std::min(list.size(), kept));
        return;
    }
    // After every card of an equal or greater total, as a stable sort would place it.
    const auto at = std::upper_bound(
        list.begin(), list.end(), total(card),
        [&total](const Decimal& value, const AnalyticsValuableCard& entry) { return value > total(entry); });
    list.insert(at, std::move(card));
    if (list.size() > kept) {
        list.resize(kept);
    }
}

// Ranks by the total of the line, not by unit price, and returns every priced item rather than a
// fixed number. A card without a total sorts as zero, and ties keep the order of the items.
std::vector<AnalyticsValuableCard>
mostValuable(std::span<const ItemValuation> items,
             const std::unordered_map<CollectionItemID, AnalyticsCollectionRow>& rows, const std::string& currency)
{
    std::vector<AnalyticsValuableCard> cards;
    for (const auto& item : items) {
        if (item.unitValue) {
            cards.push_back(valuableCard(item, rows, currency));
        }
    }
    std::ranges::stable_sort(cards, [](const AnalyticsValuableCard& a, const AnalyticsValuableCard& b) {
        return a.totalValue.value_or(Decimal()) > b.totalValue.value_or(Decimal());
    });
    return cards;
}

AnalyticsPricingPanel pricingPanel(std::span<const ItemValuation> items,
                                   const std::vector<AnalyticsCollectionRow>& rows,
                                   const std::unordered_map<CollectionItemID, AnalyticsCollectionRow>& rowByItem,
                                   const std::string& currency, const std::optional<Timestamp>& lastRefresh,
                                   const std::vector<CollectionValuationSnapshot>& history,
                                   const std::optional<Timestamp>& valueRangeStart)
{
    // The total, median, average, ranking and lowest card all use this priced subset. Duplicates,
    // favorites and foil groups get the full item list, since they do their own filtering.
    const auto priced = pricedItems(items);
    AnalyticsPricingPanel panel;
    panel.currency = currency;
    panel.totalMarketValue = sumOfLineValues(priced);
    std::vector<Decimal> units;
    std::int64_t pricedCopies = 0;
    std::vector<ItemValuation> pricedValues;
    for (const auto* item : priced) {
        units.push_back(*item->unitValue);
        pricedCopies += item->quantity;
        // Copied by value because mostValuable takes a span of valuations, not of pointers.
        pricedValues.push_back(*item);
    }
    panel.medianCardValue = median(std::move(units));
    // Averages over copies, while the median above is over items. With two copies at 5 and one at
    // 20, and line values of 10 and 20, the average is 30 / 3 = 10 but the median is 12.5.
    if (panel.totalMarketValue && pricedCopies >= 1) {
        panel.averageOwnedValue = panel.totalMarketValue->divided(Decimal(pricedCopies), Decimal::maxScale);
    }
    const auto ranked = mostValuable(pricedValues, rowByItem, currency);
    if (!ranked.empty()) {
        panel.highestCard = ranked.front();
    }
    // Compares unit prices, whereas the highest card above is picked by line total, so one card
    // can be both when it is the sole priced item.
    panel.lowestCard = lowestPricedCard(priced, rowByItem, currency);
    panel.duplicateValue = extraCopyValue(items, rows);
    std::vector<ItemValuation> favorites;
    for (const auto& item : items) {
        const auto row = rowByItem.find(item.id);
        // An item that has no row cannot be known as a favorite and is left out.
        if (row != rowByItem.end() && row->second.isFavorite) {
            favorites.push_back(item);
        }
    }
    panel.favoriteValue = sumValue(favorites);
    // Has to come after the total market value is set, because each group's share is measured
    // against it.
    panel.valueByFoil = valueByFoil(items, rows, panel.totalMarketValue);
    panel.lastPricingRefresh = lastRefresh;
    panel.previousPeriodValue = previousValue(history, valueRangeStart);
    if (panel.totalMarketValue && panel.previousPeriodValue) {
        panel.dollarChange = *panel.totalMarketValue - *panel.previousPeriodValue;
        // From 100 to 120 the change is 20 and the percentage is stored as the fraction 0.2. When
        // the earlier value is zero the dollar change is still given, but no ratio exists.
        if (!panel.previousPeriodValue->isZero()) {
            panel.percentChange = panel.dollarChange->divided(*panel.previousPeriodValue, Decimal::maxScale);
        }
    }
    panel.cardsWithPricing = static_cast<std::int64_t>(priced.size());
    // Counts items, not copies, just as cardsWithPricing does.
    panel.cardsMissingPricing =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(items.size()) - panel.cardsWithPricing);
    return panel;
}

// Filters items and rows by the same set of priced IDs so that the two lists stay in step. A row
// whose item has no valuation at all counts as unpriced.
std::pair<std::vector<ItemValuation>, std::vector<AnalyticsCollectionRow>>
applyPricingFilter(const std::vector<ItemValuation>& items, const std::vector<AnalyticsCollectionRow>& rows,
                   const AnalyticsDashboardFilter& filter)
{
    if (filter.pricing == AnalyticsPricingFilter::all) {
        return {items, rows};
    }
    std::unordered_set<CollectionItemID> priced;
    for (const auto& item : items) {
        if (item.unitValue) {
            priced.insert(item.id);
        }
    }
    const bool keepPriced = filter.pricing == AnalyticsPricingFilter::priced;
    std::pair<std::vector<ItemValuation>, std::vector<AnalyticsCollectionRow>> kept;
    for (const auto& item : items) {
        // One comparison serves both filters: priced items pass when the flag is true, all others
        // when it is false.
        if (priced.contains(item.id) == keepPriced) {
            kept.first.push_back(item);
        }
    }
    for (const auto& row : rows) {
        if (priced.contains(row.itemID) == keepPriced) {
            kept.second.push_back(row);
        }
    }
    return kept;
}

// Recounts the row-based facts and leaves the remaining fields as they came in. The filter decides
// only whether to recount; every row given is counted, so the rows must already have been through
// applyPricingFilter.
AnalyticsKPIFacts applyPricingToFacts(const AnalyticsKPIFacts& facts, const std::vector<AnalyticsCollectionRow>& rows,
                                      const AnalyticsDashboardFilter& filter)
{
    if (filter.pricing == AnalyticsPricingFilter::all) {
        return facts;
    }
    AnalyticsKPIFacts recounted = facts;
    std::unordered_set<std::string> stacks;
    std::unordered_set<std::string> sets;
    std::unordered_set<std::string> pokemon;
    recounted.totalPhysical = 0;
    recounted.gradedCount = 0;
    recounted.favoriteCount = 0;
    for (const auto& row : rows) {
        recounted.totalPhysical += row.quantity;
        stacks.insert(stackKey(row));
        if (row.isGraded) {
            recounted.gradedCount += row.quantity;
        }
        if (row.isFavorite) {
            // Favorites count rows, whereas the physical and graded totals count copies.
            ++recounted.favoriteCount;
        }
        sets.insert(row.setID.rawValue());
        if (row.pokemonID) {
            pokemon.insert(row.pokemonID->rawValue());
        }
    }
    recounted.uniqueCards = static_cast<std::int64_t>(stacks.size());
    // Copies beyond the first of each stack: rows of 3 and 1 in a single stack give 4 physical, 1
    // unique and 3 extra.
    recounted.extraCopies = std::max<std::int64_t>(0, recounted.totalPhysical - recounted.uniqueCards);
    recounted.rawCount = std::max<std::int64_t>(0, recounted.totalPhysical - recounted.gradedCount);
    recounted.setsStarted = static_cast<std::int64_t>(sets.size());
    recounted.pokemonRepresented = static_cast<std::int64_t>(pokemon.size());
    return recounted;
}

// Merges rows into stacks first, because duplicates can be spread over several rows: two rows with
// one copy each make one extra copy. Each stack's extras are then counted as priced or unpriced.
// The opportunity figures repeat this for stacks in which no row is marked for trade.
StackDuplicateRollup stackDuplicateRollup(const ItemValuationsByID& items,
                                          const std::vector<AnalyticsCollectionRow>& rows)
{
    struct Acc {
        std::int64_t quantity = 0;
        std::optional<Decimal> unit;
        bool isForTrade = false;
    };
    std::unordered_map<std::string, Acc> stacks;
    for (const auto& row : rows) {
        auto& stack = stacks[stackKey(row)];
        stack.quantity += row.quantity;
        // The first row that has a unit value prices the whole stack; later rows are looked up
        // only while none has been found.
        if (!stack.unit) {
            if (const auto item = items.find(row.itemID); item != items.end()) {
                stack.unit = item->second.unitValue;
            }
        }
        stack.isForTrade = stack.isForTrade || row.isForTrade;
    }
    StackDuplicateRollup rollup;
    for (const auto& [key, stack] : stacks) {
        const auto extra = stack.quantity - 1;
        if (extra < 1) {
            continue;
        }
        if (!stack.unit) {
            rollup.unpricedDuplicateCopies += extra;
            if (!stack.isForTrade) {
                rollup.opportunityUnpricedCopies += extra;
            }
            continue;
        }
        // The first copy is never counted: three copies at a unit value of 4 make 2 extras worth
        // 8.
        const auto worth = *stack.unit * Decimal(extra);
        rollup.duplicateValue = rollup.duplicateValue.value_or(Decimal()) + worth;
        rollup.pricedDuplicateCopies += extra;
        if (!stack.isForTrade) {
            rollup.opportunityValue = rollup.opportunityValue.value_or(Decimal()) + worth;
            rollup.opportunityPricedCopies += extra;
        }
    }
    return rollup;
}

std::optional<Decimal> extraCopyValue(std::span<const ItemValuation> items,
                                      const std::vector<AnalyticsCollectionRow>& rows)
{
    ItemValuationsByID byID;
    for (const auto& item : items) {
        // When an ID occurs twice the first valuation is kept.
        byID.try_emplace(item.id, item);
    }
    return stackDuplicateRollup(byID, rows).duplicateValue;
}

std::unordered_map<std::string, std::vector<PriceSnapshot>> snapshotsByCard(const std::vector<PriceSnapshot>& snapshots)
{
    std::unordered_map<std::string, std::vector<PriceSnapshot>> groups;
    for (const auto& snapshot : snapshots) {
        // Snapshots without a card share one group. Within a group the input order is preserved,
        // but the groups themselves have no order.
        groups[snapshot.cardID ? snapshot.cardID->rawValue() : std::string()].push_back(snapshot);
    }
    return groups;
}

} // namespace tessavane::AnalyticsDashboardAssembler
