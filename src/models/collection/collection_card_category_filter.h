#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace tessavane {

// The card-category filter of the collection browse; the raw value is also its identity.
enum class CollectionCardCategoryFilter {
    all,
    pokemon,
    trainer,
    energy,
};

// Declaration order.
inline constexpr std::array<CollectionCardCategoryFilter, 4> allCollectionCardCategoryFilters{
    CollectionCardCategoryFilter::all, CollectionCardCategoryFilter::pokemon, CollectionCardCategoryFilter::trainer,
    CollectionCardCategoryFilter::energy};

std::string_view toString(CollectionCardCategoryFilter value);
// The string-table key of the category's title, such as "collection.card_category_pokemon".
std::string_view collectionCardCategoryTitleKey(CollectionCardCategoryFilter category);
// Exact, case-sensitive text only; any other text gives none.
std::optional<CollectionCardCategoryFilter> collectionCardCategoryFilterFromString(std::string_view text);
// Encoded as its text; decoding an unknown text throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, CollectionCardCategoryFilter value);
void from_json(const nlohmann::json& json, CollectionCardCategoryFilter& value);

} // namespace tessavane
