#include "recognition_fixture_artwork.h"

#include "data/database/sqlite_database.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "foundation/storage/storage_path.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "services/images/image_cache_manager.h"
#include "services/images/local_catalog_artwork_service.h"
#include "services/recognition/visual/cached_candidate_image_provider.h"
#include "services/recognition/visual/card_region_cutter.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/visual_card_index.h"
#include "support/rendered_cards/card_photo_scene.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace tessavane::bench {

void recognitionFixtureParallel(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    const auto threads = std::clamp(std::thread::hardware_concurrency(), 1U, 4U);
    for (unsigned worker = 0; worker < threads; ++worker) {
        workers.emplace_back([&] {
            for (auto index = next++; index < count; index = next++) {
                work(index);
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
}

namespace {

void artworkWrite(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    // A picture linked from another catalog is replaced, never written through.
    std::filesystem::remove(file);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

RecognitionArtworkInstall installRecognitionArtwork(const std::filesystem::path& root,
                                                    const std::vector<RecognitionArtworkCard>& cards)
{
    std::fprintf(stderr, "drawing the artwork of %zu printings into %s\n", cards.size(), root.c_str());
    std::atomic<std::size_t> drawn{0};
    recognitionFixtureParallel(cards.size(), [&](std::size_t index) {
        artworkWrite(root / CatalogArtworkPaths::relativePath(cards[index].id, ImageKind::cardLarge),
                     catalogArtworkWebP(cards[index].design));
        if (const auto done = ++drawn; done % 1000 == 0) {
            std::fprintf(stderr, "  %zu drawn\n", done);
        }
    });

    SQLiteDatabase database(root / "catalog.sqlite");
    database.open();
    // Offline: the index step reads what lies on disk and downloads nothing.
    const auto offline =
        std::make_shared<CurlHTTPTransport>(CurlHTTPTransport::Options{.isNetworkReachable = [] { return false; }});
    const auto cache = ImageCacheManager::create(
        {.rootURL = root, .client = std::make_shared<HTTPClient>(offline, std::chrono::milliseconds(0))});
    const auto artwork = std::make_shared<LocalCatalogArtworkService>(database, root);
    const auto similarity = std::make_shared<HueGradientGridSimilarityProvider>();
    const auto features = std::make_shared<ImageFeatureGenerationService>(
        database, std::make_shared<CachedCandidateImageProvider>(cache, artwork), similarity,
        std::make_shared<RecognitionCatalogStore>(database), cardLayoutRegionCutter());
    VisualCardIndex index(database, features, artwork, similarity);
    const auto refusedBefore = StoragePath::refusedOutsideCount();
    const auto start = std::chrono::steady_clock::now();
    index.buildIndex([](const VisualIndexProgress& progress) {
        std::fprintf(stderr, "  indexed %lld, %lld pending\n", static_cast<long long>(progress.indexed),
                     static_cast<long long>(progress.pending));
    });
    RecognitionArtworkInstall install;
    install.cards = cards.size();
    install.buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    install.prints = index.detailedStatus().progress.indexed;
    install.refusedReads = StoragePath::refusedOutsideCount() - refusedBefore;
    return install;
}

} // namespace tessavane::bench
