#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The "SHA256SUMS" file beside a channel document and the metadata switch for replacing exact matches.
namespace CatalogPackageHashList {

inline constexpr std::string_view fileName = "SHA256SUMS";

// The first field of the first line whose last field is exactly `artifact`. Lines split at line feeds, fields at
// runs of spaces; empty lines and one-field lines are skipped. None for bytes that are not UTF-8 or no such line.
// A name written in binary-mode form ("<hash> *a.zip") does not match "a.zip".
std::optional<std::string> packageHash(std::string_view bytes, std::string_view artifact);

} // namespace CatalogPackageHashList

namespace CatalogAutoReplaceSetting {

inline constexpr std::string_view metadataKey = "catalog_auto_replace_exact_matches";

// Only the exact text "1" turns automatic replacement on ("true", "01" and an absent value do not).
bool replacesExactMatches(const std::optional<std::string>& storedValue);

} // namespace CatalogAutoReplaceSetting

} // namespace tessavane
