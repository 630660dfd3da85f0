#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace tessavane {

// A stable sort that stays well-defined when `before` is not transitive (orderings with a tolerance, such as
// "same text line when within 0.028"): short runs are insertion-sorted, then merged bottom-up. Every element is
// placed exactly once per step, so the result is deterministic and nothing is lost or repeated; std::sort and
// std::stable_sort promise nothing without a strict weak ordering. The lists sorted this way are short, so most
// are settled by the insertion pass alone, which moves an element left only while it is strictly before its
// neighbour.
template <typename Value, typename Before> void stableMergeSort(std::vector<Value>& values, Before before)
{
    constexpr std::size_t insertionRun = 32;
    const std::size_t count = values.size();
    for (std::size_t runStart = 0; runStart < count; runStart += insertionRun) {
        const std::size_t runEnd = std::min(runStart + insertionRun, count);
        for (std::size_t next = runStart + 1; next < runEnd; ++next) {
            for (std::size_t slot = next; slot > runStart && before(values[slot], values[slot - 1]); --slot) {
                std::swap(values[slot], values[slot - 1]);
            }
        }
    }
    if (count <= insertionRun) {
        return;
    }
    std::vector<Value> scratch(values.begin(), values.end());
    for (std::size_t width = insertionRun; width < count; width *= 2) {
        for (std::size_t left = 0; left < count; left += 2 * width) {
            const std::size_t middle = std::min(left + width, count);
            const std::size_t right = std::min(left + 2 * width, count);
            std::size_t first = left;
            std::size_t second = middle;
            std::size_t out = left;
            // The right run's element goes first only when strictly before, which keeps equal elements in order.
            while (first < middle && second < right) {
                if (before(values[second], values[first])) {
                    scratch[out++] = std::move(values[second++]);
                } else {
                    scratch[out++] = std::move(values[first++]);
                }
            }
            while (first < middle) {
                scratch[out++] = std::move(values[first++]);
            }
            while (second < right) {
                scratch[out++] = std::move(values[second++]);
            }
        }
        values.swap(scratch);
    }
}

} // namespace tessavane
