#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tessavane {

// Consecutive slices of `size` elements in the list's order; the last holds the remainder. A size of 0 counts as 1.
template <typename T> std::vector<std::vector<T>> batchChunks(const std::vector<T>& values, std::size_t size)
{
    size = std::max<std::size_t>(size, 1);
    std::vector<std::vector<T>> chunks;
    chunks.reserve((values.size() + size - 1) / size);
    for (std::size_t begin = 0; begin < values.size(); begin += size) {
        const auto end = std::min(values.size(), begin + size);
        chunks.emplace_back(values.begin() + static_cast<std::ptrdiff_t>(begin),
                            values.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return chunks;
}

} // namespace tessavane
