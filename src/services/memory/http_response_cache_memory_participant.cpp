#include "services/memory/http_response_cache_memory_participant.h"

#include <fmt/format.h>

namespace tessavane {

MemoryPressureCleanupReport HTTPResponseCacheMemoryParticipant::handleMemoryPressure(const MemoryPressureEvent& event)
{
    if (event.level == MemoryPressureLevel::normal) {
        return {"url-cache", 0, 0, "url-cache idle"};
    }
    // The memory the cache holds before and after trimming; nothing is held without a shared cache.
    constexpr std::int64_t before = 0;
    constexpr std::int64_t after = 0;
    return {"url-cache", 0, after < before ? before - after : 0, fmt::format("url-cache {} → {}", before, after)};
}

} // namespace tessavane
