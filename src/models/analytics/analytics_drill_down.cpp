/*
 * Turns a metric row or a fixed figure of the analytics page into a CollectionQuery, and hashes
 * and compares the types that describe a click target. A row builder checks the id first and
 * returns none if it cannot be filtered by; otherwise it starts from a query tagged with its
 * origin, sets the filter and, for named values, stores a label in chipLabels. The duplicate and
 * per-set builders extend finished queries, so a change to an inner builder reaches them too. The
 * label keys written here are the ones the filter chips look up and erase.
 */
#include "models/analytics/analytics_drill_down.h"

#include "models/collection/hash_combiner.h"

#include <charconv>

namespace tessavane {
namespace {

// Leaves every field but the origin at its default, so a builder sets just the filters it wants.
CollectionQuery drillDownQuery(AnalyticsQueryOrigin origin)
{
    CollectionQuery query;
    query.analyticsOrigin = origin;
    return query;
}

// An empty query passes through, so a row the inner builder refused stays refused. The origin is
// overwritten: a query from pokemon() leaves with `duplicateCopies`, while its filter and chip
// label stay.
std::optional<CollectionQuery> withDuplicates(std::optional<CollectionQuery> query)
{
    if (!query) {
        return std::nullopt;
    }
    query->duplicatesOnly = true;
    query->aggregateStacks = true;
    query->analyticsOrigin = AnalyticsQueryOrigin::duplicateCopies;
    return query;
}

// The parts of a grading pair id: leading bars skipped, the first part up to the next bar, the rest after it.
std::optional<std::pair<std::string, std::string>> gradingPairParts(std::string_view id)
{
    // "|acme|9|x" loses its leading bar and splits at the next one into "acme" and "9|x". Empty
    // text, or text of bars alone, has no start and gives none.
    const auto start = id.find_first_not_of('|');
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    id.remove_prefix(start);
    const auto bar = id.find('|');
    // "acme" has no bar and "acme|" has nothing behind it. Both give none, so neither returned
    // part is ever empty.
    if (bar == std::string_view::npos || bar + 1 == id.size()) {
        return std::nullopt;
    }
    return std::pair{std::string(id.substr(0, bar)), std::string(id.substr(bar + 1))};
}

} // namespace

// Sets kind and id together, since equality and hash read `bucketID` for this kind alone.
AnalyticsDetailTopic AnalyticsDetailTopic::completionBucket(std::string bucketID)
{
    return {Kind::completionBucket, std::move(bucketID)};
}

// Hashes `bucketID` under the same condition as operator== compares it. If the id went in for
// other kinds, two topics that compare equal could hash apart and a hash container would miss
// them.
std::size_t AnalyticsDetailTopic::hashValue() const
{
    HashCombiner combiner;
    combiner.add(static_cast<int>(kind));
    if (kind == Kind::completionBucket) {
        combiner.add(bucketID);
    }
    return combiner.value();
}

// "p90" and "p50" differ as completion buckets, yet two ownership topics holding those ids are
// equal.
bool operator==(const AnalyticsDetailTopic& left, const AnalyticsDetailTopic& right)
{
    return left.kind == right.kind &&
           (left.kind != AnalyticsDetailTopic::Kind::completionBucket || left.bucketID == right.bucketID);
}

std::size_t AnalyticsDrillDown::hashValue() const
{
    HashCombiner combiner;
    // The index goes in first because a SetID and a MissingCards of the same set would otherwise
    // feed the same value. It is also all that a Wishlist contributes, as it has no data.
    combiner.add(request.index());
    std::visit(
        [&combiner](const auto& payload) {
            using Payload = std::decay_t<decltype(payload)>;
            // The branch is picked at compile time. A new alternative falls into the last one, so
            // it must be something HashCombiner::add accepts or get a branch of its own.
            if constexpr (std::is_same_v<Payload, AnalyticsDrillDown::MissingCards>) {
                combiner.add(payload.setID);
            } else if constexpr (!std::is_same_v<Payload, AnalyticsDrillDown::Wishlist>) {
                combiner.add(payload);
            }
        },
        request);
    return combiner.value();
}

namespace AnalyticsDrillDownQuery {

// Sign and digits are checked by hand, the range by from_chars. "+7" gives 7, "-" and "+-5" give
// none, and so does "9223372036854775808", one past the 64-bit maximum.
std::optional<std::int64_t> parseSignedInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    // from_chars takes a minus but no plus, so only the minus is put back. Having it in the text
    // lets the lowest value, -9223372036854775808, parse; its digits alone would overflow.
    const std::string signedDigits = (negative ? "-" : "") + std::string(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<CollectionQuery> language(const AnalyticsNamedMetric& metric)
{
    if (metric.id.empty()) {
        return std::nullopt;
    }
    auto query = drillDownQuery(AnalyticsQueryOrigin::language);
    // This case sets a flag without an id or a label, because its chip has a fixed title.
    if (metric.id == "unspecified") {
        query.unspecifiedLanguageOnly = true;
    } else {
        query.languageID = LanguageID(metric.id);
        query.chipLabels["language"] = metric.name;
    }
    return query;
}

std::optional<CollectionQuery> family(const AnalyticsNamedMetric& metric)
{
    const auto category = collectionCardCategoryFilterFromString(metric.id);
    // A category of `all` would narrow nothing and yield no chip, so it is refused like an
    // unreadable id.
    if (!category || *category == CollectionCardCategoryFilter::all) {
        return std::nullopt;
    }
    auto query = drillDownQuery(AnalyticsQueryOrigin::family);
    query.cardCategory = *category;
    return query;
}

std::optional<CollectionQuery> rarity(const AnalyticsNamedMetric& metric)
{
    if (metric.id == "unknown" || metric.id == "other") {
        return std::nullopt;
    }
    auto query = drillDownQuery(AnalyticsQueryOrigin::rarity);
    query.rarityID = RarityID(metric.id);
    query.chipLabels["rarity"] = metric.name;
    return query;
}

std::optional<CollectionQuery> graded(const AnalyticsNamedMetric& metric)
{
    if (metric.id != "graded" && metric.id != "raw") {
        return std::nullopt;
    }
    auto query = drillDownQuery(AnalyticsQueryOrigin::grading);
    // Exactly one of the two flags comes out true, as the id has already been held to these two
    // words.
    query.gradedOnly = metric.id == "graded";
    query.rawOnly = metric.id == "raw";
    return query;
}

std::optional<CollectionQuery> gradingCompany(const AnalyticsNamedMetric& metric)
{
    if (metric.id == "other" || metric.id == "ungraded") {
        return std::nullopt;
    }
    auto query = drillDownQuery(AnalyticsQueryOrigin::grading);
    // The flag goes along with the company, so the query shows two chips, graded and company, and
    // each can be removed alone.
    query.gradedOnly = true;
    query.gradingCompanyID = GradingCompanyID(metric.id);
    query.chipLabels["company"] = metric.name;
    return query;
}

std::optional<CollectionQuery> gradingPair(const AnalyticsNamedMetric& metric)
{
    const auto parts = gradingPairParts(metric.id);
    // "other|9" is refused for its company part, whatever the grade.
    if (!parts || parts->first == "other") {
        return std::nullopt;
    }
    auto query = drillDownQuery(AnalyticsQueryOrigin::grading);
    query.gradedOnly = true;
    query.gradingCompanyID = GradingCompanyID(parts->first);
    query.grade = parts->second;
    // The row has a single name, which goes to the company chip; the grade chip shows the raw
    // grade from the id.
    query.chipLabels["company"] = metric.name;
    query.chipLabels["grade"] = parts->second;
    return query;
}

std::optional<CollectionQuery> grade(const AnalyticsNamedMetric& metric)
{
    if (metric.id.empty() || metric.id == "ungraded") {
        return std::nullopt;
    }
    auto query = drillDownQuery(AnalyticsQueryOrigin::grading);
    query.gradedOnly = true;
    query.grade = metric.id;
    query.chipLabels["grade"] = metric.name;
    return query;
}

std::optional<CollectionQuery> releaseYear(const AnalyticsNamedMetric& metric)
{
    const auto year = parseSignedInteger(metric.id);
    // "1900" gives none and "1901" a query. The same test drops zero and negative numbers.
    if (!year || *year <= 1900) {
        return std::nullopt;
    }
    auto query = drillDownQuery(AnalyticsQueryOrigin::releaseYear);
    query.releaseYear = *year;
    return query;
}

std::optional<CollectionQuery> valueBand(const AnalyticsNamedMetric& metric)
{
    constexpr std::string_view prefix = "band-";
    if (!metric.id.starts_with(prefix)) {
        return std::nullopt;
    }
    // "band-3" leaves "3" and so the number 3; "band-" leaves nothing, which does not parse.
    // Whether a parsed number is a band is decided by analyticsValueBandFromRawValue.
    const auto raw = parseSignedInteger(std::string_view(metric.id).substr(prefix.size()));
    const auto band = raw ? analyticsValueBandFromRawValue(*raw) : std::nullopt;
    if (!band) {
        return std::nullopt;
    }
    auto query = drillDownQuery(AnalyticsQueryOrigin::valueBand);
    query.valueBand = *band;
    return query;
}

std::optional<CollectionQuery> pokemon(const AnalyticsNamedMetric& metric)
{
    if (metric.id.empty() || metric.id == "other") {
        return std::nullopt;
    }
    auto query = drillDownQuery(AnalyticsQueryOrigin::pokemon);
    query.pokemonID = PokemonID(metric.id);
    query.chipLabels["pokemon"] = metric.name;
    return query;
}

std::optional<CollectionQuery> foil(const AnalyticsNamedMetric& metric)
{
    // The first reading that succeeds wins. The name is consulted only after all three readings of
    // the id have failed.
    auto finish = foilTypeFromString(metric.id);
    if (!finish) {
        finish = foilTypeFromCatalogKey(metric.id);
    }
    if (!finish) {
        finish = parseFoilType(metric.id);
    }
    if (!finish) {
        finish = parseFoilType(metric.name);
    }
    if (!finish) {
        return std::nullopt;
    }
    auto query = drillDownQuery(AnalyticsQueryOrigin::foil);
    query.foilType = *finish;
    return query;
}

CollectionQuery duplicateStacks()
{
    // withDuplicates returns none only for an empty argument. This one holds a default query, so
    // there is a value to dereference.
    return *withDuplicates(CollectionQuery{});
}

CollectionQuery duplicateOpportunity()
{
    // Starts from its own origin instead of duplicateStacks(), and leaves `duplicatesOnly`
    // untouched.
    CollectionQuery query = drillDownQuery(AnalyticsQueryOrigin::duplicateOpportunity);
    query.notForTradeOnly = true;
    query.aggregateStacks = true;
    return query;
}

CollectionQuery tradeInventory()
{
    CollectionQuery query = drillDownQuery(AnalyticsQueryOrigin::tradeInventory);
    query.forTradeOnly = true;
    query.aggregateStacks = true;
    return query;
}

namespace {

// Adds to the query it is given, so the flags and origin of the base stay: setDuplicates() keeps
// `duplicateCopies`, setTrade() keeps `tradeInventory`, and setOwned() alone passes in `set`.
CollectionQuery inSet(CollectionQuery query, const SetID& setID, const std::string& setName)
{
    query.setID = setID;
    query.chipLabels["set"] = setName;
    return query;
}

} // namespace

CollectionQuery setOwned(const SetID& setID, const std::string& setName)
{
    return inSet(drillDownQuery(AnalyticsQueryOrigin::set), setID, setName);
}

CollectionQuery setDuplicates(const SetID& setID, const std::string& setName)
{
    return inSet(duplicateStacks(), setID, setName);
}

CollectionQuery setTrade(const SetID& setID, const std::string& setName)
{
    return inSet(tradeInventory(), setID, setName);
}

// Rows that pokemon() refuses, such as "other", come back as none here too.
std::optional<CollectionQuery> duplicatesOfPokemon(const AnalyticsNamedMetric& metric)
{
    return withDuplicates(pokemon(metric));
}

std::optional<CollectionQuery> duplicatesOfRarity(const AnalyticsNamedMetric& metric)
{
    return withDuplicates(rarity(metric));
}

std::optional<CollectionQuery> duplicatesOfLanguage(const AnalyticsNamedMetric& metric)
{
    return withDuplicates(language(metric));
}

} // namespace AnalyticsDrillDownQuery

} // namespace tessavane
