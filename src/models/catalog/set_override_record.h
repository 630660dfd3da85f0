#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The user's correction of one set: one set_overrides row. An absent field leaves the provider's value in force.
struct SetOverrideRecord {
    SetID setID;
    std::optional<std::string> name;
    std::optional<std::string> printedName;
    std::optional<SeriesID> seriesID;
    std::optional<Timestamp> releaseDate;
    std::optional<std::int64_t> officialCardCount;
    std::optional<std::string> localLogoRelativePath;
    Timestamp updatedAt;

    // Any fact of the set overridden; blank names and the logo do not count.
    bool hasMetadataOverride() const;
    // Nothing left worth keeping a row for.
    bool isEmpty() const;

    friend bool operator==(const SetOverrideRecord&, const SetOverrideRecord&) = default;
};

// Naming of logo files the user imports for a set.
struct CatalogSetPresentation {
    // "Images/CatalogArtwork/Sets/<set id>/logo.<sanitized extension>"
    static std::string userArtworkRelativePath(const SetID& setID, std::string_view fileExtension);
    // jpg, png, webp or heic; anything unknown becomes png.
    static std::string sanitizedExtension(std::string_view fileExtension);
};

} // namespace tessavane
