#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace tessavane {

// A stable merge sort that stays well-defined when `before` is not transitive (orderings with a tolerance, such as
// "same text line when within 0.028"): every element is compared and placed exactly once per merge level, so the
// result is deterministic and no element is lost or repeated. std::sort and std::stable_sort need a strict weak
// ordering and give no such promise.
template <typename Value, typename Before> void stableMergeSort(std::vector<Value>& values, Before before)
{
    const std::size_t count = values.size();
    if (count < 2) {
        return;
    }
    std::vector<Value> scratch(values.begin(), values.end());
    for (std::size_t width = 1; width < count; width *= 2) {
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
