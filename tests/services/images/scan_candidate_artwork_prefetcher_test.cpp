#include "services/catalog_distribution/interactive_lookup_coordinator.h"
#include "services/images/catalog_scan_artwork_prefetcher.h"
#include "services/images/scan_candidate_artwork_prefetch_gate.h"
#include "support/wait_until.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace tessavane {
namespace {

using scanCandidateArtworkPrefetcherKind = CatalogArtworkImageLoadResult::Kind;

ScanArtworkCandidate candidate(int number)
{
    const auto id = "card.tcgdex.sv1-" + std::to_string(number);
    ScanArtworkCandidate made{CardID(id), {}};
    made.displayArtwork.catalogRelativePath = "Images/Cards/" + id + "/large.webp";
    made.displayArtwork.siblingCatalogRelativePath = "Images/Cards/" + id + "/small.webp";
    made.displayArtwork.catalogRemoteURL = "https://assets.example/" + id;
    return made;
}

TEST(ScanCandidateArtworkPrefetchGateTest, CallingOffSupersedesOnlyThePlansItNames)
{
    ScanCandidateArtworkPrefetchGate gate;
    const auto scanA = gate.begin(ScanID("a"));
    const auto scanB = gate.begin(ScanID("b"));
    const auto anonymous = gate.begin(std::nullopt);
    EXPECT_EQ(gate.active(), 3);

    gate.invalidate(ScanID("a"));
    EXPECT_FALSE(gate.isCurrent(scanA));
    EXPECT_TRUE(gate.isCurrent(scanB));
    EXPECT_TRUE(gate.isCurrent(anonymous));
    // A scan begun again after it was called off is current.
    EXPECT_TRUE(gate.isCurrent(gate.begin(ScanID("a"))));

    // A later anonymous plan supersedes the earlier one; scans are untouched.
    const auto laterAnonymous = gate.begin(std::nullopt);
    EXPECT_FALSE(gate.isCurrent(anonymous));
    EXPECT_TRUE(gate.isCurrent(laterAnonymous));
    EXPECT_TRUE(gate.isCurrent(scanB));

    gate.invalidateAll();
    EXPECT_FALSE(gate.isCurrent(scanB));
    EXPECT_FALSE(gate.isCurrent(laterAnonymous));

    for (int finished = 0; finished < 8; ++finished) {
        gate.end();
    }
    EXPECT_EQ(gate.active(), 0);
}

class CatalogScanArtworkPrefetcherTest : public ::testing::Test {
protected:
    CatalogScanArtworkPrefetcher prefetcher(scanCandidateArtworkPrefetcherKind answer)
    {
        CatalogScanArtworkPrefetcher::Options options;
        options.gate = &gate;
        options.lookups = &lookups;
        options.runPlan = [](std::function<void()> plan) { plan(); };
        options.load = [this, answer](const CatalogArtworkImageLoadRequest& request, const CancellationToken&) {
            std::lock_guard lock(mutex);
            requests.push_back(request);
            EXPECT_TRUE(lookups.shouldDeferBackgroundSync());
            EXPECT_EQ(gate.active(), 1);
            CatalogArtworkImageLoadReport report;
            report.result = CatalogArtworkImageLoadResult::of(answer);
            return report;
        };
        return CatalogScanArtworkPrefetcher(options);
    }

    ScanCandidateArtworkPrefetchGate gate;
    InteractiveLookupCoordinator lookups;
    std::mutex mutex;
    std::vector<CatalogArtworkImageLoadRequest> requests;
};

TEST_F(CatalogScanArtworkPrefetcherTest, EachPlannedCandidateLoadsInTheRecognitionDomainAndTheCountersFallBack)
{
    prefetcher(scanCandidateArtworkPrefetcherKind::unavailable)
        .prefetch({candidate(1), candidate(2), candidate(3), candidate(4)}, RecognitionMatchCategory::possible,
                  ScanLookupConfidence::medium, ScanID("scan"));

    ASSERT_EQ(requests.size(), 4U);
    std::sort(requests.begin(), requests.end(),
              [](const auto& a, const auto& b) { return a.relativePath < b.relativePath; });
    const auto& top = requests[0];
    EXPECT_EQ(top.relativePath, candidate(1).displayArtwork.catalogRelativePath);
    EXPECT_EQ(top.siblingRelativePath, candidate(1).displayArtwork.siblingCatalogRelativePath);
    EXPECT_EQ(top.remoteURL, candidate(1).displayArtwork.catalogRemoteURL);
    EXPECT_EQ(top.kind, ImageKind::cardLarge);
    EXPECT_TRUE(top.allowsRemoteFetch);
    EXPECT_EQ(top.fallbackPolicy, CardArtworkFallbackPolicy::catalogOnly);
    EXPECT_EQ(top.maxPixel, 720);
    EXPECT_EQ(top.debugScreen, "ScanArtworkPrefetch");
    EXPECT_EQ(CatalogArtworkImageLoader::memoryDomain(top), MemoryImageDomain::recognitionCandidate);
    EXPECT_EQ(top.priority, CatalogRequestPriority::scanCandidate);
    EXPECT_EQ(requests[3].priority, CatalogRequestPriority::interactive);

    // Every load failed, and still both counters are back at zero.
    EXPECT_EQ(gate.active(), 0);
    EXPECT_FALSE(lookups.shouldDeferBackgroundSync());
}

TEST_F(CatalogScanArtworkPrefetcherTest, ACalledOffScanLoadsNothingAndAnEmptyPlanStartsNothing)
{
    auto subject = prefetcher(scanCandidateArtworkPrefetcherKind::unavailable);
    subject.prefetch({}, RecognitionMatchCategory::none, ScanLookupConfidence::unresolved, ScanID("scan"));
    EXPECT_TRUE(requests.empty());

    gate.invalidateAll();
    subject.prefetchTopCandidate(candidate(7));
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].priority, CatalogRequestPriority::scanCandidate);
    EXPECT_EQ(requests[0].kind, ImageKind::cardLarge);
}

TEST(CatalogScanArtworkPrefetcherLogTest, TheLineNamesTheScanCandidateAndWhereThePictureCameFrom)
{
    ScanCandidateArtworkPrefetchItem item;
    item.cardID = CardID("card.tcgdex.sv1-2");
    item.rank = 2;
    item.matchCategory = RecognitionMatchCategory::likely;
    struct Case {
        std::optional<ScanID> scan;
        CatalogArtworkImageLoadReport report;
        std::string expected;
    };
    const auto reported = [](scanCandidateArtworkPrefetcherKind kind,
                             std::optional<CatalogArtworkImageSource> source = std::nullopt) {
        CatalogArtworkImageLoadReport report;
        report.result = CatalogArtworkImageLoadResult::of(kind);
        report.source = source;
        report.elapsedNanoseconds = 12'345'678;
        return report;
    };
    const std::string tail = " schedule_ms=3.5 load_ms=12.3";
    const Case cases[] = {
        {ScanID("s1"), reported(scanCandidateArtworkPrefetcherKind::image, CatalogArtworkImageSource::network),
         "[ScanArtworkPrefetch] scan=s1 card=card.tcgdex.sv1-2 rank=2 confidence=likely source=network" + tail},
        {std::nullopt, reported(scanCandidateArtworkPrefetcherKind::transientFailure),
         "[ScanArtworkPrefetch] scan=- card=card.tcgdex.sv1-2 rank=2 confidence=likely source=timeout" + tail},
        {std::nullopt, reported(scanCandidateArtworkPrefetcherKind::notReady),
         "[ScanArtworkPrefetch] scan=- card=card.tcgdex.sv1-2 rank=2 confidence=likely source=not-ready" + tail},
        {std::nullopt, reported(scanCandidateArtworkPrefetcherKind::image),
         "[ScanArtworkPrefetch] scan=- card=card.tcgdex.sv1-2 rank=2 confidence=likely source=unknown" + tail},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(CatalogScanArtworkPrefetcher::logPrefetch(item, {entry.scan, {item}}, 3.46, entry.report),
                  entry.expected);
    }
}

TEST_F(CatalogScanArtworkPrefetcherTest, GoingAwayCancelsTheLoadsOfItsPlansAndWaitsForThem)
{
    std::atomic_bool loading = false;
    std::atomic_bool ended = false;
    std::vector<std::thread> planThreads;
    CatalogScanArtworkPrefetcher::Options options;
    options.gate = &gate;
    options.lookups = &lookups;
    options.runPlan = [&](std::function<void()> plan) { planThreads.emplace_back(std::move(plan)); };
    // A load that ends only when cancelled, the way a download does.
    options.load = [&](const CatalogArtworkImageLoadRequest&, const CancellationToken& cancellation) {
        loading = true;
        while (!cancellation.isCancelled()) {
            std::this_thread::yield();
        }
        ended = true;
        return CatalogArtworkImageLoadReport{};
    };
    auto subject = std::make_unique<CatalogScanArtworkPrefetcher>(options);
    subject->prefetchTopCandidate(candidate(1));
    ASSERT_TRUE(testing::waitUntil([&] { return loading.load(); }));

    subject.reset();

    EXPECT_TRUE(ended);
    EXPECT_EQ(gate.active(), 0);
    for (auto& thread : planThreads) {
        thread.join();
    }
}

} // namespace
} // namespace tessavane
