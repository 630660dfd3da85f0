/*
 * Reduces a channel's releases to the highest one, compared by release ordinal and not by
 * position, and stamps it with the time of the check.
 */
#include "models/catalog_distribution/catalog_channel_check.h"

#include "models/catalog_distribution/catalog_release_identifier.h"

namespace tessavane {

CatalogChannelCheck CatalogChannelCheck::of(const std::vector<CatalogSelectableRelease>& releases, Timestamp checkedAt)
{
    CatalogChannelCheck check;
    check.checkedAt = checkedAt;
    for (const auto& release : releases) {
        // The strict comparison keeps the earlier of two releases with equal ordinals.
        if (!check.latestRelease || CatalogReleaseIdentifier::ordinal(release.release) >
                                        CatalogReleaseIdentifier::ordinal(*check.latestRelease)) {
            check.latestRelease = release.release;
        }
    }
    return check;
}

} // namespace tessavane
