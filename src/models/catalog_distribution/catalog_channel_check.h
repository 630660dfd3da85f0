#pragma once

#include "foundation/time/iso8601.h"
#include "models/catalog_distribution/catalog_selectable_release.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// What a catalog channel published when its document was last read.
struct CatalogChannelCheck {
    // The highest release the channel lists; none when it lists none.
    std::optional<std::string> latestRelease;
    Timestamp checkedAt;

    static CatalogChannelCheck of(const std::vector<CatalogSelectableRelease>& releases, Timestamp checkedAt);

    friend bool operator==(const CatalogChannelCheck&, const CatalogChannelCheck&) = default;
};

} // namespace tessavane
