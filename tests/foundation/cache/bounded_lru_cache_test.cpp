/*
 * Fills a cache bounded by entry count and total cost, and checks which entries leave it and in
 * what order. Three of the tests share a fixture whose callback notes the key of each reported
 * entry, so evictions, refusals and removals land in one list in the order they happen. The
 * replacement test brings its own callback, to look into the cache in the middle of a report.
 */
#include "foundation/cache/bounded_lru_cache.h"

#include <gtest/gtest.h>
#include <vector>

namespace tessavane {
namespace {

struct Fixture {
    std::vector<std::string> evicted;
    // The callback captures this, so a fixture has to stay where it was built. The list is
    // declared before the cache and so outlives it.
    BoundedLRUCache<int> cache{3, 100,
                               [this](const std::string& key, const int&, std::int64_t) { evicted.push_back(key); }};
};

TEST(BoundedLRUCacheTest, CountLimitDropsTheLeastRecentlyUsed)
{
    Fixture fixture;
    auto& cache = fixture.cache;
    cache.insert("a", 1, 10);
    cache.insert("b", 2, 10);
    cache.insert("c", 3, 10);
    ASSERT_NE(cache.get("a"), nullptr); // "b" is now the oldest
    cache.insert("d", 4, 10);
    EXPECT_EQ(fixture.evicted, std::vector<std::string>{"b"});
    EXPECT_TRUE(cache.contains("a"));
    EXPECT_EQ(cache.count(), 3);
    EXPECT_EQ(cache.totalCost(), 30);
}

TEST(BoundedLRUCacheTest, CostLimitEvictsAndRefusesAnEntryCostlierThanTheLimit)
{
    Fixture fixture;
    auto& cache = fixture.cache;
    cache.insert("a", 1, 60);
    // 60 + 50 is 110, over the limit of 100, so "a" goes although only two of three places are
    // taken.
    cache.insert("b", 2, 50);
    EXPECT_EQ(fixture.evicted, std::vector<std::string>{"a"});

    // The refused entry takes its older version with it.
    EXPECT_FALSE(cache.insert("b", 3, 101));
    EXPECT_FALSE(cache.contains("b"));
    EXPECT_EQ(cache.totalCost(), 0);
    EXPECT_EQ(fixture.evicted, (std::vector<std::string>{"a", "b"}));
}

TEST(BoundedLRUCacheTest, ReplacementIsReportedAfterTheNewEntryIsIn)
{
    bool heldDuringReport = false;
    BoundedLRUCache<int>* self = nullptr;
    // Entries stay in under limits of 0 and 0, so zero means unbounded here, not room for nothing.
    BoundedLRUCache<int> cache(0, 0, [&](const std::string& key, const int& value, std::int64_t cost) {
        heldDuringReport = self->contains(key);
        EXPECT_EQ(value, 1);
        EXPECT_EQ(cost, 5);
    });
    // Has to come before the first insert that replaces something, because the callback
    // dereferences self.
    self = &cache;
    cache.insert("a", 1, 5);
    cache.insert("a", 2, 7);
    EXPECT_TRUE(heldDuringReport);
    EXPECT_EQ(*cache.get("a"), 2);
    EXPECT_EQ(cache.totalCost(), 7);
}

TEST(BoundedLRUCacheTest, LoweredLimitsAndRemoveAllReportEveryEntry)
{
    Fixture fixture;
    auto& cache = fixture.cache;
    cache.insert("a", 1, 10);
    cache.insert("b", 2, 10);
    cache.insert("c", 3, 10);
    cache.setLimits(1, 100);
    EXPECT_EQ(fixture.evicted, (std::vector<std::string>{"a", "b"}));
    cache.removeAll();
    EXPECT_EQ(fixture.evicted, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(cache.count(), 0);
}

} // namespace
} // namespace tessavane
