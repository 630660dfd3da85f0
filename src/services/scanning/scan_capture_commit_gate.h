#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/ids/uuid.h"

#include <mutex>
#include <optional>
#include <unordered_map>
#include <variant>

namespace tessavane {

// The application-wide record of which captured photos are being, or have been, filed into the collection, so one
// capture is committed at most once across every sheet and page. Safe from any thread.
class ScanCaptureCommitGate {
public:
    struct Queued {
        friend bool operator==(const Queued&, const Queued&) = default;
    };
    struct Committing {
        friend bool operator==(const Committing&, const Committing&) = default;
    };
    struct Committed {
        CollectionItemID itemID;
        friend bool operator==(const Committed&, const Committed&) = default;
    };
    using Phase = std::variant<Queued, Committing, Committed>;

    // The result of asking to commit a capture.
    struct Claimed {
        friend bool operator==(const Claimed&, const Claimed&) = default;
    };
    struct AlreadyInFlight {
        friend bool operator==(const AlreadyInFlight&, const AlreadyInFlight&) = default;
    };
    struct AlreadyCommitted {
        CollectionItemID itemID;
        friend bool operator==(const AlreadyCommitted&, const AlreadyCommitted&) = default;
    };
    using Claim = std::variant<Claimed, AlreadyInFlight, AlreadyCommitted>;

    // The one instance of the process, created on first use.
    static ScanCaptureCommitGate& shared();

    // Claims the capture unless it is committing or committed.
    Claim beginConfirmation(const UUID& captureID);
    // A committing capture becomes claimable again; other phases stay.
    void abandonCommit(const UUID& captureID);
    // Records the capture as committed as this item, whatever it held before.
    void finishCommit(const UUID& captureID, const CollectionItemID& itemID);
    std::optional<Phase> phase(const UUID& captureID) const;

private:
    mutable std::mutex m_mutex;
    std::unordered_map<UUID, Phase> m_phases;
};

} // namespace tessavane
