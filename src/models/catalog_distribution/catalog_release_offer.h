#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

struct TrustManifest;

// The catalog release the trust manifest announces, as the release road speaks of it.
struct CatalogReleaseOffer {
    // Stands in for a download address that is not https; the installer refuses it.
    static constexpr std::string_view invalidDownloadURL = "invalid://catalog-release";

    std::string release;
    std::int64_t schemaVersion = 0;
    std::int64_t sizeBytes = 0;
    // As the manifest gives it; not parsed.
    std::optional<std::string> publishedAt;
    // Always https, or invalidDownloadURL.
    std::string downloadURL;
    std::string sha256;
    std::string contentType;
    std::optional<std::string> compression;
    std::string minimumApplicationVersion;
    std::optional<std::string> maximumApplicationVersion;

    // From the manifest's catalog entry; never fails.
    static CatalogReleaseOffer fromManifest(const TrustManifest& manifest);

    friend bool operator==(const CatalogReleaseOffer&, const CatalogReleaseOffer&) = default;
};

} // namespace tessavane
