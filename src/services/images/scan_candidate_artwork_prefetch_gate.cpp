/*
 * Hands out tokens that copy the current generation counters and later tells whether a token still
 * matches them. Calling off work only raises a counter; holders find out by asking isCurrent. One
 * mutex guards the counters and the number of active plans.
 */
#include "services/images/scan_candidate_artwork_prefetch_gate.h"

namespace tessavane {

ScanCandidateArtworkPrefetchGate& ScanCandidateArtworkPrefetchGate::shared()
{
    static ScanCandidateArtworkPrefetchGate gate;
    return gate;
}

ScanPrefetchToken ScanCandidateArtworkPrefetchGate::begin(const std::optional<ScanID>& scanID)
{
    std::lock_guard lock(m_mutex);
    ++m_active;
    if (!scanID) {
        ++m_anonymousGeneration;
    }
    // If an anonymous begin raises the counter from 4 to 5, its token holds 5 and a token with 4
    // is out of date.
    return {m_globalGeneration, scanID, scanID ? scanGenerationLocked(*scanID) : 0, m_anonymousGeneration};
}

void ScanCandidateArtworkPrefetchGate::end()
{
    std::lock_guard lock(m_mutex);
    if (m_active > 0) {
        --m_active;
    }
}

bool ScanCandidateArtworkPrefetchGate::isCurrent(const ScanPrefetchToken& token) const
{
    std::lock_guard lock(m_mutex);
    if (token.globalGeneration != m_globalGeneration) {
        return false;
    }
    // Tokens with a scan ignore the anonymous counter, so later anonymous plans leave them
    // current.
    if (token.scanID) {
        return scanGenerationLocked(*token.scanID) == token.scanGeneration;
    }
    return token.anonymousGeneration == m_anonymousGeneration;
}

void ScanCandidateArtworkPrefetchGate::invalidate(const ScanID& scanID)
{
    std::lock_guard lock(m_mutex);
    // A scan without an entry starts at 0, so the first call makes it 1 and outdates tokens
    // holding 0.
    ++m_scanGeneration[scanID];
}

void ScanCandidateArtworkPrefetchGate::invalidateAll()
{
    std::lock_guard lock(m_mutex);
    ++m_globalGeneration;
}

std::int64_t ScanCandidateArtworkPrefetchGate::active() const
{
    std::lock_guard lock(m_mutex);
    return m_active;
}

// The caller must already hold m_mutex, which cannot be locked twice by one thread.
std::int64_t ScanCandidateArtworkPrefetchGate::scanGenerationLocked(const ScanID& scanID) const
{
    const auto found = m_scanGeneration.find(scanID);
    return found == m_scanGeneration.end() ? 0 : found->second;
}

} // namespace tessavane
