/*
 * Runs the prefetch coordinator against a fixture database, a temporary image folder and a local
 * HTTP host, and checks its summaries, progress snapshots, failure rows and reactions to memory
 * pressure. The fixture wires a real download manager and feature service into the coordinator and
 * keeps pointers to them, so a test can start a run through the coordinator and look at the job
 * beneath it. A run works on its own while the test reads a progress stream; waitUntilFinished
 * comes before any check of the final state. The pressure test keeps one HTTP response open so
 * that the run stands at a known point.
 */
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "services/artwork_downloads/catalog_artwork_prefetch_coordinator.h"
#include "services/artwork_downloads/catalog_image_download_manager.h"
#include "services/images/artwork_test_support.h"
#include "services/images/local_catalog_artwork_service.h"
#include "services/recognition/visual/cached_candidate_image_provider.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/visual_catalog_fixture.h"
#include "support/captured_log.h"
#include "support/manual_memory_clock.h"

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Phase = ArtworkPrefetchProgress::Phase;
using testing::LocalHTTPResponse;
using testing::VisualCatalogFixture;

class CatalogArtworkPrefetchCoordinatorTest : public ::testing::Test {
protected:
    // The members with initialisers below are built before this body, so the database, cache,
    // artwork service and clock exist by the time they are handed over. The download manager has
    // to come before the coordinator, which takes it as a collaborator.
    CatalogArtworkPrefetchCoordinatorTest()
    {
        downloads = std::make_shared<CatalogImageDownloadManager>(
            CatalogImageDownloadManager::Collaborators{.database = database,
                                                       .cache = host.cache,
                                                       .artwork = artwork,
                                                       .cards = repository->catalog(),
                                                       .analytics = repository->collectionAnalytics(),
                                                       .clock = clock,
                                                       .cleanup = [] {}});
        // One provider goes to both the feature service and the coordinator, so the two cannot
        // disagree about which features they deal with.
        auto similarity = std::make_shared<HueGradientGridSimilarityProvider>();
        features = std::make_shared<ImageFeatureGenerationService>(
            fixture.database(), std::make_shared<CachedCandidateImageProvider>(fixture.cache(), artwork), similarity,
            std::make_shared<RecognitionCatalogStore>(fixture.database()));
        coordinator = std::make_shared<CatalogArtworkPrefetchCoordinator>(
            CatalogArtworkPrefetchCoordinator::Collaborators{.database = database,
                                                             .cache = host.cache,
                                                             .features = features,
                                                             .similarity = similarity,
                                                             .imageDownloads = downloads});
    }

    // Gives a card a picture file and its row but no remote address, so a run finds nothing to
    // fetch for it and goes on to its features. The id doubles as the name, and a different seed
    // per card asks for a different picture.
    void addCardWithArtwork(const std::string& id, std::uint32_t seed)
    {
        fixture.addCard(id, id);
        fixture.storeArtwork(id, ImageKind::cardLarge, VisualCatalogFixture::artworkPNG(seed, 90, 126));
    }

    // Blocks on the stream and collects snapshots up to and including the one that ends the run.
    // It also stops when the stream itself ends.
    static std::vector<ArtworkPrefetchProgress> untilEnded(CatalogArtworkPrefetchCoordinator::ProgressStream& stream)
    {
        std::vector<ArtworkPrefetchProgress> seen;
        while (auto progress = stream.next()) {
            seen.push_back(*progress);
            // The first snapshot never ends the loop: a new stream opens with the current
            // progress, which could still be the end of an earlier run.
            if (seen.size() > 1 && (progress->phase == Phase::complete || progress->phase == Phase::cancelled)) {
                break;
            }
        }
        return seen;
    }

    VisualCatalogFixture fixture;
    testing::ArtworkHost host{fixture.root()};
    // The deleter does nothing because the fixture owns the database; this pointer only lends it
    // to collaborators that ask for shared ownership. The fixture is declared first and so is
    // destroyed after all of them.
    std::shared_ptr<SQLiteDatabase> database{&fixture.database(), [](SQLiteDatabase*) {}};
    std::shared_ptr<SQLiteCardRepository> repository =
        std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared());
    std::shared_ptr<testing::ManualMemoryClock> clock = std::make_shared<testing::ManualMemoryClock>();
    std::shared_ptr<LocalCatalogArtworkService> artwork =
        std::make_shared<LocalCatalogArtworkService>(fixture.database(), host.cache, clock);
    std::shared_ptr<CatalogImageDownloadManager> downloads;
    std::shared_ptr<ImageFeatureGenerationService> features;
    std::shared_ptr<CatalogArtworkPrefetchCoordinator> coordinator;
    // The set that the fixture's cards land in: the summary test adds 150 cards without naming a
    // set and counts all 150 through this scope.
    const ArtworkPrefetchScope scope = ArtworkPrefetchScope::set(SetID("set.test.sv01"), "Scarlet & Violet");
};

// Covers both ways of estimating: a flat size per picture while none is cached, and the average of
// the cached ones after that.
TEST_F(CatalogArtworkPrefetchCoordinatorTest, CoverageSummaryEstimatesTheMissingArtwork)
{
    for (int index = 0; index < 150; ++index) {
        fixture.addCard("card.s" + std::to_string(1000 + index), "S");
    }
    const auto empty = coordinator->scopeSummary(scope);
    // A scope of one set leaves the set count empty, while the series scope further down reports
    // 1.
    EXPECT_EQ(empty.setCount, std::nullopt);
    EXPECT_EQ(empty.cardCount, 150);
    EXPECT_EQ(empty.missingArtwork, 150);
    // With nothing cached to average, each missing picture counts as 120,000 bytes: 150 * 120,000
    // = 18,000,000.
    EXPECT_EQ(empty.estimatedBytes, 18'000'000);

    // 20 registered pictures in 4,000,000 bytes average 200,000.
    for (int index = 0; index < 20; ++index) {
        // The same ids as above, card.s1000 to card.s1019, so these rows attach to existing cards
        // and the other 130 stay missing.
        const auto id = "card.s" + std::to_string(1000 + index);
        ArtworkStore(fixture.database())
            .markImageLocal("Images/Cards/" + id + "/large.webp", std::nullopt, std::nullopt,
                            ImageID(id + ".image.cardLarge"));
    }
    std::filesystem::create_directories(fixture.root() / "Images/Cards/card.s1000");
    // Only one of the 20 registered pictures gets a file, yet all 20 count as cached below. The
    // count therefore follows the rows, while the bytes come from the folder: 4,000,000 / 20 =
    // 200,000 each.
    std::ofstream(fixture.root() / "Images/Cards/card.s1000/large.webp") << std::string(4'000'000, 'x');
    const auto partial = coordinator->scopeSummary(scope);
    EXPECT_EQ(partial.artworkCached, 20);
    EXPECT_EQ(partial.missingArtwork, 130);
    EXPECT_EQ(partial.estimatedBytes, 130 * 200'000);

    const auto series = coordinator->scopeSummary(ArtworkPrefetchScope::series(SeriesID("series.test.sv"), "SV"));
    EXPECT_EQ(series.setCount, 1);
    EXPECT_EQ(series.cardCount, 150);
    const auto none = coordinator->scopeSummary(ArtworkPrefetchScope::trackedSets("Tracked"));
    // No set is tracked here, so the scope resolves to nothing and each number is zero instead of
    // falling back to the whole catalog.
    EXPECT_EQ(none, (ArtworkPrefetchScopeSummary{"Tracked", 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(CatalogArtworkPrefetchCoordinatorTest, ARunDownloadsThenGeneratesFeaturesAndCountsCardsWithoutAPicture)
{
    addCardWithArtwork("card.a", 1);
    addCardWithArtwork("card.b", 2);
    // Its row names a file that is gone: no download (the row has no address) and no feature.
    addCardWithArtwork("card.c", 3);
    // The row stays behind, so the download stage still counts the card as having artwork. That is
    // why the log line below says artwork=3/3 but features=2/3.
    std::filesystem::remove(fixture.root() / "Images/Cards/card.c/large.webp");

    testing::CapturedLog log;
    const auto stream = coordinator->progressStream();
    // A fresh stream hands over the current progress at once. Taking it here makes the first entry
    // of the collected snapshots the run's own preparing phase.
    EXPECT_EQ(stream->tryNext(), ArtworkPrefetchProgress{});
    coordinator->start(scope, false);
    const auto seen = untilEnded(*stream);
    // The last snapshot tells that the phase is complete; this also waits for the run itself
    // before the failure table and the log are read.
    coordinator->waitUntilFinished();

    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().phase, Phase::preparing);
    EXPECT_EQ(seen.front().scopeTitle, "Scarlet & Violet");
    // Searched for anywhere in the list, since the number of snapshots before indexing is not
    // fixed here.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const auto& p) { return p.phase == Phase::indexing; }));
    const auto last = seen.back();
    EXPECT_EQ(last.phase, Phase::complete);
    EXPECT_EQ(last.featuresCompleted, 2);
    // The total includes the card that failed: 2 generated + 1 failed = 3.
    EXPECT_EQ(last.featuresTotal, 3);
    const auto failure = fixture.database().query(
        "SELECT failure_kind || ' ' || message FROM artwork_prefetch_failures WHERE card_id = 'card.c';", {},
        [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    EXPECT_EQ(failure, (std::vector<std::string>{"featureGenerationFailed No local reference image"}));
    EXPECT_EQ(last.failureCount, 1);
    const auto messages = log.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "artwork_prefetch_complete scope=Scarlet & Violet artwork=3/3 features=2/3"),
              messages.end());
}

TEST_F(CatalogArtworkPrefetchCoordinatorTest, CancelWithoutARunPublishesNothing)
{
    const auto stream = coordinator->progressStream();
    // Takes the opening snapshot off the stream. Without this the check after cancel would find
    // that one and not show whether cancel published anything.
    ASSERT_TRUE(stream->tryNext());
    coordinator->cancel();
    EXPECT_FALSE(stream->tryNext());
}

// Walks through hold and release in order: no run to hold, a held run, a repeated event, a
// recovering event and at last a normal one.
TEST_F(CatalogArtworkPrefetchCoordinatorTest, CriticalPressureHoldsARunAndNormalPressureReleasesIt)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool received = false;
    bool released = false;
    // The handler reports that the request has arrived, then blocks until released is set. It
    // refers to locals of this test, so the run has to finish before the test returns.
    host.server.route("GET", "/held.webp", [&](const testing::LocalHTTPRequest&) {
        std::unique_lock lock(mutex);
        received = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        return LocalHTTPResponse::text(testing::asText(testing::artworkWebP(20, 28)));
    });
    fixture.addCard("card.h", "Held");
    testing::setRemoteURL(fixture.database(), "card.h", ImageKind::cardLarge, host.server.url("/held.webp"));

    MemoryPressureEvent critical;
    critical.level = MemoryPressureLevel::critical;
    critical.policy = MemoryConcurrencyPolicy::initial();
    critical.policy.imagePrefetchEnabled = false;
    critical.policy.prefetchDownloadWorkers = 1;
    critical.policy.featureWorkers = 1;
    // With no run there is nothing to pause, so the report gives only the new worker count.
    EXPECT_EQ(coordinator->handleMemoryPressure(critical).detail, "workers=1");

    coordinator->start(scope, false);
    {
        // Once the request has arrived a download is certainly in flight, so the next critical
        // event meets a running job. The flag is kept, so an arrival before this wait is not
        // missed.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return received; });
    }
    const auto stream = coordinator->progressStream();
    // Skips snapshots until the paused flag has the wanted value. It blocks while the stream is
    // quiet and returns false only if the stream ends first.
    const auto untilPaused = [&stream](bool paused) {
        while (const auto progress = stream->next()) {
            if (progress->isPaused == paused) {
                return true;
            }
        }
        return false;
    };
    const auto held = coordinator->handleMemoryPressure(critical);
    EXPECT_EQ(held.participantID, "catalog-artwork-prefetch");
    EXPECT_EQ(held.detail, "paused");
    EXPECT_TRUE(untilPaused(true));
    EXPECT_EQ(downloads->currentJob()->state, CatalogImageDownloadState::paused);
    // The run is already held, so the same event again reports workers and does not pause a second
    // time.
    EXPECT_EQ(coordinator->handleMemoryPressure(critical).detail, "workers=1");

    MemoryPressureEvent normal;
    normal.policy = MemoryConcurrencyPolicy::initial();
    // While recovering, the worker count already rises to 2 but the job stays paused. Only the
    // next event, with the flag cleared, resumes it.
    normal.isRecovering = true;
    EXPECT_EQ(coordinator->handleMemoryPressure(normal).detail, "workers=2");
    EXPECT_EQ(downloads->currentJob()->state, CatalogImageDownloadState::paused);
    normal.isRecovering = false;
    EXPECT_EQ(coordinator->handleMemoryPressure(normal).detail, "resumed");
    EXPECT_TRUE(untilPaused(false));
    EXPECT_EQ(downloads->currentJob()->state, CatalogImageDownloadState::downloading);
    {
        // Set under the mutex so that the change cannot fall between the handler's check of the
        // flag and its wait, which would lose the wake-up.
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    coordinator->waitUntilFinished();
    EXPECT_EQ(coordinator->currentProgress().phase, Phase::complete);
}

} // namespace
} // namespace tessavane
