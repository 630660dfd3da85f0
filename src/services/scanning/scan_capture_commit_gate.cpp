/*
 * Keeps one phase per capture ID in a mutex-guarded map, so checking a capture and claiming it
 * happen in one step. A caller that receives Claimed must end with finishCommit or abandonCommit,
 * because a capture left in Committing answers AlreadyInFlight to later claims.
 */
#include "services/scanning/scan_capture_commit_gate.h"

namespace tessavane {

ScanCaptureCommitGate& ScanCaptureCommitGate::shared()
{
    static ScanCaptureCommitGate gate;
    return gate;
}

ScanCaptureCommitGate::Claim ScanCaptureCommitGate::beginConfirmation(const UUID& captureID)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_phases.find(captureID);
    if (found != m_phases.end()) {
        if (const auto* committed = std::get_if<Committed>(&found->second)) {
            return AlreadyCommitted{committed->itemID};
        }
        if (std::holds_alternative<Committing>(found->second)) {
            return AlreadyInFlight{};
        }
    }
    // Reached for an unknown or Queued capture; of two racing callers, the second finds Committing
    // here.
    m_phases[captureID] = Committing{};
    return Claimed{};
}

void ScanCaptureCommitGate::abandonCommit(const UUID& captureID)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_phases.find(captureID);
    // Committed must survive a late abandon, or the capture could be claimed and filed again.
    if (found != m_phases.end() && std::holds_alternative<Committing>(found->second)) {
        found->second = Queued{};
    }
}

void ScanCaptureCommitGate::finishCommit(const UUID& captureID, const CollectionItemID& itemID)
{
    std::lock_guard lock(m_mutex);
    m_phases[captureID] = Committed{itemID};
}

std::optional<ScanCaptureCommitGate::Phase> ScanCaptureCommitGate::phase(const UUID& captureID) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_phases.find(captureID);
    return found == m_phases.end() ? std::nullopt : std::optional<Phase>(found->second);
}

} // namespace tessavane
