#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "foundation/storage/storage_path.h"
#include "services/images/local_catalog_artwork_service.h"
#include "services/recognition/visual/cached_candidate_image_provider.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/visual_card_index.h"
#include "services/recognition/visual/visual_catalog_fixture.h"
#include "services/recognition/visual/visual_index_fixture.h"
#include "support/captured_log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace tessavane {
namespace {

std::string visualIndexCardID(int index)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "card.idx-%03d", index);
    return buffer;
}

std::vector<std::string> visualIndexLogLines(const ::tessavane::testing::CapturedLog& log, std::string_view prefix)
{
    std::vector<std::string> lines;
    for (const auto& message : log.messages()) {
        if (message.starts_with(prefix)) {
            // The time a build took varies.
            lines.push_back(message.substr(0, message.find(" ms=")));
        }
    }
    return lines;
}

std::vector<std::string> searchLog(const ::tessavane::testing::CapturedLog& log)
{
    return visualIndexLogLines(log, "visual_index_search");
}

std::vector<std::string> graphLog(const ::tessavane::testing::CapturedLog& log)
{
    return visualIndexLogLines(log, "visual_index_graph");
}

// The hue-gradient print, with a hook called as each search key is made: the graph's work makes one per print it
// takes, so a test can act while that work runs.
class KeyWatchingProvider final : public ImageSimilarityProvider {
public:
    std::string algorithm() const override { return m_inner.algorithm(); }
    std::int64_t version() const override { return m_inner.version(); }
    ImageFeatureVector feature(std::span<const std::uint8_t> encoded,
                               const CancellationToken& cancellation = {}) const override
    {
        return m_inner.feature(encoded, cancellation);
    }
    ImageFeatureVector feature(const ImageBitmap& image) const override { return m_inner.feature(image); }
    std::optional<float> distance(const ImageFeatureVector& first, const ImageFeatureVector& second) const override
    {
        return m_inner.distance(first, second);
    }
    std::optional<std::vector<float>> searchKey(const ImageFeatureVector& print) const override
    {
        ++keysMade;
        if (onKey) {
            onKey(keysMade);
        }
        return m_inner.searchKey(print);
    }
    std::size_t searchKeyLength() const override { return m_inner.searchKeyLength(); }

    mutable std::int64_t keysMade = 0;
    std::function<void(std::int64_t)> onKey;

private:
    HueGradientGridSimilarityProvider m_inner;
};

class VisualCardIndexTest : public ::testing::Test, protected testing::VisualIndexFixture {
protected:
    // Cards with a stored whole-card print made from their seeded artwork; no files.
    void storePrints(int count, std::uint32_t firstSeed = 0)
    {
        for (int index = 0; index < count; ++index) {
            const auto id = visualIndexCardID(index);
            fixture.addCard(id, id);
            storePrint(id, firstSeed + static_cast<std::uint32_t>(index));
        }
    }
    // Written by the store alone, as a catalog install does, with the time of the write.
    void storePrint(const std::string& id, std::uint32_t seed)
    {
        StoredImageFeature feature;
        feature.id = ImageFeatureGenerationService::rowID(CardID(id), provider->algorithm(), 1);
        feature.cardID = CardID(id);
        feature.algorithm = provider->algorithm();
        feature.wholeFeature = provider->feature(artwork(seed)).data;
        feature.lastGeneratedAt = std::chrono::system_clock::now();
        ArtworkStore(fixture.database()).upsertFeature(feature);
    }
    std::string nearest(std::uint32_t seed)
    {
        const auto found = index.nearestNeighbors(provider->feature(artwork(seed)), 1, 0.0);
        return found.empty() ? std::string() : found.front().card.rawValue();
    }
    // The graph's work done now, as its worker would do it.
    void runGraphWork() { graphWork.runPending(); }
    // The first search asks for the graph; the worker builds it.
    void buildGraph()
    {
        nearest(0);
        runGraphWork();
    }
    static std::vector<std::uint8_t> artwork(std::uint32_t seed)
    {
        return testing::VisualCatalogFixture::artworkPNG(seed, 63, 88);
    }
};

// The graph shortlists; only the shortlisted rows are read and measured, and what comes back is what measuring every
// stored print would give.
TEST_F(VisualCardIndexTest, SearchMeasuresOnlyTheShortlistAndFindsWhatEveryPrintWouldGive)
{
    storePrints(300);
    buildGraph();
    ::tessavane::testing::CapturedLog log;
    const auto query = provider->feature(artwork(71));
    const auto neighbors = index.nearestNeighbors(query, 24, 0.0);
    ASSERT_EQ(neighbors.size(), 24U);
    EXPECT_EQ(neighbors.front().card, CardID(visualIndexCardID(71)));
    EXPECT_DOUBLE_EQ(neighbors.front().similarity, 1.0);
    EXPECT_EQ(neighbors.front().distance, 0.0F);

    std::vector<VisualNeighbor> measured;
    ArtworkStore store(fixture.database());
    for (const auto& row : store.indexedWholeFeatures(provider->algorithm(), 1, 1000)) {
        const auto distance = provider->distance(query, {provider->algorithm(), 1, row.featureData});
        measured.push_back({row.cardID, featurePrintSimilarity(*distance), distance});
    }
    std::stable_sort(measured.begin(), measured.end(),
                     [](const auto& a, const auto& b) { return a.similarity > b.similarity; });
    measured.resize(24);
    EXPECT_EQ(neighbors, measured);
    EXPECT_EQ(searchLog(log), std::vector<std::string>{"visual_index_search compared=256 kept=24"});
}

TEST_F(VisualCardIndexTest, ThresholdIsInclusiveTiesFollowCardIDsAndForeignQueriesKeepNothing)
{
    storePrints(64, 9);
    // Every card the same picture: equal similarities across both pages.
    ArtworkStore store(fixture.database());
    const auto same = provider->feature(artwork(9));
    for (int card = 0; card < 64; ++card) {
        auto feature = *store.storedFeature(CardID(visualIndexCardID(card)), provider->algorithm(), 1);
        feature.wholeFeature = same.data;
        store.upsertFeature(feature);
    }
    ::tessavane::testing::CapturedLog log;
    const auto tied = index.nearestNeighbors(same, 3, 1.0);
    EXPECT_EQ(tied, (std::vector<VisualNeighbor>{{CardID(visualIndexCardID(0)), 1.0, 0.0F},
                                                 {CardID(visualIndexCardID(1)), 1.0, 0.0F},
                                                 {CardID(visualIndexCardID(2)), 1.0, 0.0F}}));
    EXPECT_TRUE(index.nearestNeighbors(same, 0, 0.0).empty());
    auto foreign = same;
    foreign.version = 2;
    EXPECT_TRUE(index.nearestNeighbors(foreign, 24, 0.0).empty());
    EXPECT_EQ(searchLog(log), (std::vector<std::string>{"visual_index_search compared=64 kept=3",
                                                        "visual_index_search compared=0 kept=0",
                                                        "visual_index_search compared=0 kept=0"}));
    CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_THROW(index.nearestNeighbors(same, 24, 0.0, cancelled), CancellationError);
}

// The first search after start finds the graph missing: it measures every stored print itself, and the graph is
// built on the worker, never inside the search.
TEST_F(VisualCardIndexTest, ASearchNeverWaitsForTheGraphItMeasuresEveryPrintUntilTheGraphIsThere)
{
    storePrints(300);
    ::tessavane::testing::CapturedLog log;
    const auto query = provider->feature(artwork(71));
    const auto measuredAll = index.nearestNeighbors(query, 24, 0.0);
    EXPECT_EQ(searchLog(log), std::vector<std::string>{"visual_index_search compared=300 kept=24"});
    EXPECT_TRUE(graphLog(log).empty());

    EXPECT_EQ(graphWork.runPending(), 1U);
    EXPECT_EQ(graphLog(log), std::vector<std::string>{"visual_index_graph_built prints=300 changed=300 gone=0"});
    EXPECT_EQ(index.nearestNeighbors(query, 24, 0.0), measuredAll);
    EXPECT_EQ(searchLog(log).back(), "visual_index_search compared=256 kept=24");
    // The graph agrees with the store: nothing is left for the worker.
    EXPECT_EQ(graphWork.runPending(), 0U);
}

// Prints the feature service writes join the graph as they are written. A print written or removed behind its back
// moves the store's stamp; the worker then compares the prints themselves with the ones the keys were made from and
// mends only those that differ, a print replaced at the same count among them.
TEST_F(VisualCardIndexTest, TheGraphFollowsEveryPrintWrittenByItsContent)
{
    storePrints(600);
    buildGraph();
    ::tessavane::testing::CapturedLog log;

    const auto written = visualIndexCardID(600);
    fixture.addCard(written, written);
    fixture.writeFile("Images/Cards/" + written + "/large.webp", artwork(600));
    index.indexCandidates({CardID(written)});
    EXPECT_EQ(nearest(600), written);

    // Card 71 shows another picture now; the count of prints stays as it was.
    const auto replaced = visualIndexCardID(71);
    storePrint(replaced, 900);
    fixture.database().execute("DELETE FROM image_features WHERE card_id = 'card.idx-072';");
    nearest(900);
    runGraphWork();
    EXPECT_EQ(graphLog(log), std::vector<std::string>{"visual_index_graph_mended prints=600 changed=1 gone=1"});
    EXPECT_EQ(nearest(900), replaced);
    EXPECT_NE(nearest(72), visualIndexCardID(72));
    EXPECT_EQ(graphWork.runPending(), 0U);
}

// The stamp a search compares the graph with is kept while no print changes: what another connection writes, or a
// write of other tables followed by one of a print, is seen all the same.
TEST_F(VisualCardIndexTest, ASearchSeesThePrintsAnotherConnectionWrites)
{
    storePrints(300);
    buildGraph();
    fixture.database().execute("INSERT INTO regulation_marks (id, code) VALUES ('reg.a', 'A');");
    EXPECT_EQ(graphWork.runPending(), 0U);
    nearest(0);
    EXPECT_EQ(graphWork.runPending(), 0U);

    const auto replaced = visualIndexCardID(40);
    {
        SQLiteDatabase other(fixture.root() / "catalog.sqlite");
        other.open();
        other.run("UPDATE image_features SET feature_data = ?, last_generated_at = '2999-01-01T00:00:00.000Z' "
                  "WHERE card_id = ?;",
                  bindValues(provider->feature(artwork(900)).data, replaced));
    }
    ::tessavane::testing::CapturedLog log;
    nearest(900);
    runGraphWork();
    EXPECT_EQ(graphLog(log), std::vector<std::string>{"visual_index_graph_mended prints=300 changed=1 gone=0"});
    EXPECT_EQ(nearest(900), replaced);
}

// An index build ends by pruning the prints of cards gone from the catalog: the scan after it searches the graph
// there is, and the worker takes the pruned prints out.
TEST_F(VisualCardIndexTest, TheScanAfterAnIndexBuildSearchesTheGraphWhileTheWorkerMendsIt)
{
    storePrints(300);
    buildGraph();
    fixture.removeCard(visualIndexCardID(8));
    index.buildIndex({});
    ::tessavane::testing::CapturedLog log;
    EXPECT_EQ(nearest(9), visualIndexCardID(9));
    EXPECT_EQ(searchLog(log), std::vector<std::string>{"visual_index_search compared=256 kept=1"});
    EXPECT_TRUE(graphLog(log).empty());
    runGraphWork();
    EXPECT_EQ(graphLog(log), std::vector<std::string>{"visual_index_graph_mended prints=299 changed=0 gone=1"});
}

// Critical pressure lets the graph go; the searches after it measure every print until the worker has built it
// again.
TEST_F(VisualCardIndexTest, AfterCriticalPressureSearchesGoOnWhileTheGraphIsBuiltAgain)
{
    storePrints(300);
    buildGraph();
    const auto released = index.handleMemoryPressure({.level = MemoryPressureLevel::critical});
    EXPECT_EQ(released.itemsReleased, 300);
    EXPECT_GT(released.estimatedBytesReleased, 0);

    ::tessavane::testing::CapturedLog log;
    EXPECT_EQ(nearest(3), visualIndexCardID(3));
    EXPECT_EQ(searchLog(log), std::vector<std::string>{"visual_index_search compared=300 kept=1"});
    runGraphWork();
    EXPECT_EQ(nearest(3), visualIndexCardID(3));
    EXPECT_EQ(searchLog(log).back(), "visual_index_search compared=256 kept=1");
}

// Critical pressure, coming from another thread as the memory monitor's does, while the worker builds the graph stops
// the work at its next page instead of building a graph to drop; the next search has it built as before.
TEST_F(VisualCardIndexTest, CriticalPressureStopsARunningGraphRefresh)
{
    const auto watched = std::make_shared<KeyWatchingProvider>();
    VisualCardIndex stopped{fixture.database(), nullptr, nullptr, watched,
                            [this](std::function<void()> job) { graphWork.post(std::move(job)); }};
    storePrints(600);
    const auto query = provider->feature(artwork(500));
    ::tessavane::testing::CapturedLog log;
    stopped.nearestNeighbors(query, 1, 0.0);
    watched->keysMade = 0;
    std::promise<void> keyReached;
    std::promise<void> pressureDone;
    auto pressed = pressureDone.get_future();
    watched->onKey = [&](std::int64_t made) {
        if (made == 1) {
            keyReached.set_value();
            pressed.wait_for(std::chrono::seconds(30));
        }
    };

    std::thread worker([this] { runGraphWork(); });
    ASSERT_EQ(keyReached.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    stopped.handleMemoryPressure({.level = MemoryPressureLevel::critical});
    pressureDone.set_value();
    worker.join();
    watched->onKey = {};

    EXPECT_LE(watched->keysMade, VisualCardIndex::searchPageSize);
    EXPECT_TRUE(graphLog(log).empty());
    EXPECT_EQ(stopped.nearestNeighbors(query, 1, 0.0).front().card, CardID(visualIndexCardID(500)));
    EXPECT_EQ(searchLog(log).back(), "visual_index_search compared=600 kept=1");
    runGraphWork();
    EXPECT_EQ(graphLog(log), std::vector<std::string>{"visual_index_graph_built prints=600 changed=600 gone=0"});
}

// again.
TEST_F(VisualCardIndexTest, AGraphLetGoUnderPressureIsReadBackNotBuiltAgain)
{
    const auto folder = fixture.root() / "Recognition" / "PrintGraph";
    VisualCardIndex kept{fixture.database(),
                         features,
                         artworkService,
                         provider,
                         [this](std::function<void()> job) { graphWork.post(std::move(job)); },
                         folder};
    storePrints(300);
    const auto nearestKept = [&](std::uint32_t seed) {
        return kept.nearestNeighbors(provider->feature(artwork(seed)), 1, 0.0).front().card.rawValue();
    };
    nearestKept(0);
    runGraphWork();
    ::tessavane::testing::CapturedLog log;
    kept.handleMemoryPressure({.level = MemoryPressureLevel::critical});
    kept.prepareGraph();
    runGraphWork();
    EXPECT_EQ(graphLog(log), std::vector<std::string>{"visual_index_graph_restored prints=300"});
    EXPECT_EQ(nearestKept(7), visualIndexCardID(7));
    EXPECT_EQ(searchLog(log).back(), "visual_index_search compared=256 kept=1");

    // Card 7 shows another picture before the pressure comes again: the graph read back is mended.
    storePrint(visualIndexCardID(7), 900);
    kept.handleMemoryPressure({.level = MemoryPressureLevel::critical});
    kept.prepareGraph();
    runGraphWork();
    EXPECT_EQ(graphLog(log).back(), "visual_index_graph_mended prints=300 changed=1 gone=0");
    EXPECT_EQ(nearestKept(900), visualIndexCardID(7));

    // Cut short, the kept graph is not read: it is built from the prints again.
    runGraphWork();
    kept.handleMemoryPressure({.level = MemoryPressureLevel::critical});
    runGraphWork();
    std::filesystem::resize_file(folder / "print-graph.hnsw",
                                 std::filesystem::file_size(folder / "print-graph.hnsw") / 2);
    kept.prepareGraph();
    runGraphWork();
    EXPECT_EQ(graphLog(log).back(), "visual_index_graph_built prints=300 changed=300 gone=0");
    EXPECT_EQ(nearestKept(900), visualIndexCardID(7));
}

// The index goes while its own worker builds the graph: the build ends at its next page and the thread before the
// index.
TEST(VisualCardIndexWorker, TheIndexEndsItsWorkerBeforeItGoes)
{
    testing::VisualCatalogFixture fixture;
    const auto provider = std::make_shared<HueGradientGridSimilarityProvider>();
    ArtworkStore store(fixture.database());
    for (int card = 0; card < 600; ++card) {
        const auto id = visualIndexCardID(card);
        fixture.addCard(id, id);
        StoredImageFeature feature;
        feature.id = ImageFeatureGenerationService::rowID(CardID(id), provider->algorithm(), 1);
        feature.cardID = CardID(id);
        feature.algorithm = provider->algorithm();
        feature.wholeFeature = provider->feature(testing::VisualCatalogFixture::artworkPNG(card, 63, 88)).data;
        store.upsertFeature(feature);
    }
    const auto query = provider->feature(testing::VisualCatalogFixture::artworkPNG(5, 63, 88));
    for (int round = 0; round < 3; ++round) {
        VisualCardIndex index(fixture.database(), nullptr, nullptr, provider);
        index.nearestNeighbors(query, 1, 0.0);
    }
    VisualCardIndex index(fixture.database(), nullptr, nullptr, provider);
    index.nearestNeighbors(query, 1, 0.0);
    index.waitForGraphWork();
    ::tessavane::testing::CapturedLog log;
    EXPECT_EQ(index.nearestNeighbors(query, 1, 0.0).front().card, CardID(visualIndexCardID(5)));
    EXPECT_EQ(searchLog(log), std::vector<std::string>{"visual_index_search compared=256 kept=1"});
}

TEST_F(VisualCardIndexTest, BuildIndexesEveryCardWithArtworkAndReportsWhatIsLeft)
{
    for (int card = 0; card < 20; ++card) {
        const auto id = visualIndexCardID(card);
        fixture.addCard(id, id);
        fixture.writeFile("Images/Cards/" + id + "/large.webp", artwork(static_cast<std::uint32_t>(card)));
    }
    // Artwork on disk is registered by the candidate pass; the build then finds nothing left.
    index.indexCandidates({CardID(visualIndexCardID(0)), CardID(visualIndexCardID(1))});
    EXPECT_EQ(index.detailedStatus().progress, (VisualIndexProgress{2, 2, 0, std::nullopt, false}));

    for (int card = 2; card < 20; ++card) {
        artworkService->registerLocalArtworkIfPresent(CardID(visualIndexCardID(card)));
    }
    std::vector<std::int64_t> pendingReports;
    index.buildIndex([&](const VisualIndexProgress& progress) { pendingReports.push_back(progress.pending); });
    EXPECT_EQ(pendingReports, (std::vector<std::int64_t>{18, 2, 0}));
    const auto status = index.detailedStatus();
    EXPECT_EQ(status.progress, (VisualIndexProgress{20, 20, 0, std::nullopt, false}));
    EXPECT_EQ(status.artwork.featurePrints, 20);
    EXPECT_EQ(status.artwork.catalogCards, 20);
}

// A collector who moved the pictures to a bigger disk left a link in their place: the build reads through it.
TEST_F(VisualCardIndexTest, BuildReadsTheArtworkOfAnImagesFolderTheCollectorLinkedElsewhere)
{
    const testing::TemporaryDirectory disk;
    std::filesystem::remove_all(fixture.root() / "Images");
    std::filesystem::create_directory_symlink(disk.path(), fixture.root() / "Images");
    for (int card = 0; card < 6; ++card) {
        const auto id = visualIndexCardID(card);
        fixture.addCard(id, id);
        fixture.writeFile("Images/Cards/" + id + "/large.webp", artwork(static_cast<std::uint32_t>(card)));
    }
    const auto refusedBefore = StoragePath::refusedOutsideCount();
    index.buildIndex({});
    EXPECT_EQ(index.detailedStatus().progress, (VisualIndexProgress{6, 6, 0, std::nullopt, false}));
    EXPECT_EQ(StoragePath::refusedOutsideCount(), refusedBefore);
    const auto nearest = index.nearestNeighbors(provider->feature(artwork(4)), 1, 0.0);
    ASSERT_EQ(nearest.size(), 1U);
    EXPECT_EQ(nearest.front().card, CardID(visualIndexCardID(4)));
}

TEST_F(VisualCardIndexTest, MemoryPressurePausesAndACriticalEventCancelsTheBuild)
{
    MemoryPressureEvent warning{.level = MemoryPressureLevel::warning};
    MemoryPressureEvent recovering{.level = MemoryPressureLevel::normal, .isRecovering = true};
    EXPECT_EQ(index.handleMemoryPressure(warning).detail, "index-paused");
    EXPECT_EQ(index.handleMemoryPressure(recovering),
              (MemoryPressureCleanupReport{"visual-card-index", 0, 0, "index-idle"}));
    EXPECT_TRUE(index.isPaused());
    index.handleMemoryPressure({.level = MemoryPressureLevel::normal});
    EXPECT_FALSE(index.isPaused());

    for (int card = 0; card < 20; ++card) {
        const auto id = visualIndexCardID(card);
        fixture.addCard(id, id);
        fixture.storeArtwork(id, ImageKind::cardLarge, artwork(static_cast<std::uint32_t>(card)));
    }
    std::vector<std::int64_t> indexedReports;
    index.buildIndex([&](const VisualIndexProgress& progress) {
        indexedReports.push_back(progress.indexed);
        index.handleMemoryPressure({.level = MemoryPressureLevel::critical});
    });
    // Cancelled right after the count: the first page is never read.
    EXPECT_EQ(indexedReports, std::vector<std::int64_t>{0});
    EXPECT_FALSE(index.isPaused());
}

} // namespace
} // namespace tessavane
