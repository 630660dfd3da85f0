/*
 * Builds the dashboard's progress and history figures: set completion, completion bands, value
 * points over time, and collection activity grouped by day, week or month. Set summaries become
 * sorted rows that applySetStrategy can enrich and completionBuckets can count. Valuation history
 * can pass through historyInCurrency so that valueSeries and previousValue compare amounts in a
 * single currency. Activity points are windowed, bucketed by calendar period and turned into a
 * running total that is worked back from the current one. The functions share no mutable state,
 * but several depend on the order of their input.
 */
#include "foundation/localization/l10n.h"
#include "models/analytics/analytics_dashboard_assembler.h"

#include <algorithm>
#include <map>

namespace tessavane::AnalyticsDashboardAssembler {
namespace {

// Seconds in 180 days: a longer year or all-time activity is bucketed by month, a shorter one by week.
constexpr std::int64_t monthlyBucketSpanSeconds = 15'552'000;

// A band of completion: from `lower` (exclusive for the last band) up to, not including, `upper`.
struct CompletionBucket {
    const char* id;
    const char* nameKey;
    Decimal lower;
    std::optional<Decimal> upper;
    bool lowerIncluded = true;

    // Including the lower edge and excluding the upper one puts each boundary in a single band:
    // 0.90 belongs to p90 and not to p75. Without an upper edge there is no ceiling, so anything
    // from 1 up is complete.
    bool holds(const Decimal& percentage) const
    {
        const bool aboveLower = lowerIncluded ? percentage >= lower : percentage > lower;
        return aboveLower && (!upper || percentage < *upper);
    }
};

// Bands run from highest to lowest and each upper edge equals the lower edge of the band before.
// completionBucketID depends on that order and on the last band being the catch-all. The table is
// built once, on first use.
const std::vector<CompletionBucket>& completionBucketTable()
{
    // Parsing text keeps the edges exact decimals. The result is dereferenced unchecked, so each
    // text has to be a valid number.
    const auto fraction = [](const char* text) { return *Decimal::fromString(text); };
    static const std::vector<CompletionBucket> table{
        {"complete", "intelligence.bucket_complete", Decimal(1), std::nullopt},
        {"p90", "intelligence.bucket_ninety", fraction("0.90"), Decimal(1)},
        {"p75", "intelligence.bucket_seventy_five", fraction("0.75"), fraction("0.90")},
        {"p50", "intelligence.bucket_fifty", fraction("0.50"), fraction("0.75")},
        {"p25", "intelligence.bucket_twenty_five", fraction("0.25"), fraction("0.50")},
        {"p1", "intelligence.bucket_started", Decimal(), fraction("0.25"), false},
    };
    return table;
}

AnalyticsSetProgress progressRow(const SetCompletionSummary& summary)
{
    AnalyticsSetProgress row;
    row.setID = summary.setID;
    row.setName = summary.setName;
    row.seriesName = summary.seriesName;
    row.masterOwned = summary.masterOwned;
    row.masterTotal = summary.masterTotal;
    // Uses the core count when the set has one and the full count otherwise. Owned, total and
    // percentage are switched together so that they always describe the same checklist.
    if (summary.coreTotal >= 1) {
        row.ownedUnique = summary.coreOwned;
        row.total = summary.coreTotal;
        row.percentage = summary.percentageCore;
    } else {
        row.ownedUnique = summary.fullOwned;
        row.total = summary.fullTotal;
        row.percentage = summary.percentageFull;
    }
    return row;
}

CalendarPeriodUnit activityBucketUnit(AnalyticsActivityRange range, Timestamp firstDay, Timestamp now)
{
    switch (range) {
    case AnalyticsActivityRange::sevenDays:
    case AnalyticsActivityRange::thirtyDays:
        return CalendarPeriodUnit::day;
    case AnalyticsActivityRange::ninetyDays:
        return CalendarPeriodUnit::week;
    case AnalyticsActivityRange::oneYear:
    case AnalyticsActivityRange::all:
        break;
    }
    // A span of exactly 180 days still gives weeks because the comparison is strict; 200 days is
    // 17,280,000 seconds and gives months.
    const auto span = std::chrono::duration_cast<std::chrono::seconds>(now - firstDay).count();
    return static_cast<std::int64_t>(span) > monthlyBucketSpanSeconds ? CalendarPeriodUnit::month
                                                                      : CalendarPeriodUnit::week;
}

Timestamp periodStart(Timestamp instant, const CalendarSettings& calendar, CalendarPeriodUnit unit)
{
    // If the calendar can't give a period start, the instant itself serves as the key, so the
    // point is kept in a bucket of its own rather than lost.
    return CalendarPeriod::start(instant, calendar, unit).value_or(instant);
}

struct ActivityBucket {
    std::int64_t added = 0;
    std::int64_t removed = 0;
};

// Every day from the window start's day through today, so quiet days show as zero.
void fillQuietDays(std::map<Timestamp, ActivityBucket>& buckets, Timestamp windowStart, Timestamp now,
                   const CalendarSettings& calendar)
{
    const auto lastDay = periodStart(now, calendar, CalendarPeriodUnit::day);
    auto day = periodStart(windowStart, calendar, CalendarPeriodUnit::day);
    while (day <= lastDay) {
        // Adds an empty bucket only where the day has none, so counts already gathered are
        // untouched.
        buckets.try_emplace(day);
        const auto next = CalendarPeriod::adding(day, calendar, CalendarStepUnit::day, 1);
        // Stops if the calendar can't step or fails to move forward; otherwise the loop would
        // never end.
        if (!next || *next <= day) {
            return;
        }
        // Brought back to the start of the day so that the key matches the ones activitySeries
        // used for its points.
        day = periodStart(*next, calendar, CalendarPeriodUnit::day);
    }
}

} // namespace

AnalyticsSetProgressSummary setProgressSummary(const std::vector<SetCompletionSummary>& completions)
{
    AnalyticsSetProgressSummary summary;
    for (const auto& completion : completions) {
        if (completion.coreOwned > 0 || completion.fullOwned > 0) {
            summary.rows.push_back(progressRow(completion));
        }
    }
    std::ranges::stable_sort(summary.rows, [](const AnalyticsSetProgress& a, const AnalyticsSetProgress& b) {
        return a.percentage > b.percentage;
    });
    summary.setsStarted = static_cast<std::int64_t>(summary.rows.size());
    Decimal percentages;
    for (const auto& row : summary.rows) {
        // Completion is judged by the counts, not by the percentage, and a set with a total of
        // zero never counts as completed.
        if (row.total >= 1 && row.ownedUnique == row.total) {
            ++summary.setsCompleted;
        }
        percentages += row.percentage;
        // Relies on the descending sort above: the first row below 1 is the incomplete set nearest
        // to completion.
        if (!summary.closest && row.percentage < Decimal(1)) {
            summary.closest = row;
        }
    }
    if (!summary.rows.empty()) {
        summary.averageCompletion = percentages.divided(Decimal(summary.setsStarted), Decimal::maxScale);
    }
    return summary;
}

AnalyticsSetProgressSummary applySetStrategy(AnalyticsSetProgressSummary summary,
                                             const std::vector<AnalyticsSetProgress>& matrix)
{
    std::unordered_map<SetID, const AnalyticsSetProgress*> bySet;
    for (const auto& row : matrix) {
        // Holds pointers into the matrix, which stays alive for the whole call. If a set appears
        // twice, its first row is used.
        bySet.try_emplace(row.setID, &row);
    }
    for (auto& row : summary.rows) {
        // Rows whose set is not in the matrix keep the values they already had.
        if (const auto found = bySet.find(row.setID); found != bySet.end()) {
            row.wishlistCards = found->second->wishlistCards;
            row.duplicateCopies = found->second->duplicateCopies;
            row.tradeMarkedStacks = found->second->tradeMarkedStacks;
        }
    }
    return summary;
}

// Counts started sets per band and leaves out bands that hold none. Shares are taken of the
// started sets: percentages 1, 0.8, 0.8 and 0.1 give complete 0.25, p75 0.5 and p1 0.25.
std::vector<AnalyticsNamedMetric> completionBuckets(const std::vector<AnalyticsSetProgress>& rows)
{
    std::vector<const AnalyticsSetProgress*> started;
    for (const auto& row : rows) {
        if (row.ownedUnique >= 1 && row.total >= 1) {
            started.push_back(&row);
        }
    }
    std::vector<AnalyticsNamedMetric> buckets;
    if (started.empty()) {
        return buckets;
    }
    const auto startedCount = Decimal(static_cast<std::int64_t>(started.size()));
    for (const auto& bucket : completionBucketTable()) {
        const auto count = static_cast<std::int64_t>(std::ranges::count_if(
            started, [&bucket](const AnalyticsSetProgress* row) { return bucket.holds(row->percentage); }));
        if (count > 0) {
            buckets.push_back({bucket.id, L10n::text(bucket.nameKey), count, count, std::nullopt,
                               Decimal(count).divided(startedCount, Decimal::maxScale)});
        }
    }
    return buckets;
}

// Returns the first band whose lower edge is reached, so 0.60 passes three bands and stops at p50.
// Anything under 0.25, including zero, falls through to the last band, although that band's own
// test excludes zero.
std::string_view completionBucketID(const Decimal& percentage)
{
    const auto& table = completionBucketTable();
    for (std::size_t index = 0; index + 1 < table.size(); ++index) {
        if (percentage >= table[index].lower) {
            return table[index].id;
        }
    }
    return table.back().id;
}

ValueSeries valueSeries(const std::vector<CollectionValuationSnapshot>& history,
                        const std::optional<Timestamp>& rangeStart)
{
    ValueSeries series;
    for (const auto& snapshot : history) {
        // The range start itself is included. Snapshots without an estimate are skipped rather
        // than drawn as zero.
        if (snapshot.estimatedValue && (!rangeStart || snapshot.capturedAt >= *rangeStart)) {
            series.points.push_back({snapshot.capturedAt, *snapshot.estimatedValue});
        }
    }
    std::ranges::stable_sort(
        series.points, [](const AnalyticsValuePoint& a, const AnalyticsValuePoint& b) { return a.date < b.date; });
    // A single point can't show a trend, so history needs at least two.
    series.hasHistory = series.points.size() >= 2;
    return series;
}

// Restates the history in the preferred currency while keeping its order, which previousValue
// depends on. A snapshot whose amount can't be converted is dropped and counted in leftOut, so
// that amounts in different currencies are never mixed.
HistoryInCurrency historyInCurrency(const std::vector<CollectionValuationSnapshot>& history,
                                    const CardValuationService& service)
{
    HistoryInCurrency result;
    result.snapshots.reserve(history.size());
    for (const auto& snapshot : history) {
        // Without an estimate there is no amount to convert, so relabelling the currency is
        // enough.
        if (snapshot.currency == service.preferredCurrency() || !snapshot.estimatedValue) {
            result.snapshots.push_back(snapshot);
            result.snapshots.back().currency = service.preferredCurrency();
            continue;
        }
        const auto converted = service.converted(*snapshot.estimatedValue, snapshot.currency);
        if (!converted) {
            ++result.leftOut;
            continue;
        }
        result.snapshots.push_back(snapshot);
        result.snapshots.back().estimatedValue = converted->amount;
        result.snapshots.back().currency = service.preferredCurrency();
    }
    return result;
}

ActivitySeries activitySeries(const std::vector<AnalyticsActivityRawPoint>& points, AnalyticsActivityRange range,
                              std::int64_t currentTotal, Timestamp now, const CalendarSettings& calendar)
{
    const auto windowStart = startDate(range, now, calendar);
    std::vector<const AnalyticsActivityRawPoint*> kept;
    for (const auto& point : points) {
        if (!windowStart || point.day >= *windowStart) {
            kept.push_back(&point);
        }
    }
    ActivitySeries series;
    if (kept.empty()) {
        return series;
    }
    // The first kept point is taken as the earliest activity, so the points have to arrive oldest
    // first.
    const auto unit = activityBucketUnit(range, kept.front()->day, now);
    std::map<Timestamp, ActivityBucket> buckets;
    std::int64_t netChange = 0;
    for (const auto* point : kept) {
        const auto dayStart = periodStart(point->day, calendar, CalendarPeriodUnit::day);
        auto& bucket = buckets[periodStart(dayStart, calendar, unit)];
        bucket.added += point->added;
        bucket.removed += point->removed;
        netChange += point->added - point->removed;
    }
    // Only daily buckets are filled. Weeks and months without activity are simply absent from the
    // series.
    if (unit == CalendarPeriodUnit::day && windowStart) {
        fillQuietDays(buckets, *windowStart, now, calendar);
    }
    // Works back to the total before the window so that the series ends at the current one: with
    // 100 now and 8 added and 3 removed, it starts from 95. The floor at zero covers recorded
    // changes that exceed the current total.
    auto running = std::max<std::int64_t>(0, currentTotal - netChange);
    // The map iterates in date order, which the running total needs.
    for (const auto& [date, bucket] : buckets) {
        running += bucket.added - bucket.removed;
        series.points.push_back({date, bucket.added, running});
    }
    // A single bucket counts as history only if something was added in it; removals alone are not
    // enough.
    series.hasHistory = std::ranges::any_of(series.points, [](const AnalyticsTimePoint& p) { return p.added != 0; }) ||
                        series.points.size() >= 2;
    return series;
}

// Finds the value to compare today's total with, and expects the history oldest first. With values
// 100, 120 and 150 on days 1, 10 and 20, a start on day 12 gives 120, and a start before day 1
// falls back to 100.
std::optional<Decimal> previousValue(const std::vector<CollectionValuationSnapshot>& history,
                                     const std::optional<Timestamp>& rangeStart)
{
    if (history.empty()) {
        return std::nullopt;
    }
    if (rangeStart) {
        for (auto snapshot = history.rbegin(); snapshot != history.rend(); ++snapshot) {
            if (snapshot->capturedAt <= *rangeStart) {
                if (snapshot->estimatedValue) {
                    return snapshot->estimatedValue;
                }
                // The nearest earlier snapshot has no estimate, so the search ends here and the
                // oldest snapshot's value is used, which may itself be empty.
                break;
            }
        }
    }
    return history.front().estimatedValue;
}

} // namespace tessavane::AnalyticsDashboardAssembler
