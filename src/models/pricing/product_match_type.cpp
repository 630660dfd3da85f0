/*
 * Converts product match types to text and back through one constexpr table, so writing and
 * reading share the same spelling.
 */
#include "models/pricing/product_match_type.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

// A new case needs a row here too. The text differs from the case name where that has two words:
// "provider_mapping" is read back, "providerMapping" gives none.
constexpr auto productMatchTypeNames =
    enumNames<ProductMatchType>({"ProductMatchType"}, {
                                                          {ProductMatchType::exact, "exact"},
                                                          {ProductMatchType::providerMapping, "provider_mapping"},
                                                          {ProductMatchType::search, "search"},
                                                          {ProductMatchType::unknown, "unknown"},
                                                      });

} // namespace

std::string_view toString(ProductMatchType value)
{
    return productMatchTypeNames.toString(value);
}

std::optional<ProductMatchType> productMatchTypeFromString(std::string_view text)
{
    return productMatchTypeNames.fromString(text);
}

} // namespace tessavane
