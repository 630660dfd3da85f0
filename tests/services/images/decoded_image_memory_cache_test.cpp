/*
 * Exercises an in-memory cache of decoded bitmaps: key format, byte accounting, eviction order,
 * handling by domain and the response to memory pressure. Tests share a fixture whose cache reads
 * the time from a member variable, so ages change when a test advances that variable. Bitmaps come
 * from a helper that fixes their cost at 4 bytes per pixel, and the expected totals follow from
 * the sizes passed to it. A second helper builds pressure events carrying the limits that the
 * cache then adopts.
 */
#include "services/images/decoded_image_memory_cache.h"

#include <gtest/gtest.h>
#include <thread>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

// The pixels are zero-filled because the tests compare pointers and sizes, not colours. Width 10
// at the default height costs 10 × 1 × 4 = 40 bytes.
SharedImageBitmap decodedImageMemoryCacheBitmap(int width, int height = 1)
{
    // Widening the width first makes the whole product a std::size_t rather than an int.
    return std::make_shared<const ImageBitmap>(width, height, BitmapAlpha::opaque,
                                               std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4));
}

// The limits are those of the desktop policy for the level, so expected counts and byte totals in
// the tests depend on that platform's numbers.
MemoryPressureEvent event(MemoryPressureLevel level)
{
    return MemoryPressureEvent{level, MemoryPressureReason::simulated,
                               MemoryConcurrencyPolicy::policy(level, MemoryPlatform::desktop)};
}

class DecodedImageMemoryCacheTest : public ::testing::Test {
protected:
    // Must stay declared before the cache: members are initialised in declaration order, and the
    // cache's clock reads this one through the captured pointer.
    std::chrono::steady_clock::time_point m_now{std::chrono::hours(1)};
    DecodedImageMemoryCache m_cache{[this] { return m_now; }};
};

TEST_F(DecodedImageMemoryCacheTest, KeysJoinDomainPathAndTruncatedSize)
{
    struct Case {
        const char* path;
        double maxPixel;
        MemoryImageDomain domain;
        const char* expected;
    };
    // The pixel size loses its fraction instead of being rounded: 512.9 gives #512 and 0.99 gives
    // #0. Requests that differ just in the fraction therefore share one entry.
    const Case cases[] = {
        {"Images/Cards/x/large.webp", 512.9, MemoryImageDomain::catalogArtwork,
         "dom.catalogArtwork.Images/Cards/x/large.webp#512"},
        {"Images/Scans/a/original.jpg", 1200, MemoryImageDomain::scannerReview,
         "dom.scannerReview.Images/Scans/a/original.jpg#1200"},
        {"Images/Sets/s/logo.png", 0.99, MemoryImageDomain::setLogo, "dom.setLogo.Images/Sets/s/logo.png#0"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(DecodedImageMemoryCache::cacheKey(testCase.path, testCase.maxPixel, testCase.domain),
                  testCase.expected);
    }
}

TEST_F(DecodedImageMemoryCacheTest, ReplacingAKeyCountsOnlyTheNewBitmap)
{
    const auto first = decodedImageMemoryCacheBitmap(10);
    const auto second = decodedImageMemoryCacheBitmap(20);
    m_cache.store(first, "k");
    m_cache.store(second, "k");
    EXPECT_EQ(m_cache.image("k"), second);
    EXPECT_EQ(m_cache.statistics().itemCount, 1);
    // The second bitmap alone costs 20 × 4 = 80 bytes; 120 would mean the replaced one was still
    // counted.
    EXPECT_EQ(m_cache.statistics().estimatedBytes, 80);
    EXPECT_EQ(m_cache.image("missing"), nullptr);
}

TEST_F(DecodedImageMemoryCacheTest, TracksAgesAndEvictsTheLeastRecentlyUsed)
{
    // An empty cache reports no ages at all, which is distinct from an age of zero.
    EXPECT_EQ(m_cache.statistics(), (MemoryCacheStatistics{0, 0, std::nullopt, std::nullopt}));
    m_cache.store(decodedImageMemoryCacheBitmap(1), "a");
    m_now += 2s;
    m_cache.store(decodedImageMemoryCacheBitmap(1), "b");
    m_now += 3s;
    ASSERT_NE(m_cache.image("a"), nullptr); // a is now the most recent
    m_now += 1s;
    ASSERT_NE(m_cache.image("a"), nullptr); // a hit on the most recent refreshes its age in place
    auto statistics = m_cache.statistics();
    // Six seconds have passed. Entry b was stored at second 2 and not read since, so its age is 4;
    // entry a was read just now.
    EXPECT_EQ(statistics.lruOldestAgeSeconds, 4.0);
    EXPECT_EQ(statistics.mruAgeSeconds, 0.0);

    // The first argument caps the count and the second the bytes. Two bitmaps take 8 bytes, so the
    // count of 1 is what forces an eviction, and b goes although it was stored after a.
    m_cache.shrinkToFit(1, 1'000);
    EXPECT_EQ(m_cache.image("b"), nullptr);
    EXPECT_NE(m_cache.image("a"), nullptr);
}

TEST_F(DecodedImageMemoryCacheTest, StaysWithinItsLimitsAndRefusesABitmapCostlierThanAll)
{
    m_cache.handleMemoryPressure(event(MemoryPressureLevel::warning)); // 24 bitmaps, 33,554,432 bytes
    // Thirty stores against a limit of 24 push out the six oldest, k0 to k5, leaving k6 as the
    // oldest survivor.
    for (int i = 0; i < 30; ++i) {
        m_cache.store(decodedImageMemoryCacheBitmap(1), "k" + std::to_string(i));
    }
    EXPECT_EQ(m_cache.statistics().itemCount, 24);
    EXPECT_EQ(m_cache.image("k5"), nullptr);
    EXPECT_NE(m_cache.image("k6"), nullptr);

    // 4097 × 2048 × 4 bytes is just over 32 MiB: not kept, and the old entry under its key is gone too.
    m_cache.store(decodedImageMemoryCacheBitmap(4097, 2048), "k6");
    EXPECT_EQ(m_cache.image("k6"), nullptr);
    // The refused bitmap costs just its own key's old entry; the other 23 are not evicted to make
    // room for it.
    EXPECT_EQ(m_cache.statistics().itemCount, 23);
    // A bitmap at the limit fits, pushing out everything else.
    m_cache.store(decodedImageMemoryCacheBitmap(4096, 2048), "big");
    // 4096 × 2048 × 4 is exactly 33,554,432, so the byte limit is inclusive. Both ages are zero
    // because the clock never moved in this test.
    EXPECT_EQ(m_cache.statistics(), (MemoryCacheStatistics{1, 33'554'432, 0.0, 0.0}));
}

TEST_F(DecodedImageMemoryCacheTest, RemovesByDomainByFragmentAndByShrinking)
{
    const std::string keys[] = {"dom.catalogArtwork.Images/Cards/x/large.webp#360",
                                "dom.catalogArtwork.Images/Cards/y/large.webp#360",
                                "dom.scannerReview.Images/Scans/s/original.jpg#1200", "no-domain#1"};
    // Can be called repeatedly: keys still present are replaced, so the cache returns to four
    // entries of 8 bytes, whatever was removed before.
    const auto fill = [&] {
        for (const auto& key : keys) {
            m_cache.store(decodedImageMemoryCacheBitmap(2), key);
        }
    };
    fill();
    EXPECT_EQ(m_cache.removeKeys(""), 0);
    EXPECT_EQ(m_cache.removeKeys("Cards/x/"), 1);
    EXPECT_EQ(m_cache.removeDomain(MemoryImageDomain::scannerReview), 1);
    EXPECT_EQ(m_cache.removeDomain(MemoryImageDomain::seriesLogo), 0);
    // Left over are the Cards/y entry and the key without a domain, 2 × 8 = 16 bytes.
    EXPECT_EQ(m_cache.statistics().itemCount, 2);
    EXPECT_EQ(m_cache.statistics().estimatedBytes, 16);

    fill();
    // Limits equal to the current contents, 4 entries and 4 × 8 = 32 bytes, must evict nothing.
    m_cache.shrinkToFit(4, 32);
    EXPECT_EQ(m_cache.statistics().itemCount, 4);
    // Negative limits act like zero and empty the cache.
    for (const auto& limits : {std::pair{0, 0}, std::pair{-1, -5}}) {
        fill();
        m_cache.shrinkToFit(limits.first, limits.second);
        EXPECT_EQ(m_cache.statistics().itemCount, 0);
        EXPECT_EQ(m_cache.statistics().estimatedBytes, 0);
    }
}

TEST_F(DecodedImageMemoryCacheTest, CountsPerDomainWithoutAges)
{
    m_cache.store(decodedImageMemoryCacheBitmap(1), "dom.setLogo.Images/Sets/s/logo.png#360");
    m_cache.store(decodedImageMemoryCacheBitmap(2), "dom.catalogArtwork.Images/Cards/c/small.webp#360");
    // A key without a domain prefix is counted as catalogArtwork, which gives that domain 2 items
    // and 8 + 12 = 20 bytes below.
    m_cache.store(decodedImageMemoryCacheBitmap(3), "unprefixed");
    const std::map<std::string, MemoryCacheStatistics> expected = {
        {"catalogArtwork", {2, 20, std::nullopt, std::nullopt}},
        {"setLogo", {1, 4, std::nullopt, std::nullopt}},
    };
    EXPECT_EQ(m_cache.statisticsByDomain(), expected);
}

TEST_F(DecodedImageMemoryCacheTest, SuspendedScannerDomainsStoreNothing)
{
    m_cache.setScannerTransientDomainsSuspended(true);
    const auto review =
        DecodedImageMemoryCache::cacheKey("Images/Scans/s/original.jpg", 1200, MemoryImageDomain::scannerReview);
    const auto candidate =
        DecodedImageMemoryCache::cacheKey("Images/Cards/c/large.webp", 360, MemoryImageDomain::recognitionCandidate);
    const auto catalog =
        DecodedImageMemoryCache::cacheKey("Images/Cards/c/large.webp", 360, MemoryImageDomain::catalogArtwork);
    // The candidate and catalog keys share path and size and differ in the domain alone, so the
    // domain in the key decides whether a store is refused.
    for (const auto& key : {review, candidate, catalog}) {
        m_cache.store(decodedImageMemoryCacheBitmap(1), key);
    }
    EXPECT_EQ(m_cache.image(review), nullptr);
    EXPECT_EQ(m_cache.image(candidate), nullptr);
    EXPECT_NE(m_cache.image(catalog), nullptr);

    m_cache.setScannerTransientDomainsSuspended(false);
    // Stored anew because the earlier attempt was dropped, not held back until the suspension
    // ended.
    m_cache.store(decodedImageMemoryCacheBitmap(1), review);
    EXPECT_NE(m_cache.image(review), nullptr);
}

TEST_F(DecodedImageMemoryCacheTest, AnswersEachPressureLevelAndAdoptsItsLimits)
{
    struct Case {
        MemoryPressureLevel level;
        std::int64_t bytesLimit;
        std::int64_t countLimit;
        std::int64_t released;
        const char* detail;
    };
    // 30 catalog bitmaps of 4 bytes and 2 of the scanner-review domain.
    const Case cases[] = {
        {MemoryPressureLevel::normal, 100'663'296, 64, 0, "decoded 32/128 bytes → 32/128 bytes"},
        {MemoryPressureLevel::warning, 33'554'432, 24, 8, "decoded 32/128 bytes → 24/96 bytes"},
        {MemoryPressureLevel::critical, 8'388'608, 8, 32, "decoded 32/128 bytes → 0/Zero KB"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(toString(testCase.level));
        // A fresh cache for each level, since handling an event replaces the policy and would
        // carry its limits into the next case.
        DecodedImageMemoryCache cache;
        for (int i = 0; i < 30; ++i) {
            cache.store(decodedImageMemoryCacheBitmap(1), "dom.catalogArtwork.c" + std::to_string(i));
        }
        // These two are stored last and so are the most recently used. Their absence after a
        // warning shows that the domain is dropped regardless of recency.
        cache.store(decodedImageMemoryCacheBitmap(1), "dom.scannerReview.a");
        cache.store(decodedImageMemoryCacheBitmap(1), "dom.scannerReview.b");
        const auto report = cache.handleMemoryPressure(event(testCase.level));
        EXPECT_EQ(report.participantID, "decoded-image-cache");
        // A warning releases the 2 review bitmaps and then 6 catalog ones, from 30 down to the
        // limit of 24. Critical pressure releases all 32, although the limits it adopts would
        // still allow 8.
        EXPECT_EQ(report.itemsReleased, testCase.released);
        EXPECT_EQ(report.estimatedBytesReleased, testCase.released * 4);
        EXPECT_EQ(report.detail, testCase.detail);
        EXPECT_EQ(cache.policy().decodedImageCacheBytes, testCase.bytesLimit);
        EXPECT_EQ(cache.policy().decodedImageCacheCount, testCase.countLimit);
        if (testCase.level == MemoryPressureLevel::warning) {
            EXPECT_EQ(cache.statisticsByDomain().count("scannerReview"), 0u);
        }
    }
}

// The interleaving of threads is unpredictable, so no particular entry is expected at the end;
// what is checked is that count, bytes and domain totals still agree.
TEST_F(DecodedImageMemoryCacheTest, StaysConsistentUnderConcurrentUse)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 2'000; ++i) {
                // Threads draw from the same 100 keys, k0 to k99, so they collide on entries
                // constantly.
                const auto key = "dom.catalogArtwork.k" + std::to_string((i * 7 + t) % 100);
                switch (i % 4) {
                case 0:
                    m_cache.store(decodedImageMemoryCacheBitmap(1 + t), key);
                    break;
                case 1:
                    m_cache.image(key);
                    break;
                case 2:
                    // Here i is even, so the fragment is one of k00, k20, k40, k60 and k80; i = 2
                    // gives k20. No key contains k00, which covers removal without a match.
                    m_cache.removeKeys("k" + std::to_string(i % 10) + "0");
                    break;
                default:
                    // Bitmaps cost 4 to 32 bytes depending on the thread, so either limit can be
                    // the one that binds: 50 of the largest would need 1,600 bytes.
                    m_cache.shrinkToFit(50, 1'000);
                    break;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const auto statistics = m_cache.statistics();
    const auto byDomain = m_cache.statisticsByDomain();
    // The domain may be missing from the map if the last operations emptied the cache, in which
    // case zero totals are compared.
    const auto catalog = byDomain.count("catalogArtwork") ? byDomain.at("catalogArtwork") : MemoryCacheStatistics{};
    EXPECT_LE(statistics.itemCount, 64);
    // The keys used here all carry the catalogArtwork prefix, so that domain must account for the
    // whole cache.
    EXPECT_EQ(catalog.itemCount, statistics.itemCount);
    EXPECT_EQ(catalog.estimatedBytes, statistics.estimatedBytes);
}

} // namespace
} // namespace tessavane
