/*
 * Keeps a countdown per address and key: a failure sets it from the number of failures in a row,
 * `tick` lowers it, and a success erases the entry.
 */
#include "services/peer_link/peer_endpoint_backoff.h"

#include <algorithm>

namespace tessavane {

void PeerEndpointBackoff::recordFailure(const std::string& host, const std::string& fingerprint)
{
    Key key{host, fingerprint};
    auto found = m_holds.find(key);
    if (found == m_holds.end()) {
        if (m_holds.size() >= entryLimit) {
            // The hold nearest its end goes first.
            m_holds.erase(std::min_element(m_holds.begin(), m_holds.end(), [](const auto& a, const auto& b) {
                return a.second.ticksLeft < b.second.ticksLeft;
            }));
        }
        found = m_holds.emplace(std::move(key), Hold{}).first;
    }
    auto& hold = found->second;
    hold.failures = std::min(hold.failures + 1, 16);
    // One failure gives 1 tick, three give 4, and six or more give 32. Capping the count at 16
    // keeps the shift within an int however long the failures go on.
    hold.ticksLeft = std::min(1 << (hold.failures - 1), longestHold);
    hold.quietTicks = 0;
}

void PeerEndpointBackoff::recordSuccess(const std::string& host, const std::string& fingerprint)
{
    m_holds.erase({host, fingerprint});
}

bool PeerEndpointBackoff::isHeldOut(const std::string& host, const std::string& fingerprint) const
{
    return ticksLeft(host, fingerprint) > 0;
}

int PeerEndpointBackoff::ticksLeft(const std::string& host, const std::string& fingerprint) const
{
    const auto found = m_holds.find({host, fingerprint});
    return found == m_holds.end() ? 0 : found->second.ticksLeft;
}

void PeerEndpointBackoff::tick()
{
    for (auto entry = m_holds.begin(); entry != m_holds.end();) {
        auto& hold = entry->second;
        if (hold.ticksLeft > 0) {
            --hold.ticksLeft;
            ++entry;
        } else if (++hold.quietTicks >= longestHold) {
            entry = m_holds.erase(entry);
        } else {
            ++entry;
        }
    }
}

} // namespace tessavane
