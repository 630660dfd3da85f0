#pragma once

#include <cstddef>
#include <functional>

namespace tessavane {

// How urgently a catalog request is wanted; ordered background < interactive < scanCandidate.
enum class CatalogRequestPriority {
    background = 0,
    interactive = 1,
    scanCandidate = 2,
};

// The scheduling class work runs at on this platform.
enum class CatalogTaskPriority { utility, userInitiated };

inline int rawValue(CatalogRequestPriority priority)
{
    return static_cast<int>(priority);
}
// True when a caller waits on screen or on a scan.
bool isInteractive(CatalogRequestPriority priority);
CatalogTaskPriority taskPriority(CatalogRequestPriority priority);

} // namespace tessavane

template <> struct std::hash<tessavane::CatalogRequestPriority> {
    std::size_t operator()(tessavane::CatalogRequestPriority priority) const noexcept
    {
        return std::hash<int>{}(static_cast<int>(priority));
    }
};
