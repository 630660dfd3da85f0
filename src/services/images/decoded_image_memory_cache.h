#pragma once

#include "models/memory/memory_concurrency_policy.h"
#include "models/memory/memory_diagnostics_snapshot.h"
#include "models/memory/memory_pressure_participating.h"
#include "services/images/codec/image_bitmap.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tessavane {

// The first tier of every picture lookup: decoded bitmaps ready to draw, keyed by "dom.<domain>.<relative
// path>#<size>". A bounded least-recently-used list: storing beyond the count or byte limit evicts the oldest uses, and
// a bitmap costlier than the byte limit is not kept at all. Any thread may call any operation; one short lock guards
// the list and is never held while a bitmap is made or released elsewhere. Answers memory pressure as
// "decoded-image-cache".
class DecodedImageMemoryCache final : public MemoryPressureParticipating {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::string_view participantID = "decoded-image-cache";

    // `clock` measures entry ages (the steady clock when empty). Starts with the normal desktop policy: 64 bitmaps,
    // 100,663,296 bytes.
    explicit DecodedImageMemoryCache(Clock clock = {});

    // The domain's prefix, the path, "#" and `maxPixel` truncated to a whole number.
    static std::string cacheKey(std::string_view relativePath, double maxPixel, MemoryImageDomain domain);

    // A hit becomes the most recently used entry.
    SharedImageBitmap image(const std::string& key);
    // Inserts or replaces. Ignored for the scanner domains while they are suspended; a bitmap costlier than the byte
    // limit leaves no entry under the key.
    void store(SharedImageBitmap image, const std::string& key);
    void removeAll();
    // Entries whose key starts with the domain's prefix; returns how many were removed.
    std::int64_t removeDomain(MemoryImageDomain domain);
    // Entries whose key contains `fragment`; empty text removes nothing.
    std::int64_t removeKeys(std::string_view fragment);
    // Drops least recently used entries until both limits hold; negative limits count as 0.
    void shrinkToFit(std::int64_t maxCount, std::int64_t maxBytes);

    MemoryCacheStatistics statistics() const;
    // Count and bytes per domain name ("catalogArtwork" also takes keys of no domain); no ages; empty domains absent.
    std::map<std::string, MemoryCacheStatistics> statisticsByDomain() const;

    // While true, nothing is stored under the scanner-review and recognition-candidate domains.
    bool scannerTransientDomainsSuspended() const;
    void setScannerTransientDomainsSuspended(bool suspended);

    // The limits in force: the count and byte limits of the policy last applied.
    MemoryConcurrencyPolicy policy() const;

    std::string memoryParticipantID() const override { return std::string(participantID); }
    // Normal releases nothing; warning drops the scanner domains and trims to the event's limits; critical empties
    // the cache. Every level adopts the event's limits.
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override;

private:
    struct Entry {
        std::string key;
        SharedImageBitmap image;
        std::int64_t cost = 0;
        std::chrono::steady_clock::time_point accessedAt;
    };
    // Front: least recently used.
    using List = std::list<Entry>;

    std::chrono::steady_clock::time_point now() const;
    // Lock held. Unlinks the entry and moves its bitmap into `released`, to be let go of after the lock.
    void forget(List::iterator entry, std::vector<SharedImageBitmap>& released);
    // Lock held. Evicts from the least recently used end until both limits hold.
    void trim(std::int64_t maxCount, std::int64_t maxBytes, std::vector<SharedImageBitmap>& released);
    template <typename Predicate> std::int64_t removeWhere(Predicate matches);

    Clock m_clock;
    mutable std::mutex m_lock;
    List m_entries;
    std::unordered_map<std::string, List::iterator> m_index;
    std::int64_t m_estimatedBytes = 0;
    MemoryConcurrencyPolicy m_policy;
    bool m_scannerTransientDomainsSuspended = false;
};

} // namespace tessavane
