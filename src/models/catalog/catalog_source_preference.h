#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// Where the catalog comes from: downloaded, or only from the user's own desktop copy. Stored as the case name.
enum class CatalogSourcePreference {
    download,
    desktopOnly,
};

std::string_view toString(CatalogSourcePreference value);
// Case-sensitive; unknown text gives none.
std::optional<CatalogSourcePreference> catalogSourcePreferenceFromString(std::string_view text);

// The preference a stored text stands for: only "macOnly" (trimmed) selects desktopOnly, so earlier values such as
// "automatic" or "tcgdex" read as download.
CatalogSourcePreference resolvedCatalogSourcePreference(std::optional<std::string_view> stored);

} // namespace tessavane
