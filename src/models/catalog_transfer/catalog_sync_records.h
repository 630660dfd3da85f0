#pragma once

#include "models/catalog_transfer/catalog_manifest.h"
#include "models/catalog_transfer/catalog_sync_payloads.h"
#include "models/catalog_transfer/catalog_sync_persistent_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The desktop's sealed snapshot.
enum class CatalogSnapshotReadiness { ready, preparing, outOfDate, failed };

// How a snapshot's bytes travel: one named resource, or chunk frames.
enum class CatalogSnapshotTransport { resource, chunks };

std::string_view toString(CatalogSnapshotReadiness readiness);
std::string_view toString(CatalogSnapshotTransport transport);

// The progress shown to the user; the stage is one of the fixed stage texts ("transfer", "installing" ...).
struct CatalogSyncProgress {
    double fraction = 0;
    std::int64_t bytesTransferred = 0;
    std::int64_t bytesTotal = 0;
    std::string stage = "idle";

    friend bool operator==(const CatalogSyncProgress&, const CatalogSyncProgress&) = default;
};

// What the transfer diagnostics show.
struct CatalogTransferDiagnostics {
    std::string peerName;
    std::string protocolLabel;
    CatalogSnapshotTransport transport = CatalogSnapshotTransport::resource;
    std::int64_t desktopCardCount = 0;
    std::string desktopFingerprintPrefix;
    std::string phoneFingerprintPrefix;
    std::int64_t snapshotSizeBytes = 0;
    CatalogSyncRuntimeState state = CatalogSyncRuntimeState::idle;
    std::string lastError;

    friend bool operator==(const CatalogTransferDiagnostics&, const CatalogTransferDiagnostics&) = default;
};

// What the desktop shows of the phone's catalog.
struct CatalogPeerCatalogCounts {
    std::optional<std::int64_t> cards;
    std::optional<std::int64_t> sets;
    std::optional<std::int64_t> series;
    std::optional<Timestamp> updatedAt;
    std::optional<std::string> fingerprint;

    // The manifest's numbers, unless it names another catalog than the status does; then the status's.
    static CatalogPeerCatalogCounts resolve(const std::optional<CatalogStatusPayload>& status,
                                            const std::optional<CatalogManifest>& manifest);

    friend bool operator==(const CatalogPeerCatalogCounts&, const CatalogPeerCatalogCounts&) = default;
};

} // namespace tessavane
