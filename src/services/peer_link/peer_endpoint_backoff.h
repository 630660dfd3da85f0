#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>

namespace tessavane {

// How long the desktop leaves alone an address that announced a phone's key and then refused or botched the
// connection: counted in discovery ticks, one tick after the first failure, doubling with each failure in a row, at
// most `longestHold`. Kept per address and key, so one address's failures never hold out the same key announced
// from another, and across restarts of discovery. A success forgets the address's failures; so does a quiet spell as
// long as the longest hold. At most `entryLimit` are kept. Used under its owner's lock.
class PeerEndpointBackoff {
public:
    static constexpr int longestHold = 32;
    static constexpr std::size_t entryLimit = 128;

    void recordFailure(const std::string& host, const std::string& fingerprint);
    void recordSuccess(const std::string& host, const std::string& fingerprint);
    bool isHeldOut(const std::string& host, const std::string& fingerprint) const;
    // Ticks remaining, 0 when not held out; for tests and logs.
    int ticksLeft(const std::string& host, const std::string& fingerprint) const;
    // One discovery tick passes.
    void tick();

private:
    using Key = std::pair<std::string, std::string>;
    struct Hold {
        int failures = 0;
        int ticksLeft = 0;
        int quietTicks = 0;
    };

    std::map<Key, Hold> m_holds;
};

} // namespace tessavane
