/*
 * Checks what cardDetail gathers for one card from a fixture database: the card itself, its set
 * and series, optional lookups, child lists and owned quantity. GoogleTest builds a new test
 * object for each test, so SQL changes made in one test go to that test's own CatalogFixture.
 * Several tests first damage or extend rows through the shared connection, then let a store read
 * them. An unknown card, or a missing set or series, makes the whole result absent, while a
 * missing rarity row only leaves its field empty.
 */
#include "data/stores/catalog/catalog_store.h"
#include "data/support/catalog_fixture.h"
#include "models/catalog/catalog_card.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace keys = testing::CatalogFixtureKeys;

class CardDetailTest : public ::testing::Test {
protected:
    testing::CatalogFixture fixture;
    // Members are initialised in declaration order, so fixture must stay above this reference;
    // swapped, database() would be called on an object not yet constructed.
    SQLiteDatabase& database = fixture.database();
};

TEST_F(CardDetailTest, ReadsTheWholeCard)
{
    const auto detail = CatalogStore(database).cardDetail(keys::charizard);
    // ASSERT leaves the test body on failure, so the dereferences below never reach an empty
    // optional. The size assertions further down guard front() in the same way.
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->card.name, "Charizard");
    EXPECT_EQ(detail->card.setTotal, 102);
    EXPECT_EQ(detail->card.retreatCost, 3);
    EXPECT_TRUE(detail->card.isHydrated);
    EXPECT_EQ(detail->card.updatedAt, ISO8601::date(std::string_view("2024-01-02T00:00:00.000Z")));
    EXPECT_EQ(detail->set.id, SetID(keys::baseSet));
    EXPECT_EQ(detail->series.id, SeriesID(keys::baseSeries));
    EXPECT_EQ(detail->series.setCount, 2);
    ASSERT_TRUE(detail->rarity);
    EXPECT_EQ(detail->rarity->name, "Rare Holo");
    ASSERT_TRUE(detail->illustrator);
    EXPECT_EQ(detail->illustrator->name, "Mitsuhiro Arita");
    EXPECT_FALSE(detail->regulationMark);

    ASSERT_EQ(detail->pokemon.size(), 1u);
    EXPECT_EQ(detail->pokemon.front().pokemon.name, "Charizard");
    EXPECT_EQ(detail->pokemon.front().pokemon.evolvesFromID, PokemonID("pokemon.national.005"));
    ASSERT_EQ(detail->tcgTypes.size(), 1u);
    EXPECT_EQ(detail->tcgTypes.front().name, "Fire");
    EXPECT_EQ(detail->subtypes, (std::vector<std::string>{"Stage 2"}));
    ASSERT_EQ(detail->mechanics.size(), 1u);
    EXPECT_EQ(detail->mechanics.front().code, "stage2");

    ASSERT_EQ(detail->attacks.size(), 1u);
    EXPECT_EQ(detail->attacks.front().name, "Fire Spin");
    EXPECT_EQ(detail->attacks.front().cardID, CardID(keys::charizard));
    ASSERT_EQ(detail->attacks.front().costs.size(), 1u);
    // Costs are grouped by energy: four Fire energies are one entry with quantity 4, not four
    // entries.
    EXPECT_EQ(detail->attacks.front().costs.front(),
              (AttackEnergyCost{.energyName = "Fire", .tcgTypeID = TCGTypeID("tcgtype.tcgdex.fire"), .quantity = 4}));
    ASSERT_EQ(detail->abilities.size(), 1u);
    EXPECT_EQ(detail->abilities.front().type, "Pokemon Power");
    ASSERT_EQ(detail->weaknesses.size(), 1u);
    EXPECT_EQ(detail->weaknesses.front().value, "×2");
    ASSERT_EQ(detail->resistances.size(), 1u);
    EXPECT_EQ(detail->resistances.front().typeName, "Fighting");

    ASSERT_EQ(detail->variants.size(), 2u);
    for (const auto& variant : detail->variants) {
        // A failure here ends the whole test, not just this pass, so the streamed id tells which
        // variant caused it.
        ASSERT_EQ(variant.attributes.size(), 1u) << variant.id.rawValue();
    }
    ASSERT_EQ(detail->images.size(), 2u);
    EXPECT_EQ(detail->ownedQuantity, 2);
}

TEST_F(CardDetailTest, OverrideGivesTheNewSeriesAndEffectiveSetValues)
{
    // Only series_id changes here. The set name and card count expected below are therefore values
    // the fixture already puts into effect, while the base series can come only through this
    // override row.
    database.execute("UPDATE set_overrides SET series_id = 'series.tcgdex.base' WHERE set_id = 'set.tcgdex.sv03';");
    const auto detail = CatalogStore(database).cardDetail(keys::charizardEx);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->set.name, "Flames of Obsidian");
    EXPECT_EQ(detail->set.officialCardCount, 230);
    EXPECT_EQ(detail->series.id, SeriesID(keys::baseSeries));
    ASSERT_TRUE(detail->regulationMark);
    EXPECT_EQ(detail->regulationMark->code, "G");
    // A weakness whose type row is unknown keeps its printed name.
    ASSERT_EQ(detail->weaknesses.size(), 1u);
    EXPECT_EQ(detail->weaknesses.front().typeName, "Grass");
    EXPECT_FALSE(detail->weaknesses.front().tcgTypeID);
}

TEST_F(CardDetailTest, UnknownCardOrMissingSetGivesAbsent)
{
    EXPECT_FALSE(CatalogStore(database).cardDetail(CardID("card.none")));
    database.execute(
        "PRAGMA foreign_keys = OFF; UPDATE cards SET set_id = 'set.gone' WHERE id = 'card.tcgdex.base1-58';"
        "UPDATE sets SET series_id = 'series.gone' WHERE id = 'set.tcgdex.base2'; PRAGMA foreign_keys = ON;");
    EXPECT_FALSE(CatalogStore(database).cardDetail(keys::pikachuBase));
    EXPECT_FALSE(CatalogStore(database).cardDetail(keys::mrMime));
}

TEST_F(CardDetailTest, MissingLookupRowsLeaveFieldsAbsent)
{
    database.execute("PRAGMA foreign_keys = OFF; UPDATE cards SET rarity_id = 'rarity.none', created_at = 'garbage' "
                     "WHERE id = 'card.tcgdex.base1-14'; PRAGMA foreign_keys = ON;");
    // Taken before the read, because an unparsable created_at is expected to give a time no
    // earlier than the read itself; this is the lower bound.
    const auto before = std::chrono::system_clock::now();
    const auto detail = CatalogStore(database).cardDetail(keys::raichu);
    ASSERT_TRUE(detail);
    EXPECT_FALSE(detail->rarity);
    // The cast may drop digits finer than Timestamp holds, and the extra second keeps such
    // rounding from failing the comparison.
    EXPECT_GE(detail->card.createdAt,
              std::chrono::time_point_cast<Timestamp::duration>(before) - std::chrono::seconds(1));
    EXPECT_EQ(detail->ownedQuantity, 0);
}

TEST_F(CardDetailTest, NullWeaknessIDGetsAFreshIDEachRead)
{
    // Rebuilds the table with an id column that accepts NULL, carrying the rows over through tmp.
    // INSERT with SELECT * copies by position, so the new columns must keep the order of the old
    // ones.
    database.execute("PRAGMA foreign_keys = OFF; CREATE TABLE tmp AS SELECT * FROM card_weaknesses; "
                     "DROP TABLE card_weaknesses; "
                     "CREATE TABLE card_weaknesses (id TEXT, card_id TEXT, tcg_type_id TEXT, type_name TEXT NOT NULL, "
                     "value TEXT, display_order INTEGER NOT NULL); "
                     "INSERT INTO card_weaknesses SELECT * FROM tmp; DROP TABLE tmp; "
                     "UPDATE card_weaknesses SET id = NULL WHERE card_id = 'card.tcgdex.base1-58'; "
                     "PRAGMA foreign_keys = ON;");
    const auto first = CatalogStore(database).cardDetail(keys::pikachuBase);
    const auto second = CatalogStore(database).cardDetail(keys::pikachuBase);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->weaknesses.size(), 1u);
    EXPECT_EQ(first->weaknesses.front().id.size(), 36u);
    // The replacement id is not written back: had the first read stored it, the second would
    // return the same one.
    EXPECT_NE(first->weaknesses.front().id, second->weaknesses.front().id);
}

TEST_F(CardDetailTest, ImageKindsAndQuantitiesAddUp)
{
    database.execute("INSERT INTO card_images (id, card_id, kind, created_at, updated_at) VALUES "
                     "('img-odd', 'card.tcgdex.base1-58', 'poster', 'not a date', '2024-01-01T00:00:00Z');"
                     "INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES "
                     "('i2', 'card.tcgdex.base1-58', 2, '', ''), ('i3', 'card.tcgdex.base1-58', 4, '', '');");
    const auto detail = CatalogStore(database).cardDetail(keys::pikachuBase);
    ASSERT_TRUE(detail);
    // The fixture's single copy plus the inserted 2 and 4 make 7, so quantities are summed over
    // the card's items rather than the items being counted.
    EXPECT_EQ(detail->ownedQuantity, 7);
    bool sawOddImage = false;
    for (const auto& image : detail->images) {
        if (image.id == ImageID("img-odd")) {
            sawOddImage = true;
            // The unknown kind 'poster' is read as cardLarge, and neither it nor the unparsable
            // created_at drops the image.
            EXPECT_EQ(image.kind, ImageKind::cardLarge);
        }
    }
    // Without this flag the loop would pass silently if the image were missing, since the kind
    // check would never run.
    EXPECT_TRUE(sawOddImage);
    ASSERT_EQ(detail->attacks.size(), 2u);
    EXPECT_EQ(detail->attacks[1].costs.size(), 2u);
}

TEST_F(CardDetailTest, UnreadableAttackCostsLeaveTheAttackWithoutCosts)
{
    // With the table gone, reading the costs is an SQL error rather than an empty result, yet both
    // attacks must still arrive.
    database.execute("PRAGMA foreign_keys = OFF; DROP TABLE card_attack_costs; PRAGMA foreign_keys = ON;");
    const auto detail = CatalogStore(database).cardDetail(keys::pikachuBase);
    ASSERT_TRUE(detail);
    ASSERT_EQ(detail->attacks.size(), 2u);
    EXPECT_TRUE(detail->attacks[0].costs.empty());
}

} // namespace
} // namespace tessavane
