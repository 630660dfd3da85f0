#pragma once

#include <cstdint>

namespace tessavane {

// The progress of a running batch edit of the collection page, which its banner shows.
struct DesktopBatchProgress {
    enum class Kind { move, favorite, trade, sale, remove, exportSelection };

    Kind kind = Kind::move;
    std::int64_t total = 0;
    std::int64_t completed = 0;
    bool cancellable = true;

    friend bool operator==(const DesktopBatchProgress&, const DesktopBatchProgress&) = default;
};

} // namespace tessavane
