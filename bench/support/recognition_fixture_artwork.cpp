/*
 * Gives catalog printings their pictures and has the application's visual index built over them. A
 * record is turned into a card face, a small pool of threads writes the faces as WebP below a root
 * folder, and the index step then opens the catalog database in that same folder and reads the
 * pictures from disk. Drawing has to finish first, since the index step has no network to fall
 * back on. The resulting counts travel in one install struct, which can be saved as a JSON stamp
 * and read back by a later run.
 */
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
#include <nlohmann/json.hpp>
#include <thread>

namespace tessavane::bench {

RenderedCardDesign recognitionArtworkFace(const CatalogIngestCard& record, RenderedCardFooterEra era,
                                          std::uint64_t seed)
{
    // Any category other than these two, an empty one included, is drawn as a Pokémon.
    const auto family = record.category == "Trainer"  ? CardFamily::trainer
                        : record.category == "Energy" ? CardFamily::energy
                                                      : CardFamily::pokemon;
    // The seeded design fills every field first; what follows overwrites the ones the record
    // knows, so an untouched field keeps the seed's value.
    auto design = renderedCardDesign(seed, family, era);
    design.name = record.name;
    design.illustrator = record.illustrator.value_or(design.illustrator);
    if (!record.types.empty()) {
        design.type = record.types.front();
    }
    switch (family) {
    case CardFamily::trainer:
        design.classLine = record.trainerType == "Tool" ? "Pokémon Tool" : record.trainerType.value_or("Item");
        break;
    case CardFamily::energy:
        // Every energy is drawn as a basic one, and the seed's rule text is emptied so that it
        // does not show up on the face.
        design.classLine = "Basic Energy";
        design.ruleText.clear();
        break;
    default:
        design.hp = record.hp ? std::optional(static_cast<int>(*record.hp)) : std::nullopt;
        design.stage = record.stage == "Stage1" ? "Stage 1" : "Basic";
        design.retreat = static_cast<int>(record.retreat.value_or(1));
        // The seed's ability, weakness and resistance are dropped, so the face does not show one
        // that the seed made up.
        design.ability.reset();
        design.weakness.reset();
        design.resistance.reset();
        design.attacks.clear();
        for (const auto& attack : record.attacks) {
            // The design keeps the cost as a number: a record cost of two "Fire" entries becomes
            // 2.
            design.attacks.push_back({.name = attack.name,
                                      .damage = attack.damage.value_or(""),
                                      .cost = static_cast<int>(attack.cost.size()),
                                      .effect = attack.text.value_or("")});
        }
        break;
    }
    return design;
}

// Workers take indices from one shared counter, so a slow item holds up one thread and not a fixed
// share of the list. `work` runs concurrently, in no set order, and must not throw: an exception
// leaving a thread's function ends the program.
void recognitionFixtureParallel(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    // `hardware_concurrency` may return 0 when the count is unknown, which the clamp turns into 1;
    // 16 cores give 4.
    const auto threads = std::clamp(std::thread::hardware_concurrency(), 1U, 4U);
    for (unsigned worker = 0; worker < threads; ++worker) {
        workers.emplace_back([&] {
            for (auto index = next++; index < count; index = next++) {
                work(index);
            }
        });
    }
    // The workers hold references to `next`, `count` and `work`, so all must end before this
    // function returns.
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

void drawRecognitionArtwork(const std::filesystem::path& root, const std::vector<RecognitionArtworkCard>& cards)
{
    std::fprintf(stderr, "drawing the artwork of %zu printings into %s\n", cards.size(), root.c_str());
    std::atomic<std::size_t> drawn{0};
    recognitionFixtureParallel(cards.size(), [&](std::size_t index) {
        artworkWrite(root / CatalogArtworkPaths::relativePath(cards[index].id, ImageKind::cardLarge),
                     catalogArtworkWebP(cards[index].design));
        // Pre-increment hands each worker its own total, so one thread alone reports a given
        // multiple of 1000.
        if (const auto done = ++drawn; done % 1000 == 0) {
            std::fprintf(stderr, "  %zu drawn\n", done);
        }
    });
}

RecognitionArtworkInstall indexRecognitionArtwork(const std::filesystem::path& root)
{
    // Declared before the services built on it, and so destroyed after them.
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
    // The counter runs on from earlier reads, so its value before the build is subtracted: 5
    // before and 7 after give 2 refused reads.
    const auto refusedBefore = StoragePath::refusedOutsideCount();
    const auto start = std::chrono::steady_clock::now();
    index.buildIndex([](const VisualIndexProgress& progress) {
        std::fprintf(stderr, "  indexed %lld, %lld pending\n", static_cast<long long>(progress.indexed),
                     static_cast<long long>(progress.pending));
    });
    const auto status = index.detailedStatus();
    RecognitionArtworkInstall install;
    install.cards = static_cast<std::size_t>(status.artwork.artworkRegistered);
    // The time covers the build and the status query above, but not the setup of the services.
    install.buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    install.prints = status.progress.indexed;
    install.refusedReads = StoragePath::refusedOutsideCount() - refusedBefore;
    return install;
}

RecognitionArtworkInstall installRecognitionArtwork(const std::filesystem::path& root,
                                                    const std::vector<RecognitionArtworkCard>& cards)
{
    drawRecognitionArtwork(root, cards);
    return indexRecognitionArtwork(root);
}

std::optional<RecognitionArtworkInstall> readRecognitionArtworkStamp(const std::filesystem::path& root)
{
    std::ifstream in(root / "artwork.done", std::ios::binary);
    // A missing file gives a null value and malformed text a discarded one, as the `false` turns
    // parse exceptions off; neither is an object, so both read as no stamp.
    const auto recorded = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    if (!recorded.is_object()) {
        return std::nullopt;
    }
    return RecognitionArtworkInstall{.cards = recorded.value("cards", std::size_t{0}),
                                     .prints = recorded.value("prints", std::int64_t{0}),
                                     .buildSeconds = recorded.value("build_seconds", 0.0),
                                     .refusedReads = recorded.value("refused_reads", std::uint64_t{0})};
}

void writeRecognitionArtworkStamp(const std::filesystem::path& root, const RecognitionArtworkInstall& install)
{
    // The keys must match those `readRecognitionArtworkStamp` looks up, since a key it does not
    // find reads back as zero.
    const nlohmann::json stamp{{"cards", install.cards},
                               {"prints", install.prints},
                               {"build_seconds", install.buildSeconds},
                               {"refused_reads", install.refusedReads}};
    std::ofstream(root / "artwork.done") << stamp.dump();
}

} // namespace tessavane::bench
