/*
 * Exercises feature generation against a real database and real pictures, checking which prints
 * are made, which stored rows are reused and what a batch pass leaves behind. The fixture adds
 * cards with artwork, the service turns their rows into stored prints, and the tests compare those
 * rows with what the store returns. Two wrappers sit between the service and the real work: one
 * counts prints and can block them, the other counts artwork reads and redraws. A test that blocks
 * prints must hold first, start its threads, wait for them to enter, release and then join;
 * joining before the release would hang.
 */
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "services/images/local_catalog_artwork_service.h"
#include "services/recognition/visual/cached_candidate_image_provider.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/visual_catalog_fixture.h"
#include "support/captured_log.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

namespace tessavane {
namespace {

// The real descriptor, counting its prints; a print can be held until the test lets it go.
class GatedFeatureProvider final : public ImageSimilarityProvider {
public:
    explicit GatedFeatureProvider(std::int64_t version = 1)
        : m_inner(version)
    {
    }
    std::string algorithm() const override { return m_inner.algorithm(); }
    std::int64_t version() const override { return m_inner.version(); }
    // The count rises before the gate, so a held print already shows in prints. Waiting gives up
    // the mutex, which lets several workers stand at the gate together. Once released, each keeps
    // the lock through the inner call, so the prints themselves then run one after another.
    ImageFeatureVector feature(std::span<const std::uint8_t> encoded,
                               const CancellationToken& cancellation) const override
    {
        ++prints;
        std::unique_lock lock(mutex);
        ++entered;
        // The test and the held prints wait on the same condition with different predicates.
        // Waking a single waiter could pick one that has to go back to sleep while the other
        // misses its signal.
        changed.notify_all();
        changed.wait(lock, [this] { return !held; });
        return m_inner.feature(encoded, cancellation);
    }
    // Prints of an already decoded bitmap pass straight through, neither counted nor held, so the
    // totals in the tests cover prints of encoded bytes.
    ImageFeatureVector feature(const ImageBitmap& image) const override { return m_inner.feature(image); }
    std::optional<float> distance(const ImageFeatureVector& a, const ImageFeatureVector& b) const override
    {
        return m_inner.distance(a, b);
    }
    std::optional<std::vector<float>> searchKey(const ImageFeatureVector& print) const override
    {
        return m_inner.searchKey(print);
    }
    std::size_t searchKeyLength() const override { return m_inner.searchKeyLength(); }
    void hold()
    {
        std::lock_guard lock(mutex);
        held = true;
    }
    // The number entered is never reset, so the count asked for is a total since the provider was
    // made, not the number of prints waiting at this moment.
    void waitUntilEntered(int count)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return entered >= count; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        held = false;
        changed.notify_all();
    }

    // Atomic because tests read it without the mutex while workers may still be printing, and
    // mutable because printing is a const operation.
    mutable std::atomic<int> prints{0};

private:
    HueGradientGridSimilarityProvider m_inner;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    mutable int entered = 0;
    bool held = false;
};

// The real provider, counting how often artwork is read and how often it is redrawn (decoded, scaled and encoded).
class RedrawCountingCandidateImages final : public CandidateImageProviding {
public:
    explicit RedrawCountingCandidateImages(std::shared_ptr<CandidateImageProviding> inner)
        : m_inner(std::move(inner))
    {
    }
    std::optional<CandidateReferenceImage> referenceSource(const RecognitionCatalogRow& row, bool allowNetwork) override
    {
        ++reads;
        return m_inner->referenceSource(row, allowNetwork);
    }
    mutable std::atomic<int> reads{0};
    std::vector<std::uint8_t> normalizedImage(const std::vector<std::uint8_t>& source) const override
    {
        ++redraws;
        return m_inner->normalizedImage(source);
    }

    mutable std::atomic<int> redraws{0};

private:
    std::shared_ptr<CandidateImageProviding> m_inner;
};

// Two padded digits keep the text order of the ids equal to the index order up to 99, and tests
// spell the result out: index 3 gives card.gen-03.
std::string featureGenerationCardID(int index)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "card.gen-%02d", index);
    return buffer;
}

class ImageFeatureGenerationServiceTest : public ::testing::Test {
protected:
    void addCards(int count)
    {
        for (int index = 0; index < count; ++index) {
            const auto id = featureGenerationCardID(index);
            fixture.addCard(id, "Name " + std::to_string(100 + index));
            fixture.storeArtwork(id, ImageKind::cardLarge,
                                 testing::VisualCatalogFixture::artworkPNG(static_cast<std::uint32_t>(index), 90, 126));
        }
    }
    std::shared_ptr<CandidateImageProviding> candidateImages()
    {
        auto artwork = std::make_shared<LocalCatalogArtworkService>(fixture.database(), fixture.root());
        return std::make_shared<CachedCandidateImageProvider>(fixture.cache(), artwork);
    }
    // Without images the service gets a fresh uncounted provider. Without a region cutter it makes
    // the whole-card print alone, which the region test relies on to build a half-complete row.
    std::shared_ptr<ImageFeatureGenerationService> makeService(std::shared_ptr<const ImageSimilarityProvider> provider,
                                                               std::shared_ptr<CandidateImageProviding> images = {},
                                                               CardRegionCutter regions = {})
    {
        return std::make_shared<ImageFeatureGenerationService>(
            fixture.database(), images ? std::move(images) : candidateImages(), std::move(provider),
            std::make_shared<RecognitionCatalogStore>(fixture.database()), std::move(regions));
    }
    // Reads the catalog on each call, so a test that has just changed a card gets its present row.
    // An unknown index makes at(0) throw instead of yielding an empty row.
    RecognitionCatalogRow row(int index)
    {
        return RecognitionCatalogStore(fixture.database())
            .recognitionRows({CardID(featureGenerationCardID(index))})
            .at(0);
    }
    // Counts the cards still without a current print for this descriptor version, so zero means
    // that a pass finished its work.
    std::int64_t pending(std::int64_t version = 1)
    {
        return ArtworkStore(fixture.database()).countCardsNeedingFeatureIndex("hue-gradient-grid", version);
    }

    testing::VisualCatalogFixture fixture;
    // Members are built in the order they are declared: the service takes its database from the
    // fixture and prints through this provider, so both must stand above it.
    std::shared_ptr<GatedFeatureProvider> provider = std::make_shared<GatedFeatureProvider>();
    std::shared_ptr<ImageFeatureGenerationService> service = makeService(provider);
};

TEST_F(ImageFeatureGenerationServiceTest, WithinAScanEachCandidatesPictureIsReadOnce)
{
    addCards(2);
    const auto images = std::make_shared<RedrawCountingCandidateImages>(candidateImages());
    const auto counted = makeService(provider, images);
    {
        // The scope ends at the closing brace. While it lives, a picture that was read once is not
        // read again for the same card.
        const auto scan = counted->scanScope();
        counted->prepareCandidates({CardID(featureGenerationCardID(0)), CardID(featureGenerationCardID(1))});
        const auto first = counted->feature(row(0), false);
        const auto second = counted->feature(row(1), false);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->sourceChecksum, counted->feature(row(0), false)->sourceChecksum);
        // Preparation and the three feature calls after it cost two reads together, one for each
        // card.
        EXPECT_EQ(images->reads, 2);
    }
    // The next scan checks the pictures again: one may have changed in between.
    ASSERT_TRUE(counted->feature(row(0), false));
    EXPECT_EQ(images->reads, 3);
}

TEST_F(ImageFeatureGenerationServiceTest, OverlappingRequestsForOneCardMakeOneGenerationAndOneWrite)
{
    addCards(1);
    ::tessavane::testing::CapturedLog log;
    // The gate must close before the first thread starts. Otherwise the first request could finish
    // before the second begins, and the two would not overlap.
    provider->hold();
    std::optional<StoredImageFeature> first;
    std::thread starter([&] { first = service->feature(row(0), false); });
    provider->waitUntilEntered(1);
    std::optional<StoredImageFeature> second;
    std::thread joiner([&] { second = service->feature(row(0), false); });
    // Gives the second thread time to reach the service while the first print is held. Should it
    // come later, it finds the stored row and the expectations below still hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    provider->release();
    starter.join();
    joiner.join();

    ASSERT_TRUE(first && first->wholeFeature);
    EXPECT_EQ(first, second);
    EXPECT_EQ(provider->prints.load(), 1);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"feature_generated card=card.gen-00"});
    // The id is built from card, algorithm and version. It holds no checksum, so a card has one
    // row for each descriptor version, however often its picture changes.
    EXPECT_EQ(first->id, "feat.card.gen-00.hue-gradient-grid.1");
    EXPECT_EQ(first->perceptualHash->size(), 16U);
}

TEST_F(ImageFeatureGenerationServiceTest, CurrentRowIsReusedChangedArtworkRewritesItAndANewVersionAddsARow)
{
    addCards(1);
    const auto made = service->feature(row(0), false);
    EXPECT_EQ(service->feature(row(0), false), made);
    EXPECT_EQ(provider->prints.load(), 1);

    // Replaces the picture of the same card and kind. The checksum no longer fits the stored row,
    // which is rewritten under its old id.
    fixture.storeArtwork(featureGenerationCardID(0), ImageKind::cardLarge,
                         testing::VisualCatalogFixture::artworkPNG(77, 90, 126));
    const auto remade = service->feature(row(0), false);
    EXPECT_EQ(remade->id, made->id);
    EXPECT_NE(remade->sourceChecksum, made->sourceChecksum);

    auto versionTwo = makeService(std::make_shared<GatedFeatureProvider>(2));
    EXPECT_EQ(versionTwo->feature(row(0), false)->id, "feat.card.gen-00.hue-gradient-grid.2");
    ArtworkStore store(fixture.database());
    // Making version 2 leaves the version 1 row as it was, so both can be read side by side.
    EXPECT_EQ(store.storedFeature(CardID(featureGenerationCardID(0)), "hue-gradient-grid", 1), remade);
    EXPECT_TRUE(store.storedFeature(CardID(featureGenerationCardID(0)), "hue-gradient-grid", 2));
}

TEST_F(ImageFeatureGenerationServiceTest, CurrentRowIsReadWithoutRedrawingAndOnlyMissingRegionPrintsAreMade)
{
    addCards(1);
    // Made without a cutter: a current whole-card print and no region prints.
    const auto wholeOnly = service->feature(row(0), false);
    ASSERT_TRUE(wholeOnly && wholeOnly->wholeFeature);
    ASSERT_FALSE(wholeOnly->artworkFeature);

    const auto images = std::make_shared<RedrawCountingCandidateImages>(candidateImages());
    auto withRegions = makeService(provider, images, cardLayoutRegionCutter());
    const auto completed = withRegions->feature(row(0), false);
    ASSERT_TRUE(completed);
    // Both services share this provider, so its count runs on: one whole-card print from the first
    // service, then artwork, header, footer and symbol from the second. A fifth new print would
    // mean that the current whole-card print was made again.
    EXPECT_EQ(provider->prints.load(), 1 + 4);
    // This wrapper was made for the second service alone, so one redraw is all that the four
    // region prints cost together.
    EXPECT_EQ(images->redraws.load(), 1);
    EXPECT_EQ(completed->wholeFeature, wholeOnly->wholeFeature);
    EXPECT_TRUE(completed->artworkFeature && completed->headerFeature && completed->footerFeature &&
                completed->symbolFeature);
    EXPECT_EQ(
        ArtworkStore(fixture.database()).storedFeature(CardID(featureGenerationCardID(0)), "hue-gradient-grid", 1),
        completed);

    // Complete and current: read as stored, the artwork neither redrawn nor printed again.
    EXPECT_EQ(withRegions->feature(row(0), false), completed);
    EXPECT_EQ(provider->prints.load(), 1 + 4);
    EXPECT_EQ(images->redraws.load(), 1);
}

TEST_F(ImageFeatureGenerationServiceTest, FullPassOverFortyPendingCardsIndexesEveryOne)
{
    addCards(40);
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    service->prepareCachedImages(
        5, [&](std::int64_t indexed, std::int64_t total) { reports.emplace_back(indexed, total); });
    // The 5 passed in is a starting count to which progress is added: 5 before any work, then 5 +
    // 16 = 21, 21 + 16 = 37 and 37 + 8 = 45. The total stays at the forty pending cards, so the
    // running figure may pass it.
    EXPECT_EQ(reports, (std::vector<std::pair<std::int64_t, std::int64_t>>{{5, 40}, {21, 40}, {37, 40}, {45, 40}}));
    EXPECT_EQ(pending(), 0);
}

TEST_F(ImageFeatureGenerationServiceTest, UndecodableArtworkIsPassedOverAndThePassStillPrunes)
{
    addCards(20);
    fixture.storeArtwork(featureGenerationCardID(3), ImageKind::cardLarge, {'b', 'r', 'o', 'k', 'e', 'n'});
    fixture.addCard("card.leaving", "Leaving");
    fixture.storeArtwork("card.leaving", ImageKind::cardLarge, testing::VisualCatalogFixture::artworkPNG(500, 90, 126));
    // The row has to exist before its card is removed, or the prune would have nothing to delete.
    service->feature(RecognitionCatalogStore(fixture.database()).recognitionRows({CardID("card.leaving")}).at(0),
                     false);
    // The row outlives its card only where the database does not cascade; the prune removes it either way.
    fixture.database().execute("PRAGMA foreign_keys = OFF;");
    fixture.removeCard("card.leaving");
    fixture.database().execute("PRAGMA foreign_keys = ON;");

    ::tessavane::testing::CapturedLog log;
    // The second pass shows that a failed card is tried again: it stays pending and is logged once
    // in each pass, which gives the two messages counted below.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_NO_THROW(service->prepareCachedImages(0, {}));
    }
    EXPECT_EQ(pending(), 1);
    EXPECT_FALSE(ArtworkStore(fixture.database()).storedFeature(CardID("card.leaving"), "hue-gradient-grid", 1));
    const auto messages = log.messages();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& message) {
                                return message.starts_with("feature_generation_failed card=card.gen-03");
                            }),
              2);
}

TEST_F(ImageFeatureGenerationServiceTest, CandidatePreparationAndMemoryPressureBoundTheWorkers)
{
    addCards(6);
    service->prepareCandidates({});
    EXPECT_EQ(provider->prints.load(), 0);

    MemoryPressureEvent event;
    // A request for no workers at all is raised to one, as the report shows, so generation can
    // still move forward under pressure.
    event.policy.featureWorkers = 0;
    EXPECT_EQ(service->handleMemoryPressure(event),
              (MemoryPressureCleanupReport{"image-feature-generation", 0, 0, "feature-workers=1"}));
    event.policy.featureWorkers = 4;
    service->handleMemoryPressure(event);
    EXPECT_EQ(service->maxConcurrentWorkers(), 4);

    provider->hold();
    std::thread batch([&] {
        service->prepareCandidates({CardID(featureGenerationCardID(0)), CardID(featureGenerationCardID(1)),
                                    CardID(featureGenerationCardID(2)), CardID(featureGenerationCardID(3)),
                                    CardID(featureGenerationCardID(4))});
    });
    provider->waitUntilEntered(4);
    // Five cards meet four workers. All four are held, so a fifth print could start only if the
    // limit were broken, and the pause gives it time to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(provider->prints.load(), 4);
    provider->release();
    batch.join();
    // Six cards were added and five prepared, which leaves the last one pending.
    EXPECT_EQ(pending(), 1);
}

} // namespace
} // namespace tessavane
