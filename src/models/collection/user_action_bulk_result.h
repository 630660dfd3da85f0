#pragma once

#include <cstdint>

namespace tessavane {

// The outcome of one batch edit.
struct UserActionBulkResult {
    // Items of the chunks that were written.
    std::int64_t succeeded = 0;
    // Items of the failing chunk and of every chunk after it.
    std::int64_t failed = 0;
    // The batch stopped between chunks because it was cancelled.
    bool cancelled = false;

    friend bool operator==(const UserActionBulkResult&, const UserActionBulkResult&) = default;
};

} // namespace tessavane
