/*
 * Checks that the candidate search picks the right catalog pool for a scan. Two tests run a scan
 * through the search service, then ask the catalog store directly for the pool they expect, and
 * compare row IDs and pool counts. Both objects read the same fixture database, so a difference
 * comes from the routing or its arguments. The last test breaks that database to see the error
 * come through.
 */
#include "data/stores/recognition/recognition_catalog_store.h"
#include "data/support/candidate_pool_readings.h"
#include "data/support/catalog_fixture.h"
#include "services/recognition/candidates/card_candidate_search_service.h"
#include "support/raw_ids.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace keys = testing::CatalogFixtureKeys;

using testing::candidatePoolCounts;
using testing::rawIDs;

class CardCandidateSearchServiceTest : public ::testing::Test {
protected:
    testing::CatalogFixture fixture;
    // Members are built in declaration order, so the fixture must stay first and this reference
    // must precede the two objects constructed from it.
    SQLiteDatabase& database = fixture.database();
    RecognitionCatalogStore store{database};
    CardCandidateSearchService search{database};
};

TEST_F(CardCandidateSearchServiceTest, AnOrdinaryCardGetsTheGeneralPoolOfItsResolvedFooter)
{
    ExtractedCardMetadata scan{.probableName = "Pikachu", .cardFamily = CardFamily::pokemon, .collectorNumber = "62"};
    scan.energyFooter = EnergyFooterMetadata{.rawOCRText = "SVI EN 062/198",
                                             .rawSetCode = "SVI",
                                             .normalizedSetCode = "SVI",
                                             .collectorNumber = "062",
                                             .collectorTotal = "198",
                                             .collectorConfidence = 0.9,
                                             .confidence = 0.9,
                                             .pairedSpatially = true};
    const auto pool = search.candidatePool(scan, 25);

    const auto resolved = store.resolveEnergyFooter(scan);
    // Stops the test if the footer did not map to a set, because the comparison below would then
    // no longer cover a resolved footer.
    ASSERT_TRUE(resolved.energyFooter->mappedSetID);
    const auto direct = store.generalRecognitionPool(resolved, 25);
    EXPECT_EQ(rawIDs(pool.rows), rawIDs(direct.rows));
    EXPECT_EQ(candidatePoolCounts(pool), candidatePoolCounts(direct));
    // Two empty pools would also compare equal, so the exact single row is pinned as well.
    EXPECT_EQ(rawIDs(pool.rows), std::vector<std::string>{keys::pikachuScarletViolet});
}

TEST_F(CardCandidateSearchServiceTest, AScanReadAsAnEnergyCardGetsTheEnergyPoolWithItsRankingType)
{
    // cardFamily is left unset here; the energy reading has to come from the other evidence in the
    // scan.
    ExtractedCardMetadata scan{
        .probableName = "Fire Energy",
        .rawText = "Basic Fire Energy",
        .detectedType = DetectedTypeClassification{.type = PokemonTypeClassification::fire, .confidence = 0.9},
        .energyCategory = EnergyCategoryEvidence{.inferredSupertype = CardFamily::energy,
                                                 .strength = EnergyCategoryStrength::medium}};
    const auto pool = search.candidatePool(scan, 10);

    // Fire is passed by hand, whereas the service has to work it out from the scan.
    const auto direct = store.energyRecognitionPool(scan, 10, PokemonTypeClassification::fire);
    EXPECT_EQ(rawIDs(pool.rows), rawIDs(direct.rows));
    EXPECT_EQ(candidatePoolCounts(pool), candidatePoolCounts(direct));
    const auto ids = rawIDs(pool.rows);
    EXPECT_NE(std::find(ids.begin(), ids.end(), keys::fireEnergy), ids.end());
}

TEST_F(CardCandidateSearchServiceTest, AFailedQueryReachesTheCaller)
{
    // With foreign keys enforced, SQLite deletes a table's rows before dropping it and can fail on
    // rows that reference them, so enforcement is switched off first.
    database.execute("PRAGMA foreign_keys = OFF; DROP TABLE cards;");
    const ExtractedCardMetadata scan{.probableName = "Pikachu", .collectorNumber = "58"};
    EXPECT_ANY_THROW(search.candidatePool(scan, 10));
}

} // namespace
} // namespace tessavane
