/*
 * Chooses what to do about the installed catalog by narrowing the channel's releases step by step:
 * first to the supported schema, then sorted by ordinal, then to those newer than the installed
 * one. Each step may already settle the plan, and the later searches run from the back because the
 * newest release stands there.
 */
#include "models/catalog_distribution/catalog_update_planner.h"

#include "models/catalog_distribution/catalog_release_identifier.h"
#include "models/catalog_distribution/installed_catalog_identity.h"

#include <algorithm>

namespace tessavane::CatalogUpdatePlanner {

namespace {

const CatalogSelectableRelease* lastOfKind(const std::vector<CatalogSelectableRelease>& releases,
                                           CatalogReleaseKind kind)
{
    for (auto it = releases.rbegin(); it != releases.rend(); ++it) {
        if (it->kind == kind) {
            return &*it;
        }
    }
    return nullptr;
}

} // namespace

CatalogDistributionPlan plan(const std::optional<std::string>& installedRelease,
                             const std::vector<CatalogSelectableRelease>& releases)
{
    std::vector<CatalogSelectableRelease> compatible;
    std::copy_if(releases.begin(), releases.end(), std::back_inserter(compatible), [](const auto& release) {
        return release.schemaVersion == CatalogPackageIdentity::supportedSchemaVersion;
    });
    // An empty channel has nothing to install, while a channel with only other schemas has
    // releases this application cannot use.
    if (compatible.empty()) {
        return releases.empty() ? CatalogDistributionPlan::noFullRelease() : CatalogDistributionPlan::incompatible();
    }
    // Stable, so releases with equal ordinals keep channel order and the later one wins in the
    // searches from the back.
    std::stable_sort(compatible.begin(), compatible.end(), [](const auto& left, const auto& right) {
        return CatalogReleaseIdentifier::ordinal(left.release) < CatalogReleaseIdentifier::ordinal(right.release);
    });

    if (!installedRelease || !CatalogReleaseIdentifier::isValid(*installedRelease)) {
        const auto* full = lastOfKind(compatible, CatalogReleaseKind::full);
        return full ? CatalogDistributionPlan::installFull(*full) : CatalogDistributionPlan::noFullRelease();
    }
    if (compatible.back().release == *installedRelease) {
        return CatalogDistributionPlan::current(*installedRelease);
    }
    const auto installedOrdinal = CatalogReleaseIdentifier::ordinal(*installedRelease);
    std::vector<CatalogSelectableRelease> newer;
    std::copy_if(compatible.begin(), compatible.end(), std::back_inserter(newer), [&](const auto& release) {
        return CatalogReleaseIdentifier::ordinal(release.release) > installedOrdinal;
    });
    // The installed release is ahead of the whole channel, so it stays.
    if (newer.empty()) {
        return CatalogDistributionPlan::current(*installedRelease);
    }
    // With r000002 installed, an incremental r000003 based on it is chosen even if a full r000004
    // exists.
    for (auto it = newer.rbegin(); it != newer.rend(); ++it) {
        if (it->kind == CatalogReleaseKind::incremental && it->baseRelease == *installedRelease) {
            return CatalogDistributionPlan::applyIncremental(*it);
        }
    }
    const auto* full = lastOfKind(newer, CatalogReleaseKind::full);
    return full ? CatalogDistributionPlan::installFull(*full) : CatalogDistributionPlan::noFullRelease();
}

} // namespace tessavane::CatalogUpdatePlanner
