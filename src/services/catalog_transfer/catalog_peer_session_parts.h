#pragma once

#include "foundation/time/timer_source.h"
#include "models/peer_link/peer_link_records.h"
#include "services/catalog_transfer/catalog_peer_session.h"

#include <fstream>
#include <optional>

namespace tessavane {

// One serve of the snapshot. Cancelling it is what cancelling the serving task is: it ends at its next step.
struct CatalogPeerSession::ServeTask {
    bool requiresApproval = false;
    bool cancelled = false;
    CatalogSnapshotService::Snapshot snapshot;
    UUID transferID;
    std::int64_t total = 0;
    std::ifstream file;
    std::uint32_t index = 0;
    std::int64_t sent = 0;
    // The encoded frame being sent. The link copies what it queues, so the next frame is read into the same storage.
    PeerLinkBytes frame;
    // The link's queue had no room for the frame yet; the file bytes it carries.
    bool waiting = false;
    std::int64_t waitingBytes = 0;
};

// A received snapshot that passed its checks: the manifest it is installed under and how it compares with the live
// catalog.
struct CatalogPeerSession::VerifiedReceive {
    CatalogManifest expected;
    CatalogVersionDecision decision = CatalogVersionDecision::identical;
};

// A verified snapshot the phone sent unasked, waiting for the desktop user, and the time-out of that wait.
struct CatalogPeerSession::HeldInstall {
    VerifiedReceive verified;
    IncomingInstall shown;
    std::unique_ptr<TimerSource::Timer> timeout;
};

// The serve waiting for the peer's answer to its offer, and the time-out of that wait alone.
struct CatalogPeerSession::ApprovalWaiter {
    std::function<void(bool)> resume;
    std::unique_ptr<TimerSource::Timer> timeout;
};

} // namespace tessavane
