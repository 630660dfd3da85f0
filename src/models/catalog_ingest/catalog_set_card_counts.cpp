/*
 * Turns loosely typed set metadata into card counts and fills in the secret count. Parsing looks
 * up each member, converts it by its JSON type and drops whatever is not a positive 64-bit number,
 * so an absent count and an unusable one look the same. All results then go through make, which
 * derives the secret count when none is given. Counts handed straight to make skip the positive
 * filter.
 */
#include "models/catalog_ingest/catalog_set_card_counts.h"

#include "foundation/json/json_coding.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace tessavane {
namespace {

// Zero counts as unstated here, which lets the callers fall back to another source for the number.
std::optional<std::int64_t> positive(std::int64_t value)
{
    return value > 0 ? std::optional<std::int64_t>(value) : std::nullopt;
}

std::optional<std::int64_t> countFromFloat(double value)
{
    // Values that do not fit a 64-bit integer are no count (the comparison also rejects NaN).
    if (!(value > 0) || value >= 9223372036854775808.0) {
        return std::nullopt;
    }
    // The fraction is cut off, not rounded: 12.9 gives 12, while 0.5 becomes 0 and is then
    // rejected.
    return positive(static_cast<std::int64_t>(std::trunc(value)));
}

std::optional<std::int64_t> countFromText(const std::string& text)
{
    std::string_view digits = text;
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading plus: "+12" gives
    // 12. In "+-5" the minus reaches from_chars, and the resulting -5 fails the positive test.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be one number, so "12a" and "12 " give no count, nor does a value too
    // large for 64 bits.
    if (error != std::errc() || end != digits.data() + digits.size() || negative) {
        return std::nullopt;
    }
    return positive(value);
}

// Only positive counts are counts; booleans, objects, arrays and null are none.
std::optional<std::int64_t> countFrom(const nlohmann::json* value)
{
    if (value == nullptr) {
        return std::nullopt;
    }
    switch (value->type()) {
    case nlohmann::json::value_t::number_integer:
        return positive(value->get<std::int64_t>());
    // The JSON parser stores non-negative integers as unsigned, so ordinary counts arrive here.
    case nlohmann::json::value_t::number_unsigned: {
        const auto unsignedValue = value->get<std::uint64_t>();
        // Checked before the cast, which could otherwise turn a huge value negative.
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return positive(static_cast<std::int64_t>(unsignedValue));
    }
    case nlohmann::json::value_t::number_float:
        return countFromFloat(value->get<double>());
    case nlohmann::json::value_t::string:
        return countFromText(value->get_ref<const std::string&>());
    default:
        return std::nullopt;
    }
}

// Accepts a null object and returns null, so lookups can be chained without checks in between. The
// result points into the document and must not outlive it.
const nlohmann::json* member(const nlohmann::json* object, const char* key)
{
    if (object == nullptr || !object->is_object()) {
        return nullptr;
    }
    const auto found = object->find(key);
    return found == object->end() ? nullptr : &*found;
}

} // namespace

std::optional<std::int64_t> CatalogSetCardCounts::derivedSecretCount(std::optional<std::int64_t> printedTotal,
                                                                     std::optional<std::int64_t> knownTotal)
{
    // An unknown total leaves the secret count unknown, which differs from the 0 given when no
    // card lies beyond the printed total.
    if (!printedTotal || !knownTotal) {
        return std::nullopt;
    }
    // Counts near the integer limits would overflow the subtraction; the comparison keeps it safe.
    if (*knownTotal <= *printedTotal) {
        return 0;
    }
    std::int64_t difference = 0;
    // With known above printed, only a negative printed total can overflow; the result is then
    // capped at the maximum. An ordinary case is 201 known and 189 printed, giving 12.
    if (__builtin_sub_overflow(*knownTotal, *printedTotal, &difference)) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return difference;
}

CatalogSetCardCounts
CatalogSetCardCounts::make(std::optional<std::int64_t> printedTotal, std::optional<std::int64_t> knownTotal,
                           std::optional<std::int64_t> secretCount, std::optional<std::int64_t> reverseCount,
                           std::optional<std::int64_t> holoCount, std::optional<std::int64_t> normalCount,
                           std::optional<std::int64_t> firstEditionCount)
{
    // A given secret count is kept as it is, even when it disagrees with the totals.
    return CatalogSetCardCounts{
        .printedTotal = printedTotal,
        .knownTotal = knownTotal,
        .secretCount = secretCount ? secretCount : derivedSecretCount(printedTotal, knownTotal),
        .reverseCount = reverseCount,
        .holoCount = holoCount,
        .normalCount = normalCount,
        .firstEditionCount = firstEditionCount,
    };
}

CatalogSetCardCounts CatalogSetCardCounts::parseStoredMetadata(std::optional<std::string_view> json)
{
    if (!json) {
        return {};
    }
    const auto parsed = JSONCoding::parseIfValid(*json);
    if (!parsed || !parsed->is_object()) {
        return {};
    }
    const auto& document = *parsed;
    const nlohmann::json* cardCount = member(&document, "cardCount");
    if (cardCount != nullptr && !cardCount->is_object()) {
        cardCount = nullptr;
    }
    // The nested count is preferred and the top-level one is the fallback, decided separately for
    // each total. An official count of 0 beside an officialCount of "189" gives 189.
    auto printedTotal = countFrom(member(cardCount, "official"));
    if (!printedTotal) {
        printedTotal = countFrom(member(&document, "officialCount"));
    }
    auto knownTotal = countFrom(member(cardCount, "total"));
    if (!knownTotal) {
        knownTotal = countFrom(member(&document, "total"));
    }
    // The finish counts are read only from the nested object and have no fallback.
    return make(printedTotal, knownTotal, std::nullopt, countFrom(member(cardCount, "reverse")),
                countFrom(member(cardCount, "holo")), countFrom(member(cardCount, "normal")),
                countFrom(member(cardCount, "firstEd")));
}

} // namespace tessavane
