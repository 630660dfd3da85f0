#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/catalog/cards_search_index_sql.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "services/recognition/candidates/recognition_score_fusion_service.h"
#include "services/recognition/engine/candidate_discovery_rules.h"
#include "services/recognition/engine/engine_test_support.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/recognition/visual/cached_candidate_image_provider.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/visual_card_index.h"
#include "services/recognition/visual/visual_catalog_fixture.h"
#include "support/captured_log.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace keys = testing::CatalogFixtureKeys;

bool enrichmentStepsHasRow(const EnrichmentState& state, const std::string& id)
{
    return std::ranges::any_of(state.candidateRows, [&](const auto& row) { return row.id.rawValue() == id; });
}

OCRCardResult enrichmentStepsReading(std::string text, double confidence)
{
    return OCRCardResult{.observations = {}, .combinedText = std::move(text), .averageConfidence = confidence};
}

class MetadataCardRecognitionDiscoveryTest : public ::testing::Test {
protected:
    MetadataCardRecognitionService service(SQLiteDatabase& database)
    {
        catalog = std::make_shared<testing::EngineCountingCatalog>(database);
        return MetadataCardRecognitionService(database,
                                              {.ocr = std::make_shared<testing::EngineScriptedOCR>(OCRCardResult{}),
                                               .catalog = catalog,
                                               .typeSymbols = testing::engineTypeSymbols()});
    }
    EnrichmentState discover(SQLiteDatabase& database, ExtractedCardMetadata metadata, const OCRCardResult& ocr)
    {
        EnrichmentState state;
        state.workingMetadata = std::move(metadata);
        service(database).discoverCandidates(state, ocr);
        return state;
    }

    testing::CatalogFixture fixture;
    std::shared_ptr<testing::EngineCountingCatalog> catalog;
    const ExtractedCardMetadata pikachu{.probableName = "Pikachu", .collectorNumber = "62"};
};

TEST_F(MetadataCardRecognitionDiscoveryTest, AnEmptyCatalogRunsNoQuery)
{
    testing::TemporaryDirectory folder;
    SQLiteDatabase empty(folder / "empty.sqlite");
    empty.open();
    empty.ensureSchema("1.0.0");
    const auto state = discover(empty, pikachu, enrichmentStepsReading("ab", 0.9));

    EXPECT_EQ(state.warnings, (std::vector{RecognitionWarning::catalogEmpty, RecognitionWarning::weakOCR}));
    EXPECT_EQ(state.catalogCounts, CatalogCounts{});
    EXPECT_EQ(state.candidateLimit, 10);
    EXPECT_EQ(catalog->totalCalls(), 0);
    EXPECT_FALSE(state.candidatePool);
    EXPECT_TRUE(state.candidateRows.empty());
}

TEST_F(MetadataCardRecognitionDiscoveryTest, TheMetadataSwitchOffRunsNoQueryOnAFullCatalog)
{
    SettingsStore settings(fixture.database());
    auto saved = settings.loadSettings();
    saved.useOCRMetadataMatching = false;
    saved.useVisualCardMatching = false;
    settings.saveSettings(saved);
    const auto state = discover(fixture.database(), pikachu, enrichmentStepsReading("Pikachu 062/198", 0.9));

    EXPECT_TRUE(state.warnings.empty());
    EXPECT_GE(state.catalogCounts.cards, testing::CatalogFixture::cardCount);
    EXPECT_FALSE(state.useMetadataMatching);
    EXPECT_FALSE(state.useVisualMatching);
    EXPECT_EQ(catalog->totalCalls(), 0);
    EXPECT_TRUE(state.candidateRows.empty());
}

TEST_F(MetadataCardRecognitionDiscoveryTest, EveryFoundRowCarriesTheSourcesOfTheWholeSearch)
{
    const auto state = discover(fixture.database(), pikachu, enrichmentStepsReading("Pikachu 062/198", 0.9));

    EXPECT_TRUE(state.warnings.empty());
    ASSERT_TRUE(state.candidatePool);
    EXPECT_GE(state.matchBreakdown.name, 1);
    EXPECT_GE(state.matchBreakdown.number, 1);
    ASSERT_TRUE(enrichmentStepsHasRow(state, keys::pikachuScarletViolet));
    EXPECT_LE(state.candidateRows.size(), 10U);
    const auto expected =
        CandidateDiscoveryRules::discoverySources(state.workingMetadata, state.candidatePool, state.matchBreakdown);
    EXPECT_TRUE(std::ranges::find(expected, CandidateDiscoverySource::collectorNumber) != expected.end());
    ASSERT_EQ(state.discoverySources.size(), state.candidateRows.size());
    for (const auto& row : state.candidateRows) {
        EXPECT_EQ(state.discoverySources.at(row.id.rawValue()), expected);
    }
}

// "SVI EW 062/198" read with its blanks lost gives "EW062": the letters are the set code and a misread language mark.
TEST_F(MetadataCardRecognitionDiscoveryTest,
       ANumberWithLettersGluedBeforeItIsReadAsItsDigitsWhenThePrintingReadBearsThem)
{
    const struct {
        const char* name;
        const char* read;
        std::optional<std::string> total;
        const char* searched;
    } cases[] = {
        {"Pikachu", "EW062", "198", "062"},
        // No printing of the name read carries the digits with the total: the digits alone would name other cards.
        {"Raichu", "EW062", "198", "EW062"},
        {"Pikachu", "EW062", "165", "EW062"},
        {"Pikachu", "EW062", std::nullopt, "EW062"},
        // Digits alone, and letters after the digits, are no letters glued before a number.
        {"Pikachu", "062", "198", "062"},
        {"Pikachu", "062EW", "198", "062EW"},
    };
    for (const auto& testCase : cases) {
        ExtractedCardMetadata metadata{.probableName = testCase.name, .collectorNumber = testCase.read};
        metadata.setTotal = testCase.total;
        const auto state = discover(fixture.database(), metadata, enrichmentStepsReading("Pikachu", 0.9));

        EXPECT_EQ(state.workingMetadata.collectorNumber, testCase.searched) << testCase.name << " " << testCase.read;
        if (std::string_view(testCase.searched) == "062") {
            EXPECT_TRUE(enrichmentStepsHasRow(state, keys::pikachuScarletViolet)) << testCase.read;
        }
    }
}

// A name bar misread past finding ("Sage 2") leaves the moves read to find the card by, whatever number was read
// beside it; a name found, or a number read with no name, leaves them to the ranking.
TEST_F(MetadataCardRecognitionDiscoveryTest, TheMovesReadFindTheCardOnlyWhenNeitherNameNorNumberFoundIt)
{
    const struct {
        std::optional<std::string> name;
        std::optional<std::string> number;
        std::size_t foundByMoves;
    } cases[] = {
        {"Sage 2", std::nullopt, 1}, {std::nullopt, std::nullopt, 1}, {"Pikachu", std::nullopt, 0},
        {"Sage 2", "58", 1},         {std::nullopt, "58", 0},
    };
    for (const auto& testCase : cases) {
        ExtractedCardMetadata metadata{.probableName = testCase.name, .collectorNumber = testCase.number};
        metadata.attackNames = {"Gnaw", "Thunder Jolf"};
        const auto state = discover(fixture.database(), metadata, enrichmentStepsReading("Gnaw", 0.9));

        const auto label = testCase.name.value_or("-") + " " + testCase.number.value_or("-");
        EXPECT_EQ(state.rowsFoundByMoves, testCase.foundByMoves) << label;
        ASSERT_FALSE(state.candidateRows.empty()) << label;
        if (testCase.foundByMoves > 0) {
            EXPECT_EQ(state.candidateRows.front().id, CardID(keys::pikachuBase)) << label;
        }
        EXPECT_LE(static_cast<std::int64_t>(state.candidateRows.size()), state.candidateLimit) << label;
    }
}

TEST_F(MetadataCardRecognitionDiscoveryTest, ANameMisreadByALetterFindsThePrintingsOfTheNearestCatalogName)
{
    const struct {
        const char* read;
        std::optional<std::string> number;
        const char* nearest;
        std::vector<const char*> printings;
    } cases[] = {
        {"Pikachv", std::nullopt, "Pikachu", {keys::pikachuBase, keys::pikachuScarletViolet}},
        {"Charlzard ex", std::nullopt, "Charizard ex", {keys::charizardEx}},
        // Another card's number read beside the misread name does not push the name's printings back.
        {"Pikachv", "4", "Pikachu", {keys::pikachuBase, keys::pikachuScarletViolet}},
    };
    for (const auto& testCase : cases) {
        const auto label = std::string(testCase.read) + " " + testCase.number.value_or("-");
        const auto state =
            discover(fixture.database(), {.probableName = testCase.read, .collectorNumber = testCase.number},
                     enrichmentStepsReading(testCase.read, 0.9));

        ASSERT_FALSE(state.candidateRows.empty()) << label;
        EXPECT_EQ(state.candidateRows.front().name, testCase.nearest) << label;
        for (const char* printing : testCase.printings) {
            EXPECT_TRUE(enrichmentStepsHasRow(state, printing)) << label << " " << printing;
        }
        // The ranking weighs the name as it was read.
        EXPECT_EQ(state.workingMetadata.probableName, testCase.read) << label;
    }
    // A name the catalog bears finds its own printings only.
    const auto state =
        discover(fixture.database(), {.probableName = "Pikachu"}, enrichmentStepsReading("Pikachu", 0.9));
    EXPECT_EQ(catalog->calls("namesNearest"), 0);
    EXPECT_TRUE(std::ranges::all_of(state.candidateRows, [](const auto& row) { return row.name == "Pikachu"; }));
}

// A name read with its logo glued on and misread ("PikachuY" for Pikachu V) is borne by the printing of the number
// read: namesakes without the logo, more than the room holds, never crowd it out.
TEST_F(MetadataCardRecognitionDiscoveryTest, ANameReadWithItsLogoGluedKeepsThePrintingOfTheNumberRead)
{
    const auto addPrinting = [&](const std::string& id, const std::string& name, const std::string& number) {
        fixture.database().run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, "
                               "collector_number, supertype, created_at, updated_at) VALUES (?, 'tcgdex', ?, ?, ?, ?, "
                               "'Pokemon', '2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z');",
                               bindValues(id, id, std::string(keys::scarletVioletSet), name, number));
    };
    addPrinting("card.tcgdex.promo-SWSH324", "Pikachu V", "SWSH324");
    addPrinting("card.tcgdex.promo-SWSH325", "Metang ex", "SWSH325");
    for (int index = 0; index < 24; ++index) {
        addPrinting("card.tcgdex.promo-SWSH" + std::to_string(340 + index), index % 2 ? "Metang" : "Pikachu",
                    "SWSH" + std::to_string(340 + index));
    }
    for (const auto& [read, number, right] : {std::tuple{"PikachuY", "SWSH324", "card.tcgdex.promo-SWSH324"},
                                              std::tuple{"Metang@x", "SWSH325", "card.tcgdex.promo-SWSH325"}}) {
        // The footer's number, read as surely as a footer line gives it, keeps only the printings bearing it.
        EnergyFooterMetadata footer{.collectorNumber = number, .collectorConfidence = 0.6, .confidence = 0.7};
        const auto state =
            discover(fixture.database(), {.probableName = read, .collectorNumber = number, .energyFooter = footer},
                     enrichmentStepsReading(read, 0.9));
        EXPECT_TRUE(enrichmentStepsHasRow(state, right)) << read;
    }
}

TEST_F(MetadataCardRecognitionDiscoveryTest, AFailedQueryEndsDiscoveryWithNoCatalogMatchAndKeepsWhatCameBefore)
{
    struct Case {
        std::string failing;
        bool breakdownKept;
        bool poolKept;
    };
    for (const auto& failure :
         {Case{"recognitionMatchBreakdown", false, false}, Case{"mergeSameNameSiblings", true, true}}) {
        testing::CapturedLog log;
        EnrichmentState state;
        state.workingMetadata = pikachu;
        auto subject = service(fixture.database());
        catalog->failing = {failure.failing};
        subject.discoverCandidates(state, enrichmentStepsReading("Pikachu 062/198", 0.9));

        EXPECT_EQ(state.warnings, std::vector{RecognitionWarning::noCatalogMatch}) << failure.failing;
        EXPECT_EQ(state.matchBreakdown.number > 0, failure.breakdownKept) << failure.failing;
        EXPECT_EQ(state.candidatePool.has_value(), failure.poolKept) << failure.failing;
        EXPECT_TRUE(state.candidateRows.empty());
        EXPECT_TRUE(state.discoverySources.empty());
        EXPECT_EQ(log.messages(), std::vector<std::string>{"[Scan] candidate-query-failed error=disk I/O error"});
    }
}

class MetadataCardRecognitionTypeResolutionTest : public MetadataCardRecognitionDiscoveryTest {
protected:
    EnrichmentState rankedState(ExtractedCardMetadata metadata, bool metadataMatching = true, bool blurred = false)
    {
        EnrichmentState state;
        state.workingMetadata = std::move(metadata);
        state.photoBlurred = blurred;
        state.useMetadataMatching = metadataMatching;
        state.candidateLimit = 10;
        state.candidateRows = RecognitionCatalogStore(fixture.database())
                                  .recognitionRows({CardID(keys::pikachuScarletViolet), CardID(keys::pikachuBase)});
        state.discoverySources[keys::pikachuBase] = {CandidateDiscoverySource::nameLike};
        RecognizedCardImage images;
        images.normalizedData = testing::engineCardPhoto();
        images.ocrData = testing::engineCardPhoto();
        service(fixture.database()).rankAndResolveType(state, images, enrichmentStepsReading("Pikachu", 0.9));
        return state;
    }
};

TEST_F(MetadataCardRecognitionTypeResolutionTest, AnExactPrintingSettlesTheTypeWithoutTheHeaderSymbol)
{
    const auto state = rankedState({.probableName = "Pikachu",
                                    .cardFamily = CardFamily::pokemon,
                                    .collectorNumber = "62",
                                    .setTotal = "198",
                                    .hp = 60});
    ASSERT_FALSE(state.rankedCandidates.empty());
    EXPECT_EQ(state.rankedCandidates.front().cardID, CardID(keys::pikachuScarletViolet));
    EXPECT_EQ(state.rankLimit, 10);
    const auto& type = state.workingMetadata.catalogType;
    ASSERT_TRUE(type);
    EXPECT_EQ(type->source, CatalogTypeResolutionSource::exactCatalogIdentity);
    EXPECT_EQ(type->catalogCardID, keys::pikachuScarletViolet);
    EXPECT_FALSE(state.headerInspection);
    EXPECT_EQ(state.typeSymbolMS, 0);
    // Sources follow each card; one the search did not record gets none.
    for (const auto& candidate : state.rankedCandidates) {
        const auto expected = candidate.cardID.rawValue() == keys::pikachuBase
                                  ? std::vector{CandidateDiscoverySource::nameLike}
                                  : std::vector<CandidateDiscoverySource>{};
        EXPECT_EQ(candidate.discoverySources, expected);
    }
}

TEST_F(MetadataCardRecognitionTypeResolutionTest, ANumberReadADigitOffThePrintingOfTheNameReadIsMendedAndMarked)
{
    const ExtractedCardMetadata read{
        .probableName = "Pikachu", .cardFamily = CardFamily::pokemon, .collectorNumber = "662", .setTotal = "198"};
    const auto state = rankedState(read);
    EXPECT_TRUE(state.collectorNumberMended);
    ASSERT_FALSE(state.rankedCandidates.empty());
    EXPECT_EQ(state.rankedCandidates.front().cardID, CardID(keys::pikachuScarletViolet));
    EXPECT_EQ(state.workingMetadata.collectorNumber, state.rankedCandidates.front().collectorNumber);

    auto printed = read;
    printed.collectorNumber = "62";
    EXPECT_FALSE(rankedState(printed).collectorNumberMended);
}

TEST_F(MetadataCardRecognitionTypeResolutionTest, AnUnsettledCardReadsItsHeaderSymbolAndTimesIt)
{
    const auto state = rankedState({.probableName = "Pikachu", .cardFamily = CardFamily::pokemon});
    EXPECT_EQ(state.rankedCandidates.size(), 2U);
    const auto& type = state.workingMetadata.catalogType;
    ASSERT_TRUE(type);
    EXPECT_TRUE(type->visualFallbackInvoked);
    EXPECT_NE(type->source, CatalogTypeResolutionSource::exactCatalogIdentity);
    EXPECT_TRUE(state.headerInspection);
    EXPECT_GT(state.typeSymbolMS, 0);
}

// On a blurred photo the symbol's type would be a guess: the candidates are ranked without one.
TEST_F(MetadataCardRecognitionTypeResolutionTest, ABlurredPhotoLeavesItsHeaderSymbolUnread)
{
    const auto state = rankedState({.probableName = "Pikachu", .cardFamily = CardFamily::pokemon}, true, true);
    EXPECT_EQ(state.rankedCandidates.size(), 2U);
    EXPECT_FALSE(state.headerInspection);
    EXPECT_FALSE(state.workingMetadata.detectedType);
    EXPECT_EQ(state.typeSymbolMS, 0);
}

TEST_F(MetadataCardRecognitionTypeResolutionTest, WithMetadataMatchingOffTheRowsGoUnscoredInRowOrder)
{
    const auto state = rankedState({.probableName = "Pikachu", .collectorNumber = "62"}, false);
    ASSERT_EQ(state.rankedCandidates.size(), 2U);
    for (std::size_t index = 0; index < 2; ++index) {
        const auto& candidate = state.rankedCandidates[index];
        const auto& row = state.candidateRows[index];
        EXPECT_EQ(candidate.cardID, row.id);
        EXPECT_EQ(candidate.cardName, row.name);
        EXPECT_EQ(candidate.setName, row.setName);
        EXPECT_EQ(candidate.collectorNumber, row.collectorNumber);
        EXPECT_EQ(candidate.score, 0);
        EXPECT_EQ(candidate.confidence, 0);
        EXPECT_TRUE(candidate.reasons.empty());
        EXPECT_EQ(candidate.catalogSupertype, row.supertype);
        EXPECT_EQ(candidate.primaryTypeCode, row.primaryTypeCode());
    }
    EXPECT_EQ(state.rankedCandidates[1].discoverySources, std::vector{CandidateDiscoverySource::nameLike});
}

class MetadataCardRecognitionExpansionTest : public ::testing::Test {
protected:
    static std::string expansionCardID(int index) { return "card.expand-" + std::to_string(index); }

    void SetUp() override
    {
        for (int index = 0; index < 6; ++index) {
            addCardWithPrint(expansionCardID(index), "Card " + std::to_string(index), index);
        }
    }
    void addCardWithPrint(const std::string& id, const std::string& name, int artworkIndex)
    {
        fixture.addCard(id, name);
        StoredImageFeature feature;
        feature.id = ImageFeatureGenerationService::rowID(CardID(id), provider->algorithm(), 1);
        feature.cardID = CardID(id);
        feature.algorithm = provider->algorithm();
        feature.wholeFeature = provider->feature(artwork(artworkIndex)).data;
        ArtworkStore(fixture.database()).upsertFeature(feature);
    }
    static std::vector<std::uint8_t> artwork(int index)
    {
        return testing::VisualCatalogFixture::artworkPNG(static_cast<std::uint32_t>(700 + index));
    }
    // A name read with its hit points, and discovery's rows: `found` and two other cards, enough that the widest
    // search is not asked.
    EnrichmentState nameRead(const std::string& name, const std::string& found) const
    {
        EnrichmentState state;
        state.catalogCounts.cards = 6;
        state.workingMetadata.probableName = name;
        state.workingMetadata.hp = 150;
        state.candidateLimit = CandidateDiscoveryRules::candidateLimit(state.workingMetadata);
        state.candidateRows =
            RecognitionCatalogStore(fixture.database())
                .recognitionRows({CardID(found), CardID(expansionCardID(0)), CardID(expansionCardID(1))});
        return state;
    }
    static std::ptrdiff_t rowsNamed(const EnrichmentState& state, const std::string& name)
    {
        return std::ranges::count_if(state.candidateRows, [&](const auto& row) { return row.name == name; });
    }
    // Discovery found card 0 by name; the scan shows card 2.
    EnrichmentState foundOne() const
    {
        EnrichmentState state;
        state.catalogCounts.cards = 6;
        state.candidateLimit = 10;
        state.candidateRows = RecognitionCatalogStore(fixture.database()).recognitionRows({CardID(expansionCardID(0))});
        state.discoverySources[expansionCardID(0)] = {CandidateDiscoverySource::nameLike};
        return state;
    }
    // The text's rows for a read of an Eevee, then the visual neighbours of a picture like the pictured Eevees; the
    // unpictured printing must come out first.
    void expectUnpicturedFirstAfterNeighbours(EnrichmentState& state, const std::string& read,
                                              const std::string& unpictured) const
    {
        RecognizedCardImage images;
        images.normalizedData = artwork(40);
        const auto engine = service(true);
        engine.discoverCandidates(state, enrichmentStepsReading(read, 0.9));
        ASSERT_TRUE(enrichmentStepsHasRow(state, unpictured));
        engine.expandFromVisualIndex(state, images);
        engine.rankAndResolveType(state, images, OCRCardResult{});

        EXPECT_GT(state.visualFallbackCount, 0);
        EXPECT_TRUE(enrichmentStepsHasRow(state, unpictured));
        ASSERT_FALSE(state.rankedCandidates.empty());
        EXPECT_EQ(state.rankedCandidates.front().cardID, CardID(unpictured));
    }
    MetadataCardRecognitionService service(bool withIndex) const
    {
        return MetadataCardRecognitionService(fixture.database(),
                                              {.ocr = std::make_shared<testing::EngineScriptedOCR>(OCRCardResult{}),
                                               .visualIndex = withIndex ? index : nullptr,
                                               .similarity = provider,
                                               .typeSymbols = testing::engineTypeSymbols()});
    }

    mutable testing::VisualCatalogFixture fixture;
    std::shared_ptr<HueGradientGridSimilarityProvider> provider = std::make_shared<HueGradientGridSimilarityProvider>();
    std::shared_ptr<ImageFeatureGenerationService> features = std::make_shared<ImageFeatureGenerationService>(
        fixture.database(), std::make_shared<CachedCandidateImageProvider>(fixture.cache(), nullptr), provider,
        std::make_shared<RecognitionCatalogStore>(fixture.database()));
    std::shared_ptr<VisualCardIndex> index =
        std::make_shared<VisualCardIndex>(fixture.database(), features, nullptr, provider);
};

TEST_F(MetadataCardRecognitionExpansionTest, NeighboursJoinFirstAsVisualFallbacksAndFoundCardsKeepTheirSources)
{
    auto state = foundOne();
    RecognizedCardImage images;
    images.normalizedData = artwork(2);
    service(true).expandFromVisualIndex(state, images);

    ASSERT_GE(state.candidateRows.size(), 2U);
    EXPECT_EQ(state.candidateRows.front().id, CardID(expansionCardID(2)));
    EXPECT_TRUE(enrichmentStepsHasRow(state, expansionCardID(0)));
    EXPECT_EQ(state.discoverySources.at(expansionCardID(0)), std::vector{CandidateDiscoverySource::nameLike});
    EXPECT_EQ(state.discoverySources.at(expansionCardID(2)), std::vector{CandidateDiscoverySource::visualFallback});
    const auto fallbacks = std::ranges::count_if(state.candidateRows, [&](const auto& row) {
        return state.discoverySources.at(row.id.rawValue()) == std::vector{CandidateDiscoverySource::visualFallback};
    });
    EXPECT_EQ(state.visualFallbackCount, fallbacks);
}

// A name, number or total misread off a streaked card that no row found bears says nothing of the card: the search by
// picture widens as if it were unread. A number and total read together are borne only by a row bearing both: the
// rows a number found all bear it. Borne by a row found, the same reads keep the search narrow.
TEST_F(MetadataCardRecognitionExpansionTest, ReadsNoRowFoundBearsWidenTheSearchByPicture)
{
    const struct {
        std::optional<std::string> name;
        std::optional<std::string> number;
        std::optional<std::int64_t> rowTotal;
        bool widens;
    } cases[] = {
        {std::nullopt, "020", std::nullopt, true}, // no row bears the number or the total
        {std::nullopt, "020", 232, false},         // a row bears both
        {"Card 1", "020", 67, true},               // a row bears the number, another total
        {"Qzxv Hrrn", std::nullopt, 232, true},    // no row is called anything like the name
        {"Card 1", std::nullopt, 232, false},      // a row is called so
    };
    for (const auto& reads : cases) {
        EnrichmentState state;
        state.catalogCounts.cards = 6;
        state.workingMetadata.probableName = reads.name;
        state.workingMetadata.collectorNumber = reads.number;
        state.workingMetadata.setTotal = "232";
        state.candidateLimit = CandidateDiscoveryRules::candidateLimit(state.workingMetadata);
        state.candidateRows =
            RecognitionCatalogStore(fixture.database())
                .recognitionRows({CardID(expansionCardID(0)), CardID(expansionCardID(1)), CardID(expansionCardID(3))});
        if (reads.rowTotal) {
            state.candidateRows[1].collectorNumber = "20";
            state.candidateRows[1].setTotal = reads.rowTotal;
        }
        RecognizedCardImage images;
        images.normalizedData = artwork(2);
        service(true).expandFromVisualIndex(state, images);

        const auto what = reads.name.value_or("-") + " " + reads.number.value_or("-") + " against 20/" +
                          std::to_string(reads.rowTotal.value_or(0));
        EXPECT_EQ(enrichmentStepsHasRow(state, expansionCardID(2)), reads.widens) << what;
        EXPECT_EQ(state.visualFallbackCount > 0, reads.widens) << what;
    }
}

TEST_F(MetadataCardRecognitionExpansionTest, CardsTheMovesReadFoundStayAheadOfTheNeighbours)
{
    auto state = foundOne();
    state.rowsAhead = 1;
    RecognizedCardImage images;
    images.normalizedData = artwork(2);
    service(true).expandFromVisualIndex(state, images);

    ASSERT_GE(state.candidateRows.size(), 2U);
    EXPECT_EQ(state.candidateRows.front().id, CardID(expansionCardID(0)));
    EXPECT_EQ(state.candidateRows[1].id, CardID(expansionCardID(2)));
    EXPECT_EQ(state.discoverySources.at(expansionCardID(0)), std::vector{CandidateDiscoverySource::nameLike});
}

TEST_F(MetadataCardRecognitionExpansionTest, NoExpansionWithTheVisualSwitchOffWithoutAnIndexOrWithoutCards)
{
    RecognizedCardImage images;
    images.normalizedData = artwork(2);
    for (const int variant : {0, 1, 2}) {
        auto state = foundOne();
        state.useVisualMatching = variant != 0;
        if (variant == 2) {
            state.catalogCounts.cards = 0;
        }
        service(variant != 1).expandFromVisualIndex(state, images);
        EXPECT_EQ(state.candidateRows.size(), 1U) << variant;
        EXPECT_EQ(state.visualFallbackCount, 0) << variant;
    }
}

// Name and hit points read well enough that the widest search is not asked, yet the name alone leaves every
// printing of it open: the one whose print is nearest the scan joins first, though discovery had not found it.
TEST_F(MetadataCardRecognitionExpansionTest, AReadNameBringsItsPrintingNearestTheScanWhenTheFooterSettledNone)
{
    for (int index = 0; index < 5; ++index) {
        addCardWithPrint("card.eevee-" + std::to_string(index), "Eevee", 10 + index);
    }
    EnrichmentState state;
    state.catalogCounts.cards = 11;
    state.candidateLimit = 25;
    state.workingMetadata.probableName = "Eevee";
    state.workingMetadata.hp = 60;
    state.candidateRows =
        RecognitionCatalogStore(fixture.database())
            .recognitionRows({CardID("card.eevee-0"), CardID("card.eevee-1"), CardID("card.eevee-2")});
    ASSERT_GE(RecognitionScoreFusionService().metadataQuality(state.workingMetadata),
              CandidateDiscoveryRules::expansionQualityThreshold);
    RecognizedCardImage images;
    images.normalizedData = artwork(13);
    service(true).expandFromVisualIndex(state, images);

    ASSERT_FALSE(state.candidateRows.empty());
    EXPECT_EQ(state.candidateRows.front().id, CardID("card.eevee-3"));
    EXPECT_EQ(state.discoverySources.at("card.eevee-3"), std::vector{CandidateDiscoverySource::visualFallback});
    EXPECT_TRUE(std::ranges::all_of(state.candidateRows, [](const auto& row) { return row.name == "Eevee"; }));
}

// A common card has dozens of printings. With no number read only the prints can tell them apart, and on a blurred
// photo the whole-card print barely ranks them (here they are drawn alike), so every printing with a print is brought
// to the comparison; a number read keeps the few nearest, leaving room for the rows it found.
TEST_F(MetadataCardRecognitionExpansionTest, ANameReadWithoutANumberBringsEveryPrintingOfItWithAPrint)
{
    constexpr int printings = 14;
    ASSERT_GT(printings, CandidateDiscoveryRules::sameNameNeighborLimit);
    for (int index = 0; index < printings; ++index) {
        addCardWithPrint("card.lucario-" + std::to_string(index), "Lucario", 20);
    }
    for (const bool numberRead : {false, true}) {
        auto state = nameRead("Lucario", "card.lucario-0");
        if (numberRead) {
            state.workingMetadata.collectorNumber = "123";
            state.candidateLimit = CandidateDiscoveryRules::candidateLimit(state.workingMetadata);
        }
        RecognizedCardImage images;
        images.normalizedData = artwork(20);
        service(true).expandFromVisualIndex(state, images);

        if (numberRead) {
            EXPECT_LE(rowsNamed(state, "Lucario"), CandidateDiscoveryRules::sameNameNeighborLimit + 1);
        } else {
            EXPECT_EQ(rowsNamed(state, "Lucario"), printings);
        }
    }
}

// On a dim or blurred photo every print compares under the neighbour floor, the scan's own printing too. With no
// number read the name alone bounds what is brought, so its printings still come, the nearest first; a number read
// keeps the floor.
TEST_F(MetadataCardRecognitionExpansionTest, ANameReadWithoutANumberBringsItsPrintingsThoughEveryPrintComparesPoorly)
{
    RecognizedCardImage images;
    images.normalizedData = artwork(50);
    const auto scan = provider->feature(images.normalizedData);
    std::string nearest;
    double best = -1;
    for (int index = 0; index < 4; ++index) {
        const auto id = "card.arven-" + std::to_string(index);
        addCardWithPrint(id, "Arven", 51 + index);
        const double similarity = provider->similarity(scan, provider->feature(artwork(51 + index))).value_or(0);
        ASSERT_LT(similarity, CandidateDiscoveryRules::neighborMinimumSimilarity) << id;
        if (similarity > best) {
            best = similarity;
            nearest = id;
        }
    }
    for (const bool numberRead : {false, true}) {
        auto state = nameRead("Arven", expansionCardID(2));
        if (numberRead) {
            state.workingMetadata.collectorNumber = "91";
            state.candidateLimit = CandidateDiscoveryRules::candidateLimit(state.workingMetadata);
        }
        service(true).expandFromVisualIndex(state, images);

        if (numberRead) {
            EXPECT_EQ(rowsNamed(state, "Arven"), 0);
        } else {
            EXPECT_EQ(rowsNamed(state, "Arven"), 4);
            EXPECT_EQ(state.candidateRows.front().id, CardID(nearest));
        }
    }
}

// A number no printing carries leaves the name's printings level on every count, more of them than the ranking
// keeps. The cut must keep the one whose print is nearest the scan (here the last by card id), or the comparison
// never sees it.
TEST_F(MetadataCardRecognitionExpansionTest, PrintingsTheMetadataCannotTellApartAreCutByHowAlikeTheyLook)
{
    constexpr int printings = 12;
    std::vector<CardID> found;
    for (int index = 0; index < printings; ++index) {
        const auto id = "card.mesagoza-" + std::string(index < 10 ? "0" : "") + std::to_string(index);
        addCardWithPrint(id, "Mesagoza", 60 + index);
        if (index + 1 < printings) {
            found.push_back(CardID(id));
        }
    }
    EnrichmentState state;
    state.catalogCounts.cards = 6 + printings;
    state.workingMetadata.probableName = "Mesagoza";
    state.workingMetadata.cardFamily = CardFamily::trainer;
    state.workingMetadata.collectorNumber = "NE1";
    state.candidateLimit = CandidateDiscoveryRules::candidateLimit(state.workingMetadata);
    state.candidateRows = RecognitionCatalogStore(fixture.database()).recognitionRows(found);
    ASSERT_GT(static_cast<std::int64_t>(state.candidateRows.size()),
              CandidateDiscoveryRules::rankLimit(state.candidateLimit));
    RecognizedCardImage images;
    images.normalizedData = artwork(60 + printings - 1);
    const auto engine = service(true);
    engine.expandFromVisualIndex(state, images);
    engine.rankAndResolveType(state, images, OCRCardResult{});

    ASSERT_EQ(static_cast<std::int64_t>(state.rankedCandidates.size()),
              CandidateDiscoveryRules::rankLimit(state.candidateLimit));
    EXPECT_EQ(state.rankedCandidates.front().cardID, CardID("card.mesagoza-11"));
}

// With half the catalog's pictures, the printing the reads single out may be one without: the name's pictured
// printings, more than the rows kept, come back as neighbours and must not push it out of the candidates.
TEST_F(MetadataCardRecognitionExpansionTest, APrintingTheReadsSingleOutStaysAmongTheRowsThoughItHasNoPicture)
{
    for (int index = 0; index < 45; ++index) {
        addCardWithPrint("card.eevee-" + std::to_string(index), "Eevee", 40);
    }
    const std::string unpictured = "card.eevee-unpictured";
    fixture.addCard(unpictured, "Eevee");
    fixture.database().run("UPDATE cards SET hp = 90 WHERE id = ?;", bindValues(unpictured));
    for (const auto& [index, move] : {std::pair<std::int64_t, const char*>{0, "Lunge Out"}, {1, "Heavy Tail"}}) {
        fixture.database().run(
            "INSERT INTO card_attacks (id, card_id, name, display_order) VALUES (?, ?, ?, ?);",
            bindValues(unpictured + ".attack." + std::to_string(index), unpictured, std::string(move), index));
    }
    fixture.database().run(CardsSearchIndexSQL::insertCard(), bindValues(unpictured));
    EnrichmentState state;
    state.workingMetadata = {.probableName = "Eevee", .cardFamily = CardFamily::pokemon, .hp = 90};
    state.workingMetadata.attackNames = {"Lunge Out", "Heavy Tail"};
    expectUnpicturedFirstAfterNeighbours(state, "Eevee 90HP Lunge Out Heavy Tail", unpictured);
}

// A printing without a picture that the text found, though no read singles it out, stays among the candidates beside
// the name's pictured printings brought back as neighbours, and what was read ranks it: it has no neighbour to come
// back as.
TEST_F(MetadataCardRecognitionExpansionTest, APrintingWithoutAPictureTheTextFoundIsNotPushedOutByTheNeighbours)
{
    for (int index = 0; index < 45; ++index) {
        const auto id = "card.eevee-" + std::to_string(index);
        addCardWithPrint(id, "Eevee", 40);
        fixture.database().run("UPDATE cards SET hp = 60 WHERE id = ?;", bindValues(id));
    }
    const std::string unpictured = "card.eevee-unpictured";
    fixture.addCard(unpictured, "Eevee");
    fixture.database().run("UPDATE cards SET hp = 90 WHERE id = ?;", bindValues(unpictured));
    EnrichmentState state;
    state.workingMetadata = {.probableName = "Eevee", .cardFamily = CardFamily::pokemon, .hp = 90};
    expectUnpicturedFirstAfterNeighbours(state, "Eevee 90HP", unpictured);
}

// A name misread by a letter or two, or read with a stray mark after it, names no printing; the candidate row nearest
// it gives the catalog's spelling. Another name found its own printing and brings no Venusaur.
TEST_F(MetadataCardRecognitionExpansionTest, AMisreadNameBringsThePrintingsOfTheCandidateNameNearestIt)
{
    for (int index = 0; index < 4; ++index) {
        addCardWithPrint("card.venusaur-" + std::to_string(index), "Venusaur", 30);
    }
    fixture.addCard("card.chansey", "Chansey");
    const struct {
        const char* read;
        const char* found;
        std::ptrdiff_t brought;
    } cases[] = {{"nusaur", "card.venusaur-0", 4},
                 {"Venusaur.", "card.venusaur-0", 4},
                 {"Venusaur'", "card.venusaur-0", 4},
                 {"Chansey", "card.chansey", 0}};
    for (const auto& [read, found, brought] : cases) {
        auto state = nameRead(read, found);
        RecognizedCardImage images;
        images.normalizedData = artwork(30);
        service(true).expandFromVisualIndex(state, images);
        EXPECT_EQ(rowsNamed(state, "Venusaur"), brought) << read;
    }
}

TEST_F(MetadataCardRecognitionExpansionTest, AScanWithoutAPrintKeepsItsRowsSilently)
{
    auto state = foundOne();
    RecognizedCardImage images;
    images.normalizedData = {1, 2, 3};
    testing::CapturedLog log;
    service(true).expandFromVisualIndex(state, images);
    EXPECT_EQ(state.candidateRows.size(), 1U);
    EXPECT_TRUE(log.messages().empty());
}

} // namespace
} // namespace tessavane
