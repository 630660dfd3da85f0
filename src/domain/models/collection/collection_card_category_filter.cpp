/*
 * Converts the card category filter to and from text and JSON. One table holds the names; the JSON
 * hooks build on the two text functions, so both forms use the same spellings.
 */
#include "domain/models/collection/collection_card_category_filter.h"

#include "foundation/json/json_coding.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<CollectionCardCategoryFilter, std::string_view>, 4> collectionCardCategoryFilterNames{{
    {CollectionCardCategoryFilter::all, "all"},
    {CollectionCardCategoryFilter::pokemon, "pokemon"},
    {CollectionCardCategoryFilter::trainer, "trainer"},
    {CollectionCardCategoryFilter::energy, "energy"},
}};

} // namespace

std::string_view toString(CollectionCardCategoryFilter value)
{
    for (const auto& [candidate, name] : collectionCardCategoryFilterNames) {
        if (candidate == value) {
            return name;
        }
    }
    // A filter without a row gives an empty text, which from_json would refuse.
    return {};
}

std::optional<CollectionCardCategoryFilter> collectionCardCategoryFilterFromString(std::string_view text)
{
    for (const auto& [value, name] : collectionCardCategoryFilterNames) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, CollectionCardCategoryFilter value)
{
    json = std::string(toString(value));
}

void from_json(const nlohmann::json& json, CollectionCardCategoryFilter& value)
{
    // A value that is not a text is dumped so that the message can show it. Such a dump equals
    // none of the names: null becomes "null", finds no row and throws below.
    const auto text = json.is_string() ? json.get<std::string>() : json.dump();
    const auto decoded = collectionCardCategoryFilterFromString(text);
    if (!decoded) {
        throw JSONCoding::DecodingError("Unknown CollectionCardCategoryFilter: " + text);
    }
    value = *decoded;
}

} // namespace tessavane
