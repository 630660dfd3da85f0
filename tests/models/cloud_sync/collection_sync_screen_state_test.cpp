/*
 * Checks which phase the collection sync screen shows for a given switch setting and set of
 * diagnostics, and what make derives for the rest of the screen. Several conditions can hold at
 * once, so the phase cases combine them to fix which one wins. The later checks build whole screen
 * states and look at pending counts, the sync button and the header text.
 */
#include "models/cloud_sync/collection_sync_screen_state.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace tessavane {
namespace {

using ScreenKind = CollectionSyncScreenState::Phase::Kind;
using ScreenStatus = CollectionCloudSyncStatus;

// Starts from default diagnostics with an available account, so a case sets only the fields it is
// about.
SyncDiagnostics diagnostics(ScreenStatus status, CloudAccountState account = CloudAccountState::available)
{
    SyncDiagnostics value;
    value.status = status;
    value.account = account;
    return value;
}

TEST(CollectionSyncScreenStateTest, ThePhaseFollowsTheFirstRuleThatMatches)
{
    struct Case {
        const char* name;
        bool enabled;
        std::optional<SyncDiagnostics> diagnostics;
        bool requested;
        CollectionSyncScreenState::Phase phase;
    };
    // This base is copied for the failed and empty error variants, so each must be copied before
    // or changed apart from the others. It pairs an idle status with a network error, which is the
    // combination that reads as offline.
    auto networkError = diagnostics(ScreenStatus::of(ScreenStatus::Kind::idle));
    networkError.lastError = "offline";
    networkError.lastErrorClass = "network";
    auto failedNetwork = networkError;
    failedNetwork.status = ScreenStatus::of(ScreenStatus::Kind::error);
    auto emptyError = networkError;
    emptyError.lastError = "";
    auto tokenOnly = diagnostics(ScreenStatus::of(ScreenStatus::Kind::idle));
    tokenOnly.changeTokenPresent = true;
    auto running = diagnostics(ScreenStatus::conflict(3));
    running.syncInProgress = true;
    auto pausedRunning = diagnostics(ScreenStatus::of(ScreenStatus::Kind::pausedAccountChange));
    pausedRunning.syncInProgress = true;
    auto waitingEmpty = diagnostics(ScreenStatus::of(ScreenStatus::Kind::waiting));
    auto noAccount = diagnostics(ScreenStatus::of(ScreenStatus::Kind::idle), CloudAccountState::noAccount);
    noAccount.pendingUploads = 4;
    using ScreenPhase = CollectionSyncScreenState::Phase;
    // The switch comes first: when off, the phase is disabled even with a sync requested. A pause
    // for an account change beats a running pass, and a running pass beats a conflict. A missing
    // account beats the four pending uploads. An error with empty text is ignored although its
    // class still says "network", and the same network error under an error status gives failed
    // instead of offline.
    for (const auto& scenario : std::initializer_list<Case>{
             {"off", false, diagnostics(ScreenStatus::of(ScreenStatus::Kind::idle)), true,
              ScreenPhase::of(ScreenKind::disabled)},
             {"noDiagnostics", true, std::nullopt, false, ScreenPhase::of(ScreenKind::ready)},
             {"pauseBeatsARunningPass", true, pausedRunning, false, ScreenPhase::of(ScreenKind::pausedAccountChange)},
             {"runningConflict", true, running, false, ScreenPhase::of(ScreenKind::syncing)},
             {"conflict", true, diagnostics(ScreenStatus::conflict(3)), false, ScreenPhase::conflict(3)},
             {"noAccount", true, noAccount, false, ScreenPhase::of(ScreenKind::needsAccount)},
             {"emptyErrorIgnored", true, emptyError, false, ScreenPhase::of(ScreenKind::ready)},
             {"networkWhileIdle", true, networkError, false, ScreenPhase::of(ScreenKind::offline)},
             {"networkCountsOnlyWhenIdle", true, failedNetwork, false, ScreenPhase::of(ScreenKind::failed)},
             {"waiting", true, waitingEmpty, false, ScreenPhase::of(ScreenKind::pending)},
             {"token", true, tokenOnly, false, ScreenPhase::of(ScreenKind::synced)},
         }) {
        EXPECT_EQ(CollectionSyncScreenState::phaseFor(scenario.enabled, scenario.diagnostics, scenario.requested),
                  scenario.phase)
            << scenario.name;
    }
}

TEST(CollectionSyncScreenStateTest, ChangesHeldWhileSyncIsOffAreShownAndTheConflictHeaderCountsThem)
{
    auto pending = diagnostics(ScreenStatus::of(ScreenStatus::Kind::waiting));
    pending.pendingUploads = 5;
    // Turning sync off does not hide waiting changes: the five uploads are still counted and
    // marked as held locally, while the sync button stays disabled.
    const auto off = CollectionSyncScreenState::make(false, pending, false);
    EXPECT_EQ(off.phase.kind, ScreenKind::disabled);
    EXPECT_EQ(off.pendingCount, 5);
    EXPECT_TRUE(off.holdsPendingLocally);
    EXPECT_FALSE(off.syncNowEnabled);

    const auto conflict = CollectionSyncScreenState::make(true, diagnostics(ScreenStatus::conflict(2)), false);
    EXPECT_TRUE(conflict.syncNowEnabled);
    // The space after the digit matters, since a bare "2" would also match a count such as 20. The
    // rest of the sentence is left open.
    EXPECT_TRUE(conflict.headerText().starts_with("2 "));
    EXPECT_EQ(conflict.headerText(), conflict.statusText());
    // A default state, built without diagnostics, shows a dash instead of an empty header.
    EXPECT_EQ(CollectionSyncScreenState{}.headerText(), "\u2014");
}

} // namespace
} // namespace tessavane
