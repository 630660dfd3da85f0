/*
 * Counts network events per address and logs them as summary lines, so a busy address writes at
 * most one line per period. note() counts an event and writes if the address is due; flushDue()
 * writes what is left once an address falls silent. Both hold m_mutex while they call tallyFor()
 * and writeIfDue(), which take no lock themselves.
 */
#include "services/peer_link/peer_traffic_summary.h"

#include <algorithm>

namespace tessavane {
namespace {

constexpr std::string_view otherAddresses = "other";

// A key's position is the numeric value of its Event, so both must keep the same order.
constexpr std::array<std::string_view, 7> eventKeys{"announcements", "probes",  "dropped",          "malformed",
                                                    "found",         "ignored", "failedConnections"};

} // namespace

void PeerTrafficSummary::note(const std::string& host, Event event, Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    auto& tally = tallyFor(host, now);
    ++tally.counts[static_cast<std::size_t>(event)];
    tally.pending = true;
    // When the table is full tallyFor() may have returned the shared tally, and the line must then
    // carry that name.
    writeIfDue(m_tallies.count(host) ? host : std::string(otherAddresses), tally, now);
}

void PeerTrafficSummary::flushDue(Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    for (auto& [host, tally] : m_tallies) {
        writeIfDue(host, tally, now);
    }
}

PeerTrafficSummary::PeerTrafficSummary::Tally& PeerTrafficSummary::tallyFor(const std::string& host,
                                                                            Clock::time_point now)
{
    if (const auto found = m_tallies.find(host); found != m_tallies.end()) {
        return found->second;
    }
    if (m_tallies.size() >= addressLimit) {
        // An address whose counts were all written a period ago or more makes room; while none has, newcomers share
        // one line.
        const auto quiet = std::find_if(m_tallies.begin(), m_tallies.end(), [now](const auto& entry) {
            const auto& tally = entry.second;
            return !tally.pending && now - tally.writtenAt >= period && entry.first != otherAddresses;
        });
        // The shared entry comes on top of the limit, so the table can hold addressLimit + 1
        // entries.
        if (quiet == m_tallies.end()) {
            return m_tallies[std::string(otherAddresses)];
        }
        m_tallies.erase(quiet);
    }
    return m_tallies[host];
}

void PeerTrafficSummary::writeIfDue(const std::string& host, Tally& tally, Clock::time_point now)
{
    // The first event of a new address is written at once; later ones gather until a period has
    // passed since the last line.
    if (!tally.pending || (tally.written && now - tally.writtenAt < period)) {
        return;
    }
    std::string line = "peer_link_traffic_summary address=" + host;
    for (std::size_t index = 0; index < eventCount; ++index) {
        line += " " + std::string(eventKeys[index]) + "=" + std::to_string(tally.counts[index]);
    }
    m_log.info(line);
    tally.counts.fill(0);
    tally.pending = false;
    tally.written = true;
    tally.writtenAt = now;
}

} // namespace tessavane
