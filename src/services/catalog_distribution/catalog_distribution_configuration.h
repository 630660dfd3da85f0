#pragma once

#include <optional>
#include <string>

namespace tessavane::CatalogDistributionConfiguration {

inline constexpr const char* manifestURLVariable = "TESSAVANE_CATALOG_MANIFEST_URL";

// The configured catalog channel URL: the environment variable "TESSAVANE_CATALOG_MANIFEST_URL", else the channel
// built into the application; none when neither is set to a parsable absolute URL. Values are taken as written:
// not trimmed, scheme and host not tested here.
std::optional<std::string> manifestURL();
// The same rule over given values: the environment's, then the built-in one.
std::optional<std::string> manifestURL(const std::optional<std::string>& environmentValue,
                                       const std::optional<std::string>& builtInValue);

} // namespace tessavane::CatalogDistributionConfiguration
