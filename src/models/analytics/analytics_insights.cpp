/*
 * Assembles the insight sections from figures that were gathered beforehand. makeInsights copies
 * plain figures, turns grouped counts into named metrics and leaves the derived parts to helpers.
 * Some helpers return a finished list or number, while others write into the insights object they
 * are given. Several of those add to its counters, so they must run once per fresh object.
 */
#include "foundation/localization/l10n.h"
#include "models/analytics/analytics_dashboard_assembler.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <unordered_set>

namespace tessavane::AnalyticsDashboardAssembler {
namespace {

// Counts and bands are paired by position, so the counts must follow the order of
// allAnalyticsValueBands. Counts of 3, 0 and 1 give two metrics with shares 0.75 and 0.25. Entries
// beyond the last band yield no metric but still enter the total.
std::vector<AnalyticsNamedMetric> valueBandMetrics(std::span<const std::int64_t> counts)
{
    const auto total = std::accumulate(counts.begin(), counts.end(), std::int64_t{0});
    std::vector<AnalyticsNamedMetric> metrics;
    for (std::size_t index = 0; index < counts.size() && index < allAnalyticsValueBands.size(); ++index) {
        const auto count = counts[index];
        // Empty bands are skipped without disturbing the pairing, because the index advances
        // regardless.
        if (count < 1) {
            continue;
        }
        const auto band = allAnalyticsValueBands[index];
        metrics.push_back(
            {metricID(band), L10n::text(labelKey(band)), count, count, std::nullopt,
             total > 0 ? std::optional(Decimal(count).divided(Decimal(total), Decimal::maxScale)) : std::nullopt});
    }
    return metrics;
}

// Tracked sets that don't appear in the matrix add nothing.
std::int64_t missingTrackedCards(const std::vector<AnalyticsSetProgress>& matrix,
                                 const std::vector<std::string>& trackedSetIDs)
{
    const std::unordered_set<std::string> tracked(trackedSetIDs.begin(), trackedSetIDs.end());
    std::int64_t missing = 0;
    for (const auto& row : matrix) {
        if (tracked.contains(row.setID.rawValue())) {
            // Each set is floored at zero so that a surplus in one can't hide a gap in another.
            // With 7 of 10 and 6 of 5 cards owned the result is 3, not 2.
            missing += std::max<std::int64_t>(0, row.total - row.ownedUnique);
        }
    }
    return missing;
}

// Joins set ownership with the completion from the matrix by set ID and groups the owned sets by
// series ID. A set's weight is its number of distinct owned cards, so a large set with few owned
// cards stays small.
std::vector<AnalyticsTreemapSeries> treemap(const AnalyticsInsightFacts& source)
{
    std::unordered_map<std::string, double> completionBySet;
    for (const auto& row : source.matrix) {
        completionBySet.try_emplace(row.setID.rawValue(), row.percentage.toDouble());
    }
    std::vector<AnalyticsTreemapSeries> series;
    for (const auto& owned : source.setOwnership) {
        if (owned.ownedUnique <= 0) {
            continue;
        }
        // The linear search keeps the series in the order they first appear, which decides ties in
        // the final sort. Inserting may reallocate the vector, so the iterator is used only within
        // this pass and looked up again for the next set.
        auto group = std::ranges::find(series, owned.seriesID, &AnalyticsTreemapSeries::id);
        if (group == series.end()) {
            group = series.insert(series.end(), AnalyticsTreemapSeries{owned.seriesID, owned.seriesName, {}});
        }
        const auto completion = completionBySet.find(owned.setID);
        // A set without a matrix row is still shown, with a completion of zero.
        group->sets.push_back({owned.setID, owned.setName, static_cast<double>(owned.ownedUnique),
                               completion != completionBySet.end() ? completion->second : 0.0});
    }
    // The weight of a series is summed from its sets on demand, so all sets must be in place
    // before the series are sorted. Sets weighing 5 and 3 make a series of 8.
    const auto weight = [](const AnalyticsTreemapSeries& entry) {
        double total = 0;
        for (const auto& leaf : entry.sets) {
            total += leaf.weight;
        }
        return total;
    };
    for (auto& entry : series) {
        std::ranges::stable_sort(entry.sets, [](const AnalyticsTreemapLeaf& a, const AnalyticsTreemapLeaf& b) {
            return a.weight > b.weight;
        });
    }
    std::ranges::stable_sort(series, [&weight](const AnalyticsTreemapSeries& a, const AnalyticsTreemapSeries& b) {
        return weight(a) > weight(b);
    });
    return series;
}

// The start is inclusive, and without one every point counts. The same filter feeds the total and
// the daily list, so the two agree as long as the total begins at zero.
void addActivityWindow(AnalyticsInsights& insights, const std::vector<AnalyticsActivityRawPoint>& points,
                       const std::optional<Timestamp>& start)
{
    for (const auto& point : points) {
        if (start && point.day < *start) {
            continue;
        }
        insights.addedInRange += point.added;
        insights.dailyActivity.push_back({point.day, point.added, std::nullopt});
    }
}

// Compares only the first and last snapshot in range, so the history has to be in chronological
// order. Copy counts of 10, 12 and 10 read as unchanged. With fewer than two snapshots in range
// there is nothing to compare and the answer is false.
bool valueCopiesChanged(const std::vector<CollectionValuationSnapshot>& history, const std::optional<Timestamp>& start)
{
    // Holds pointers into the caller's history to avoid copying snapshots; they are valid only
    // while that vector stays unmodified.
    std::vector<const CollectionValuationSnapshot*> kept;
    for (const auto& snapshot : history) {
        if (!start || snapshot.capturedAt >= *start) {
            kept.push_back(&snapshot);
        }
    }
    return kept.size() >= 2 && kept.front()->ownedCopyCount != kept.back()->ownedCopyCount;
}

// The thresholds overlap: a set at 0.92 counts toward 90, 75 and 50 alike, so the three figures
// must not be added together. Percentages are compared as fractions of one. Sets without an owned
// card or without any cards are ignored.
void addStartedSetCounts(AnalyticsInsights& insights, const std::vector<AnalyticsSetProgress>& rows)
{
    // The parsed result is dereferenced without a check, so this may only be given well-formed
    // literals. Parsing from text keeps the thresholds exact, so a set at precisely 0.90 is
    // included.
    const auto fraction = [](const char* text) { return *Decimal::fromString(text); };
    const auto ninety = fraction("0.90");
    const auto seventyFive = fraction("0.75");
    const auto fifty = fraction("0.50");
    std::unordered_set<std::string> seriesNames;
    for (const auto& row : rows) {
        if (row.ownedUnique < 1 || row.total < 1) {
            continue;
        }
        insights.setsWithOneCard += row.ownedUnique == 1 ? 1 : 0;
        insights.setsAtLeast90 += row.percentage >= ninety ? 1 : 0;
        insights.setsAtLeast75 += row.percentage >= seventyFive ? 1 : 0;
        insights.setsAtLeast50 += row.percentage >= fifty ? 1 : 0;
        // Series are told apart by name here, not by ID as in the treemap, so two series sharing a
        // name count as one.
        seriesNames.insert(row.seriesName);
    }
    insights.seriesRepresented = static_cast<std::int64_t>(seriesNames.size());
}

// Takes its own copy because it reorders the list. Among equal counts the earliest rarity becomes
// the common one and the latest the rarest. A single rarity fills both names, and an empty list
// leaves both untouched.
void addRarityNames(AnalyticsInsights& insights, std::vector<AnalyticsNamedMetric> rarities)
{
    if (rarities.empty()) {
        return;
    }
    std::ranges::stable_sort(
        rarities, [](const AnalyticsNamedMetric& a, const AnalyticsNamedMetric& b) { return a.count > b.count; });
    insights.commonRarityName = rarities.front().name;
    insights.rarestRarityName = rarities.back().name;
}

} // namespace

// Returns only the reached milestones, in table order, with inclusive thresholds. For example, 500
// unique cards among 1200 copies, with no completed sets, no graded copies and 20 started sets,
// give "unique-100", "unique-500" and "total-1000".
std::vector<AnalyticsMilestone> milestones(const AnalyticsKPIFacts& facts, std::int64_t setsCompleted)
{
    const std::vector<std::tuple<const char*, const char*, bool>> table{
        {"unique-100", "intelligence.milestone_unique_100", facts.uniqueCards >= 100},
        {"unique-500", "intelligence.milestone_unique_500", facts.uniqueCards >= 500},
        {"total-1000", "intelligence.milestone_total_1000", facts.totalPhysical >= 1000},
        {"first-set", "intelligence.milestone_first_set", setsCompleted >= 1},
        {"ten-sets", "intelligence.milestone_ten_sets", setsCompleted >= 10},
        {"first-graded", "intelligence.milestone_first_graded", facts.gradedCount >= 1},
        {"sets-50", "intelligence.milestone_sets_50", facts.setsStarted >= 50},
    };
    std::vector<AnalyticsMilestone> reached;
    for (const auto& [id, titleKey, isReached] : table) {
        if (isReached) {
            reached.push_back({id, L10n::text(titleKey)});
        }
    }
    return reached;
}

AnalyticsInsights makeInsights(const InsightInputs& inputs)
{
    const auto& facts = inputs.facts;
    const auto& source = inputs.source;
    AnalyticsInsights insights;
    insights.catalogOwned = source.catalogOwned;
    insights.catalogTotal = source.catalogTotal;
    // The guard prevents a division by zero; without cards the average keeps its initial state. 12
    // copies of 8 cards average 1.5.
    if (facts.uniqueCards >= 1) {
        insights.averageCopies = Decimal(facts.totalPhysical).divided(Decimal(facts.uniqueCards), Decimal::maxScale);
    }
    insights.languages = namedMetrics(source.languages);
    insights.families = namedMetrics(source.families);
    insights.locations = namedMetrics(source.locations);
    insights.unassignedCopies = source.unassignedCopies;
    insights.gradingCompanies = namedMetrics(source.gradingCompanies);
    insights.grades = namedMetrics(source.grades);
    insights.releaseYears = namedMetrics(source.releaseYears);
    insights.valueBands = valueBandMetrics(inputs.valueBandCounts);
    insights.tradeUnique = source.tradeUnique;
    insights.tradeCopies = source.tradeCopies;
    insights.tradeMarkedRows = source.tradeMarkedRows;
    insights.tradeValue = inputs.tradeValue;
    insights.duplicateGroups = source.duplicateGroups;
    insights.tradableDuplicateGroups = source.tradableDuplicateGroups;
    insights.opportunityCards = source.opportunityCards;
    insights.opportunityCopies = source.opportunityCopies;
    insights.wishlistTotal = source.wishlistTotal;
    insights.wishlistOwned = source.wishlistOwned;
    // Completion buckets and started-set counts come from the set progress rows, while the matrix,
    // the treemap and the missing tracked cards come from the source facts. Keep the two apart,
    // since they are separate inputs and needn't cover the same sets.
    insights.completionBuckets = completionBuckets(inputs.setProgress.rows);
    insights.matrix = source.matrix;
    insights.trackedSetIDs = {source.trackedSetIDs.begin(), source.trackedSetIDs.end()};
    insights.missingTrackedCards = missingTrackedCards(source.matrix, source.trackedSetIDs);
    insights.treemap = treemap(source);
    insights.topShare = topValueShare(inputs.mostValuable, inputs.collectionValue);
    insights.milestones = milestones(facts, inputs.setProgress.setsCompleted);
    // Activity and valuation each have their own range start, so the two results can cover
    // different periods.
    addActivityWindow(insights, inputs.activityPoints, inputs.activityRangeStart);
    insights.valueCopiesChanged = valueCopiesChanged(inputs.valuationHistory, inputs.valueRangeStart);
    addStartedSetCounts(insights, inputs.setProgress.rows);
    addRarityNames(insights, inputs.rarities);
    // Coverage is the priced part of all items: 9 priced and 3 missing give 0.75. With no items at
    // all it isn't assigned, which keeps "nothing to price" apart from "nothing priced".
    const auto items = inputs.pricing.cardsWithPricing + inputs.pricing.cardsMissingPricing;
    if (items > 0) {
        insights.pricedCoverage = Decimal(inputs.pricing.cardsWithPricing).divided(Decimal(items), Decimal::maxScale);
    }
    insights.duplicateBySet = namedMetrics(source.duplicateBySet);
    insights.duplicateByPokemon = namedMetrics(source.duplicateByPokemon);
    insights.duplicateByRarity = namedMetrics(source.duplicateByRarity);
    insights.tradeBySet = namedMetrics(source.tradeBySet);
    insights.tradeByRarity = namedMetrics(source.tradeByRarity);
    insights.tradeByLanguage = namedMetrics(source.tradeByLanguage);
    insights.gradingPairs = namedMetrics(source.gradingPairs);
    insights.stalePricedCopies = source.stalePricedCopies;
    insights.duplicateByLanguage = namedMetrics(source.duplicateByLanguage);
    insights.tradeByType = namedMetrics(source.tradeByType);
    return insights;
}

} // namespace tessavane::AnalyticsDashboardAssembler
