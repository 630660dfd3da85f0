/*
 * Turns grouped counts into named metrics that carry a count, a distinct-card figure, an optional
 * value and a share. The counts either arrive ready-made, with values joined on by group ID, or
 * are built here from collection rows through a key and a name function. The key functions at the
 * end supply the strings for such joins, so a key has to equal the ID of its count exactly. Ranked
 * lists run from the highest count down, with ties in input order. A missing value stays distinct
 * from zero until the tail of a list is folded into one entry.
 */
#include "foundation/localization/l10n.h"
#include "models/analytics/analytics_dashboard_assembler.h"
#include "models/catalog/foil_type.h"

#include <algorithm>
#include <unordered_set>

namespace tessavane::AnalyticsDashboardAssembler {
namespace {

// The share is a fraction, not a percentage: 3 of 4 gives 0.75. A total of zero or less gives no
// share, which also keeps the division away from a zero divisor.
std::optional<Decimal> shareOf(std::int64_t count, std::int64_t total)
{
    if (total < 1) {
        return std::nullopt;
    }
    return Decimal(count).divided(Decimal(total), Decimal::maxScale);
}

// The sort has to be stable: groups with equal counts keep the order they came in, so the list
// doesn't reshuffle between runs.
void sortByCount(std::vector<AnalyticsNamedMetric>& metrics)
{
    std::ranges::stable_sort(
        metrics, [](const AnalyticsNamedMetric& a, const AnalyticsNamedMetric& b) { return a.count > b.count; });
}

// Supplies the denominator where the caller passes no total, so those shares relate to the listed
// groups alone and not to the whole collection.
std::int64_t countSum(const std::vector<NamedCount>& counts)
{
    std::int64_t total = 0;
    for (const auto& count : counts) {
        total += count.count;
    }
    return total;
}

// The line values summed over a group's rows, and whether any of them was priced.
struct GroupValue {
    Decimal sum;
    // Separates a group whose priced lines sum to zero from one without any line value. The sum
    // alone reads zero in both cases.
    bool priced = false;
};

// A row without a valuation, or with one that lacks a line value, leaves the group untouched. A
// partly priced group therefore reports the sum of its priced rows only. The line value is added
// as it stands and isn't multiplied by the row's quantity.
void addLineValue(GroupValue& group, const ItemValuationsByID& items, const AnalyticsCollectionRow& row)
{
    const auto item = items.find(row.itemID);
    if (item != items.end() && item->second.lineValue) {
        group.sum += *item->second.lineValue;
        group.priced = true;
    }
}

// Swaps in a localized title for the placeholder IDs, whatever name the count brought along; the
// metric's ID stays as it is. "other" and "ungraded" end up with the same title, so only the ID
// tells them apart. The "unknown" group isn't handled here and keeps its own name.
std::string namedMetricName(const NamedCount& count)
{
    if (count.id == "unspecified") {
        return L10n::text("intelligence.language_unspecified");
    }
    if (count.id == "unassigned") {
        return L10n::text("intelligence.storage_unassigned");
    }
    if (count.id == "other" || count.id == "ungraded") {
        return L10n::text("intelligence.other_category");
    }
    return count.name;
}

} // namespace

std::vector<AnalyticsNamedMetric> metricsFromSQLCounts(const std::vector<NamedCount>& counts,
                                                       const std::map<std::string, Decimal>& valueByKey,
                                                       const std::set<std::string>& hasValues, std::int64_t totalCount)
{
    std::vector<AnalyticsNamedMetric> metrics;
    metrics.reserve(counts.size());
    for (const auto& count : counts) {
        std::optional<Decimal> value;
        // A value is taken only when the ID is in both containers. An ID that has a sum in
        // valueByKey but is missing from hasValues shows no value at all, not zero.
        if (hasValues.contains(count.id)) {
            if (const auto found = valueByKey.find(count.id); found != valueByKey.end()) {
                value = found->second;
            }
        }
        // Without a secondary figure the distinct-card number falls back to the count itself.
        metrics.push_back({count.id, count.name, count.count, count.secondary.value_or(count.count), value,
                           shareOf(count.count, totalCount)});
    }
    sortByCount(metrics);
    return metrics;
}

// The counts decide which groups appear; the rows only contribute values. If a row's key matches
// no count ID, its value is dropped silently, while the counts and shares still come out
// unchanged.
std::vector<AnalyticsNamedMetric> metricsFromSQLCounts(const std::vector<NamedCount>& counts,
                                                       const std::vector<AnalyticsCollectionRow>& rows,
                                                       const ItemValuationsByID& items, const RowKey& key,
                                                       std::int64_t totalCount)
{
    std::unordered_map<std::string, GroupValue> groups;
    for (const auto& row : rows) {
        // The lookup creates the group even for an unpriced row, so finding a group later doesn't
        // prove that it has a value. That is why the priced flag is checked as well.
        addLineValue(groups[key(row)], items, row);
    }
    std::vector<AnalyticsNamedMetric> metrics;
    metrics.reserve(counts.size());
    for (const auto& count : counts) {
        std::optional<Decimal> value;
        if (const auto group = groups.find(count.id); group != groups.end() && group->second.priced) {
            value = group->second.sum;
        }
        metrics.push_back({count.id, count.name, count.count, count.secondary.value_or(count.count), value,
                           shareOf(count.count, totalCount)});
    }
    sortByCount(metrics);
    return metrics;
}

// Builds counts, distinct cards and values from the rows alone. Two rows of the same card with
// quantities 2 and 3 give a count of 5 and one distinct card; with a totalCount of 20 the share is
// 0.25.
std::vector<AnalyticsNamedMetric> groupedMetrics(const std::vector<AnalyticsCollectionRow>& rows,
                                                 const ItemValuationsByID& items, const RowKey& key, const RowKey& name,
                                                 std::int64_t totalCount)
{
    struct Group {
        std::string name;
        std::int64_t copies = 0;
        std::unordered_set<std::string> cards;
        GroupValue value;
    };
    // Remembers the keys in the order they were first seen. The hash map has no dependable order,
    // and the stable sort below would pass its randomness on to groups with equal counts.
    std::vector<std::string> order;
    std::unordered_map<std::string, Group> groups;
    for (const auto& row : rows) {
        const auto groupKey = key(row);
        auto [group, added] = groups.try_emplace(groupKey);
        if (added) {
            // The name comes from the group's first row; later rows with the same key can't change
            // it.
            group->second.name = name(row);
            order.push_back(groupKey);
        }
        group->second.copies += row.quantity;
        group->second.cards.insert(row.cardID.rawValue());
        addLineValue(group->second.value, items, row);
    }
    std::vector<AnalyticsNamedMetric> metrics;
    metrics.reserve(order.size());
    for (const auto& groupKey : order) {
        const auto& group = groups.at(groupKey);
        metrics.push_back({groupKey, group.name, group.copies, static_cast<std::int64_t>(group.cards.size()),
                           group.value.priced ? std::optional(group.value.sum) : std::nullopt,
                           shareOf(group.copies, totalCount)});
    }
    sortByCount(metrics);
    return metrics;
}

// Keeps the first entries as given, so the list should already be sorted for the tail to be the
// smallest groups. Ten metrics with a limit of 8 give nine entries, the last one summing the ninth
// and tenth. Distinct cards are simply added up, so a card found in two folded groups counts
// twice.
std::vector<AnalyticsNamedMetric> collapsed(const std::vector<AnalyticsNamedMetric>& metrics, std::size_t limit)
{
    if (metrics.size() <= limit) {
        return metrics;
    }
    std::vector<AnalyticsNamedMetric> kept(metrics.begin(), metrics.begin() + static_cast<std::ptrdiff_t>(limit));
    // Value and share start at zero instead of empty because the loop dereferences both to add to
    // them. The folded entry thus shows a value of zero even when none of its groups had one.
    AnalyticsNamedMetric other{"other", L10n::text("intelligence.other_category"), 0, 0, Decimal(), Decimal()};
    for (auto metric = metrics.begin() + static_cast<std::ptrdiff_t>(limit); metric != metrics.end(); ++metric) {
        other.count += metric->count;
        other.uniqueCount += metric->uniqueCount;
        *other.value += metric->value.value_or(Decimal());
        *other.share += metric->share.value_or(Decimal());
    }
    kept.push_back(std::move(other));
    return kept;
}

std::vector<AnalyticsNamedMetric> withValueShares(std::vector<AnalyticsNamedMetric> metrics)
{
    Decimal total;
    for (const auto& metric : metrics) {
        total += metric.value.value_or(Decimal());
    }
    for (auto& metric : metrics) {
        metric.share = metric.value && total > Decimal()
                           ? std::optional(metric.value->divided(total, Decimal::maxScale))
                           : std::nullopt;
    }
    return metrics;
}

// Keeps the order of the counts, which matters for lists that aren't ranked by count, such as
// release years.
std::vector<AnalyticsNamedMetric> namedMetrics(const std::vector<NamedCount>& counts)
{
    const auto total = countSum(counts);
    std::vector<AnalyticsNamedMetric> metrics;
    metrics.reserve(counts.size());
    for (const auto& count : counts) {
        metrics.push_back({count.id, namedMetricName(count), count.count, count.secondary.value_or(count.count),
                           count.value, shareOf(count.count, total)});
    }
    return metrics;
}

// Unlike namedMetrics, this takes names verbatim and leaves the value empty even if the count
// carries one.
std::vector<AnalyticsNamedMetric> plainCountMetrics(const std::vector<NamedCount>& counts)
{
    const auto total = countSum(counts);
    std::vector<AnalyticsNamedMetric> metrics;
    metrics.reserve(counts.size());
    for (const auto& count : counts) {
        metrics.push_back({count.id, count.name, count.count, count.secondary.value_or(count.count), std::nullopt,
                           shareOf(count.count, total)});
    }
    return metrics;
}

// A side without copies is left out entirely, so the result holds zero to two entries, raw before
// graded. Both shares are measured against all physical copies.
std::vector<AnalyticsNamedMetric> conditionSplit(const AnalyticsKPIFacts& facts, std::int64_t rawUnique,
                                                 std::int64_t gradedUnique, const std::optional<Decimal>& rawValue,
                                                 const std::optional<Decimal>& gradedValue)
{
    std::vector<AnalyticsNamedMetric> metrics;
    if (facts.rawCount > 0) {
        metrics.push_back({"raw", L10n::text("collection.raw"), facts.rawCount, rawUnique, rawValue,
                           shareOf(facts.rawCount, facts.totalPhysical)});
    }
    if (facts.gradedCount > 0) {
        metrics.push_back({"graded", L10n::text("intelligence.graded"), facts.gradedCount, gradedUnique, gradedValue,
                           shareOf(facts.gradedCount, facts.totalPhysical)});
    }
    return metrics;
}

// With 7 unique cards and 3 extra copies among 10 physical copies the shares are 0.7 and 0.3. The
// duplicates entry reports zero distinct cards, since its cards already count under "unique", and
// only it can carry a value.
std::vector<AnalyticsNamedMetric> uniqueVsDuplicate(const AnalyticsKPIFacts& facts,
                                                    const std::optional<Decimal>& duplicateValue)
{
    std::vector<AnalyticsNamedMetric> metrics;
    if (facts.uniqueCards > 0) {
        metrics.push_back({"unique", L10n::text("collection.unique_cards"), facts.uniqueCards, facts.uniqueCards,
                           std::nullopt, shareOf(facts.uniqueCards, facts.totalPhysical)});
    }
    if (facts.extraCopies > 0) {
        metrics.push_back({"duplicates", L10n::text("collection.duplicate_cards"), facts.extraCopies, 0, duplicateValue,
                           shareOf(facts.extraCopies, facts.totalPhysical)});
    }
    return metrics;
}

std::string seriesKey(const AnalyticsCollectionRow& row)
{
    return row.seriesID.rawValue();
}

// The fallback has to stay the same string that the grouped counts use for cards without a rarity,
// or their values no longer join.
std::string rarityKey(const AnalyticsCollectionRow& row)
{
    return row.rarityID ? row.rarityID->rawValue() : "unknown";
}

std::string foilKey(const AnalyticsCollectionRow& row)
{
    return row.foilType ? std::string(toString(*row.foilType)) : "unspecified";
}

std::string setKey(const AnalyticsCollectionRow& row)
{
    return row.setID.rawValue();
}

// An empty name is treated like a missing one. A row can have a rarity ID but no name; it then
// keeps its own group under that ID and only the title reads as unknown.
std::string rarityName(const AnalyticsCollectionRow& row)
{
    return row.rarityName && !row.rarityName->empty() ? *row.rarityName : L10n::text("intelligence.unknown_category");
}

std::string foilName(const AnalyticsCollectionRow& row)
{
    if (!row.foilType) {
        return L10n::text("intelligence.unspecified_finish");
    }
    return L10n::text(foilTitleKey(*row.foilType));
}

} // namespace tessavane::AnalyticsDashboardAssembler
