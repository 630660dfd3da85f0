/*
 * Refills a host's token bucket from the time passed since its last call, then spends one token or
 * refuses; one mutex covers the table from lookup to eviction.
 */
#include "services/peer_link/peer_datagram_gate.h"

#include <algorithm>

namespace tessavane {

bool PeerDatagramGate::admit(const std::string& host, Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    auto found = m_buckets.find(host);
    if (found == m_buckets.end()) {
        if (m_buckets.size() >= m_limits.addressLimit) {
            evictStalest();
        }
        found = m_buckets.emplace(host, Bucket{m_limits.burst, now}).first;
    }
    auto& bucket = found->second;
    // A `now` earlier than the last refill adds nothing, and the mark below never moves back.
    const std::chrono::duration<double> elapsed = std::max(now - bucket.refilledAt, Clock::duration::zero());
    // With the default limits, half a second adds 4 tokens to an empty bucket, and a long silence
    // stops at 32. A refused call keeps the fraction it gained.
    bucket.tokens = std::min(m_limits.burst, bucket.tokens + elapsed.count() * m_limits.perSecond);
    bucket.refilledAt = std::max(now, bucket.refilledAt);
    if (bucket.tokens < 1) {
        return false;
    }
    bucket.tokens -= 1;
    return true;
}

void PeerDatagramGate::evictStalest()
{
    const auto stalest = std::min_element(m_buckets.begin(), m_buckets.end(), [](const auto& a, const auto& b) {
        return a.second.refilledAt < b.second.refilledAt;
    });
    if (stalest != m_buckets.end()) {
        m_buckets.erase(stalest);
    }
}

} // namespace tessavane
