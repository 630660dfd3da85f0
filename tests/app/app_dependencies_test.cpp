/*
 * Boots the application's dependency container over a temporary data folder and checks that the
 * services it hands out are the right ones, share the same instances and work together. Tests of
 * recovery play several launches: one container leaves rows or files behind and is dropped, then
 * another boots on the same folder and must find and settle them. Pictures come from one loopback
 * server, which has to be started and named in the environment before a container reads the
 * setting. Cloud sync tests use local servers, and two of them destroy the container in the middle
 * of a pass.
 */
#include "app/app_dependencies.h"
#include "data/database/sqlite_database.h"
#include "data/providers/pricing/ebay_marketplace_provider.h"
#include "data/repositories/analytics_dashboard_repository.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/pricing_repository.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/catalog_distribution/catalog_projection_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "data/stores/scanning/scan_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "data/support/vellor_catalog_file.h"
#include "desktop/desktop_root_services.h"
#include "features/artwork/catalog_image_loading.h"
#include "features/artwork/catalog_logo_artwork.h"
#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/owned_copies/card_ownership_image_model.h"
#include "features/portability/local_collection_sync_refreshing.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/scan_queue_service.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "foundation/preferences/preference_store.h"
#include "models/card_details/card_details_snapshot.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "models/catalog_distribution/catalog_distribution_paths.h"
#include "models/evolution/evolution_catalog_load_coordinator.h"
#include "services/artwork_downloads/catalog_artwork_prefetch_coordinator.h"
#include "services/artwork_downloads/catalog_image_download_manager.h"
#include "services/artwork_downloads/reference_artwork_prefetch_coordinator.h"
#include "services/catalog_distribution/catalog_release_controller.h"
#include "services/catalog_transfer/catalog_peer_session.h"
#include "services/catalog_transfer/phone_catalog_sharing_coordinator.h"
#include "services/cloud_sync/cloud_sync_coordinator.h"
#include "services/condition/local_card_condition_analysis_service.h"
#include "services/images/catalog_scan_artwork_prefetcher.h"
#include "services/images/decoded_image_memory_cache.h"
#include "services/images/image_cache_manager.h"
#include "services/images/local_catalog_artwork_service.h"
#include "services/images/scan_candidate_artwork_prefetch_gate.h"
#include "services/memory/memory_management_service.h"
#include "services/peer_link/local_peer_runtime.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"
#include "services/peer_link/tls_peer_link_transport.h"
#include "services/phone_collection_sync/local_collection_peer_session.h"
#include "services/phone_collection_sync/phone_collection_sync_coordinator.h"
#include "services/pricing/catalog_price_build_service.h"
#include "services/pricing/pricing_refresh_service.h"
#include "services/pricing/pricing_request_coordinator.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/recognition/type_symbols/type_symbol_recognition_service.h"
#include "services/recognition/visual/visual_card_index.h"
#include "support/couch_test_server.h"
#include "support/local_http_server.h"
#include "support/temporary_data_home.h"
#include "support/test_environment.h"
#include "support/wait_until.h"
#include "ui/components/tz_card_tile.h"

#include <QBuffer>
#include <QCoroTask>
#include <QImage>

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace tessavane {
namespace {

using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;

// The picture host of this test process: one loopback server, as for a local TCGdex mirror, running for the whole
// process; the setting is read once per process, so it is in place before any test starts.
LocalHTTPServer& loopbackPictureHost()
{
    // A function-local static is built on first use, so the environment below and the tests reach
    // the same server whatever order the statics of the program are initialised in.
    static LocalHTTPServer server;
    return server;
}

// GoogleTest runs SetUp of a registered environment before the first test. There is no TearDown,
// so the server keeps running until the static is destroyed at exit.
class LoopbackPictureHostEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The server starts first because its base address is read on the next line.
        loopbackPictureHost().start();
        // The last argument of 1 overwrites a value inherited from the shell, so a developer's own
        // mirror setting cannot send these tests to another host.
        setenv("TESSAVANE_TCGDEX_ASSETS_URL", loopbackPictureHost().baseURL().c_str(), 1);
    }
};

// The variable exists only so that the registration runs during static initialisation, before
// RUN_ALL_TESTS. GoogleTest takes ownership of the environment and deletes it, so nothing here may
// free it.
[[maybe_unused]] const auto* const pictureHost =
    ::testing::AddGlobalTestEnvironment(new LoopbackPictureHostEnvironment);

// Encodes a real PNG in memory, since the loader and the artwork validation have to decode what
// they get. The size of 12 by 16 is checked again by the artwork registration test, so the two
// must change together.
std::string pngBytes()
{
    QImage image(12, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// GoogleTest builds a new fixture for every test, so tests do not see each other's data, while
// containers booted one after another inside one test share the folder. As a member it outlives
// the containers, which are locals of the test body.
class AppDependenciesTest : public ::testing::Test {
protected:
    testing::TemporaryDataHome folder;
};

// Cloud sync switched on, logging in to the server's database as the user.
void syncWith(AppDependencies& container, const std::string& url, const std::string& username,
              const std::string& database)
{
    // The settings go through a second store object over the container's own database, so a pass
    // started afterwards finds them. Call this before syncCloudIfNeeded(). No password is written
    // here.
    SettingsStore settings(*container.coreWiring().database());
    settings.setSetting("cloud_sync_enabled", "1");
    settings.setSetting("cloud_sync_server_url", url);
    settings.setSetting("cloud_sync_username", username);
    settings.setSetting("cloud_sync_database", database);
}

// Loads three pictures in two rounds. The first goes through the container's own loader and must
// reach the network once per picture; the second uses a new loader over the same image cache and
// must read files only.
TEST_F(AppDependenciesTest, CatalogPicturesComeFromTheConfiguredHostOnceAndThenFromTheCache)
{
    LocalHTTPServer& server = loopbackPictureHost();
    // Stored addresses as a TCGdex catalog holds them, on the host the package was built against (another port): the
    // small card picture's file, and a set logo without its extension; the card page asks for the large file beside
    // the small one.
    const std::string recorded = "http://127.0.0.1:" + std::to_string(LocalHTTPServer::unusedPort());
    // These paths carry no host: joined to the recorded address they form the stored URL, and
    // alone they are the route on the loopback server. A loader that kept the recorded host would
    // call a port where nobody listens, and the load would fail.
    const std::string tilePicture = "/en/swsh/swsh3/136/low.webp";
    const std::string pagePicture = "/en/swsh/swsh3/137/high.webp";
    const std::string setLogo = "/en/swsh/swsh3/logo.png";
    for (const auto& path : {tilePicture, pagePicture, setLogo}) {
        server.route("GET", path, LocalHTTPResponse::text(pngBytes()));
    }
    // bootstrap() is a coroutine; QCoro::waitFor runs an event loop until it has finished and then
    // returns its result, so the test can go on as plain sequential code.
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);

    const CardID tileCard("card.tcgdex.swsh3-136");
    TzCardTileContent tile;
    tile.imageURL = recorded + tilePicture;
    tile.imagePath = CatalogArtworkPaths::relativePath(tileCard, ImageKind::cardSmall);
    tile.imageKind = ImageKind::cardSmall;

    CardDetailsSnapshot page;
    page.catalog.card.id = CardID("card.tcgdex.swsh3-137");
    CardImageRecord small;
    small.kind = ImageKind::cardSmall;
    // Only high.webp of card 137 has a route and is counted below, so a page that requested this
    // stored low.webp as it stands would fail the test.
    small.remoteURL = recorded + "/en/swsh/swsh3/137/low.webp";
    page.catalog.images = {small};

    ExpansionSet set;
    set.id = SetID("set.tcgdex.swsh3");
    // The stored logo address ends in "logo", while the route and the count use "logo.png", so the
    // extension has to be added on the way to the request.
    set.logoRemoteURL = recorded + "/en/swsh/swsh3/logo";

    // Pairs the configuration a view would load with the server path that should be hit for it;
    // the name only labels failures.
    struct Picture {
        const char* name;
        CatalogImageViewConfiguration configuration;
        std::string served;
    };
    // The configurations come from the same functions the tile, the card page and the logo use, so
    // the derivation of address and cache path is under test and not only the loader.
    const Picture pictures[] = {
        {"card tile", catalogImageConfiguration(cardTileArtworkRequest(tile)), tilePicture},
        {"card page",
         cardOwnershipImageContent(CardOwnershipImageModel::from(page.catalog), CardOwnershipImageSource::catalog, ""),
         pagePicture},
        {"set logo", CatalogLogoArtworkConfiguration::setLogo(set).imageConfiguration(), setLogo},
    };
    for (const auto& picture : pictures) {
        const auto report = container->artworkWiring().artworkLoading()->load(
            makeCatalogImageLoadRequest(picture.configuration), CancellationToken());
        // An assertion that fails here ends the whole test, so the second round never runs on a
        // cache that was not filled.
        ASSERT_EQ(report.result.kind, CatalogArtworkImageLoadResult::Kind::image) << picture.name;
        EXPECT_EQ(report.source, CatalogArtworkImageSource::network) << picture.name;
        EXPECT_EQ(server.requestCount(picture.served), 1u) << picture.name;
        // The picture must also have been written to the image cache under the configuration's
        // relative path, because the second round depends on that file.
        EXPECT_TRUE(container->coreWiring().imageCache()->validImageExists(picture.configuration.relativePath))
            << picture.name;
    }

    // Every request went to the configured host.
    EXPECT_EQ(server.requests().size(), 3u);
    // Resets the recorded requests, so the counts of the second round start from zero instead of
    // one per picture.
    server.clearRequests();
    // Fresh decoded images: the pictures come from the image cache's files.
    const auto reading = CatalogImageLoading::live(container->coreWiring().imageCache(),
                                                   std::make_shared<DecodedImageMemoryCache>(), nullptr);
    // The decoded cache of this loader starts empty, so a picture can only come from disk or
    // network. The source, the network flag and the server's own count together rule out the
    // network.
    for (const auto& picture : pictures) {
        const auto report = reading->load(makeCatalogImageLoadRequest(picture.configuration), CancellationToken());
        ASSERT_EQ(report.result.kind, CatalogArtworkImageLoadResult::Kind::image) << picture.name;
        EXPECT_EQ(report.source, CatalogArtworkImageSource::disk) << picture.name;
        EXPECT_FALSE(report.networkAttempted) << picture.name;
        EXPECT_EQ(server.requestCount(picture.served), 0u) << picture.name;
    }
}

// Fills the catalog after launch and loads the evolution index through the coordinator, which gets
// the actual read as a callback on the container's evolution store.
TEST_F(AppDependenciesTest, TheEvolutionLoadBuildsOneFamilyFromTheThreeStagesOfOneSet)
{
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    testing::fillSmallCatalog(*container->coreWiring().database());
    testing::addBaseSetCharmanderLine(*container->coreWiring().database());

    const auto index = EvolutionCatalogLoadCoordinator::shared().load(
        [&] { return container->catalogWiring().evolution().loadEvolutionCatalog(); });
    std::vector<std::vector<std::string>> lines;
    for (const auto& family : index.families()) {
        // Keeps only families of the base set with a chain of three stages, so other families in
        // the fixture do not disturb the comparison.
        if (family.setID == SetID(testing::CatalogFixtureKeys::baseSet) && family.longestChainLength == 3) {
            std::vector<std::string> names;
            for (const auto& member : family.members) {
                names.push_back(member.name);
            }
            lines.push_back(names);
        }
    }
    // Comparing the whole nested list checks three things at once: exactly one such family, no
    // extra members, and the order from first to last stage. Two families holding the same names
    // would give two inner lists and fail.
    EXPECT_EQ(lines, (std::vector<std::vector<std::string>>{{"Charmander", "Charmeleon", "Charizard"}}));
}

// Charizard's species, type and attack as a package built from full card documents carries them.
constexpr std::string_view packagedCharizardFacts = R"SQL(
INSERT INTO tcg_types (id, provider, provider_type_id, name, code, sort_order) VALUES
    ('tcgtype.tcgdex.fire', 'tcgdex', 'Fire', 'Fire', 'fire', 2);
INSERT INTO pokemon (id, national_pokedex_id, name, generation, metadata_source, created_at, updated_at) VALUES
    ('pokemon.national.006', 6, 'Charizard', 1, 'tcgdex', 'c', 'u');
INSERT INTO card_pokemon (card_id, pokemon_id, display_order) VALUES ('card.tcgdex.base1-4', 'pokemon.national.006', 0);
INSERT INTO card_types (card_id, tcg_type_id, display_order) VALUES ('card.tcgdex.base1-4', 'tcgtype.tcgdex.fire', 0);
INSERT INTO card_attacks (id, card_id, name, display_order) VALUES
    ('card.tcgdex.base1-4.attack.0', 'card.tcgdex.base1-4', 'Fire Spin', 0);
)SQL";

// Plays three launches on one folder. The first installs a package and then removes the facts from
// the database, the second must bring them back from the package, and the third must leave the
// table alone.
TEST_F(AppDependenciesTest, ALaunchGivesACatalogInstalledWithoutItsFactsTheFactsOfItsPackageOnce)
{
    {
        // The enclosing block drops this container before the next launch opens the same database.
        const auto first = QCoro::waitFor(AppDependencies::bootstrap(true));
        ASSERT_TRUE(first);
        const auto package = CatalogDistributionPaths::currentCatalog(first->coreWiring().storageRoot());
        // The package is written to the current catalog path under the storage root and stays
        // there, so a later launch can still read the facts from it after they have gone from the
        // database.
        testing::writeVellorCatalog(package, "r202405",
                                    std::string(testing::vellorCatalogRows) + std::string(packagedCharizardFacts));
        CatalogProjectionStore(*first->coreWiring().database(), first->catalogWiring().evolution())
            .projectVellorCatalog(package, "r202405", "ab12");
        // Leaves the projected catalog in place but without its facts, which is the state the
        // second launch has to repair.
        testing::forgetCatalogFacts(*first->coreWiring().database());
    }
    {
        const auto second = QCoro::waitFor(AppDependencies::bootstrap(true));
        ASSERT_TRUE(second);
        auto& database = *second->coreWiring().database();
        // The counts of 1 match the single species row and the single attack row in
        // packagedCharizardFacts.
        EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM pokemon;"), 1);
        EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM card_attacks;"), 1);
        // The column filter of the full-text query matches "fire" only in card_type, so the attack
        // name "Fire Spin" cannot satisfy it. The search index therefore has to be updated along
        // with the fact tables.
        EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH 'card_type : fire';"), 1);
        // Serves as a marker for the third launch: if the facts were copied again, the count there
        // would be 1 instead of 0.
        database.execute("DELETE FROM card_attacks;");
    }
    // The facts came once: the next launch leaves the catalog as it finds it.
    const auto third = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->coreWiring().database()->scalarInt("SELECT COUNT(*) FROM card_attacks;"), 0);
}

TEST_F(AppDependenciesTest, StoredArtworkIsValidatedAndRecordedAndTheVisualIndexCountsIt)
{
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    // The getter hands out an interface, so the cast checks which implementation the container
    // chose behind it.
    ASSERT_TRUE(std::dynamic_pointer_cast<LocalCatalogArtworkService>(container->artworkWiring().catalogArtwork()));

    const CardID card("card.tcgdex.swsh3-140");
    const auto path = CatalogArtworkPaths::relativePath(card, ImageKind::cardLarge);
    // The file is placed by hand under the cache root, while registration below gets only the
    // relative path. Both must use the same path or the service would look for a file that is not
    // there.
    const auto file = container->coreWiring().imageCache()->rootURL() / path;
    // An output file stream does not create directories; without this line the write would fail
    // silently and only the validation would show it.
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the registration reads the file.
    std::ofstream(file, std::ios::binary) << pngBytes();
    const auto result = container->artworkWiring().catalogArtwork()->registerArtwork(path, card, ImageKind::cardLarge);
    EXPECT_EQ(result.status, ArtworkValidationResult::Status::valid);
    // Width and height are those of the image drawn in pngBytes(), so they show that the file was
    // really decoded.
    EXPECT_EQ(result.width, 12);
    EXPECT_EQ(result.height, 16);
    // One registered picture on a new data folder brings the index to revision 1, which ties the
    // artwork service and the visual index to the same records.
    EXPECT_EQ(container->recognitionWiring().visualCardIndex()->detailedStatus().visionRevision, 1);
}

TEST_F(AppDependenciesTest, AnArtworkDownloadLeftRunningIsFoundInterruptedAtTheNextLaunch)
{
    {
        const auto first = QCoro::waitFor(AppDependencies::bootstrap(true));
        ASSERT_TRUE(first);
        CatalogImageDownloadJob job;
        job.id = "LEFT-RUNNING";
        job.state = CatalogImageDownloadState::downloading;
        // value() throws if the text does not parse, so a bad date fails the test here instead of
        // storing a job without a start.
        job.startedAt = ISO8601::date("2025-03-01T08:00:00Z").value();
        job.updatedAt = job.startedAt;
        job.currentCardID = "card.tcgdex.swsh3-140";
        // Saved straight through the store, so no download really runs; the row only looks like
        // one that was cut off when its launch ended.
        ArtworkStore(*first->coreWiring().database()).saveCatalogImageDownloadJob(job);
    }
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    const auto job = container->offlineArtworkWiring().imageDownloads()->currentJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->id, "LEFT-RUNNING");
    // Recovery keeps the job and its identifier but closes it: the state changes from downloading
    // to interrupted, the current card is cleared and a completion time is set.
    EXPECT_EQ(job->state, CatalogImageDownloadState::interrupted);
    EXPECT_FALSE(job->currentCardID);
    EXPECT_TRUE(job->completedAt);
    EXPECT_EQ(container->offlineArtworkWiring().artworkPrefetch()->memoryParticipantID(), "catalog-artwork-prefetch");
    EXPECT_EQ(container->offlineArtworkWiring().referenceArtworkPrefetch()->memoryParticipantID(),
              "reference-artwork-prefetch");
    // A test host starts no run by itself.
    EXPECT_FALSE(container->offlineArtworkWiring().referenceArtworkPrefetch()->isRunning());
}

TEST_F(AppDependenciesTest, StartUpDrawsTheTypeSymbolTemplatesOnAWorkerThread)
{
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    // The container hands out a pending result instead of the service, so launch need not wait for
    // the drawing; valid() only tells that work was handed over, not that it is done.
    const auto& pending = container->recognitionWiring().typeSymbolRecognition();
    ASSERT_TRUE(pending.valid());

    // Blocks until the worker has finished, so the template counts below are read from a complete
    // service.
    const auto service = pending.get();
    ASSERT_TRUE(service);
    EXPECT_EQ(service->headerTemplates().size(), 25U);
    EXPECT_EQ(service->centerTemplates().size(), 36U);
}

TEST_F(AppDependenciesTest, CardRecognitionAnswersOnTheCatalogAndTakesPartInMemoryRelief)
{
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    // The rows are added after launch, so recognition has to read the catalog when it is asked and
    // cannot rely on what was there at start-up.
    testing::fillSmallCatalog(*container->coreWiring().database());

    const auto recognition = container->cardRecognition();
    ASSERT_TRUE(recognition);
    // The number is given as "62" while the recognised text prints it as "062/198", so the match
    // has to cope with the leading zeros.
    const ExtractedCardMetadata read{.probableName = "Pikachu",
                                     .cardFamily = CardFamily::pokemon,
                                     .collectorNumber = "62",
                                     .setTotal = "198",
                                     .hp = 60};
    const auto result =
        recognition->enrichDraft({}, read, ScannedCardMetadata::fromExtracted(read, "en"),
                                 OCRCardResult{.combinedText = "Pikachu HP 60 062/198", .averageConfidence = 0.9}, {});
    // Has to be an assertion that stops the test, because front() on an empty list is undefined.
    ASSERT_FALSE(result.candidates.empty());
    EXPECT_EQ(result.candidates.front().cardID, CardID(testing::CatalogFixtureKeys::pikachuScarletViolet));
    ASSERT_TRUE(result.candidateDiagnostics);
    EXPECT_GE(result.candidateDiagnostics->catalogCards, testing::CatalogFixture::cardCount);

    // The scan queue releases scratch and the memory service asks it under its own identifier.
    ASSERT_TRUE(std::dynamic_pointer_cast<ScannerScratchReleasing>(recognition));
    // Queries a second interface of the same object; the memory service and the scan queue know
    // recognition only through such interfaces.
    const auto participant = std::dynamic_pointer_cast<MemoryPressureParticipating>(recognition);
    ASSERT_TRUE(participant);
    EXPECT_EQ(participant->memoryParticipantID(), "card-recognition");
    // The compressed and decoded image caches, the URL cache, the kept pricing ledger, the main database's
    // connection, the feature generation, the card recognition, the visual card index, the two artwork prefetches
    // and the scan queue.
    EXPECT_EQ(container->coreWiring().memory().registeredParticipantCount(), 11);
    // Comparing addresses shows that the container uses the shared gate and not a copy with its
    // own state.
    EXPECT_EQ(&container->scanArtworkPrefetchGate(), &ScanCandidateArtworkPrefetchGate::shared());
    EXPECT_TRUE(container->recognitionWiring().scanArtworkPrefetcher());
}

TEST_F(AppDependenciesTest, StartUpSettlesTheScansAnInterruptionLeftProcessingAndQueuesThem)
{
    {
        const auto first = QCoro::waitFor(AppDependencies::bootstrap(true));
        ASSERT_TRUE(first);
        // Written as raw SQL because the row must stay in 'processing', as if the launch had ended
        // in the middle of a recognition.
        first->coreWiring().database()->execute(
            "INSERT INTO scan_history (id, created_at, recognition_status, recognition_version) "
            "VALUES ('scan-interrupted', '2026-01-01T00:00:00.000Z', 'processing', "
            "'metadata-v1');");
    }
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    // The second operand is evaluated only if a container came back, so a failed launch is
    // reported here instead of dereferencing null.
    ASSERT_TRUE(container && container->scanningWiring().scanQueue());
    const auto& items = container->scanningWiring().scanQueue()->items();
    ASSERT_EQ(items.size(), 1U);
    // The interrupted scan is not lost or run again silently: it ends as unidentified, with a note
    // that tells why, and stands in the queue.
    EXPECT_EQ(items.front().record.recognitionStatus, RecognitionStatus::unidentified);
    EXPECT_EQ(items.front().record.notes, "interrupted:recovered");
    EXPECT_EQ(container->scanningWiring().scanQueue()->memoryParticipant()->memoryParticipantID(), "scan-queue");
}

TEST_F(AppDependenciesTest, StartUpFindsAPriceBuildLeftRunningPausedAndRunsNoWorkerInATestHost)
{
    {
        const auto first = QCoro::waitFor(AppDependencies::bootstrap(true));
        ASSERT_TRUE(first && first->pricingWiring().catalogPriceBuild());
        // The upsert gives the same state whether or not the launch has already created the
        // 'catalog' row: status running with 4 cards done.
        first->coreWiring().database()->execute("INSERT INTO pricing_build_state (id, status, completed_count) "
                                                "VALUES ('catalog', 'running', 4) ON CONFLICT(id) DO UPDATE SET "
                                                "status = 'running', completed_count = 4;");
    }
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container && container->pricingWiring().catalogPriceBuild());
    auto& build = *container->pricingWiring().catalogPriceBuild();
    const auto snapshot = build.currentSnapshot();
    // A running build cannot have survived the end of its launch, so it is found paused, with its
    // progress of 4 kept for a later resume.
    EXPECT_EQ(snapshot.record.status, CatalogPriceBuildStatus::paused);
    EXPECT_EQ(snapshot.record.completedCount, 4);
    // Compares the stored record with the snapshot in memory, so the pause must have been written
    // to the database too.
    EXPECT_EQ(container->coreWiring().pricing().catalogPriceBuildRecord(), snapshot.record);

    build.start();
    // Starting has to leave the paused state, but which state follows is left open; the next check
    // holds that no worker thread exists under this launch.
    EXPECT_NE(build.currentSnapshot().record.status, CatalogPriceBuildStatus::paused);
    EXPECT_FALSE(build.hasWorker());
}

TEST_F(AppDependenciesTest, TheScanImportWorksOnTheContainersStoresQueueAndRecognitionWithTheCardPagesPriceRefresh)
{
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    const auto dependencies = container->desktopScanImport();

    // These checks compare object identity, not contents. An import with a queue, cache or store
    // of its own could look equal at first and then miss changes made elsewhere in the
    // application.
    EXPECT_EQ(dependencies.database, container->coreWiring().database());
    EXPECT_EQ(dependencies.store, container->coreWiring().facade());
    // The cast turns the pointer into one to the ScanRepository base before comparing, since two
    // pointers can only be compared as the same type and a base may lie at another address.
    EXPECT_EQ(static_cast<ScanRepository*>(dependencies.scans.get()), &container->coreWiring().scans());
    EXPECT_EQ(dependencies.search.get(), &container->coreWiring().search());
    EXPECT_EQ(dependencies.imageCache, container->coreWiring().imageCache());
    EXPECT_EQ(dependencies.scanQueue, container->scanningWiring().scanQueue());
    EXPECT_EQ(dependencies.recognition, container->cardRecognition());
    // The import holds the decoded images weakly, so lock() is needed to get a pointer to compare;
    // it would be null if the container did not keep the cache alive.
    EXPECT_EQ(dependencies.decodedImages.lock(), container->coreWiring().decodedImages());
    EXPECT_EQ(dependencies.memory.get(), &container->coreWiring().memory());
    EXPECT_EQ(dependencies.collectionItems.scanQueue, container->scanningWiring().scanQueue());
    ASSERT_TRUE(dependencies.priceRefresh);
    EXPECT_EQ(dependencies.priceRefresh, container->pricingWiring().cardPriceRefresh());
    // Building the view model shows that the bundle is complete enough to construct from, and that
    // no import starts by itself.
    const DesktopScanImportViewModel model(dependencies);
    EXPECT_TRUE(model.jobs().empty());
}

TEST_F(AppDependenciesTest, ScansLoadCandidateArtworkByThemselvesOnlyUnderAPolicyThatStartsBackgroundWork)
{
    // Both policies run on the same folder. The container is local to the loop body, so the first
    // is gone before the second launches.
    for (const bool background : {true, false}) {
        const LaunchPolicy policy{.startsBackgroundWork = background, .drivesWindow = background};
        const auto container = QCoro::waitFor(AppDependencies::bootstrap(policy, true));
        ASSERT_TRUE(container && container->recognitionWiring().scanArtworkPrefetcher());
        EXPECT_EQ(container->launchPolicy().startsBackgroundWork, background);
        // The prefetcher exists under both policies; only handing it to the import depends on the
        // policy. With background work the import gets the container's instance, without it a null
        // pointer.
        const auto expected = background ? container->recognitionWiring().scanArtworkPrefetcher() : nullptr;
        EXPECT_EQ(container->desktopScanImport().artworkPrefetcher, expected) << background;
    }
}

TEST_F(AppDependenciesTest, TheCloudSyncCoordinatorRunsAPassWheneverSyncIsOnAndReachesTheWindowsPages)
{
    const LaunchPolicy policy{.startsBackgroundWork = true, .drivesWindow = false};
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(policy, true));
    ASSERT_TRUE(container && container->cloudSyncWiring().coordinator());
    EXPECT_EQ(container->rootServices().cloudSync, container->cloudSyncWiring().coordinator());
    // Counts the recorded passes afresh on every call, so it can be compared before and after
    // switching sync on.
    const auto runs = [&] { return container->coreWiring().database()->scalarInt("SELECT COUNT(*) FROM sync_runs;"); };

    // With sync off the call ends at once as disabled and records no run.
    QCoro::waitFor(container->syncCloudIfNeeded());
    EXPECT_EQ(container->cloudSyncWiring().coordinator()->currentStatus(),
              CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::disabled));
    EXPECT_EQ(runs(), 0);

    // Switched on without a server or login: the pass stops at the account.
    container->coreWiring().database()->run("INSERT OR REPLACE INTO settings (key, value, updated_at) VALUES "
                                            "('cloud_sync_enabled', '1', '2025-01-01T00:00:00.000Z');");
    QCoro::waitFor(container->syncCloudIfNeeded());
    EXPECT_EQ(container->cloudSyncWiring().coordinator()->currentStatus(),
              CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::needsAccount));
    // A pass that stops for lack of an account is still recorded, so the count goes from 0 to 1.
    EXPECT_EQ(runs(), 1);
}

// Lets a pass get as far as creating its database, where the server answers busy, and then
// destroys the container while the pass is waiting.
TEST_F(AppDependenciesTest, QuittingDuringAPassThatWaitsOutABusyServerEndsWithinTwoSeconds)
{
    LocalHTTPServer server;
    // The session and welcome answers succeed, so the pass gets beyond the account check and
    // reaches the PUT on the database.
    server.route("GET", "/_session", LocalHTTPResponse::text(R"({"ok":true,"userCtx":{"name":"u","roles":[]}})"));
    server.route("GET", "/", LocalHTTPResponse::text(R"({"couchdb":"Welcome","uuid":"busy"})"));
    // A handler is used instead of a fixed answer because the 503 needs a Retry-After header of 30
    // seconds; that header makes the wait long enough to tell an aborted wait from one that ran
    // out.
    server.route("PUT", "/db", [](const testing::LocalHTTPRequest&) {
        auto answer = LocalHTTPResponse::text(R"({"error":"busy"})", 503);
        answer.headers.push_back({"Retry-After", "30"});
        return answer;
    });
    server.start();
    const LaunchPolicy policy{.startsBackgroundWork = true, .drivesWindow = false};
    // Not const, unlike in most tests here, because the container is reset by hand below.
    auto container = QCoro::waitFor(AppDependencies::bootstrap(policy, true));
    ASSERT_TRUE(container);
    syncWith(*container, server.baseURL(), "u", "db");

    // The task is kept rather than awaited, so the pass is still in progress when the container
    // goes.
    auto pass = container->syncCloudIfNeeded();
    // The pass has met the busy zone and waits out its 30 seconds.
    ASSERT_TRUE(testing::waitUntil([&] { return server.requestCount("/db") >= 1; }));
    const auto quitting = std::chrono::steady_clock::now();
    // Runs the container's destructor, which has to end the wait. Taking under 2 seconds against a
    // Retry-After of 30 proves that it was cut short.
    container.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - quitting, std::chrono::seconds(2));
    // Awaits the pass after its container is gone: it must still come to an end, and must do so
    // before the server and the folder are destroyed.
    QCoro::waitFor(pass);
}

// The counterpart to the test above: here the pass hangs inside an open request that gets no
// answer, not in a pause between requests.
TEST_F(AppDependenciesTest, QuittingWhileTheServerHoldsTheAccountCheckOfAPassEndsWithinTwoSeconds)
{
    // The server program is an optional tool of the machine, so its absence skips the test instead
    // of failing it.
    if (!testing::CouchTestServer::isAvailable()) {
        GTEST_SKIP() << "the CouchDB-protocol test server is not installed";
    }
    testing::CouchTestServer server;
    const LaunchPolicy policy{.startsBackgroundWork = true, .drivesWindow = false};
    auto container = QCoro::waitFor(AppDependencies::bootstrap(policy, true));
    ASSERT_TRUE(container);
    syncWith(*container, server.url(), server.username(), testing::CouchTestServer::freshDatabaseName());

    // The delay is set before the pass starts, or the account check could be answered before there
    // is anything to interrupt.
    server.delayAnswers(std::chrono::seconds(20), "/_session");
    auto pass = container->syncCloudIfNeeded();
    // Waits until the server really holds the request, so the reset below meets a call in flight
    // and not a pass that has yet to begin. The limit of 2 seconds is far below the delay of 20.
    server.waitForDelayedRequest("GET", "/_session");
    const auto quitting = std::chrono::steady_clock::now();
    container.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - quitting, std::chrono::seconds(2));
    QCoro::waitFor(pass);
}

TEST_F(AppDependenciesTest, ThePurgeServiceErasesTheCollectionAndItsPhotosAndSwitchesCloudSyncOff)
{
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    // Placed by hand in the collection's image folder, with no database row behind it, so the
    // purge has to clean the folder's files and not only the photos it knows from records.
    const auto photo = folder / "data/Tessavane/Images/Collection/photo.jpg";
    testing::writeFile(photo, "x");
    container->coreWiring().database()->run("INSERT OR REPLACE INTO settings (key, value, updated_at) VALUES "
                                            "('cloud_sync_enabled', '1', '2025-01-01T00:00:00.000Z');");

    // The first field is left empty and the scope covers this device only, so no server is needed
    // for the purge.
    const auto result = container->personalDataPurgeService().execute({{}, PersonalDataPurgeScope::thisDevice});
    EXPECT_TRUE(result.databasePurgeSucceeded);
    EXPECT_TRUE(result.fileCleanupFailures.empty());
    EXPECT_FALSE(std::filesystem::exists(photo));
    EXPECT_EQ(container->cloudSyncWiring().coordinator()->currentStatus(),
              CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::disabled));
    // Expects the row to be present with the value '0'. A purge that merely deleted the setting
    // would give a count of 0 and fail.
    EXPECT_EQ(container->coreWiring().database()->scalarInt(
                  "SELECT COUNT(*) FROM settings WHERE key = 'cloud_sync_enabled' AND "
                  "value = '0';"),
              1);
}

TEST_F(AppDependenciesTest, StartUpBuildsTheConditionAnalysisOfTheConditionPage)
{
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    const auto analysis = std::dynamic_pointer_cast<LocalCardConditionAnalysisService>(
        container->recognitionWiring().conditionAnalysis());
    ASSERT_TRUE(analysis);
    try {
        // The session carries no pictures, so the call must throw before it analyses anything. If
        // it returned, FAIL() would end the test; an exception of another type leaves this handler
        // and is reported by GoogleTest as a failure.
        analysis->analyze({ConditionAnalysisID("session"), CollectionItemID("item"), {}, {}, {}}, false, false);
        FAIL() << "a session without a front was analysed";
    } catch (const AppError& error) {
        EXPECT_EQ(error, AppError::notFound("condition-front"));
    }
}

TEST_F(AppDependenciesTest, StartUpEmptiesTheLinksTemporaryFolderAndHandsOutOnePhoneLinkOnItsOwnKey)
{
    const auto leftover = folder / "data/Tessavane/tmp/PeerLinkIncoming/incoming-left-over.part";
    // Written before the launch, because emptying the folder is part of start-up.
    testing::writeFile(leftover, "partial");
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    EXPECT_FALSE(std::filesystem::exists(leftover));

    // Taken by reference because the runtime holds the one session and its clients; the checks
    // below must see the container's own state.
    auto& runtime = container->peerLinkWiring().runtime();
    // Catalog sharing, on by default, started the link at launch, and the collection sync joined it.
    ASSERT_NE(runtime.session(), nullptr);
    EXPECT_EQ(runtime.clients(), (std::set<LocalPeerRuntime::Client>{LocalPeerRuntime::Client::catalog,
                                                                     LocalPeerRuntime::Client::collection}));
    // The explicit return type matters: without it the lambda would return by value, and the
    // address comparisons below could not show that it is the same session. The transport is not
    // asked to start, since the launch has already started the link.
    const auto acquire = [&](LocalPeerRuntime::Client client) -> PeerLinkSession& {
        LocalPeerRuntime::Acquisition acquisition;
        acquisition.client = client;
        acquisition.displayName = "Desk";
        acquisition.trustedPeers = std::make_unique<PeerLinkTrustedPeersStore>(PreferenceStore::standard());
        acquisition.startsTransport = false;
        return runtime.acquire(std::move(acquisition));
    };
    auto& session = acquire(LocalPeerRuntime::Client::collection);
    // A client that already joined gets the running session back, not a new one, and the same
    // holds for the other client on the next line.
    EXPECT_EQ(&session, runtime.session());
    EXPECT_EQ(&acquire(LocalPeerRuntime::Client::catalog), &session);
    EXPECT_NE(dynamic_cast<TLSPeerLinkTransport*>(&session.transport()), nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder / "data/Tessavane/PeerLink/identity.key"));
    // Clients are a set, so acquiring again for the two that launch registered leaves the number
    // at 2.
    EXPECT_EQ(runtime.clients().size(), 2u);
}

TEST_F(AppDependenciesTest, TheLaunchBootstrapsCatalogSharingOverThePhoneLink)
{
    {
        const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
        ASSERT_TRUE(container);
        const auto& sharing = container->catalogNetworkWiring().coordinator();
        ASSERT_TRUE(sharing);
        EXPECT_TRUE(sharing->sharingEnabled());
        // Sharing must work on the session that the link runtime holds; a session of its own would
        // not hear the phone.
        EXPECT_EQ(sharing->catalogSession(), container->peerLinkWiring().runtime().catalogSession());
        ASSERT_TRUE(sharing->catalogSession());
        EXPECT_TRUE(sharing->localManifest());
        EXPECT_TRUE(container->catalogWiring().catalogRelease().controller().allowsDirectDownload());
        // Usable at once: with no phone connected a send says so and records nothing.
        sharing->sendCatalog();
        // The expected text is looked up by key, so the check does not depend on the language the
        // tests run in.
        EXPECT_EQ(sharing->lastErrorMessage(), L10n::text("catalog_sync.peer_unavailable"));
        EXPECT_EQ(sharing->persistent().currentSyncState, CatalogSyncRuntimeState::idle);

        // Loads, changes one field and saves, so the other settings keep their values for the next
        // launch.
        auto settings = container->coreWiring().settings().load();
        settings.catalogSource = CatalogSourcePreference::desktopOnly;
        container->coreWiring().settings().save(settings);
    }
    // A catalog taken only from another computer is never downloaded by the release.
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    EXPECT_EQ(container->catalogNetworkWiring().coordinator()->source(), CatalogSourcePreference::desktopOnly);
    EXPECT_FALSE(container->catalogWiring().catalogRelease().controller().allowsDirectDownload());
}

TEST_F(AppDependenciesTest, TheLaunchBootstrapsCollectionSyncWithThePhoneAndThePurgeScreenRereadsIt)
{
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    const auto& collectionSync = container->collectionPeerSyncWiring().coordinator();
    ASSERT_TRUE(collectionSync);
    ASSERT_TRUE(collectionSync->collectionSession());
    // The coordinator and the runtime give out the session under different types, so the runtime's
    // is cast down and the raw pointers are compared. A cast to the wrong type would give null and
    // fail, since the session was asserted above.
    EXPECT_EQ(
        collectionSync->collectionSession().get(),
        dynamic_cast<LocalCollectionPeerSession*>(container->peerLinkWiring().runtime().collectionSession().get()));
    EXPECT_EQ(collectionSync->statusTitle().key, "collection_sync.not_connected");
    EXPECT_FALSE(collectionSync->canSyncNow());

    // A purge holds the sync; the erase screen's refresh after it shows the hold.
    SettingsStore(*container->coreWiring().database()).setMetadata("personal_data_purge_isolation", "1");
    // The flag was written straight to the database, and the coordinator does not notice it until
    // it is told to reread.
    EXPECT_FALSE(collectionSync->isPurgeIsolated());
    // The refresh goes through the object the purge screen receives, so this also shows that the
    // screen is wired to the same coordinator.
    const auto purge = container->personalDataPurge();
    ASSERT_TRUE(purge.localSync);
    QCoro::waitFor(purge.localSync->refreshLocal());
    EXPECT_TRUE(collectionSync->isPurgeIsolated());
    EXPECT_EQ(collectionSync->statusTitle().key, "collection_sync.purge_isolated");
}

TEST_F(AppDependenciesTest, StartUpBuildsThePriceServicesOverTheDatabase)
{
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    // The checks are joined with &&, so the services are only asked for when the container exists.
    ASSERT_TRUE(container && container->pricingWiring().pricingCoordinator() &&
                container->pricingWiring().pricingRefresh());
    ASSERT_TRUE(container->pricingWiring().cardPriceRefresh());
    // The card pages and the scan import refresh through the engine.
    const auto root = container->rootServices();
    ASSERT_TRUE(root.cardDetails);
    EXPECT_EQ(root.cardDetails->pricingRefresh, container->pricingWiring().cardPriceRefresh());
    EXPECT_EQ(container->desktopScanImport().priceRefresh, container->pricingWiring().cardPriceRefresh());
    ASSERT_TRUE(container->pricingWiring().ebayListings());
    EXPECT_EQ(container->pricingWiring().ebayListings()->marketplace().code, "ebay");

    // A card that is not in the catalog comes back as a failure in the result, not as an
    // exception.
    const auto unknown = container->pricingWiring().pricingCoordinator()->refreshCard(
        CardID("card.unknown"), std::nullopt, PricingNetworkSource::manualRefresh);
    EXPECT_EQ(unknown.failure, PricingFailureCategory::unsupported);
    // No copies were added, so this covers the empty collection: the refresh must still record its
    // completion and write one valuation snapshot.
    container->pricingWiring().pricingRefresh()->refreshCollection();
    auto& database = *container->coreWiring().database();
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM price_refresh_state WHERE id = 'collection' AND "
                                 "last_completed_at IS NOT NULL;"),
              1);
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM collection_valuation_snapshots;"), 1);
}

TEST_F(AppDependenciesTest, TheCollectionsPriceFiltersAndTheAnalyticsValueCopiesThroughTheUsablePrices)
{
    const auto container = QCoro::waitFor(AppDependencies::bootstrap(true));
    ASSERT_TRUE(container);
    auto& database = *container->coreWiring().database();
    testing::fillSmallCatalog(database);
    // The holo Charizard copy is priced at 150 dollars; the other copies have no price.
    database.execute("INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, "
                     "market_text, retrieved_at, observation_hash) VALUES ('p-holo', 'card.tcgdex.base1-4', "
                     "'card.tcgdex.base1-4.variant.holo', 'mkt-tcgplayer', 'USD', '150', "
                     "'2024-05-01T00:00:00.000Z', 'h-holo');");

    CollectionQuery band;
    // The price of 150 falls in the band above one hundred; copies without a price must not fall
    // into it, so one copy is found.
    band.valueBand = AnalyticsValueBand::overOneHundred;
    const auto found = container->coreWiring().collection().browse(band);
    // Stops the test unless there is one result, because the next line indexes the first.
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].item.id, CollectionItemID("item-charizard-1"));
    CollectionQuery unpriced;
    unpriced.unpricedOnly = true;
    // The two copies without a price are the ones the analytics below report as missing, so filter
    // and dashboard have to agree on what counts as priced.
    EXPECT_EQ(container->coreWiring().collection().browseCount(unpriced), 2);

    const auto payload = container->analyticsDashboard().analyticsDashboardPayload(
        {}, AnalyticsActivityRange::all, AnalyticsMoverRange::sevenDays, AnalyticsValueRange::all,
        AnalyticsValuationContext{});
    ASSERT_TRUE(payload.valuationBundle);
    // The price was inserted as the text '150' and is compared as a decimal. The total is the one
    // priced copy alone: the other two add nothing and are counted separately as missing.
    EXPECT_EQ(payload.valuationBundle->totalMarketValue, Decimal(150));
    EXPECT_EQ(payload.valuationBundle->cardsMissingPricing, 2);
}

} // namespace
} // namespace tessavane
