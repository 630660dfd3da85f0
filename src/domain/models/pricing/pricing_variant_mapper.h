#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Maps the print-variant labels of price sources and catalogs onto the program's internal variant keys.
namespace PricingVariantMapper {

// "normal", "holo", "reverse", "first_edition", "promotional", or none for a label that names no known print.
std::optional<std::string> internalKey(std::string_view providerLabel);

} // namespace PricingVariantMapper

} // namespace tessavane
