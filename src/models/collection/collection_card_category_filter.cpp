/*
 * Gives each category filter its text, its JSON form and its title key. The text and JSON
 * functions share one table, so a text written by one is readable by the other. The title keys
 * come from a separate switch, so a new category has to be added in both places.
 */
#include "models/collection/collection_card_category_filter.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tessavane {
namespace {

constexpr auto collectionCardCategoryFilterNames = enumNames<CollectionCardCategoryFilter>(
    {"CollectionCardCategoryFilter"}, {
                                          {CollectionCardCategoryFilter::all, "all"},
                                          {CollectionCardCategoryFilter::pokemon, "pokemon"},
                                          {CollectionCardCategoryFilter::trainer, "trainer"},
                                          {CollectionCardCategoryFilter::energy, "energy"},
                                      });

} // namespace

std::string_view toString(CollectionCardCategoryFilter value)
{
    return collectionCardCategoryFilterNames.toString(value);
}

std::optional<CollectionCardCategoryFilter> collectionCardCategoryFilterFromString(std::string_view text)
{
    return collectionCardCategoryFilterNames.fromString(text);
}

// nlohmann::json finds this and from_json by argument-dependent lookup, so both must stay in the
// enum's namespace.
void to_json(nlohmann::json& json, CollectionCardCategoryFilter value)
{
    json = collectionCardCategoryFilterNames.encode(value);
}

void from_json(const nlohmann::json& json, CollectionCardCategoryFilter& value)
{
    // When decoding throws, the assignment never happens and the caller's value stays as it was.
    value = collectionCardCategoryFilterNames.decode(json);
}

std::string_view collectionCardCategoryTitleKey(CollectionCardCategoryFilter category)
{
    switch (category) {
    case CollectionCardCategoryFilter::all:
        return "collection.card_category_all";
    case CollectionCardCategoryFilter::pokemon:
        return "collection.card_category_pokemon";
    case CollectionCardCategoryFilter::trainer:
        return "collection.card_category_trainer";
    case CollectionCardCategoryFilter::energy:
        return "collection.card_category_energy";
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer.
    return "collection.card_category_all";
}

} // namespace tessavane
