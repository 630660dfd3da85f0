/*
 * Checks that the merge sort is stable and that it only rearranges elements. The second property
 * has to hold even for a comparison that is not a valid ordering, where std::sort would have
 * undefined behaviour.
 */
#include "foundation/sorting/stable_merge_sort.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <utility>

namespace tessavane {
namespace {

using StableSortEntry = std::pair<int, int>; // key, original position

TEST(StableMergeSortTest, SortsAcrossManyRunsAndKeepsEqualKeysInTheirOrder)
{
    std::vector<StableSortEntry> values;
    for (int position = 0; position < 1000; ++position) {
        // Only 13 different keys occur among 1000 entries, so equal keys are plentiful and spread
        // out. Positions 0 and 13 both get key 0.
        values.emplace_back((position * 7919) % 13, position);
    }
    stableMergeSort(values, [](const auto& first, const auto& second) { return first.first < second.first; });
    for (std::size_t index = 1; index < values.size(); ++index) {
        const auto& previous = values[index - 1];
        const auto& current = values[index];
        // Among equal keys the original positions must rise, which is what proves stability.
        ASSERT_TRUE(previous.first < current.first ||
                    (previous.first == current.first && previous.second < current.second));
    }
}

TEST(StableMergeSortTest, ANonTransitiveOrderingLosesAndRepeatsNothing)
{
    std::vector<int> values(200);
    std::iota(values.begin(), values.end(), 0);
    // "Before" within a tolerance band only: not transitive.
    stableMergeSort(values, [](int first, int second) { return second - first > 0 && second - first <= 3; });
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(200);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected);
}

} // namespace
} // namespace tessavane
