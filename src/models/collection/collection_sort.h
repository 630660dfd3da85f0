#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Sort orders of the collection browse; the raw value is the case name.
enum class CollectionSort {
    recentlyAdded,
    name,
    pokemon,
    set,
    series,
    collectorNumber,
    releaseDate,
    quantity,
    condition,
    purchasePrice,
    estimatedValue,
    duplicateValue,
};

// Declaration order.
inline constexpr std::array<CollectionSort, 12> allCollectionSorts{
    CollectionSort::recentlyAdded, CollectionSort::name,           CollectionSort::pokemon,
    CollectionSort::set,           CollectionSort::series,         CollectionSort::collectorNumber,
    CollectionSort::releaseDate,   CollectionSort::quantity,       CollectionSort::condition,
    CollectionSort::purchasePrice, CollectionSort::estimatedValue, CollectionSort::duplicateValue};

std::string_view toString(CollectionSort value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<CollectionSort> collectionSortFromString(std::string_view text);
// Encoded as its text; decoding an unknown text throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, CollectionSort value);
void from_json(const nlohmann::json& json, CollectionSort& value);

// The localization key of the sort's title; duplicateValue's lies under "intelligence.".
std::string_view titleKey(CollectionSort sort);
std::string title(CollectionSort sort);

} // namespace tessavane
