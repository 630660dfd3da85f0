/*
 * Coalesces concurrent work per key. The call that creates an entry runs the operation outside the
 * lock and fulfils the promise, while the others block on the shared future copied from the entry.
 * The creator's own count keeps callers above zero until it erases the entry, so zero marks a
 * fresh one.
 */
#include "services/images/file_thumbnail_decode_coalescer.h"

namespace tessavane {

SharedImageBitmap FileThumbnailDecodeCoalescer::decode(const std::string& key, const Operation& operation)
{
    std::promise<SharedImageBitmap> promise;
    std::shared_future<SharedImageBitmap> shared;
    std::uint64_t token = 0;
    bool starts = false;
    {
        const std::lock_guard lock(m_lock);
        auto& entry = m_inflight[key];
        if (entry.callers == 0) {
            token = ++m_nextToken;
            entry = Entry{token, promise.get_future().share(), 0};
            starts = true;
        }
        token = entry.token;
        shared = entry.result;
        ++entry.callers;
    }
    if (starts) {
        SharedImageBitmap bitmap;
        // An escaping exception would leave the entry in the map with its count above zero, and
        // later calls would join it.
        try {
            bitmap = operation();
        } catch (...) {
            bitmap = nullptr;
        }
        promise.set_value(std::move(bitmap));
    }
    auto result = shared.get();
    {
        const std::lock_guard lock(m_lock);
        const auto found = m_inflight.find(key);
        // A waiter may wake after a newer decode registered the same key; the token stops it from
        // lowering that entry's count.
        if (found != m_inflight.end() && found->second.token == token) {
            // The starter retires the entry; a waiter only stops counting itself.
            if (starts) {
                m_inflight.erase(found);
            } else if (found->second.callers > 0) {
                --found->second.callers;
            }
        }
    }
    return result;
}

std::size_t FileThumbnailDecodeCoalescer::callers(const std::string& key) const
{
    const std::lock_guard lock(m_lock);
    const auto found = m_inflight.find(key);
    return found == m_inflight.end() ? 0 : found->second.callers;
}

} // namespace tessavane
