#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/time/iso8601.h"
#include "models/analytics/analytics_dashboard_filter.h"
#include "models/analytics/analytics_row_records.h"
#include "models/analytics/analytics_valuable_card.h"
#include "models/pricing/price_mover.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessavane {

// Shares, completions and percent changes are fractions from 0 to 1; money is in the snapshot's currency.

// One entry of a distribution, ranked list or chart. Identity: `id`.
struct AnalyticsNamedMetric {
    // A group key, a fixed key ("raw", "unique", "other", "complete") or a value-band key ("band-3").
    std::string id;
    std::string name;
    // Copies unless the list says otherwise.
    std::int64_t count = 0;
    // Distinct cards unless the list says otherwise; `count` where the source gives none.
    std::int64_t uniqueCount = 0;
    std::optional<Decimal> value;
    // `count` as a fraction of the list's total; none when that total is below 1.
    std::optional<Decimal> share;

    friend bool operator==(const AnalyticsNamedMetric&, const AnalyticsNamedMetric&) = default;
};

// One point of a growth series. Identity: `date`.
struct AnalyticsTimePoint {
    // The start of the day, week or month the point stands for.
    Timestamp date{};
    std::int64_t added = 0;
    // The copies held at the end of the period; none in daily lists.
    std::optional<std::int64_t> runningTotal;

    friend bool operator==(const AnalyticsTimePoint&, const AnalyticsTimePoint&) = default;
};

// One stored valuation snapshot that carries a value. Identity: `date`.
struct AnalyticsValuePoint {
    Timestamp date{};
    Decimal value;

    friend bool operator==(const AnalyticsValuePoint&, const AnalyticsValuePoint&) = default;
};

// The pricing figures of the filtered collection.
struct AnalyticsPricingPanel {
    std::string currency;
    // Line values (unit value × quantity) of the priced items.
    std::optional<Decimal> totalMarketValue;
    // Per priced copy.
    std::optional<Decimal> averageOwnedValue;
    // Of the unit values, one per item.
    std::optional<Decimal> medianCardValue;
    // The greatest line value.
    std::optional<AnalyticsValuableCard> highestCard;
    // The lowest unit value.
    std::optional<AnalyticsValuableCard> lowestCard;
    std::int64_t cardsWithPricing = 0;
    std::int64_t cardsMissingPricing = 0;
    std::optional<Decimal> duplicateValue;
    std::optional<Decimal> favoriteValue;
    std::vector<AnalyticsNamedMetric> valueByFoil;
    std::optional<Timestamp> lastPricingRefresh;
    std::optional<Timestamp> oldestContributingPrice;
    // The value at the start of the value range, read from the value history.
    std::optional<Decimal> previousPeriodValue;
    // totalMarketValue − previousPeriodValue.
    std::optional<Decimal> dollarChange;
    // dollarChange ÷ previousPeriodValue; none when the previous value is 0.
    std::optional<Decimal> percentChange;

    friend bool operator==(const AnalyticsPricingPanel&, const AnalyticsPricingPanel&) = default;
};

// The completion of the started sets.
struct AnalyticsSetProgressSummary {
    std::int64_t setsStarted = 0;
    // Rows whose `ownedUnique` equals a `total` above 0.
    std::int64_t setsCompleted = 0;
    // The most complete set that is not complete.
    std::optional<AnalyticsSetProgress> closest;
    std::optional<Decimal> averageCompletion;
    // Highest percentage first; ties keep the order of the set completions.
    std::vector<AnalyticsSetProgress> rows;

    friend bool operator==(const AnalyticsSetProgressSummary&, const AnalyticsSetProgressSummary&) = default;
};

// The duplicates of the filtered collection and their value.
struct AnalyticsDuplicateSummary {
    // Stacks with more than one copy.
    std::int64_t cardsWithDuplicates = 0;
    std::int64_t extraCopies = 0;
    std::optional<Decimal> duplicateValue;
    std::int64_t pricedDuplicateCopies = 0;
    std::int64_t unpricedDuplicateCopies = 0;
    // The same over the stacks with no copy marked for trade.
    std::optional<Decimal> opportunityValue;
    std::int64_t opportunityPricedCopies = 0;
    std::int64_t opportunityUnpricedCopies = 0;
    // At most 8, each valued at its representative item's unit price × its extra copies where priced.
    std::vector<AnalyticsDuplicateRow> top;

    friend bool operator==(const AnalyticsDuplicateSummary&, const AnalyticsDuplicateSummary&) = default;
};

// One owned set of the treemap. Identity: `id`.
struct AnalyticsTreemapLeaf {
    std::string id;
    std::string name;
    // Distinct cards owned in the set.
    double weight = 0;
    // The set's matrix completion; 0 without a matrix row.
    double completion = 0;

    friend bool operator==(const AnalyticsTreemapLeaf&, const AnalyticsTreemapLeaf&) = default;
};

// One series of the treemap, its sets heaviest first. Identity: `id`.
struct AnalyticsTreemapSeries {
    std::string id;
    std::string name;
    std::vector<AnalyticsTreemapLeaf> sets;

    friend bool operator==(const AnalyticsTreemapSeries&, const AnalyticsTreemapSeries&) = default;
};

// One collecting milestone reached. Identity: `id`.
struct AnalyticsMilestone {
    std::string id;
    std::string title;

    friend bool operator==(const AnalyticsMilestone&, const AnalyticsMilestone&) = default;
};

// The figures of the insight sections; lists from the insight facts become metrics with `share` of their list.
struct AnalyticsInsights {
    std::int64_t catalogOwned = 0;
    std::int64_t catalogTotal = 0;
    // Copies per stack.
    std::optional<Decimal> averageCopies;
    std::vector<AnalyticsNamedMetric> languages;
    std::vector<AnalyticsNamedMetric> families;
    std::vector<AnalyticsNamedMetric> locations;
    std::int64_t unassignedCopies = 0;
    std::vector<AnalyticsNamedMetric> gradingCompanies;
    std::vector<AnalyticsNamedMetric> grades;
    std::vector<AnalyticsNamedMetric> releaseYears;
    // Non-empty bands, lowest first, keyed "band-0" to "band-6".
    std::vector<AnalyticsNamedMetric> valueBands;
    std::int64_t tradeUnique = 0;
    std::int64_t tradeCopies = 0;
    std::int64_t tradeMarkedRows = 0;
    // Line values of the copies marked for trade.
    std::optional<Decimal> tradeValue;
    std::int64_t duplicateGroups = 0;
    std::int64_t tradableDuplicateGroups = 0;
    std::int64_t opportunityCards = 0;
    std::int64_t opportunityCopies = 0;
    std::int64_t wishlistTotal = 0;
    std::int64_t wishlistOwned = 0;
    // "complete", "p90", "p75", "p50", "p25", "p1", each only when not empty.
    std::vector<AnalyticsNamedMetric> completionBuckets;
    std::vector<AnalyticsSetProgress> matrix;
    std::set<std::string> trackedSetIDs;
    // Heaviest series first.
    std::vector<AnalyticsTreemapSeries> treemap;
    // The part of the collection value held by the ten most valuable cards, at most 1.
    std::optional<Decimal> topShare;
    std::vector<AnalyticsMilestone> milestones;
    // Copies added within the activity range.
    std::int64_t addedInRange = 0;
    // One point per activity day within the range, without running totals.
    std::vector<AnalyticsTimePoint> dailyActivity;
    // The value range's first and last stored snapshots differ in copies held.
    bool valueCopiesChanged = false;
    std::int64_t setsWithOneCard = 0;
    std::int64_t setsAtLeast90 = 0;
    std::int64_t setsAtLeast75 = 0;
    std::int64_t setsAtLeast50 = 0;
    std::int64_t seriesRepresented = 0;
    // The rarities with the fewest and the most copies.
    std::optional<std::string> rarestRarityName;
    std::optional<std::string> commonRarityName;
    // Cards still missing from the tracked sets.
    std::int64_t missingTrackedCards = 0;
    // Priced items as a fraction of all items.
    std::optional<Decimal> pricedCoverage;
    std::vector<AnalyticsNamedMetric> duplicateBySet;
    std::vector<AnalyticsNamedMetric> duplicateByPokemon;
    std::vector<AnalyticsNamedMetric> duplicateByRarity;
    std::vector<AnalyticsNamedMetric> tradeBySet;
    std::vector<AnalyticsNamedMetric> tradeByRarity;
    std::vector<AnalyticsNamedMetric> tradeByLanguage;
    std::vector<AnalyticsNamedMetric> gradingPairs;
    std::int64_t stalePricedCopies = 0;
    std::vector<AnalyticsNamedMetric> duplicateByLanguage;
    std::vector<AnalyticsNamedMetric> tradeByType;

    friend bool operator==(const AnalyticsInsights&, const AnalyticsInsights&) = default;
};

// Everything the analytics page shows for one filter and one choice of ranges, assembled in one piece. Two
// snapshots assembled at different times are never equal.
struct AnalyticsDashboardSnapshot {
    AnalyticsDashboardFilter filter;
    AnalyticsFilterOptions filterOptions;
    AnalyticsKPIFacts kpis;
    // The pricing panel's total market value.
    std::optional<Decimal> collectionValue;
    // The pricing panel's average per priced copy.
    std::optional<Decimal> averageCardValue;
    std::optional<AnalyticsValuableCard> mostValuableCard;
    std::int64_t setsCompletedCore = 0;
    std::string currency;
    // Per day up to 30 days, per week for 90 days, per month (or week) for a year and for all time.
    std::vector<AnalyticsTimePoint> activity;
    bool activityHasHistory = false;
    std::vector<AnalyticsValuePoint> valueHistory;
    // At least two value points.
    bool valueHasHistory = false;
    // Stored values in another currency with no rate to the current one: left out of the line and the comparison.
    std::int64_t valueHistoryLeftOut = 0;
    AnalyticsPricingPanel pricing;
    // The first 10 series, then one "other" entry summing the rest.
    std::vector<AnalyticsNamedMetric> valueBySeries;
    std::vector<AnalyticsNamedMetric> valueBySet;
    std::vector<AnalyticsNamedMetric> series;
    std::vector<AnalyticsNamedMetric> rarities;
    std::vector<AnalyticsNamedMetric> foilTypes;
    // "raw" and "graded", each only with copies.
    std::vector<AnalyticsNamedMetric> condition;
    // "unique" and "duplicates", each only with a count.
    std::vector<AnalyticsNamedMetric> uniqueVsDuplicate;
    std::vector<AnalyticsNamedMetric> types;
    std::vector<AnalyticsNamedMetric> topPokemon;
    AnalyticsSetProgressSummary setProgress;
    // At most 10.
    std::vector<AnalyticsValuableCard> mostValuable;
    // At most 5 each.
    std::vector<PriceMover> gainers;
    std::vector<PriceMover> decliners;
    bool moversHaveHistory = false;
    AnalyticsDuplicateSummary duplicates;
    std::vector<AnalyticsRecentCard> recent;
    Timestamp generatedAt{};
    AnalyticsInsights insights;

    friend bool operator==(const AnalyticsDashboardSnapshot&, const AnalyticsDashboardSnapshot&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::AnalyticsNamedMetric> {
    std::size_t operator()(const tessavane::AnalyticsNamedMetric& metric) const noexcept;
};
