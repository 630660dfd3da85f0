#pragma once

#include "foundation/ids/typed_id.h"
#include "models/analytics/analytics_dashboard_snapshot.h"
#include "models/collection/collection_query.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tessavane {

// The topic of the analytics page's detail sheet.
struct AnalyticsDetailTopic {
    enum class Kind {
        ownership,
        duplicates,
        trade,
        setCompletion,
        // Carries the identifier of one completion bucket ("p90").
        completionBucket,
    };

    Kind kind = Kind::ownership;
    // Read only for `completionBucket`.
    std::string bucketID;

    static AnalyticsDetailTopic completionBucket(std::string bucketID);

    std::size_t hashValue() const;

    friend bool operator==(const AnalyticsDetailTopic& left, const AnalyticsDetailTopic& right);
};

// What a click on the analytics page opens. Case order: collection, set, series, card, wishlist, missing cards,
// detail.
struct AnalyticsDrillDown {
    struct Wishlist {
        friend bool operator==(const Wishlist&, const Wishlist&) = default;
    };
    struct MissingCards {
        SetID setID;
        friend bool operator==(const MissingCards&, const MissingCards&) = default;
    };
    // The collection page with the query applied; a set, a series; the card of an owned item; the wishlist; the
    // missing cards of a set; the detail sheet.
    using Request =
        std::variant<CollectionQuery, SetID, SeriesID, CollectionItemID, Wishlist, MissingCards, AnalyticsDetailTopic>;

    Request request;

    std::size_t hashValue() const;

    friend bool operator==(const AnalyticsDrillDown&, const AnalyticsDrillDown&) = default;
};

// Turns one metric row of a distribution into a collection query, or none when the row stands for nothing the
// collection page can filter by. Only the metric's `id` and `name` are read; `id` comparisons are exact.
namespace AnalyticsDrillDownQuery {

// "unspecified" gives the copies without a language; any other non-empty id that language.
std::optional<CollectionQuery> language(const AnalyticsNamedMetric& metric);
// "pokemon", "trainer" or "energy".
std::optional<CollectionQuery> family(const AnalyticsNamedMetric& metric);
// Any id but "unknown" and "other".
std::optional<CollectionQuery> rarity(const AnalyticsNamedMetric& metric);
// "graded" or "raw".
std::optional<CollectionQuery> graded(const AnalyticsNamedMetric& metric);
// Any id but "other" and "ungraded".
std::optional<CollectionQuery> gradingCompany(const AnalyticsNamedMetric& metric);
// "<company>|<grade>"; the grade is everything after the first bar.
std::optional<CollectionQuery> gradingPair(const AnalyticsNamedMetric& metric);
// Any non-empty id but "ungraded".
std::optional<CollectionQuery> grade(const AnalyticsNamedMetric& metric);
// A whole number above 1900.
std::optional<CollectionQuery> releaseYear(const AnalyticsNamedMetric& metric);
// "band-0" to "band-6".
std::optional<CollectionQuery> valueBand(const AnalyticsNamedMetric& metric);
// Any non-empty id but "other".
std::optional<CollectionQuery> pokemon(const AnalyticsNamedMetric& metric);
// A finish by raw text, catalog key or label of the id, else by label of the name.
std::optional<CollectionQuery> foil(const AnalyticsNamedMetric& metric);
// The query of the inner builder over stacks held more than once, from the duplicate copies.
std::optional<CollectionQuery> duplicatesOfPokemon(const AnalyticsNamedMetric& metric);
std::optional<CollectionQuery> duplicatesOfRarity(const AnalyticsNamedMetric& metric);
std::optional<CollectionQuery> duplicatesOfLanguage(const AnalyticsNamedMetric& metric);

// Fixed drill-downs of the intelligence sections, one line per card-and-variant stack.
// Stacks held more than once.
CollectionQuery duplicateStacks();
// Stacks held more than once with no copy marked for trade.
CollectionQuery duplicateOpportunity();
// Stacks with a copy marked for trade, over every set, language, rarity, card and type.
CollectionQuery tradeInventory();
// The copies of one set, its chip titled with the set's name.
CollectionQuery setOwned(const SetID& setID, const std::string& setName);
// duplicateStacks() or tradeInventory() narrowed to one set, the chip titled likewise.
CollectionQuery setDuplicates(const SetID& setID, const std::string& setName);
CollectionQuery setTrade(const SetID& setID, const std::string& setName);

// A signed decimal integer: an optional "+" or "-", then only digits, within 64 bits; none otherwise.
std::optional<std::int64_t> parseSignedInteger(std::string_view text);

} // namespace AnalyticsDrillDownQuery

} // namespace tessavane

template <> struct std::hash<tessavane::AnalyticsDetailTopic> {
    std::size_t operator()(const tessavane::AnalyticsDetailTopic& topic) const noexcept { return topic.hashValue(); }
};
template <> struct std::hash<tessavane::AnalyticsDrillDown> {
    std::size_t operator()(const tessavane::AnalyticsDrillDown& drillDown) const noexcept
    {
        return drillDown.hashValue();
    }
};
