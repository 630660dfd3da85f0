#pragma once

#include "foundation/logging/app_logger.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tessavane {

// What one address did on the phone link before anyone proved who it is. Each event is counted, not logged: an
// address gets one summary line when first heard and then at most one a minute, so no amount of strangers' traffic
// can push other lines out of the log. At most `addressLimit` addresses are summed apart; the rest share the line of
// the address "other". Thread-safe.
class PeerTrafficSummary {
public:
    using Clock = std::chrono::steady_clock;

    enum class Event {
        announcement,
        probe,
        // Over the address's share of datagrams: dropped unread.
        dropped,
        // Too long, or not a datagram of the link.
        malformed,
        // A phone first listed, or listed again.
        found,
        // A phone not listed: that address, or every address together, already lists as many as may be listed.
        ignored,
        // A connection to the address that ended before the link was up.
        failedConnection,
    };

    static constexpr std::chrono::seconds period{60};
    static constexpr std::size_t addressLimit = 64;

    void note(const std::string& host, Event event, Clock::time_point now);
    // Writes the lines that have become due: every address whose period has passed with events still uncounted.
    void flushDue(Clock::time_point now);

private:
    static constexpr std::size_t eventCount = 7;
    struct Tally {
        std::array<std::int64_t, eventCount> counts{};
        bool pending = false;
        bool written = false;
        Clock::time_point writtenAt;
    };

    Tally& tallyFor(const std::string& host, Clock::time_point now);
    void writeIfDue(const std::string& host, Tally& tally, Clock::time_point now);

    AppLogger m_log{AppLogCategory::network};
    std::mutex m_mutex;
    std::unordered_map<std::string, Tally> m_tallies;
};

} // namespace tessavane
