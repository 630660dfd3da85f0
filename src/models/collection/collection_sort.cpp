/*
 * Maps each sort order to its stored text and to its title. One name table serves both text
 * conversion and JSON, so the two forms can't drift apart, while titles go through a separate
 * switch to a string-table key and then to localized text. A new sort order needs an entry in the
 * table, in the switch and in the header's list of all orders.
 */
#include "models/collection/collection_sort.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"
#include "foundation/localization/l10n.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tessavane {
namespace {

// These texts are what JSON holds. Changing one makes values written earlier undecodable, even if
// the enumerator keeps its number; reordering the enumerators leaves the stored form alone.
constexpr auto collectionSortNames =
    enumNames<CollectionSort>({"CollectionSort"}, {
                                                      {CollectionSort::recentlyAdded, "recentlyAdded"},
                                                      {CollectionSort::name, "name"},
                                                      {CollectionSort::pokemon, "pokemon"},
                                                      {CollectionSort::set, "set"},
                                                      {CollectionSort::series, "series"},
                                                      {CollectionSort::collectorNumber, "collectorNumber"},
                                                      {CollectionSort::releaseDate, "releaseDate"},
                                                      {CollectionSort::quantity, "quantity"},
                                                      {CollectionSort::condition, "condition"},
                                                      {CollectionSort::purchasePrice, "purchasePrice"},
                                                      {CollectionSort::estimatedValue, "estimatedValue"},
                                                      {CollectionSort::duplicateValue, "duplicateValue"},
                                                  });

} // namespace

std::string_view toString(CollectionSort value)
{
    return collectionSortNames.toString(value);
}

// Yields none for unknown text, which suits callers that want to choose their own fallback; the
// JSON path throws instead.
std::optional<CollectionSort> collectionSortFromString(std::string_view text)
{
    return collectionSortNames.fromString(text);
}

// Found by the JSON library through argument-dependent lookup, so it has to stay in the enum's
// namespace, as does its counterpart below.
void to_json(nlohmann::json& json, CollectionSort value)
{
    json = collectionSortNames.encode(value);
}

void from_json(const nlohmann::json& json, CollectionSort& value)
{
    // When decoding throws, the assignment doesn't happen and `value` keeps what it held.
    value = collectionSortNames.decode(json);
}

std::string_view titleKey(CollectionSort sort)
{
    // Has no default case, so compilers that check enum switches can warn when a new sort order
    // lacks a title.
    switch (sort) {
    case CollectionSort::recentlyAdded:
        return "collection.sort_recently_added";
    case CollectionSort::name:
        return "collection.sort_name";
    case CollectionSort::pokemon:
        return "collection.sort_pokemon";
    case CollectionSort::set:
        return "collection.sort_set";
    case CollectionSort::series:
        return "collection.sort_series";
    case CollectionSort::collectorNumber:
        return "collection.sort_number";
    case CollectionSort::releaseDate:
        return "collection.sort_release";
    case CollectionSort::quantity:
        return "collection.sort_quantity";
    case CollectionSort::condition:
        return "collection.sort_condition";
    case CollectionSort::purchasePrice:
        return "collection.sort_purchase";
    case CollectionSort::estimatedValue:
        return "collection.sort_value";
    case CollectionSort::duplicateValue:
        return "intelligence.sort_duplicate_value";
    }
    // Reached only by a value outside the enumerators, such as one cast from a bad number; the key
    // is then empty.
    return {};
}

std::string title(CollectionSort sort)
{
    return L10n::text(titleKey(sort));
}

} // namespace tessavane
