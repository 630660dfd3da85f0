/*
 * Reduces the sync preference, the diagnostics and a requested pass to one phase, from which the
 * screen's texts and its sync button follow. phaseFor is an ordered chain of rules in which the
 * first match wins, so moving a rule changes what the user sees. make derives the phase first,
 * because the button state is computed from it. The two text methods share one switch and differ
 * only in a flag.
 */
#include "models/cloud_sync/collection_sync_screen_state.h"

#include "foundation/localization/l10n.h"
#include "models/cloud_sync/personal_sync_error.h"

namespace tessavane {
namespace {

using ScreenPhaseKind = CollectionSyncScreenState::Phase::Kind;
using ScreenPhase = CollectionSyncScreenState::Phase;
using ScreenSyncStatus = CollectionCloudSyncStatus::Kind;

// Both the class and the exact error text must match; any other network error is shown as offline.
bool notAnswered(const SyncDiagnostics& diagnostics)
{
    return diagnostics.lastErrorClass == "network" && diagnostics.lastError == PersonalSyncError::serverNotAnswering;
}

ScreenPhase networkPhase(const SyncDiagnostics& diagnostics)
{
    return ScreenPhase::of(notAnswered(diagnostics) ? ScreenPhaseKind::notAnswering : ScreenPhaseKind::offline);
}

// networkCounts says whether a network error may appear as a connection phase. When it is false, a
// network error falls through to failed.
ScreenPhase screenStateErrorPhase(const SyncDiagnostics& diagnostics, bool networkCounts)
{
    const auto& errorClass = diagnostics.lastErrorClass;
    if (networkCounts && errorClass == "network") {
        return networkPhase(diagnostics);
    }
    if (errorClass == "serviceUnavailable") {
        return ScreenPhase::of(ScreenPhaseKind::unavailable);
    }
    return ScreenPhase::of(ScreenPhaseKind::failed);
}

// With status true the text names the detailed state, with false the shorter heading. The flag
// matters for synced, pending and pausedRestore only; the other phases read the same in both
// places.
std::string screenStateText(const ScreenPhase& phase, bool status)
{
    switch (phase.kind) {
    case ScreenPhaseKind::loading:
        return "\u2014";
    case ScreenPhaseKind::disabled:
        return L10n::text("cloud.disabled");
    case ScreenPhaseKind::ready:
        return L10n::text("cloud.status_on");
    case ScreenPhaseKind::synced:
        return L10n::text(status ? "cloud.synced" : "cloud.status_on");
    case ScreenPhaseKind::pending:
        return L10n::text(status ? "cloud.status_waiting" : "cloud.status_on");
    case ScreenPhaseKind::syncing:
        return L10n::text("cloud.syncing");
    case ScreenPhaseKind::restoring:
        return L10n::text("cloud.restoring");
    case ScreenPhaseKind::restoreWaiting:
        return L10n::text("cloud.restore_waiting");
    case ScreenPhaseKind::offline:
        return L10n::text("cloud.offline");
    case ScreenPhaseKind::notAnswering:
        return L10n::text("cloud.not_answering");
    case ScreenPhaseKind::unavailable:
        return L10n::text("cloud.status_unavailable");
    case ScreenPhaseKind::needsAccount:
        return L10n::text("cloud.sign_in_required");
    case ScreenPhaseKind::pausedRestore:
        return L10n::text(status ? "cloud.restored_title" : "cloud.status_paused");
    case ScreenPhaseKind::pausedAccountChange:
        return L10n::text("cloud.status_paused");
    case ScreenPhaseKind::schemaBlocked:
        return L10n::text("cloud.schema_blocked");
    case ScreenPhaseKind::failed:
        return L10n::text("cloud.status_error");
    case ScreenPhaseKind::conflict:
        return std::to_string(phase.conflictCount) + " " + L10n::text("cloud.issues");
    }
    // Every listed kind returns above, so this covers only a value outside the enum.
    return "\u2014";
}

} // namespace

ScreenPhase CollectionSyncScreenState::phaseFor(bool preferenceEnabled,
                                                const std::optional<SyncDiagnostics>& diagnostics, bool syncRequested)
{
    if (!preferenceEnabled) {
        return ScreenPhase::of(ScreenPhaseKind::disabled);
    }
    // Without diagnostics nothing is known beyond the preference, so the phase rests on whether
    // the screen has asked for a pass.
    if (!diagnostics) {
        return ScreenPhase::of(syncRequested ? ScreenPhaseKind::syncing : ScreenPhaseKind::ready);
    }
    const auto& status = diagnostics->status;
    // Either source counts: the screen's own request shows as syncing even before the diagnostics
    // report a running pass.
    const bool running = syncRequested || diagnostics->syncInProgress;
    // These kinds are settled before the running check below. Conflicts give way to a running pass
    // and come back with their count once it ends.
    switch (status.kind) {
    case ScreenSyncStatus::conflict:
        return running ? ScreenPhase::of(ScreenPhaseKind::syncing) : ScreenPhase::conflict(status.conflictCount);
    // A requested or running pass never hides a pause.
    case ScreenSyncStatus::pausedRestore:
        return ScreenPhase::of(ScreenPhaseKind::pausedRestore);
    case ScreenSyncStatus::pausedAccountChange:
        return ScreenPhase::of(ScreenPhaseKind::pausedAccountChange);
    default:
        break;
    }
    if (running) {
        return ScreenPhase::of(ScreenPhaseKind::syncing);
    }
    // These kinds name a specific state and so outrank the account and error checks below.
    // Disabled, idle, waiting and error fall through to them.
    switch (status.kind) {
    case ScreenSyncStatus::restoring:
        return ScreenPhase::of(ScreenPhaseKind::restoring);
    case ScreenSyncStatus::restoreWaiting:
        return ScreenPhase::of(ScreenPhaseKind::restoreWaiting);
    case ScreenSyncStatus::offline:
        return networkPhase(*diagnostics);
    case ScreenSyncStatus::needsAccount:
        return ScreenPhase::of(ScreenPhaseKind::needsAccount);
    case ScreenSyncStatus::schemaBlocked:
        return ScreenPhase::of(ScreenPhaseKind::schemaBlocked);
    // The stored status can say syncing although neither running flag is set.
    case ScreenSyncStatus::syncing:
        return ScreenPhase::of(ScreenPhaseKind::syncing);
    default:
        break;
    }
    // An account problem comes before waiting and error, so a waiting upload without an account
    // shows needsAccount rather than pending.
    switch (diagnostics->account) {
    case CloudAccountState::restricted:
    case CloudAccountState::temporarilyUnavailable:
    case CloudAccountState::accountChanged:
        return ScreenPhase::of(ScreenPhaseKind::unavailable);
    case CloudAccountState::noAccount:
        return ScreenPhase::of(ScreenPhaseKind::needsAccount);
    case CloudAccountState::available:
        break;
    }
    if (status.kind == ScreenSyncStatus::waiting) {
        return ScreenPhase::of(ScreenPhaseKind::pending);
    }
    if (status.kind == ScreenSyncStatus::error) {
        // An error status with a network error class shows as failed here, because the connection
        // phases are switched off by the false argument.
        return screenStateErrorPhase(*diagnostics, false);
    }
    // The status reports no error at this point, but an error text may still be recorded. Here a
    // network class does lead to offline or notAnswering.
    if (diagnostics->lastError && !diagnostics->lastError->empty()) {
        return screenStateErrorPhase(*diagnostics, true);
    }
    if (diagnostics->pendingUploads > 0) {
        return ScreenPhase::of(ScreenPhaseKind::pending);
    }
    // Either a finished sync or a change token is enough for synced; with neither, sync is merely
    // ready.
    if (diagnostics->lastSuccessfulSync || diagnostics->changeTokenPresent) {
        return ScreenPhase::of(ScreenPhaseKind::synced);
    }
    return ScreenPhase::of(ScreenPhaseKind::ready);
}

bool CollectionSyncScreenState::offersSyncNow(const ScreenPhase& phase)
{
    switch (phase.kind) {
    case ScreenPhaseKind::loading:
    case ScreenPhaseKind::disabled:
    case ScreenPhaseKind::syncing:
    case ScreenPhaseKind::restoring:
    case ScreenPhaseKind::pausedRestore:
    case ScreenPhaseKind::pausedAccountChange:
        return false;
    // Failed, offline and waiting phases keep the button, so the user can try again by hand. A new
    // phase kind would also offer it unless listed above.
    default:
        return true;
    }
}

CollectionSyncScreenState CollectionSyncScreenState::make(bool preferenceEnabled,
                                                          const std::optional<SyncDiagnostics>& diagnostics,
                                                          bool syncRequested)
{
    CollectionSyncScreenState state;
    state.phase = phaseFor(preferenceEnabled, diagnostics, syncRequested);
    state.preferenceEnabled = preferenceEnabled;
    state.pendingCount = diagnostics ? diagnostics->pendingUploads : 0;
    state.syncNowEnabled = offersSyncNow(state.phase);
    // Depends on the preference, not the phase: 3 pending uploads with the preference off set
    // this, while the same 3 with it on do not.
    state.holdsPendingLocally = state.pendingCount >= 1 && !preferenceEnabled;
    return state;
}

std::string CollectionSyncScreenState::headerText() const
{
    return screenStateText(phase, false);
}

std::string CollectionSyncScreenState::statusText() const
{
    return screenStateText(phase, true);
}

} // namespace tessavane
