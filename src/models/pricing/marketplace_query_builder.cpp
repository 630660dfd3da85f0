/*
 * Looks up the marketplace wording for an internal variant key by scanning a small fixed table.
 */
#include "models/pricing/marketplace_query_builder.h"

#include <array>
#include <utility>

namespace tessavane::MarketplaceQueryBuilder {
namespace {

// The size must equal the number of entries: a spare slot would hold an empty key, and empty text
// would then give an empty name instead of none.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> marketplaceQueryVariantNames{{
    {"holo", "Holofoil"},
    {"reverse", "Reverse Holofoil"},
    {"first_edition", "1st Edition"},
    {"unlimited", "Unlimited"},
    {"promotional", "Promo"},
}};

} // namespace

std::optional<std::string> displayVariant(std::string_view internalKey)
{
    for (const auto& [key, name] : marketplaceQueryVariantNames) {
        if (key == internalKey) {
            return std::string(name);
        }
    }
    return std::nullopt;
}

} // namespace tessavane::MarketplaceQueryBuilder
