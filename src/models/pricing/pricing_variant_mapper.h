#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

struct CardVariant;

// Maps the print-variant labels of price sources and catalogs onto the program's internal variant keys.
namespace PricingVariantMapper {

// "normal", "holo", "reverse", "first_edition", "promotional", or none for a label that names no known print.
std::optional<std::string> internalKey(std::string_view providerLabel);
// The internal key of the variant's provider key, else of its display name.
std::optional<std::string> internalKey(const CardVariant& variant);
// Whether neither the variant's provider key nor its display name names a known print; no variant is unknown.
bool isUnknown(const CardVariant* variant);

} // namespace PricingVariantMapper

} // namespace tessavane
