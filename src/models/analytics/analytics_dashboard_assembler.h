#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/time/calendar_period.h"
#include "foundation/time/iso8601.h"
#include "models/analytics/analytics_collection_row.h"
#include "models/analytics/analytics_dashboard_filter.h"
#include "models/analytics/analytics_dashboard_payload.h"
#include "models/analytics/analytics_dashboard_snapshot.h"
#include "models/analytics/analytics_insight_facts.h"
#include "models/analytics/analytics_ranges.h"
#include "models/analytics/analytics_valuation_bundle.h"
#include "models/analytics/analytics_value_band.h"
#include "models/analytics/named_count.h"
#include "models/pricing/card_valuation_service.h"
#include "models/pricing/collection_valuation_snapshot.h"
#include "models/pricing/item_valuation.h"
#include "models/pricing/price_mover.h"
#include "models/pricing/price_snapshot.h"
#include "models/collection_progress/set_completion_summary.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessavane {

// Turns a loaded analytics payload into the dashboard snapshot. Pure functions: no storage, no shared state, no
// failure. Range windows start from `now` in the given calendar, so one assembly reads no clock of its own.
namespace AnalyticsDashboardAssembler {

// ---- Entry points ----

// The bundle path when the payload carries a valuation bundle, else the row path.
AnalyticsDashboardSnapshot assemble(const AnalyticsDashboardPayload& payload, const AnalyticsDashboardFilter& filter,
                                    const CardValuationService& service, AnalyticsActivityRange activityRange,
                                    AnalyticsValueRange valueRange, Timestamp now,
                                    const CalendarSettings& calendar = CalendarSettings::current());
// The money figures read from the bundle; nothing is valued per item.
AnalyticsDashboardSnapshot assembleStreaming(const AnalyticsDashboardPayload& payload,
                                             const AnalyticsValuationBundle& bundle,
                                             const AnalyticsDashboardFilter& filter,
                                             const CardValuationService& service, AnalyticsActivityRange activityRange,
                                             AnalyticsValueRange valueRange, Timestamp now,
                                             const CalendarSettings& calendar = CalendarSettings::current());
// Every payload row valued from its card's observations, the filter's pricing choice applied to the valued rows.
AnalyticsDashboardSnapshot assembleLegacy(const AnalyticsDashboardPayload& payload,
                                          const AnalyticsDashboardFilter& filter, const CardValuationService& service,
                                          AnalyticsActivityRange activityRange, AnalyticsValueRange valueRange,
                                          Timestamp now,
                                          const CalendarSettings& calendar = CalendarSettings::current());

// ---- Grouped metrics ----

using ItemValuationsByID = std::unordered_map<CollectionItemID, ItemValuation>;
using RowKey = std::function<std::string(const AnalyticsCollectionRow&)>;

// Counts of a query with the bundle's values of the groups that have one; by count, most first, stable.
std::vector<AnalyticsNamedMetric> metricsFromSQLCounts(const std::vector<NamedCount>& counts,
                                                       const std::map<std::string, Decimal>& valueByKey,
                                                       const std::set<std::string>& hasValues, std::int64_t totalCount);
// Counts of a query valued from the rows of the same key; a group without a priced row has no value.
std::vector<AnalyticsNamedMetric> metricsFromSQLCounts(const std::vector<NamedCount>& counts,
                                                       const std::vector<AnalyticsCollectionRow>& rows,
                                                       const ItemValuationsByID& items, const RowKey& key,
                                                       std::int64_t totalCount);
// One metric per key of the rows: copies, distinct cards, the line values of the priced rows.
std::vector<AnalyticsNamedMetric> groupedMetrics(const std::vector<AnalyticsCollectionRow>& rows,
                                                 const ItemValuationsByID& items, const RowKey& key, const RowKey& name,
                                                 std::int64_t totalCount);
// The first `limit` metrics and one "other" metric summing the rest; unchanged at `limit` or fewer.
std::vector<AnalyticsNamedMetric> collapsed(const std::vector<AnalyticsNamedMetric>& metrics, std::size_t limit);
// The metrics with each share taken of the list's total value instead of its copies, so the percent beside a value
// is that value's part; none for a metric without a value, or when the list holds no value.
std::vector<AnalyticsNamedMetric> withValueShares(std::vector<AnalyticsNamedMetric> metrics);
// In input order, shares of the list's total; "unspecified", "unassigned", "other" and "ungraded" named in words.
std::vector<AnalyticsNamedMetric> namedMetrics(const std::vector<NamedCount>& counts);
// In input order with shares of the list's total; names kept, values dropped.
std::vector<AnalyticsNamedMetric> plainCountMetrics(const std::vector<NamedCount>& counts);
// "raw" and "graded", each only with copies; shares of all copies.
std::vector<AnalyticsNamedMetric> conditionSplit(const AnalyticsKPIFacts& facts, std::int64_t rawUnique,
                                                 std::int64_t gradedUnique, const std::optional<Decimal>& rawValue,
                                                 const std::optional<Decimal>& gradedValue);
// "unique" (stacks) and "duplicates" (extra copies, valued), each only with a count.
std::vector<AnalyticsNamedMetric> uniqueVsDuplicate(const AnalyticsKPIFacts& facts,
                                                    const std::optional<Decimal>& duplicateValue);

// The keys and names the row path groups by.
std::string seriesKey(const AnalyticsCollectionRow& row);
std::string rarityKey(const AnalyticsCollectionRow& row);
std::string foilKey(const AnalyticsCollectionRow& row);
std::string setKey(const AnalyticsCollectionRow& row);
std::string rarityName(const AnalyticsCollectionRow& row);
std::string foilName(const AnalyticsCollectionRow& row);

// ---- Pricing figures ----

// Sorted ascending: the middle value, or the mean of the two middle ones; none for an empty list.
std::optional<Decimal> median(std::vector<Decimal> values);
// The present line values summed; none when none is present.
std::optional<Decimal> sumValue(std::span<const ItemValuation> items);
// Seven counters in band order, each value counted once in its band.
std::array<std::int64_t, 7> valueBandCounts(const std::vector<Decimal>& units);
// The present totals of the first ten cards over `total`, at most 1; none without a positive total or a value.
std::optional<Decimal> topValueShare(const std::vector<AnalyticsValuableCard>& cards,
                                     const std::optional<Decimal>& total);
// Appends, sorts stably by total value (absent as 0) highest first, and keeps the first `limit`.
void insertTop(std::vector<AnalyticsValuableCard>& list, AnalyticsValuableCard card, std::int64_t limit);
// Every priced item as a valuable card, highest line value first (stable).
std::vector<AnalyticsValuableCard>
mostValuable(std::span<const ItemValuation> items,
             const std::unordered_map<CollectionItemID, AnalyticsCollectionRow>& rows, const std::string& currency);
AnalyticsPricingPanel pricingPanel(std::span<const ItemValuation> items,
                                   const std::vector<AnalyticsCollectionRow>& rows,
                                   const std::unordered_map<CollectionItemID, AnalyticsCollectionRow>& rowByItem,
                                   const std::string& currency, const std::optional<Timestamp>& lastRefresh,
                                   const std::vector<CollectionValuationSnapshot>& history,
                                   const std::optional<Timestamp>& valueRangeStart);
// Keeps the items and rows of the pricing choice; unchanged for `all`.
std::pair<std::vector<ItemValuation>, std::vector<AnalyticsCollectionRow>>
applyPricingFilter(const std::vector<ItemValuation>& items, const std::vector<AnalyticsCollectionRow>& rows,
                   const AnalyticsDashboardFilter& filter);
// The copy counters recounted from the filtered rows under a pricing choice; unchanged for `all`.
AnalyticsKPIFacts applyPricingToFacts(const AnalyticsKPIFacts& facts, const std::vector<AnalyticsCollectionRow>& rows,
                                      const AnalyticsDashboardFilter& filter);

// The six duplicate figures of a set of rows.
struct StackDuplicateRollup {
    std::optional<Decimal> duplicateValue;
    std::int64_t pricedDuplicateCopies = 0;
    std::int64_t unpricedDuplicateCopies = 0;
    std::optional<Decimal> opportunityValue;
    std::int64_t opportunityPricedCopies = 0;
    std::int64_t opportunityUnpricedCopies = 0;
};
StackDuplicateRollup stackDuplicateRollup(const ItemValuationsByID& items,
                                          const std::vector<AnalyticsCollectionRow>& rows);
// The pricing panel's duplicate value: extra copies at the first priced row's unit value of each stack.
std::optional<Decimal> extraCopyValue(std::span<const ItemValuation> items,
                                      const std::vector<AnalyticsCollectionRow>& rows);
// Snapshots by card, in input order; those without a card share the group of the empty key.
std::unordered_map<std::string, std::vector<PriceSnapshot>>
snapshotsByCard(const std::vector<PriceSnapshot>& snapshots);

// ---- Duplicates, trade and movers ----

AnalyticsDuplicateSummary duplicateSummary(const AnalyticsDashboardPayload& payload, const ItemValuationsByID& items,
                                           std::int64_t extraCopies, std::int64_t groupCount);
// The first 8 rows, each valued at its unit price × its extra copies where the bundle knows its item.
std::vector<AnalyticsDuplicateRow> enrichedDuplicates(const std::vector<AnalyticsDuplicateRow>& rows,
                                                      const std::unordered_map<CollectionItemID, Decimal>& units);
// The line values of the items marked for trade; none when none has one.
std::optional<Decimal> tradeLineValue(std::span<const ItemValuation> items,
                                      const std::vector<AnalyticsCollectionRow>& rows);

struct PriceMovers {
    std::vector<PriceMover> gainers;
    std::vector<PriceMover> decliners;
    bool hasHistory = false;
};
// The price of a snapshot: market, else trend, else mid.
std::optional<Decimal> moverPrice(const PriceSnapshot& snapshot);
// Per card, variant and marketplace, from its oldest to its newest snapshot; nothing is cut.
PriceMovers priceMovers(const std::vector<PriceSnapshot>& snapshots, const std::vector<AnalyticsCollectionRow>& rows,
                        const std::string& currency);
// The movers in the service's currency, as every other figure of the page: both ends converted at its rate and the
// change taken between them, the percent as it was. A mover whose currency has no rate on file is left out.
PriceMovers moversInCurrency(PriceMovers movers, const CardValuationService& service);
// Rises by percent, highest first; falls by percent, steepest first; both stable.
void rankGainers(std::vector<PriceMover>& movers);
void rankDecliners(std::vector<PriceMover>& movers);

// ---- Set progress ----

AnalyticsSetProgressSummary setProgressSummary(const std::vector<SetCompletionSummary>& completions);
AnalyticsSetProgressSummary applySetStrategy(AnalyticsSetProgressSummary summary,
                                             const std::vector<AnalyticsSetProgress>& matrix);
std::vector<AnalyticsNamedMetric> completionBuckets(const std::vector<AnalyticsSetProgress>& rows);
// The bucket of one completion fraction, lower bounds inclusive: "complete" from 1, then "p90", "p75", "p50",
// "p25", and "p1" for anything below 0.25 (an untouched set too).
std::string_view completionBucketID(const Decimal& percentage);

// ---- Value and activity series ----

struct ValueSeries {
    std::vector<AnalyticsValuePoint> points;
    bool hasHistory = false;
};
struct ActivitySeries {
    std::vector<AnalyticsTimePoint> points;
    bool hasHistory = false;
};
ValueSeries valueSeries(const std::vector<CollectionValuationSnapshot>& history,
                        const std::optional<Timestamp>& rangeStart);
// The stored history in the service's currency: each value is stored with its own currency, so one of another
// currency is converted at the rate in use, and one with no rate is left out (and counted) rather than read as the
// current currency.
struct HistoryInCurrency {
    std::vector<CollectionValuationSnapshot> snapshots;
    std::int64_t leftOut = 0;
};
HistoryInCurrency historyInCurrency(const std::vector<CollectionValuationSnapshot>& history,
                                    const CardValuationService& service);
// Buckets by day, week or month of the calendar; the running total adds each bucket's net change, so it ends at
// `currentTotal`.
ActivitySeries activitySeries(const std::vector<AnalyticsActivityRawPoint>& points, AnalyticsActivityRange range,
                              std::int64_t currentTotal, Timestamp now, const CalendarSettings& calendar);
// The value of the newest snapshot at or before the range's start, else of the oldest snapshot.
std::optional<Decimal> previousValue(const std::vector<CollectionValuationSnapshot>& history,
                                     const std::optional<Timestamp>& rangeStart);

// ---- Insights ----

std::vector<AnalyticsMilestone> milestones(const AnalyticsKPIFacts& facts, std::int64_t setsCompleted);

struct InsightInputs {
    const AnalyticsKPIFacts& facts;
    const AnalyticsInsightFacts& source;
    const AnalyticsSetProgressSummary& setProgress;
    const std::vector<AnalyticsNamedMetric>& rarities;
    // The most valuable cards shown, at most 10.
    const std::vector<AnalyticsValuableCard>& mostValuable;
    const std::optional<Decimal>& collectionValue;
    const AnalyticsPricingPanel& pricing;
    const std::vector<AnalyticsActivityRawPoint>& activityPoints;
    std::optional<Timestamp> activityRangeStart;
    const std::vector<CollectionValuationSnapshot>& valuationHistory;
    std::optional<Timestamp> valueRangeStart;
    std::span<const std::int64_t> valueBandCounts;
    const std::optional<Decimal>& tradeValue;
};
AnalyticsInsights makeInsights(const InsightInputs& inputs);

} // namespace AnalyticsDashboardAssembler

} // namespace tessavane
