#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Marketplace search texts built from the program's variant keys.
namespace MarketplaceQueryBuilder {

// The human name of an internal variant key ("reverse" -> "Reverse Holofoil"); none for "normal", which a search
// leaves out, and for any other text (compared exactly).
std::optional<std::string> displayVariant(std::string_view internalKey);

} // namespace MarketplaceQueryBuilder

} // namespace tessavane
