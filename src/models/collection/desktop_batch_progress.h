#pragma once

#include <cstdint>
#include <string_view>

namespace tessavane {

// The progress of a batch edit of the collection page, which its banner shows.
struct DesktopBatchProgress {
    enum class Kind {
        move,
        favorite,
        trade,
        sale,
        remove,
        // `export` is a keyword.
        exportSelection,
    };

    Kind kind = Kind::move;
    std::int64_t total = 0;
    std::int64_t completed = 0;
    bool cancellable = true;

    friend bool operator==(const DesktopBatchProgress&, const DesktopBatchProgress&) = default;
};

// "move", "favorite", "trade", "sale", "remove", "export".
std::string_view toString(DesktopBatchProgress::Kind kind);

} // namespace tessavane
