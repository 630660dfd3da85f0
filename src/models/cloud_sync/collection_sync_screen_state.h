#pragma once

#include "models/cloud_sync/cloud_sync_pass_report.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// What the cloud sync settings screen shows.
struct CollectionSyncScreenState {
    struct Phase {
        enum class Kind {
            loading,
            disabled,
            ready,
            synced,
            pending,
            syncing,
            restoring,
            restoreWaiting,
            offline,
            // The server took the requests and sent no answer in time.
            notAnswering,
            unavailable,
            needsAccount,
            pausedRestore,
            pausedAccountChange,
            schemaBlocked,
            failed,
            conflict,
        };
        Kind kind = Kind::loading;
        // The conflicts waiting, for conflict only.
        std::int64_t conflictCount = 0;

        static Phase of(Kind kind) { return {kind, 0}; }
        static Phase conflict(std::int64_t count) { return {Kind::conflict, count}; }
        friend bool operator==(const Phase&, const Phase&) = default;
    };

    Phase phase;
    bool preferenceEnabled = false;
    std::int64_t pendingCount = 0;
    bool syncNowEnabled = false;
    // Changes wait on this device while sync is switched off.
    bool holdsPendingLocally = false;

    // The screen's state once its data is loaded.
    static CollectionSyncScreenState make(bool preferenceEnabled, const std::optional<SyncDiagnostics>& diagnostics,
                                          bool syncRequested);
    // The first rule that matches; never loading. syncRequested: the screen asked for a pass and waits for it.
    static Phase phaseFor(bool preferenceEnabled, const std::optional<SyncDiagnostics>& diagnostics,
                          bool syncRequested);
    static bool offersSyncNow(const Phase& phase);

    // The heading of the screen's main card and its status value; both follow the phase alone.
    std::string headerText() const;
    std::string statusText() const;

    friend bool operator==(const CollectionSyncScreenState&, const CollectionSyncScreenState&) = default;
};

} // namespace tessavane
