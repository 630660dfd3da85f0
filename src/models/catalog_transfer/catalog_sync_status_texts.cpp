/*
 * Words the state of catalog sharing from one set of inputs. statusTitleKey walks a ladder of
 * tests in which the first match wins, and turns to versionDecision once the state is completed or
 * nothing more pressing applies. versionDecision compares the local manifest with the phone's,
 * which remoteStatusManifest builds from the status when no manifest came. The diagnostics and the
 * check whether the phone holds a catalog read the same manifests and status, but don't pass
 * through that decision.
 */
#include "models/catalog_transfer/catalog_sync_status_texts.h"

#include "foundation/localization/l10n.h"
#include "foundation/time/date_display_format.h"
#include "models/catalog_transfer/catalog_sync_log.h"

#include <chrono>

namespace tessavane::CatalogSyncStatusTexts {
namespace {

using State = CatalogSyncRuntimeState;
using Decision = CatalogVersionDecision;

std::string_view completedTitleKey(const CatalogSyncStatusInputs& inputs)
{
    // Without a phone there is nothing to compare with, so a completed transfer simply reads as up
    // to date.
    if (!inputs.isPeerConnected) {
        return "catalog_sync.catalog_up_to_date";
    }
    switch (versionDecision(inputs)) {
    case Decision::remoteNewer:
    case Decision::localMissing:
    // A phone that reports no catalog has none to be up to date.
    case Decision::remoteMissing:
        return "catalog_sync.catalog_update_available";
    case Decision::schemaMismatch:
        return "catalog_sync.status_incompatible";
    // After a completed transfer a newer desktop catalog or a version conflict still reads as up
    // to date, while idleTitleKey calls both a different catalog.
    case Decision::identical:
    case Decision::localNewer:
    case Decision::versionFingerprintConflict:
        break;
    }
    return "catalog_sync.catalog_up_to_date";
}

std::string_view idleTitleKey(const CatalogSyncStatusInputs& inputs)
{
    switch (versionDecision(inputs)) {
    case Decision::identical:
        return "catalog_sync.catalog_up_to_date";
    case Decision::localNewer:
    case Decision::versionFingerprintConflict:
        return "catalog_sync.different_catalog";
    case Decision::schemaMismatch:
        return "catalog_sync.status_incompatible";
    case Decision::remoteMissing:
        // A missing remote catalog has two readings: a linked phone has reported none and can be
        // sent one, or no phone is linked at all.
        return inputs.isPeerConnected ? "catalog_sync.catalog_update_available" : "catalog_sync.not_connected";
    case Decision::remoteNewer:
    case Decision::localMissing:
        break;
    }
    return "catalog_sync.catalog_update_available";
}

std::string prefixOf(const std::string& fingerprint)
{
    return std::string(CatalogSyncLog::fingerprintPrefix(fingerprint));
}

} // namespace

// The order of the tests is the priority of the texts, so moving one changes what is shown when
// several conditions hold at once. Checking comes first, even before an incompatible phone.
std::string_view statusTitleKey(const CatalogSyncStatusInputs& inputs)
{
    const auto state = inputs.state;
    const auto& stage = inputs.stage;
    if (state == State::checking) {
        return "catalog_sync.status_checking";
    }
    // Nothing can go to a phone of another version, whatever was recorded before it came.
    if (inputs.isPeerIncompatible) {
        return "catalog_sync.phone_version_incompatible";
    }
    // These two stages are tested before the state, as they say more than it does: sending with
    // the stage "confirming" reads as awaiting confirmation, not as transferring.
    if (stage == "preparing-pricing") {
        return "catalog_sync.preparing_pricing";
    }
    if (stage == "confirming") {
        return "catalog_sync.awaiting_confirmation";
    }
    if (inputs.awaitingPhoneInstall) {
        return "catalog_sync.awaiting_phone_install";
    }
    // The state is switched on twice, with the install stages between. The states here win over
    // those stages, while installing, failed, cancelled and completed further down give way to
    // them.
    switch (state) {
    case State::preparing:
        return "catalog_sync.preparing_snapshot";
    case State::waitingForApproval:
        return "catalog_sync.waiting_for_approval";
    case State::sending:
        return "catalog_sync.transferring";
    case State::receiving:
        return "catalog_sync.status_syncing";
    case State::validating:
        return "catalog_sync.validating_catalog";
    default:
        break;
    }
    // The install's own stages are named while their text is still shown, whatever the state says by now.
    if (stage == "restoring-personal") {
        return "catalog_sync.restoring_personal";
    }
    if (stage == "finalizing") {
        return "catalog_sync.finalizing";
    }
    switch (state) {
    case State::installing:
        return "catalog_sync.installing_catalog";
    case State::failed:
        // A catalog turned down, on the phone or here, was not lost to a fault.
        return inputs.failureCode == CatalogSyncFailureCode::catalogRejected ? "catalog_sync.status_declined"
                                                                             : "catalog_sync.status_failed";
    case State::cancelled:
        return "catalog_sync.cancelled";
    case State::completed:
        return completedTitleKey(inputs);
    default:
        break;
    }
    // Only a state that neither switch names, such as idle, gets this far. A waiting offer is
    // announced even when the phone has since gone.
    if (inputs.pendingIncomingOffer) {
        return "catalog_sync.catalog_update_available";
    }
    // With another source preference a missing phone isn't reported at this point; idleTitleKey
    // may still do so when no remote catalog is known.
    if (!inputs.isPeerConnected && inputs.source == CatalogSourcePreference::desktopOnly) {
        return "catalog_sync.not_connected";
    }
    return idleTitleKey(inputs);
}

CatalogVersionDecision versionDecision(const CatalogSyncStatusInputs& inputs)
{
    // A manifest wins over the status whole: the two are not merged field by field.
    const auto remote = inputs.remoteManifest ? inputs.remoteManifest : remoteStatusManifest(inputs.remoteStatus);
    return CatalogVersionDecisions::resolve(inputs.localManifest, remote, CatalogVersionDecisions::supportedSchema);
}

std::optional<CatalogManifest> remoteStatusManifest(const std::optional<CatalogStatusPayload>& status)
{
    if (!status) {
        return std::nullopt;
    }
    const auto version = status->catalogVersion.value_or("");
    // The version stands in only for an absent fingerprint, not for one that is present but empty.
    // Version "v5" without a fingerprint gives the fingerprint "v5".
    const auto fingerprint = status->contentFingerprint.value_or(version);
    // A positive card count is enough to prove a catalog. With 200 cards and neither version nor
    // fingerprint, the manifest gets the version "unknown" and an empty fingerprint.
    if (fingerprint.empty() && status->cardCount <= 0) {
        return std::nullopt;
    }
    CatalogManifest manifest;
    manifest.schemaVersion = status->schemaVersion;
    manifest.catalogVersion = version.empty() ? "unknown" : version;
    // Without a date from the phone the moment of the call is used, so two readings of one status
    // can differ in createdAt.
    manifest.createdAt = status->catalogUpdatedAt.value_or(std::chrono::system_clock::now());
    manifest.seriesCount = status->seriesCount.value_or(0);
    manifest.setCount = status->setCount;
    manifest.cardCount = status->cardCount;
    manifest.source = "tcgdex";
    manifest.contentFingerprint = fingerprint;
    return manifest;
}

bool phoneHolds(const CatalogManifest& catalog, const std::optional<CatalogStatusPayload>& phoneStatus,
                const std::optional<CatalogManifest>& phoneManifest)
{
    // An empty fingerprint identifies nothing and would otherwise match a phone whose fingerprint
    // is empty too.
    if (catalog.contentFingerprint.empty()) {
        return false;
    }
    // A manifest with this fingerprint settles the answer, so differing checksums mean no even if
    // the status would agree. A manifest with another fingerprint leaves the question to the
    // status.
    if (phoneManifest && phoneManifest->contentFingerprint == catalog.contentFingerprint) {
        return phoneManifest->checksum.empty() || catalog.checksum.empty() ||
               phoneManifest->checksum == catalog.checksum;
    }
    // An absent fingerprint never equals a string, so such a status gives false. The schema
    // version has to agree as well on this path.
    return phoneStatus && phoneStatus->contentFingerprint == catalog.contentFingerprint &&
           phoneStatus->schemaVersion == catalog.schemaVersion;
}

std::string snapshotCreatedText(const std::optional<Timestamp>& createdAt)
{
    if (!createdAt) {
        return L10n::text("catalog_sync.version_unknown");
    }
    return DateDisplayFormat::abbreviatedDateShortTime(*createdAt);
}

CatalogTransferDiagnostics diagnostics(const CatalogSyncStatusInputs& inputs)
{
    CatalogTransferDiagnostics result;
    result.peerName = inputs.peerName.value_or("");
    result.protocolLabel = "QVDC v1";
    result.transport = inputs.lastTransport.value_or(CatalogSnapshotTransport::resource);
    if (inputs.localManifest) {
        result.desktopCardCount = inputs.localManifest->cardCount;
        result.desktopFingerprintPrefix = prefixOf(inputs.localManifest->contentFingerprint);
    }
    // The status is asked only when there is no manifest; a manifest with an empty fingerprint
    // doesn't fall back to it.
    if (inputs.remoteManifest) {
        result.phoneFingerprintPrefix = prefixOf(inputs.remoteManifest->contentFingerprint);
    } else if (inputs.remoteStatus && inputs.remoteStatus->contentFingerprint) {
        result.phoneFingerprintPrefix = prefixOf(*inputs.remoteStatus->contentFingerprint);
    }
    // The snapshot's own size comes first, then the database size in the local manifest, then 0.
    result.snapshotSizeBytes =
        inputs.snapshotSizeBytes.value_or(inputs.localManifest ? inputs.localManifest->databaseSize : 0);
    result.state = inputs.state;
    result.lastError = inputs.lastErrorMessage.value_or("");
    return result;
}

} // namespace tessavane::CatalogSyncStatusTexts
