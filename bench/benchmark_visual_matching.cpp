// What visual matching costs: the hash and whole-card print of one normalised card picture, the brute-force
// nearest-neighbour search over 20,000 stored prints beside a raw read of the same rows in the same pages (the
// share the database takes of a search), and one scan compared with 12 candidates, warm (their rows stored: each
// lookup reads and fingerprints the artwork file, nothing is decoded) and cold (every row made anew: artwork
// redrawn, cut into regions and printed). Cards and prints are made here from rendered cards; nothing is read from
// outside.
#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "scratch_database.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/image_cache_manager.h"
#include "services/recognition/visual/cached_candidate_image_provider.h"
#include "services/recognition/visual/card_region_cutter.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/local_visual_card_recognition_service.h"
#include "services/recognition/visual/perceptual_hash.h"
#include "services/recognition/visual/visual_card_index.h"
#include "support/rendered_cards/card_image_degradation.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using tessavane::ArtworkStore;
using tessavane::CardID;
using tessavane::HueGradientGridSimilarityProvider;

constexpr int visualMatchingStoredPrints = 20'000;
// Each distinct print is stored for 20,000 / 500 = 40 cards. Only 500 cards have to be rendered,
// while the search still has to read and compare 20,000 rows.
constexpr int visualMatchingDistinctPrints = 500;

// Encoded bytes of a rendered card after the same normalising that candidate pictures get, so the
// prints made from it are of the usual kind. The same seed asks for the same design.
std::vector<std::uint8_t> visualMatchingReference(std::uint64_t seed)
{
    const auto design = tessavane::renderedCardDesign(seed, tessavane::CardFamily::pokemon,
                                                      tessavane::RenderedCardFooterEra::scarletViolet);
    return tessavane::CachedCandidateImageProvider::normalized(tessavane::renderCardJPEG(design));
}

void BM_VisualPrintsOfOneCard(benchmark::State& state)
{
    const HueGradientGridSimilarityProvider provider;
    const auto reference = visualMatchingReference(7);
    for (auto _ : state) {
        // The hash needs a decoded image, while `feature` is given the encoded bytes. The decode
        // for the hash is therefore part of the measured time.
        const auto image = tessavane::PlatformImageCodec::thumbnail(reference, 4096);
        benchmark::DoNotOptimize(tessavane::PerceptualHash::dHash(*image));
        benchmark::DoNotOptimize(provider.feature(reference));
    }
}
BENCHMARK(BM_VisualPrintsOfOneCard)->Unit(benchmark::kMillisecond);

// 20,000 cards in one set, each with a stored whole-card print (500 distinct ones, repeated).
struct VisualMatchingIndex {
    // Members are set up in the order they are declared, so the database and the provider are
    // ready when the constructor body uses them.
    tessavane::bench::ScratchDatabase scratch{"visual-matching"};
    std::shared_ptr<const HueGradientGridSimilarityProvider> provider =
        std::make_shared<HueGradientGridSimilarityProvider>();
    std::vector<tessavane::ImageFeatureVector> prints;

    VisualMatchingIndex()
    {
        auto& database = *scratch.database;
        // The set and its series go in first, because every card inserted below names this set.
        database.execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES ('s', 'b', 's', 'S');"
                         "INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES "
                         "('set', 'b', 'set', 's', 'Set');");
        for (int index = 0; index < visualMatchingDistinctPrints; ++index) {
            const auto reference = tessavane::PlatformImageCodec::thumbnail(
                visualMatchingReference(static_cast<std::uint64_t>(index)), 300);
            prints.push_back(provider->feature(*reference));
        }
        ArtworkStore store(database);
        // One transaction for all the rows. Without it each insert would commit on its own, which
        // makes filling 20,000 cards far slower.
        database.execute("BEGIN IMMEDIATE;");
        for (int index = 0; index < visualMatchingStoredPrints; ++index) {
            // Starting at 100,000 gives every id six digits, up to 119,999, so their order as text
            // is also their order as numbers.
            const auto id = "card." + std::to_string(100'000 + index);
            database.run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, created_at, "
                         "updated_at) VALUES (?, 'b', ?, 'set', ?, 'now', 'now');",
                         tessavane::bindValues(id, id, id));
            tessavane::StoredImageFeature feature;
            feature.id = tessavane::ImageFeatureGenerationService::rowID(CardID(id), provider->algorithm(), 1);
            feature.cardID = CardID(id);
            feature.algorithm = provider->algorithm();
            // The prints repeat in turn: print 42 belongs to cards 42, 542, 1,042 and so on up to
            // 19,542.
            feature.wholeFeature = prints[static_cast<std::size_t>(index % visualMatchingDistinctPrints)].data;
            store.upsertFeature(feature);
        }
        database.execute("COMMIT;");
    }
};

// Filled on the first call and shared by the search and the raw read, which therefore work on the
// same rows. Both ask for it before their timed loop, so the filling is not measured.
VisualMatchingIndex& visualMatchingIndex()
{
    static VisualMatchingIndex index;
    return index;
}

void BM_VisualNearestNeighbors20000(benchmark::State& state)
{
    auto& fixture = visualMatchingIndex();
    // Keeps terminal output out of the measured time.
    tessavane::AppLogger::setStandardErrorEnabled(false);
    tessavane::VisualCardIndex index(*fixture.scratch.database, nullptr, nullptr, fixture.provider);
    for (auto _ : state) {
        // The query is itself a stored print that 40 cards carry, so exact matches always exist.
        benchmark::DoNotOptimize(index.nearestNeighbors(fixture.prints[42], 24, 0.42));
    }
    state.counters["prints"] = visualMatchingStoredPrints;
}
BENCHMARK(BM_VisualNearestNeighbors20000)->Unit(benchmark::kMillisecond);

// The baseline for the search: it fetches the same pages but compares nothing. The time the search
// takes beyond this goes to the comparing and ranking.
void BM_VisualRawReadOfTheSameRows(benchmark::State& state)
{
    auto& fixture = visualMatchingIndex();
    ArtworkStore store(*fixture.scratch.database);
    const auto algorithm = fixture.provider->algorithm();
    for (auto _ : state) {
        std::int64_t rows = 0;
        // A default key asks for the first page. From then on it holds the place where the last
        // page ended.
        ArtworkStore::FeaturePageKey after;
        for (;;) {
            const auto page =
                store.indexedWholeFeatures(algorithm, 1, tessavane::VisualCardIndex::searchPageSize, after);
            rows += static_cast<std::int64_t>(page.size());
            // A page that is not full is the last one. If the rows fill the last page exactly, one
            // more, empty page is read and ends the loop here. The check must come before
            // `page.back()`, which is not allowed on an empty page.
            if (static_cast<std::int64_t>(page.size()) < tessavane::VisualCardIndex::searchPageSize) {
                break;
            }
            // The next page continues after the last row seen, named by card and row id. Without
            // this step the first page would be read again without end.
            after = {page.back().cardID.rawValue(), page.back().rowID};
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_VisualRawReadOfTheSameRows)->Unit(benchmark::kMillisecond);

// Whether the candidates' rows exist when a comparison starts. The values travel through the
// benchmark's integer argument and are cast back in the function.
enum class VisualCompareRows { stored, missing };

void BM_VisualCompareTwelveCandidates(benchmark::State& state)
{
    const auto rowsBefore = static_cast<VisualCompareRows>(state.range(0));
    constexpr int candidates = 12;
    tessavane::bench::ScratchDatabase scratch{"visual-compare"};
    auto& database = *scratch.database;
    database.execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES ('s', 'b', 's', 'S');"
                     "INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES "
                     "('set', 'b', 'set', 's', 'Set');");
    std::vector<CardID> ids;
    for (int index = 0; index < candidates; ++index) {
        const auto id = "card.compare-" + std::to_string(index);
        database.run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, created_at, "
                     "updated_at) VALUES (?, 'b', ?, 'set', ?, 'now', 'now');",
                     tessavane::bindValues(id, id, id));
        // Lies below the scratch folder, which is also the root given to the image cache further
        // down. The bytes written are JPEG in spite of the file name.
        const auto file = scratch.folder() / "Images/Cards" / id / "large.webp";
        std::filesystem::create_directories(file.parent_path());
        const auto jpeg = tessavane::renderCardJPEG(tessavane::renderedCardDesign(static_cast<std::uint64_t>(index)));
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the first comparison reads it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        ids.emplace_back(id);
    }
    const auto cache = tessavane::ImageCacheManager::create(
        {.rootURL = scratch.folder(),
         .client = std::make_shared<tessavane::HTTPClient>(std::make_shared<tessavane::CurlHTTPTransport>(),
                                                           std::chrono::milliseconds(0))});
    const auto provider = std::make_shared<HueGradientGridSimilarityProvider>();
    const auto catalog = std::make_shared<tessavane::RecognitionCatalogStore>(database);
    const auto features = std::make_shared<tessavane::ImageFeatureGenerationService>(
        database, std::make_shared<tessavane::CachedCandidateImageProvider>(cache, nullptr), provider, catalog,
        tessavane::cardLayoutRegionCutter());
    tessavane::LocalVisualCardRecognitionService service(features, provider, tessavane::cardLayoutRegionCutter());
    // Looked up once, so the catalog query is not part of the measured comparison.
    const auto rows = catalog->recognitionRows(ids);
    tessavane::RecognizedCardImage scan;
    // The scan is a degraded picture of design 3, which is also the artwork of candidate 3, so the
    // true card is among the twelve.
    scan.normalizedData = tessavane::CachedCandidateImageProvider::normalized(
        tessavane::degraded(tessavane::renderCardPNG(tessavane::renderedCardDesign(3)),
                            {.scale = 0.5, .blurSigma = 1.0, .noiseSigma = 4, .jpegQuality = 75}));
    tessavane::AppLogger::setStandardErrorEnabled(false);
    // The first comparison stores the candidates' rows; warm runs reuse them, cold ones remove them first.
    service.compare(scan, rows, {}, {}, false);
    for (auto _ : state) {
        if (rowsBefore == VisualCompareRows::missing) {
            // The timer stands still during the delete, so the cold figure holds only the
            // comparison and the making of the rows. Each comparison stores the rows again, so
            // they have to be deleted on every pass.
            state.PauseTiming();
            database.execute("DELETE FROM image_features;");
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(service.compare(scan, rows, {}, {}, false));
    }
    state.SetLabel(rowsBefore == VisualCompareRows::stored ? "warm" : "cold");
}
// Registers the function twice, once per state of the rows; the label set at its end tells the two
// results apart.
BENCHMARK(BM_VisualCompareTwelveCandidates)
    ->Arg(static_cast<int>(VisualCompareRows::stored))
    ->Arg(static_cast<int>(VisualCompareRows::missing))
    ->Unit(benchmark::kMillisecond);

} // namespace
