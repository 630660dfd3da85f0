/*
 * A plain snapshot of counts, a pause flag and an optional card, starting at zero, false and
 * absent, and compared field by field.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// Progress of the visual card index.
struct VisualIndexProgress {
    std::int64_t indexed = 0;
    std::int64_t totalWithLocalImages = 0;
    std::int64_t pending = 0;
    std::optional<std::string> currentCardID;
    bool isPaused = false;

    friend bool operator==(const VisualIndexProgress&, const VisualIndexProgress&) = default;
};

} // namespace tessavane
