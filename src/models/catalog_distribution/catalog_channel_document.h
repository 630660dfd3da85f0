#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// One element of a channel document's "releases".
struct CatalogChannelRelease {
    std::string release;
    std::optional<std::int64_t> schemaVersion;
    std::optional<std::string> kind;
    std::string artifact;
    std::optional<std::string> url;
    std::optional<std::string> packageSHA256;
    std::string catalogSHA256;
    std::optional<std::string> baseRelease;

    friend bool operator==(const CatalogChannelRelease&, const CatalogChannelRelease&) = default;
};

// A catalog channel document, also the "manifest.json" inside every catalog package. With `releases` present
// (even empty) it is in list form and the single-form fields are ignored.
struct CatalogChannelDocument {
    std::int64_t schemaVersion = 0;
    std::optional<std::string> catalogId;
    std::optional<std::vector<CatalogChannelRelease>> releases;
    std::optional<std::string> release;
    std::optional<std::string> schemaName;
    std::optional<std::string> artifact;
    std::optional<std::string> catalogFile;
    std::optional<std::string> catalogSHA256;
    std::optional<std::string> packageSHA256;
    std::optional<std::string> kind;
    std::optional<std::string> baseRelease;

    // Keys are the field names exactly; unknown keys are ignored, an optional key may be null. Bytes that are not
    // JSON, a missing required key or a value of the wrong type throw JSONCoding::DecodingError.
    static CatalogChannelDocument decode(std::string_view bytes);

    friend bool operator==(const CatalogChannelDocument&, const CatalogChannelDocument&) = default;
};

} // namespace tessavane
