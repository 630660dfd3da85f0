#pragma once

#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace tessavane {

// Handed out when a prefetch plan starts; it stays current until its scan, all anonymous plans or everything is
// called off.
struct ScanPrefetchToken {
    std::int64_t globalGeneration = 0;
    std::optional<ScanID> scanID;
    std::int64_t scanGeneration = 0;
    std::int64_t anonymousGeneration = 0;

    friend bool operator==(const ScanPrefetchToken&, const ScanPrefetchToken&) = default;
};

// The generation counters through which scan-candidate prefetches are called off per scan, all anonymous ones at
// once or altogether. Generations only grow. Safe to use from any thread.
class ScanCandidateArtworkPrefetchGate {
public:
    // The one gate of the process, made on first use.
    static ScanCandidateArtworkPrefetchGate& shared();

    // Counts a plan as active. Without a scan, supersedes every earlier anonymous plan first.
    ScanPrefetchToken begin(const std::optional<ScanID>& scanID);
    // Counts a plan as finished; never below 0.
    void end();
    bool isCurrent(const ScanPrefetchToken& token) const;
    void invalidate(const ScanID& scanID);
    void invalidateAll();
    // Plans running now.
    std::int64_t active() const;

    ScanCandidateArtworkPrefetchGate() = default;
    ScanCandidateArtworkPrefetchGate(const ScanCandidateArtworkPrefetchGate&) = delete;
    ScanCandidateArtworkPrefetchGate& operator=(const ScanCandidateArtworkPrefetchGate&) = delete;

private:
    std::int64_t scanGenerationLocked(const ScanID& scanID) const;

    mutable std::mutex m_mutex;
    std::int64_t m_globalGeneration = 0;
    std::int64_t m_anonymousGeneration = 0;
    // An entry stays for every scan ever invalidated.
    std::unordered_map<ScanID, std::int64_t> m_scanGeneration;
    std::int64_t m_active = 0;
};

} // namespace tessavane
