/*
 * Checks that the recognition service gives back the footer sheet its recogniser holds, loads a
 * sure top candidate's picture ahead of time, and describes the artwork a review shows. The relief
 * tests share one recogniser with the service, so what the service clears can be seen from
 * outside. The prefetch tests run an HTTP client against a local HTTPS server and judge the
 * outcome by the files under a temporary folder. The artwork test calls a free function and needs
 * no service.
 */
#include "data/support/catalog_fixture.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "services/catalog_distribution/interactive_lookup_coordinator.h"
#include "services/images/catalog_scan_artwork_prefetcher.h"
#include "services/images/decoded_image_memory_cache.h"
#include "services/images/image_cache_manager.h"
#include "services/images/image_cache_test_support.h"
#include "services/recognition/engine/engine_test_support.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/recognition/ocr/card_ocr_service.h"
#include "support/local_http_server.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

// Members are built in the order they are declared, and the initialisers lean on earlier ones: the
// recogniser takes the footer stage, and the service takes the recogniser and the fixture's
// database. Moving one above what it uses would hand over an object not yet built.
class MetadataCardRecognitionReliefTest : public ::testing::Test {
protected:
    // Leaves the recogniser holding the diagnostics of one footer stage, as after a recognition of its own.
    void holdFooterDiagnostics(std::vector<std::uint8_t> jpeg)
    {
        footer->diagnostics.push_back(FooterOCRDiagnostics{
            .contactSheet = FooterContactSheet::drawn(std::move(jpeg)), .ocrMS = 8, .acquisitionLog = "pass"});
        // The recogniser meets the queued diagnostics by running its footer stage, so the push has
        // to come before this call.
        vision->recognize(testing::engineCardPhoto(), {});
    }

    testing::CatalogFixture fixture;
    std::shared_ptr<testing::EngineScriptedFooterStage> footer = std::make_shared<testing::EngineScriptedFooterStage>();
    std::shared_ptr<CardOCRService> vision =
        std::make_shared<CardOCRService>(std::make_shared<testing::EngineSilentTextRecognizer>(), footer);
    MetadataCardRecognitionService service{fixture.database(),
                                           {.ocr = vision, .typeSymbols = testing::engineTypeSymbols()}};
};

TEST_F(MetadataCardRecognitionReliefTest, PressureReleasesTheHeldFooterSheetOnce)
{
    const MemoryPressureEvent critical{.level = MemoryPressureLevel::critical};
    const MemoryPressureEvent warning{.level = MemoryPressureLevel::warning};

    // Nothing has been recognised yet, so zero items are reported. The detail text also tells the
    // levels apart: caches cleared on a warning, the context replaced on a critical event.
    EXPECT_EQ(service.handleMemoryPressure(warning),
              (MemoryPressureCleanupReport{"card-recognition", 0, 0, "ci-caches-cleared footer-debug-cleared=0"}));

    holdFooterDiagnostics(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF});
    ASSERT_TRUE(vision->lastFooterDebugJPEG());
    // The sheet need not be a whole picture: three bytes count as one item released, and the
    // figure after it stays 0.
    EXPECT_EQ(service.handleMemoryPressure(critical),
              (MemoryPressureCleanupReport{"card-recognition", 1, 0, "ci-context-replaced footer-debug-cleared=1"}));
    EXPECT_FALSE(vision->lastFooterDebugJPEG());
    // The time and the log go with the sheet, so 8 falls back to 0 and "pass" to an empty text.
    EXPECT_EQ(vision->lastFooterOCRMS(), 0);
    EXPECT_EQ(vision->lastFooterAcquisitionLog(), "");
    // A second event finds nothing left, which shows that the first one did let go of the sheet.
    EXPECT_EQ(service.handleMemoryPressure(critical).itemsReleased, 0);

    // An empty sheet counts as nothing released and is cleared all the same.
    holdFooterDiagnostics(std::vector<std::uint8_t>{});
    EXPECT_EQ(service.handleMemoryPressure(warning).detail, "ci-caches-cleared footer-debug-cleared=0");
    EXPECT_EQ(vision->lastFooterAcquisitionLog(), "");

    holdFooterDiagnostics(std::vector<std::uint8_t>{1});
    // This release drops the sheet as well, without an event and without a report to compare.
    service.releaseScannerScratch();
    EXPECT_FALSE(vision->lastFooterDebugJPEG());
    EXPECT_EQ(service.memoryParticipantID(), "card-recognition");
}

TEST_F(MetadataCardRecognitionReliefTest, ARecogniserWithoutFooterPassesHasNothingToRelease)
{
    // The scripted recogniser is made without a footer stage, yet the service must still answer
    // with a complete report, its counts at zero.
    MetadataCardRecognitionService plain{fixture.database(),
                                         {.ocr = std::make_shared<testing::EngineScriptedOCR>(OCRCardResult{}),
                                          .typeSymbols = testing::engineTypeSymbols()}};
    EXPECT_EQ(plain.handleMemoryPressure({.level = MemoryPressureLevel::critical}),
              (MemoryPressureCleanupReport{"card-recognition", 0, 0, "ci-context-replaced footer-debug-cleared=0"}));
    // There is no result to check: the call passes by returning without an exception.
    plain.releaseScannerScratch();
}

class MetadataCardRecognitionPrefetchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.route("GET", "/card.png", testing::LocalHTTPResponse::text(std::string(picture.begin(), picture.end())));
        server.start();
    }

    CardRecognitionCandidate candidate(const std::string& id, double confidence) const
    {
        CardRecognitionCandidate made;
        made.cardID = CardID(id);
        made.cardName = "Pikachu";
        made.smallImageURL = server.url("/card.png");
        // All three figures get the same value, so a case's number holds whichever of them the
        // service weighs.
        made.confidence = confidence;
        made.score = confidence;
        made.finalScore = confidence;
        return made;
    }

    bool stored(const std::string& id) const
    {
        // A candidate carries only a small image URL, yet the file is looked for under the card's
        // large picture path, because that is where the prefetch puts it.
        return std::filesystem::exists(root / CatalogArtworkPaths::relativePath(CardID(id), ImageKind::cardLarge));
    }

    const std::vector<std::uint8_t> picture = testing::pngBytes(64, 88);
    testing::TemporaryDirectory root;
    testing::LocalHTTPServer server{testing::LocalHTTPServer::Scheme::https};
    // The client is given the test server's certificate authority, since the HTTPS connection
    // could not be verified without it.
    std::shared_ptr<ImageCacheManager> cache = ImageCacheManager::create(
        {.rootURL = root.path(),
         .client = std::make_shared<HTTPClient>(
             std::make_shared<CurlHTTPTransport>(CurlHTTPTransport::Options{
                 .certificateAuthorityFile = testing::LocalHTTPServer::certificateAuthorityFile()}),
             0ms)});
    // The prefetcher gets the gate and the lookups as plain pointers and does not own them, so
    // both are declared before it and are destroyed after it.
    ScanCandidateArtworkPrefetchGate gate;
    InteractiveLookupCoordinator lookups;
    std::shared_ptr<CatalogScanArtworkPrefetcher> prefetcher =
        std::make_shared<CatalogScanArtworkPrefetcher>(CatalogScanArtworkPrefetcher::Options{
            .cache = cache,
            .decodedCache = std::make_shared<DecodedImageMemoryCache>(),
            .catalogArtwork = nullptr,
            .gate = &gate,
            .lookups = &lookups,
            .load = {},
            // The plan runs before the call returns, so the folder can be looked at right after.
            .runPlan = [](std::function<void()> plan) { plan(); },
        });
    testing::CatalogFixture fixture;
    MetadataCardRecognitionService service{fixture.database(),
                                           {.ocr = std::make_shared<testing::EngineScriptedOCR>(OCRCardResult{}),
                                            .typeSymbols = testing::engineTypeSymbols(),
                                            .artworkPrefetcher = prefetcher}};
};

TEST_F(MetadataCardRecognitionPrefetchTest, OnlyAStrongOrLikelyTopCandidateIsLoadedIntoTheImageCache)
{
    struct Case {
        std::vector<double> confidences;
        bool collectorMismatch;
        bool prefetched;
    };
    // A lone 0.75 is loaded and a lone 0.74 is not, which pins the lower limit. A top of 0.90 is
    // refused with 0.85 close behind, though it is well above that limit. A collector mismatch on
    // the top candidate does not stop the load when the next is far off (0.95 against 0.60), but
    // 0.88 behind 0.95 does.
    const std::vector<Case> cases{
        {{0.75}, false, true},      {{0.74}, false, false},      {{0.90, 0.85}, false, false},
        {{0.95, 0.60}, true, true}, {{0.95, 0.88}, true, false},
    };
    // The index runs on across the cases, so the third one gets prefetch-3 and prefetch-4.
    // Starting again at 1 would let a file stored by an earlier case pass for a load made by a
    // later one.
    int index = 0;
    for (const auto& ranking : cases) {
        std::vector<CardRecognitionCandidate> ranked;
        for (const auto confidence : ranking.confidences) {
            ranked.push_back(candidate("card.test.prefetch-" + std::to_string(++index), confidence));
        }
        if (ranking.collectorMismatch) {
            ranked.front().reasons.push_back(RecognitionReason::collectorMismatch);
        }
        service.prefetchStableTopCandidate(ranked);
        EXPECT_EQ(stored(ranked.front().cardID.rawValue()), ranking.prefetched) << ranking.confidences.front();
        // Lower ranks must stay unloaded even when the top one is stored, as with 0.60 behind
        // 0.95.
        for (std::size_t other = 1; other < ranked.size(); ++other) {
            EXPECT_FALSE(stored(ranked[other].cardID.rawValue()));
        }
    }
    // An empty ranking has no front to look at and must be accepted quietly. The gate's count is
    // read last, when the plans have run, so a load that failed to leave it would show here.
    service.prefetchStableTopCandidate({});
    EXPECT_EQ(gate.active(), 0);
}

TEST(MetadataCardRecognitionArtworkTest, TheReviewShowsTheLargeCatalogPictureWithTheSmallBesideIt)
{
    CardRecognitionCandidate trainer;
    trainer.cardID = CardID("card.tcgdex.sv01-189");
    trainer.cardName = "Professor's Research";
    trainer.smallImageURL = "https://assets.tcgdex.net/en/sv/sv01/189/low.webp";
    trainer.catalogSupertype = "Trainer";
    const auto made = scanArtworkCandidate(trainer);
    EXPECT_EQ(made.cardID, trainer.cardID);
    // The remote address is the small picture's, the only one the candidate has, while the main
    // local path is the large picture's and the small one goes in as its sibling.
    EXPECT_EQ(made.displayArtwork.catalogRemoteURL, trainer.smallImageURL);
    EXPECT_EQ(made.displayArtwork.catalogRelativePath,
              CatalogArtworkPaths::relativePath(trainer.cardID, ImageKind::cardLarge));
    EXPECT_EQ(made.displayArtwork.siblingCatalogRelativePath,
              CatalogArtworkPaths::relativePath(trainer.cardID, ImageKind::cardSmall));
    EXPECT_FALSE(made.displayArtwork.userRelativePath);
    EXPECT_EQ(made.displayArtwork.missingPlaceholder, MissingCatalogArtworkPlaceholder::trainer());

    // The placeholder follows the kind of card: the Trainer above gets the trainer picture, while
    // a Pokemon with the type code "fire" gets that type's symbol.
    CardRecognitionCandidate fire;
    fire.cardID = CardID("card.tcgdex.base1-4");
    fire.cardName = "Charizard";
    fire.catalogSupertype = "Pokemon";
    fire.primaryTypeCode = "fire";
    EXPECT_EQ(scanArtworkCandidate(fire).displayArtwork.missingPlaceholder,
              MissingCatalogArtworkPlaceholder::typeSymbol(PokemonTypeClassification::fire));
}

} // namespace
} // namespace tessavane
