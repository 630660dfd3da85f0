/*
 * Gives snapshot readiness and transport their fixed words, and decides whether the phone's
 * manifest or its status supplies the catalog numbers shown for it.
 */
#include "models/catalog_transfer/catalog_sync_records.h"

namespace tessavane {

std::string_view toString(CatalogSnapshotReadiness readiness)
{
    switch (readiness) {
    case CatalogSnapshotReadiness::ready:
        return "ready";
    case CatalogSnapshotReadiness::preparing:
        return "preparing";
    case CatalogSnapshotReadiness::outOfDate:
        return "outOfDate";
    case CatalogSnapshotReadiness::failed:
        return "failed";
    }
    // Reached only by a value outside the enumerators.
    return "failed";
}

std::string_view toString(CatalogSnapshotTransport transport)
{
    return transport == CatalogSnapshotTransport::chunks ? "chunks" : "resource";
}

CatalogPeerCatalogCounts CatalogPeerCatalogCounts::resolve(const std::optional<CatalogStatusPayload>& status,
                                                           const std::optional<CatalogManifest>& manifest)
{
    if (status && manifest) {
        const auto statusFingerprint = status->contentFingerprint.value_or("");
        // Fingerprints count as different only when both are known. A status without one becomes
        // "" here and leaves the manifest in charge.
        if (!statusFingerprint.empty() && !manifest->contentFingerprint.empty() &&
            statusFingerprint != manifest->contentFingerprint) {
            // This second call has no manifest, so it skips the comparison and ends at the
            // status's numbers.
            return resolve(status, std::nullopt);
        }
    }
    if (manifest) {
        return {manifest->cardCount, manifest->setCount, manifest->seriesCount, manifest->createdAt,
                manifest->contentFingerprint};
    }
    if (status) {
        return {status->cardCount, status->setCount, status->seriesCount, status->catalogUpdatedAt,
                status->contentFingerprint};
    }
    return {};
}

} // namespace tessavane
