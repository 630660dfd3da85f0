#pragma once

#include "models/catalog/catalog_source_preference.h"
#include "models/catalog_transfer/catalog_manifest.h"
#include "models/catalog_transfer/catalog_sync_payloads.h"
#include "models/catalog_transfer/catalog_sync_persistent_state.h"
#include "models/catalog_transfer/catalog_sync_records.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// What the catalog sharing card reads of the coordinator to word its status, at one moment.
struct CatalogSyncStatusInputs {
    CatalogSyncRuntimeState state = CatalogSyncRuntimeState::idle;
    std::string stage = "idle";
    bool isPeerConnected = false;
    // The phone linked speaks another link version.
    bool isPeerIncompatible = false;
    CatalogSourcePreference source = CatalogSourcePreference::download;
    std::optional<CatalogManifest> pendingIncomingOffer;
    std::optional<CatalogManifest> localManifest;
    std::optional<CatalogManifest> remoteManifest;
    std::optional<CatalogStatusPayload> remoteStatus;
    std::optional<std::string> peerName;
    std::optional<std::string> lastErrorMessage;
    std::optional<std::int64_t> snapshotSizeBytes;
    // What the last failure was, as recorded.
    std::optional<CatalogSyncFailureCode> failureCode;
    // The catalog was sent and the phone has yet to report it installed.
    bool awaitingPhoneInstall = false;
    // The catalog peer session's last transport; none while no session exists.
    std::optional<CatalogSnapshotTransport> lastTransport;
};

// The derived texts of catalog sharing, computed afresh at every reading; nothing here changes anything.
namespace CatalogSyncStatusTexts {

// The localization key of the card's one-line status.
std::string_view statusTitleKey(const CatalogSyncStatusInputs& inputs);
// This desktop's catalog (local) against the phone's: its manifest, else one made from its status.
CatalogVersionDecision versionDecision(const CatalogSyncStatusInputs& inputs);
// The phone's catalog as its status describes it; none when the status names no catalog at all.
std::optional<CatalogManifest> remoteStatusManifest(const std::optional<CatalogStatusPayload>& status);
// Whether the phone already holds `catalog`, as its status or its manifest names it: by the content fingerprint, and
// by the file's checksum as well where both know it.
bool phoneHolds(const CatalogManifest& catalog, const std::optional<CatalogStatusPayload>& phoneStatus,
                const std::optional<CatalogManifest>& phoneManifest);
// The sealed snapshot's creation as abbreviated date and short time, or the "version unknown" text.
std::string snapshotCreatedText(const std::optional<Timestamp>& createdAt);
CatalogTransferDiagnostics diagnostics(const CatalogSyncStatusInputs& inputs);

} // namespace CatalogSyncStatusTexts

} // namespace tessavane
