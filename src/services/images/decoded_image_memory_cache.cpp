/*
 * Keeps decoded bitmaps in a list ordered from least to most recently used, with m_index mapping
 * each key to its list node. A hit moves its node to the back, a store appends there, and trim
 * evicts from the front. m_estimatedBytes must equal the summed cost of the entries, so single
 * removals go through forget, which updates list, index and total together, while removeAll resets
 * all three. The public operations take the non-recursive m_lock themselves; forget and trim
 * expect it to be held already. Removed bitmaps are collected in locals that outlive the lock, so
 * freeing them does not block other threads.
 */
#include "services/images/decoded_image_memory_cache.h"

#include "foundation/text/byte_count_format.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace tessavane {
namespace {

// The prefixes are built on the first call and reused; the language makes that initialisation
// thread-safe. A key belongs to a domain purely by how it begins.
bool isScannerTransient(std::string_view key)
{
    static const std::string scannerReview = cacheKeyPrefix(MemoryImageDomain::scannerReview);
    static const std::string recognitionCandidate = cacheKeyPrefix(MemoryImageDomain::recognitionCandidate);
    return key.starts_with(scannerReview) || key.starts_with(recognitionCandidate);
}

std::int64_t truncated(double value)
{
    // Converting NaN or a double outside the 64-bit range to an integer is undefined, so NaN
    // becomes 0 and everything else is clamped first. 512.9 gives 512, and -0.5 gives 0.
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double lowest = static_cast<double>(std::numeric_limits<std::int64_t>::min());
    constexpr double highest = 9223372036854774784.0; // the largest double below 2^63
    return static_cast<std::int64_t>(std::clamp(value, lowest, highest));
}

double secondsBetween(std::chrono::steady_clock::time_point earlier, std::chrono::steady_clock::time_point later)
{
    return std::chrono::duration<double>(later - earlier).count();
}

} // namespace

DecodedImageMemoryCache::DecodedImageMemoryCache(Clock clock)
    : m_clock(std::move(clock))
    , m_policy(MemoryConcurrencyPolicy::policy(MemoryPressureLevel::normal, MemoryPlatform::desktop))
{
}

std::string DecodedImageMemoryCache::cacheKey(std::string_view relativePath, double maxPixel, MemoryImageDomain domain)
{
    // Sizes that truncate to the same integer share an entry: 512.2 and 512.9 both end in "#512".
    return cacheKeyPrefix(domain) + std::string(relativePath) + "#" + std::to_string(truncated(maxPixel));
}

std::chrono::steady_clock::time_point DecodedImageMemoryCache::now() const
{
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

SharedImageBitmap DecodedImageMemoryCache::image(const std::string& key)
{
    // Read before locking, so a clock supplied by the owner does not run under m_lock.
    const auto accessedAt = now();
    const std::lock_guard lock(m_lock);
    const auto found = m_index.find(key);
    if (found == m_index.end()) {
        return nullptr;
    }
    const auto entry = found->second;
    entry->accessedAt = accessedAt;
    // splice relinks the node in place, so the iterator held in m_index stays valid and needs no
    // update.
    m_entries.splice(m_entries.end(), m_entries, entry);
    return entry->image;
}

void DecodedImageMemoryCache::store(SharedImageBitmap image, const std::string& key)
{
    if (!image) {
        return;
    }
    const std::int64_t cost = image->cost();
    const auto accessedAt = now();
    // Bitmaps leave the cache outside the lock: the last reference may free megabytes.
    std::vector<SharedImageBitmap> released;
    {
        const std::lock_guard lock(m_lock);
        if (m_scannerTransientDomainsSuspended && isScannerTransient(key)) {
            return;
        }
        // The old entry goes before the size test below, so a replacement too large to keep still
        // clears what the key held.
        if (const auto existing = m_index.find(key); existing != m_index.end()) {
            forget(existing->second, released);
        }
        if (cost > m_policy.decodedImageCacheBytes) {
            return;
        }
        m_entries.push_back(Entry{key, std::move(image), cost, accessedAt});
        // List iterators survive insertions and removals of other nodes, which is what lets the
        // index store them.
        m_index.emplace(key, std::prev(m_entries.end()));
        m_estimatedBytes += cost;
        // The new entry is at the back and so is evicted last. Its cost alone fits the byte limit,
        // so only a count limit of 0 or less can push it straight out again.
        trim(m_policy.decodedImageCacheCount, m_policy.decodedImageCacheBytes, released);
    }
}

void DecodedImageMemoryCache::forget(List::iterator entry, std::vector<SharedImageBitmap>& released)
{
    m_estimatedBytes = std::max<std::int64_t>(0, m_estimatedBytes - entry->cost);
    released.push_back(std::move(entry->image));
    // The index is cleared first because the key is read from the node that the next statement
    // destroys.
    m_index.erase(entry->key);
    m_entries.erase(entry);
}

void DecodedImageMemoryCache::trim(std::int64_t maxCount, std::int64_t maxBytes,
                                   std::vector<SharedImageBitmap>& released)
{
    maxCount = std::max<std::int64_t>(0, maxCount);
    maxBytes = std::max<std::int64_t>(0, maxBytes);
    // With limits of 2 entries and 100 bytes, costs 40, 50 and 30 from the front exceed both;
    // dropping the 40 leaves 2 entries and 80 bytes, and the loop ends.
    while (!m_entries.empty() &&
           (static_cast<std::int64_t>(m_entries.size()) > maxCount || m_estimatedBytes > maxBytes)) {
        forget(m_entries.begin(), released);
    }
}

void DecodedImageMemoryCache::removeAll()
{
    // Declared outside the locked block, so the bitmaps swapped into it are let go only after the
    // unlock.
    List entries;
    {
        const std::lock_guard lock(m_lock);
        entries.swap(m_entries);
        m_index.clear();
        m_estimatedBytes = 0;
    }
}

template <typename Predicate> std::int64_t DecodedImageMemoryCache::removeWhere(Predicate matches)
{
    // Must stay above the guard: locals are destroyed in reverse order, so the lock opens before
    // these bitmaps are let go.
    std::vector<SharedImageBitmap> released;
    const std::lock_guard lock(m_lock);
    std::int64_t removed = 0;
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        // Taken before forget, which erases the node and invalidates its iterator.
        const auto next = std::next(entry);
        if (matches(entry->key)) {
            forget(entry, released);
            ++removed;
        }
        entry = next;
    }
    return removed;
}

std::int64_t DecodedImageMemoryCache::removeDomain(MemoryImageDomain domain)
{
    const auto prefix = cacheKeyPrefix(domain);
    return removeWhere([&prefix](const std::string& key) { return key.starts_with(prefix); });
}

std::int64_t DecodedImageMemoryCache::removeKeys(std::string_view fragment)
{
    // Every string contains the empty one, so without this test an empty fragment would clear the
    // whole cache.
    if (fragment.empty()) {
        return 0;
    }
    return removeWhere([fragment](const std::string& key) { return key.find(fragment) != std::string::npos; });
}

void DecodedImageMemoryCache::shrinkToFit(std::int64_t maxCount, std::int64_t maxBytes)
{
    std::vector<SharedImageBitmap> released;
    const std::lock_guard lock(m_lock);
    trim(maxCount, maxBytes, released);
}

MemoryCacheStatistics DecodedImageMemoryCache::statistics() const
{
    const auto moment = now();
    const std::lock_guard lock(m_lock);
    MemoryCacheStatistics statistics;
    statistics.itemCount = static_cast<std::int64_t>(m_entries.size());
    statistics.estimatedBytes = m_estimatedBytes;
    if (!m_entries.empty()) {
        // List order follows use, so the two ends give the oldest and newest access without a
        // scan. An empty cache keeps the default ages.
        statistics.lruOldestAgeSeconds = secondsBetween(m_entries.front().accessedAt, moment);
        statistics.mruAgeSeconds = secondsBetween(m_entries.back().accessedAt, moment);
    }
    return statistics;
}

std::map<std::string, MemoryCacheStatistics> DecodedImageMemoryCache::statisticsByDomain() const
{
    // Built once, before the lock is taken. A key counts towards the first prefix in this table
    // that it starts with.
    static const auto prefixes = [] {
        std::vector<std::pair<std::string, std::string>> table;
        for (const auto domain : allMemoryImageDomains) {
            table.emplace_back(cacheKeyPrefix(domain), std::string(toString(domain)));
        }
        return table;
    }();
    const std::string fallback(toString(MemoryImageDomain::catalogArtwork));
    std::map<std::string, MemoryCacheStatistics> byDomain;
    const std::lock_guard lock(m_lock);
    for (const auto& entry : m_entries) {
        const auto match = std::find_if(prefixes.begin(), prefixes.end(),
                                        [&entry](const auto& prefix) { return entry.key.starts_with(prefix.first); });
        auto& statistics = byDomain[match == prefixes.end() ? fallback : match->second];
        ++statistics.itemCount;
        statistics.estimatedBytes += entry.cost;
    }
    return byDomain;
}

bool DecodedImageMemoryCache::scannerTransientDomainsSuspended() const
{
    const std::lock_guard lock(m_lock);
    return m_scannerTransientDomainsSuspended;
}

void DecodedImageMemoryCache::setScannerTransientDomainsSuspended(bool suspended)
{
    const std::lock_guard lock(m_lock);
    // Affects later stores only; scanner entries already held stay until they are removed or
    // evicted.
    m_scannerTransientDomainsSuspended = suspended;
}

MemoryConcurrencyPolicy DecodedImageMemoryCache::policy() const
{
    const std::lock_guard lock(m_lock);
    return m_policy;
}

// Each step locks for itself, so calling this with m_lock held would deadlock. Other threads may
// store between the steps, which is why the reported differences are floored at 0.
MemoryPressureCleanupReport DecodedImageMemoryCache::handleMemoryPressure(const MemoryPressureEvent& event)
{
    const auto before = statistics();
    switch (event.level) {
    case MemoryPressureLevel::normal:
        break;
    case MemoryPressureLevel::warning:
        // The scanner domains go first, so the trim that follows has fewer entries of other
        // domains to evict.
        removeDomain(MemoryImageDomain::scannerReview);
        removeDomain(MemoryImageDomain::recognitionCandidate);
        shrinkToFit(event.policy.decodedImageCacheCount, event.policy.decodedImageCacheBytes);
        break;
    case MemoryPressureLevel::critical:
        removeAll();
        break;
    }
    {
        const std::lock_guard lock(m_lock);
        // At the normal level nothing is trimmed to the new limits here; the next store that adds
        // an entry enforces them.
        m_policy = event.policy;
    }
    const auto after = statistics();
    return MemoryPressureCleanupReport{
        std::string(participantID),
        std::max<std::int64_t>(0, before.itemCount - after.itemCount),
        std::max<std::int64_t>(0, before.estimatedBytes - after.estimatedBytes),
        fmt::format("decoded {}/{} → {}/{}", before.itemCount, ByteCountFormat::memory(before.estimatedBytes),
                    after.itemCount, ByteCountFormat::memory(after.estimatedBytes)),
    };
}

} // namespace tessavane
