/*
 * Feeds scans with differing footer confidence to generalRecognitionPool and energyRecognitionPool
 * and checks which cards remain. A pool starts from the staged search or the energy lists, and the
 * footer's set and number then narrow, replace or leave it. Besides the rows, the tests compare
 * eight counts the pool reports about its stages, which show where candidates were lost. The scans
 * carry set and number in the footer unless a test reads them from the card itself.
 */
#include "data/database/statement_values.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "data/support/candidate_pool_readings.h"
#include "data/support/catalog_fixture.h"
#include "support/raw_ids.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace keys = testing::CatalogFixtureKeys;

using testing::candidatePoolCounts;
using testing::rawIDs;

class RecognitionCandidatePoolsTest : public ::testing::Test {
protected:
    // Writes the cards row alone and leaves total, types and images unset; tests that depend on
    // those add them with their own statements.
    void addCard(const std::string& id, const std::string& set, const std::string& name, const std::string& number,
                 const std::string& supertype = "Pokemon")
    {
        database.run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                     "supertype, created_at, updated_at) VALUES (?, 'test', ?, ?, ?, ?, ?, "
                     "'2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');",
                     bindValues(id, id, set, name, number, supertype));
    }
    static ExtractedCardMetadata poolScan(std::optional<std::string> name, EnergyFooterMetadata footer)
    {
        ExtractedCardMetadata metadata;
        metadata.probableName = std::move(name);
        metadata.energyFooter = std::move(footer);
        return metadata;
    }

    // The order of these members matters: the database reference comes from the fixture and the
    // store takes that reference, and C++ initialises members as they are declared.
    testing::CatalogFixture fixture;
    SQLiteDatabase& database = fixture.database();
    RecognitionCatalogStore store{database};
};

TEST_F(RecognitionCandidatePoolsTest, UnsureFooterLeavesTheStagedSearchAlone)
{
    // Set mapping and number are fully certain here, yet the overall confidence of 0.40 is enough
    // to keep the footer out of the decision.
    const auto scanned = poolScan("Pikachu", {.collectorNumber = "58",
                                              .mappedSetID = keys::baseSet,
                                              .mappingConfidence = 1,
                                              .collectorConfidence = 1,
                                              .confidence = 0.40});
    const auto pool = store.generalRecognitionPool(scanned, 2);
    EXPECT_EQ(rawIDs(pool.rows), rawIDs(store.recognitionRowsUngated(scanned, 2)));
    // Three cards bear the name and the limit of 2 cuts them. Since no footer filter removes more,
    // all eight counts stay at 2.
    EXPECT_EQ(candidatePoolCounts(pool), std::vector<std::int64_t>(8, 2));
}

TEST_F(RecognitionCandidatePoolsTest, StrongFooterIdentityDecidesTheGeneralPoolAlone)
{
    // With these confidences set and number together name one card, so the other two cards called
    // Pikachu drop out and the counts fall from 3 to 1. The zero in "058" does not hinder the
    // match.
    const auto scanned = poolScan("Pikachu", {.collectorNumber = "058",
                                              .mappedSetID = keys::baseSet,
                                              .mappingConfidence = 0.9,
                                              .collectorConfidence = 0.5,
                                              .confidence = 0.8});
    const auto pool = store.generalRecognitionPool(scanned, 25);
    EXPECT_EQ(rawIDs(pool.rows), std::vector<std::string>{keys::pikachuBase});
    EXPECT_EQ(candidatePoolCounts(pool), (std::vector<std::int64_t>{3, 3, 3, 1, 3, 1, 3, 1}));
}

TEST_F(RecognitionCandidatePoolsTest, FooterSetNarrowsTheStagedSearchOrReplacesIt)
{
    // No number is given, so only the set can act. It keeps one of the three cards found by name.
    auto footer =
        EnergyFooterMetadata{.mappedSetID = keys::scarletVioletSet, .mappingConfidence = 0.8, .confidence = 0.60};
    const auto narrowed = store.generalRecognitionPool(poolScan("Pikachu", footer), 25);
    EXPECT_EQ(rawIDs(narrowed.rows), std::vector<std::string>{keys::pikachuScarletViolet});
    EXPECT_EQ(candidatePoolCounts(narrowed), (std::vector<std::int64_t>{3, 3, 3, 3, 3, 1, 1, 3}));

    // No Pikachu is in this set, so filtering by it would leave nothing. The set's own cards take
    // the place of the search result instead, which brings in a card whose name does not match the
    // scan.
    footer.mappedSetID = keys::jungleSet;
    const auto replaced = store.generalRecognitionPool(poolScan("Pikachu", footer), 25);
    EXPECT_EQ(rawIDs(replaced.rows), std::vector<std::string>{keys::mrMime});
    EXPECT_EQ(replaced.footerSetFilterCandidateCountAfter, 1);
}

TEST_F(RecognitionCandidatePoolsTest, FooterNumberKeepsTheMatchingRowsOfTheWorkingList)
{
    // A mapping confidence of 0.5 is too little for the set to narrow the list, but the number
    // still does. The cut from 3 to 1 therefore shows up in other counts than in the test of the
    // set filter.
    auto scanned = poolScan("Pikachu", {.collectorNumber = "62",
                                        .mappedSetID = keys::scarletVioletSet,
                                        .mappingConfidence = 0.5,
                                        .collectorConfidence = 0.2,
                                        .confidence = 0.5});
    const auto pool = store.generalRecognitionPool(scanned, 25);
    EXPECT_EQ(rawIDs(pool.rows), std::vector<std::string>{keys::pikachuScarletViolet});
    EXPECT_EQ(candidatePoolCounts(pool), (std::vector<std::int64_t>{3, 3, 3, 1, 3, 3, 3, 1}));

    // Without name, number or footer there is nothing to search by, and the counts are all 0
    // instead of covering the whole catalog.
    ExtractedCardMetadata nothing;
    EXPECT_EQ(candidatePoolCounts(store.generalRecognitionPool(nothing, 25)), std::vector<std::int64_t>(8, 0));
}

TEST_F(RecognitionCandidatePoolsTest, EnergyPoolPutsTheFooterSetsEnergyFirstAndKeepsOnlyIt)
{
    addCard("card.sv01-energy-water", keys::scarletVioletSet, "Basic Water Energy", "258", "Energy");
    // The supertype is empty, so only the name can tell that this is an energy; it still has to be
    // in the pool.
    addCard("card.sv01-energy-unmarked", keys::scarletVioletSet, "Grass Energy", "257", "");
    // Even these low confidences let the footer's set choose among energies, where the general
    // pool would ignore them. Three candidates go in and the two cards of the set remain.
    const auto pool = store.energyRecognitionPool(
        poolScan(std::nullopt, {.mappedSetID = keys::scarletVioletSet, .mappingConfidence = 0.3, .confidence = 0.2}),
        25, std::nullopt);
    // The store returns the set's rows in no particular order.
    auto ids = rawIDs(pool.rows);
    std::ranges::sort(ids);
    EXPECT_EQ(ids, (std::vector<std::string>{"card.sv01-energy-unmarked", "card.sv01-energy-water"}));
    EXPECT_EQ(candidatePoolCounts(pool), (std::vector<std::int64_t>{0, 3, 3, 2, 3, 2, 3, 2}));
}

TEST_F(RecognitionCandidatePoolsTest, EnergyPoolFallsBackToTheStagedSearch)
{
    // Takes the fixture's energy card out of the catalog, so the energy lists have nothing to
    // offer. The rows that refer to the card are deleted before the card itself.
    database.execute("DELETE FROM cards_fts WHERE card_id = 'card.tcgdex.base1-98';"
                     "DELETE FROM card_images WHERE card_id = 'card.tcgdex.base1-98';"
                     "DELETE FROM cards WHERE id = 'card.tcgdex.base1-98';");
    ExtractedCardMetadata scanned;
    scanned.probableName = "Pikachu";
    const auto pool = store.energyRecognitionPool(scanned, 25, PokemonTypeClassification::electric);
    EXPECT_EQ(pool.rows.size(), 3U);
    // The three rows come from the name search. On this path no later stage reports anything,
    // which leaves the last six counts at 0.
    EXPECT_EQ(candidatePoolCounts(pool), (std::vector<std::int64_t>{3, 3, 0, 0, 0, 0, 0, 0}));
}

TEST_F(RecognitionCandidatePoolsTest, SettledEnergyTypeAsksForNoMoreThanTheLimit)
{
    for (int index = 0; index < 15; ++index) {
        const auto id = "card.fire-energy-" + std::to_string(index);
        addCard(id, keys::jungleSet, "Fire Energy", std::to_string(100 + index), "Energy");
        database.run("INSERT INTO card_types (card_id, tcg_type_id, display_order) VALUES (?, "
                     "'tcgtype.tcgdex.fire', 0);",
                     bindValues(id));
    }
    ExtractedCardMetadata scanned;
    scanned.energyCategory = EnergyCategoryEvidence{.strength = EnergyCategoryStrength::strong};
    scanned.energyType = EnergyTypeEvidence{.resolvedType = PokemonTypeClassification::fire,
                                            .resolutionSource = EnergyTypeResolutionSource::exactFooterCatalogIdentity};
    // The catalog holds 16 fire energies: the 15 added here and the fixture's own. The count
    // before the footer filter is already 10, so the limit applies when the rows are fetched and
    // not merely to the finished pool.
    const auto pool = store.energyRecognitionPool(scanned, 10, std::nullopt);
    EXPECT_EQ(pool.rows.size(), 10U);
    EXPECT_EQ(pool.footerFilterCandidateCountBefore, 10);

    // With weaker evidence and room for 100 rows, all 16 are counted.
    scanned.energyCategory->strength = EnergyCategoryStrength::medium;
    EXPECT_EQ(store.energyRecognitionPool(scanned, 100, std::nullopt).footerFilterCandidateCountBefore, 16);
}

TEST_F(RecognitionCandidatePoolsTest, EnergyReadByNameAndNumberOutranksLooserRowsWhenTheLimitCutsThePool)
{
    // These twelve rows alone overfill the limit of 10, and the card that was read is added after
    // them. It can only appear if it is ranked by name and number before the cut.
    for (int index = 0; index < 12; ++index) {
        addCard("card.water-energy-" + std::to_string(index), keys::jungleSet, "Water Energy",
                std::to_string(100 + index), "Energy");
    }
    addCard("card.water-energy-read", keys::scarletVioletSet, "Water Energy", "22", "Energy");
    ExtractedCardMetadata scanned;
    scanned.probableName = "Water Energy";
    // The leading zero has to be ignored for this to match the stored "22".
    scanned.collectorNumber = "022";
    scanned.energyCategory = EnergyCategoryEvidence{.strength = EnergyCategoryStrength::strong};

    const auto cut = store.energyRecognitionPool(scanned, 10, std::nullopt);
    ASSERT_EQ(cut.rows.size(), 10U);
    EXPECT_EQ(cut.rows.front().id.rawValue(), "card.water-energy-read");

    // When every row fits, the stages keep their order.
    const auto whole = store.energyRecognitionPool(scanned, 100, std::nullopt);
    EXPECT_NE(whole.rows.front().id.rawValue(), "card.water-energy-read");
}

// A name misread by a letter ("Darkness Enerav") finds no row by its pattern: the energy bearing the number read with a
// name like it, or with the total read, still comes before the plain energies that match neither.
TEST_F(RecognitionCandidatePoolsTest, AnEnergyBearingTheNumberReadBeatsThePlainListsWhenItsNameIsMisread)
{
    for (int index = 0; index < 12; ++index) {
        addCard("card.grass-energy-" + std::to_string(index), keys::jungleSet, "Grass Energy",
                std::to_string(100 + index), "Energy");
    }
    addCard("card.darkness-energy-read", keys::scarletVioletSet, "Darkness Energy", "75", "Energy");
    // The second reading depends on this total, which addCard does not set.
    database.run("UPDATE cards SET set_total = 198 WHERE id = 'card.darkness-energy-read';");
    // The first reading is close enough to the name to support the number without a total. The
    // second is too garbled for that, so the total of 198 has to confirm the number.
    const struct {
        const char* name;
        std::optional<std::string> total;
    } readings[] = {{"Darkness Enerav", std::nullopt}, {"Dxrkn Eng", "198"}};
    for (const auto& reading : readings) {
        ExtractedCardMetadata scanned;
        scanned.probableName = reading.name;
        scanned.collectorNumber = "075";
        scanned.setTotal = reading.total;
        scanned.energyCategory = EnergyCategoryEvidence{.strength = EnergyCategoryStrength::strong};

        const auto cut = store.energyRecognitionPool(scanned, 10, std::nullopt);
        ASSERT_EQ(cut.rows.size(), 10U) << reading.name;
        EXPECT_EQ(cut.rows.front().id.rawValue(), "card.darkness-energy-read") << reading.name;
    }
}

// A trainer whose title speaks of energy is read as an energy: with its name misread, its number and total still bring
// it ahead of the energies that bear only the number.
TEST_F(RecognitionCandidatePoolsTest, TheCardBearingTheNumberAndTotalReadComesWhateverItsKind)
{
    // All twelve bear the number that is read, so the number cannot single out a card, and they
    // exceed the limit of 10 without the trainer.
    for (int index = 0; index < 12; ++index) {
        addCard("card.energy-103-" + std::to_string(index), keys::jungleSet, "Grass Energy", "103", "Energy");
    }
    addCard("card.retrieval", keys::scarletVioletSet, "Superior Energy Retrieval", "103", "Trainer");
    database.run("UPDATE cards SET set_total = 116 WHERE id = 'card.retrieval';");
    ExtractedCardMetadata scanned;
    scanned.probableName = "Supenor Enerqy Retrieva1";
    scanned.collectorNumber = "103";
    scanned.setTotal = "116";
    scanned.energyCategory = EnergyCategoryEvidence{.strength = EnergyCategoryStrength::medium};

    const auto pool = store.energyRecognitionPool(scanned, 10, std::nullopt);
    ASSERT_FALSE(pool.rows.empty());
    // The trainer leads a pool meant for energies because it alone matches both the number 103 and
    // the total 116; its supertype must not exclude it.
    EXPECT_EQ(pool.rows.front().id.rawValue(), "card.retrieval");
}

} // namespace
} // namespace tessavane
