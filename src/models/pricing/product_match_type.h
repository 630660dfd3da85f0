#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// How surely a marketplace product belongs to a card.
enum class ProductMatchType {
    exact,
    providerMapping,
    search,
    unknown,
};

std::string_view toString(ProductMatchType value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<ProductMatchType> productMatchTypeFromString(std::string_view text);

} // namespace tessavane
