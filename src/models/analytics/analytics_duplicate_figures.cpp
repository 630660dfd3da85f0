/*
 * Computes the value of duplicate and for-trade copies and finds the cards whose price rose or
 * fell. Duplicate rows are cut to a short leading list and valued by their extra copies, while the
 * totals come from a rollup over all collection rows. For movers, snapshots are grouped into
 * series, each series is reduced to its oldest and newest price, and the results are split by sign
 * and ranked. moversInCurrency() runs on finished movers and relies on that ranking. A missing
 * price stays an empty optional throughout and is not counted as zero.
 */
#include "models/analytics/analytics_dashboard_assembler.h"

#include <algorithm>
#include <unordered_set>

namespace tessavane::AnalyticsDashboardAssembler {
namespace {

constexpr std::size_t leadingDuplicateLimit = 8;

// Snapshots share a series only if card, variant and marketplace all agree. An absent card or
// variant leaves its place empty but keeps the bars, so "c1||m1" stays apart from "c1|v1|m1".
std::string priceSeriesKey(const PriceSnapshot& snapshot)
{
    return (snapshot.cardID ? snapshot.cardID->rawValue() : std::string()) + "|" +
           (snapshot.cardVariantID ? snapshot.cardVariantID->rawValue() : std::string()) + "|" +
           snapshot.marketplaceID.rawValue();
}

// Takes the series by value because it sorts it. Only the two ends count: prices of 4, 9 and 5 in
// time order give a previous of 4, a current of 5, a change of 1 and a percent of 0.25, a ratio
// not multiplied by a hundred.
std::optional<PriceMover> seriesMover(std::vector<const PriceSnapshot*> series,
                                      const std::unordered_map<std::string, std::pair<std::string, std::string>>& names,
                                      const std::string& currency)
{
    // Snapshots with the same time keep their incoming order, which makes the choice of oldest and
    // newest repeatable.
    std::ranges::stable_sort(
        series, [](const PriceSnapshot* a, const PriceSnapshot* b) { return a->retrievedAt < b->retrievedAt; });
    if (series.size() < 2) {
        return std::nullopt;
    }
    const auto& oldest = *series.front();
    const auto& newest = *series.back();
    // Equal ids at both ends mean one snapshot met twice, which is no movement. The card is
    // required because it is copied into the mover below.
    if (oldest.id == newest.id || !newest.cardID) {
        return std::nullopt;
    }
    const auto previous = moverPrice(oldest);
    const auto current = moverPrice(newest);
    // The previous price is the divisor of the percentage, so zero has to be turned away here.
    if (!previous || !current || previous->isZero()) {
        return std::nullopt;
    }
    const auto change = *current - *previous;
    // With unchanged prices gone, a mover is either above or below zero, which the split in
    // priceMovers() relies on.
    if (change.isZero()) {
        return std::nullopt;
    }
    PriceMover mover;
    mover.cardID = *newest.cardID;
    mover.variantID = newest.cardVariantID;
    mover.marketplaceID = newest.marketplaceID;
    // A card without a collection row still becomes a mover, with its names left at their
    // defaults.
    if (const auto named = names.find(newest.cardID->rawValue()); named != names.end()) {
        mover.cardName = named->second.first;
        mover.setName = named->second.second;
    }
    mover.previous = *previous;
    mover.current = *current;
    mover.change = change;
    mover.percent = change.divided(*previous, Decimal::maxScale);
    mover.currency = newest.currency.empty() ? currency : newest.currency;
    return mover;
}

} // namespace

// The caller supplies both counts. The remaining totals cover every row of the payload, so they
// can exceed the sum of the listed top rows.
AnalyticsDuplicateSummary duplicateSummary(const AnalyticsDashboardPayload& payload, const ItemValuationsByID& items,
                                           std::int64_t extraCopies, std::int64_t groupCount)
{
    AnalyticsDuplicateSummary summary;
    for (const auto& row : payload.topDuplicates) {
        if (summary.top.size() == leadingDuplicateLimit) {
            break;
        }
        auto valued = row;
        // Only the extra copies are valued: a unit value of 2.50 with 3 extra copies gives 7.50.
        // Without a unit value the row keeps the value it came with.
        if (const auto item = items.find(row.itemID); item != items.end() && item->second.unitValue) {
            valued.value = *item->second.unitValue * Decimal(row.extraCopies);
        }
        summary.top.push_back(std::move(valued));
    }
    const auto rollup = stackDuplicateRollup(items, payload.rows);
    summary.cardsWithDuplicates = groupCount;
    summary.extraCopies = extraCopies;
    summary.duplicateValue = rollup.duplicateValue;
    summary.pricedDuplicateCopies = rollup.pricedDuplicateCopies;
    summary.unpricedDuplicateCopies = rollup.unpricedDuplicateCopies;
    summary.opportunityValue = rollup.opportunityValue;
    summary.opportunityPricedCopies = rollup.opportunityPricedCopies;
    summary.opportunityUnpricedCopies = rollup.opportunityUnpricedCopies;
    return summary;
}

// Same cut and same valuing as the top list of duplicateSummary(), but from a plain map of unit
// prices. The incoming order decides which rows make the list.
std::vector<AnalyticsDuplicateRow> enrichedDuplicates(const std::vector<AnalyticsDuplicateRow>& rows,
                                                      const std::unordered_map<CollectionItemID, Decimal>& units)
{
    std::vector<AnalyticsDuplicateRow> enriched;
    for (const auto& row : rows) {
        if (enriched.size() == leadingDuplicateLimit) {
            break;
        }
        auto valued = row;
        if (const auto unit = units.find(row.itemID); unit != units.end()) {
            valued.value = unit->second * Decimal(row.extraCopies);
        }
        enriched.push_back(std::move(valued));
    }
    return enriched;
}

std::optional<Decimal> tradeLineValue(std::span<const ItemValuation> items,
                                      const std::vector<AnalyticsCollectionRow>& rows)
{
    std::unordered_set<CollectionItemID> forTrade;
    for (const auto& row : rows) {
        if (row.isForTrade) {
            forTrade.insert(row.itemID);
        }
    }
    // Stays empty until the first priced item for trade, so the caller can tell "nothing priced"
    // from a total of zero. Lines of 3 and 4.50 beside an unpriced one give 7.50.
    std::optional<Decimal> sum;
    for (const auto& item : items) {
        if (forTrade.contains(item.id) && item.lineValue) {
            sum = sum.value_or(Decimal()) + *item.lineValue;
        }
    }
    return sum;
}

// The market price wins over the trend, and the trend over the mid price. With none of them the
// result is empty and seriesMover() drops the series.
std::optional<Decimal> moverPrice(const PriceSnapshot& snapshot)
{
    if (snapshot.market) {
        return snapshot.market;
    }
    if (snapshot.trend) {
        return snapshot.trend;
    }
    return snapshot.mid;
}

PriceMovers priceMovers(const std::vector<PriceSnapshot>& snapshots, const std::vector<AnalyticsCollectionRow>& rows,
                        const std::string& currency)
{
    std::unordered_map<std::string, std::pair<std::string, std::string>> names;
    for (const auto& row : rows) {
        // try_emplace keeps the first row's names when a card appears in several rows.
        names.try_emplace(row.cardID.rawValue(), row.cardName, row.setName);
    }
    // The map has no dependable iteration order, so the keys are also kept by first appearance.
    // The stable ranking then leaves movers of equal percentage in that order.
    std::vector<std::string> order;
    std::unordered_map<std::string, std::vector<const PriceSnapshot*>> series;
    for (const auto& snapshot : snapshots) {
        auto [entry, added] = series.try_emplace(priceSeriesKey(snapshot));
        if (added) {
            order.push_back(entry->first);
        }
        // The series hold pointers into `snapshots`, which therefore must stay unchanged until the
        // movers are built; a mover itself holds copies.
        entry->second.push_back(&snapshot);
    }
    PriceMovers movers;
    for (const auto& key : order) {
        auto mover = seriesMover(series.at(key), names, currency);
        if (!mover) {
            continue;
        }
        (mover->change > Decimal() ? movers.gainers : movers.decliners).push_back(std::move(*mover));
    }
    rankGainers(movers.gainers);
    rankDecliners(movers.decliners);
    // True only if something moved: snapshots whose prices all stayed flat leave it false.
    movers.hasHistory = !movers.gainers.empty() || !movers.decliners.empty();
    return movers;
}

void rankGainers(std::vector<PriceMover>& movers)
{
    std::ranges::stable_sort(movers, [](const PriceMover& a, const PriceMover& b) { return a.percent > b.percent; });
}

// Ascending, since the percentages are negative: -0.5 comes before -0.1, the steepest fall first.
void rankDecliners(std::vector<PriceMover>& movers)
{
    std::ranges::stable_sort(movers, [](const PriceMover& a, const PriceMover& b) { return a.percent < b.percent; });
}

PriceMovers moversInCurrency(PriceMovers movers, const CardValuationService& service)
{
    const auto convert = [&service](std::vector<PriceMover>& list) {
        // A mover goes if either end cannot be converted, as a change across two currencies would
        // mean nothing.
        std::erase_if(list, [&service](PriceMover& mover) {
            const auto previous = service.converted(mover.previous, mover.currency);
            const auto current = service.converted(mover.current, mover.currency);
            if (!previous || !current) {
                return true;
            }
            mover.previous = previous->amount;
            mover.current = current->amount;
            // Taken from the converted ends so that the three amounts agree. `percent` is left as
            // it was.
            mover.change = mover.current - mover.previous;
            mover.currency = service.preferredCurrency();
            return false;
        });
    };
    // One rate scales both ends alike: the ranking by percent holds.
    convert(movers.gainers);
    convert(movers.decliners);
    return movers;
}

} // namespace tessavane::AnalyticsDashboardAssembler
