#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tessavane {

// Lets through at most a steady trickle of datagrams from each sending address, before anything is read from them:
// a bucket of `burst` per address, refilled at `perSecond`. At most `addressLimit` addresses are followed; a new one
// takes the place of the one heard from longest ago. Thread-safe.
class PeerDatagramGate {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        double burst = 32;
        double perSecond = 8;
        std::size_t addressLimit = 256;
    };

    PeerDatagramGate() = default;
    explicit PeerDatagramGate(Limits limits)
        : m_limits(limits)
    {
    }

    // Whether a datagram from `host` that arrived at `now` may be read.
    bool admit(const std::string& host, Clock::time_point now);

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point refilledAt;
    };

    void evictStalest();

    Limits m_limits;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
};

} // namespace tessavane
