#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

enum class CatalogReleaseKind { full, incremental };

// One downloadable release of a catalog channel, as the rest of the distribution road sees it.
struct CatalogSelectableRelease {
    // Always a release identifier ("r" and six digits).
    std::string release;
    std::int64_t schemaVersion = 1;
    CatalogReleaseKind kind = CatalogReleaseKind::full;
    std::string artifactName;
    // Empty when the channel gave none; the distribution service then looks it up in the channel's hash list.
    std::string packageSHA256;
    std::string catalogSHA256;
    // Absolute.
    std::string downloadURL;
    std::optional<std::string> baseRelease;

    friend bool operator==(const CatalogSelectableRelease&, const CatalogSelectableRelease&) = default;
};

} // namespace tessavane
