/*
 * Writes card records through CatalogStore::upsertCardAtomically and inspects the relation tables
 * with raw SQL. A test starts from hydratedPikachu, alters its copy where needed, passes it to
 * upsert and reads the result with rows or a direct query. The stored card key is "card.tcgdex."
 * plus the record's providerID, so an unchanged record rewrites the seeded card while a new
 * providerID adds another one. Species and type rows are shared between cards, so one write can
 * affect what a later write in the same test finds.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/support/catalog_fixture.h"
#include "models/catalog_ingest/catalog_ingest_card.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// Pikachu of the base set as a fully hydrated record, with relations different from the stored ones.
CatalogIngestCard hydratedPikachu()
{
    CatalogIngestCardData data;
    // Together with the provider given in upsert this yields card.tcgdex.base1-58, the key of the
    // seeded card, so the record replaces stored relations.
    data.providerID = "base1-58";
    data.name = "Pikachu";
    data.localID = "58";
    data.category = "Pokemon";
    data.stage = "Basic";
    data.hp = 40;
    // With this flag false only the types are rewritten; attacks, weaknesses and the like keep
    // their stored rows.
    data.isFullyHydrated = true;
    // The repeated type is deliberate: a card may hold a type only once, whereas the attack cost
    // below keeps its repeats.
    data.types = {"Lightning", "Lightning"};
    data.dexIDs = {25};
    data.attacks = {CatalogIngestAttack{
        "Thunderbolt", std::string("Discard all Energy."), std::string("50"), {"Lightning", "Lightning", "Metal"}}};
    data.abilities = {CatalogIngestAbility{"Static", std::string("Ability"), std::nullopt}};
    data.weaknesses = {CatalogIngestTypedValue{"Fighting", std::string("×2")}};
    data.resistances = {CatalogIngestTypedValue{"Metal", std::string("-20")}};
    return CatalogIngestCard(data, CatalogArtworkReference{});
}

class CardRelationshipsTest : public ::testing::Test {
protected:
    // Binds cardID to parameter 1 and returns the first column of each row as text. The query
    // needs at least one parameter, and needs its own ORDER BY when more than one row can come
    // back.
    std::vector<std::string> rows(const std::string& sql, const std::string& cardID = Keys::pikachuBase)
    {
        return database().query(
            sql, [&](SQLiteStatement& statement) { statement.bind(cardID, 1); },
            [](SQLiteStatement& row) { return row.string(0); });
    }

    void upsert(const CatalogIngestCard& card, const char* setID = Keys::baseSet)
    {
        CatalogStore(database()).upsertCardAtomically(card, SetID(setID), "tcgdex");
    }

    SQLiteDatabase& database() { return fixture.database(); }

    testing::CatalogFixture fixture;
};

TEST_F(CardRelationshipsTest, HydratedRecordRewritesEveryRelationship)
{
    upsert(hydratedPikachu());

    // The second Lightning is dropped, leaving one row at display order 0.
    EXPECT_EQ(rows("SELECT tcg_type_id || '@' || display_order FROM card_types WHERE card_id = ?;"),
              std::vector<std::string>{"tcgtype.tcgdex.lightning@0"});
    // The converted cost is the number of cost entries: two Lightning and one Metal give 3. As the
    // whole list is compared, this also shows that the seeded attacks are gone.
    EXPECT_EQ(rows("SELECT id || ' ' || name || ' ' || converted_energy_cost FROM card_attacks WHERE card_id = ?;"),
              std::vector<std::string>{"card.tcgdex.base1-58.attack.0 Thunderbolt 3"});
    // Cost entries are not grouped. Each gets its own row with quantity 1 and an identifier ending
    // in its position, so Lightning appears twice.
    EXPECT_EQ(rows("SELECT c.id || ' ' || c.tcg_type_id || ' ' || c.quantity FROM card_attack_costs c JOIN "
                   "card_attacks a ON a.id = c.attack_id WHERE a.card_id = ? ORDER BY c.display_order;"),
              (std::vector<std::string>{
                  "card.tcgdex.base1-58.attack.0.cost.0 tcgtype.tcgdex.lightning 1",
                  "card.tcgdex.base1-58.attack.0.cost.1 tcgtype.tcgdex.lightning 1",
                  "card.tcgdex.base1-58.attack.0.cost.2 tcgtype.tcgdex.metal 1",
              }));
    EXPECT_EQ(rows("SELECT id FROM card_abilities WHERE card_id = ?;"),
              std::vector<std::string>{"card.tcgdex.base1-58.ability.0"});
    // The seeded weakness row ends in .weakness.0 and the written one in .weak.0. The identifiers
    // do not collide, so the old row has to be deleted, not merely overwritten.
    EXPECT_EQ(rows("SELECT id || ' ' || tcg_type_id FROM card_weaknesses WHERE card_id = ?;"),
              std::vector<std::string>{"card.tcgdex.base1-58.weak.0 tcgtype.tcgdex.fighting"});
    EXPECT_EQ(rows("SELECT id || ' ' || tcg_type_id FROM card_resistances WHERE card_id = ?;"),
              std::vector<std::string>{"card.tcgdex.base1-58.res.0 tcgtype.tcgdex.metal"});
    EXPECT_EQ(rows("SELECT mechanic_id FROM card_mechanic_links WHERE card_id = ?;"),
              std::vector<std::string>{"mech-basic"});
    // A dot is literal in LIKE, so mech-basic does not match. The count would reveal a mechanic
    // created under a dotted identifier.
    EXPECT_EQ(database().scalarInt("SELECT COUNT(*) FROM card_mechanics WHERE id LIKE 'mech.%';"), 0);
    EXPECT_EQ(rows("SELECT pokemon_id FROM card_pokemon WHERE card_id = ?;"),
              std::vector<std::string>{"pokemon.national.025"});
}

TEST_F(CardRelationshipsTest, RewritingTheSameRecordGivesTheSameRows)
{
    const auto snapshot = [&] {
        // All four selects use ?1, so the single bind in rows serves them all. The sorted union is
        // joined into one string, which makes the comparison independent of physical row order.
        return rows("SELECT group_concat(x, ',') FROM ("
                    "SELECT id AS x FROM card_attacks WHERE card_id = ?1 UNION ALL "
                    "SELECT c.id FROM card_attack_costs c JOIN card_attacks a ON a.id = c.attack_id "
                    "WHERE a.card_id = ?1 UNION ALL SELECT id FROM card_subtypes WHERE card_id = ?1 UNION ALL "
                    "SELECT tcg_type_id FROM card_types WHERE card_id = ?1 ORDER BY 1);");
    };
    upsert(hydratedPikachu());
    // Taken after a first write, because that write itself replaces the seeded relations; only the
    // second write must change nothing.
    const auto first = snapshot();
    upsert(hydratedPikachu());
    EXPECT_EQ(snapshot(), first);
}

TEST_F(CardRelationshipsTest, AttackCostOfAnUnseenTypeCreatesTheTypeFirst)
{
    // Guards the premise: if the type were already stored, the test would prove nothing.
    ASSERT_EQ(database().scalarInt("SELECT COUNT(*) FROM tcg_types WHERE id = 'tcgtype.tcgdex.metal';"), 0);
    auto card = hydratedPikachu();
    // The resistance is Metal too and could create the type by itself. Without it the attack cost
    // is the only source.
    card.resistances.clear();
    upsert(card);
    const auto metal = database().queryOne(
        "SELECT name || ' ' || code || ' ' || sort_order FROM tcg_types WHERE id = 'tcgtype.tcgdex.metal';", {},
        [](SQLiteStatement& row) { return row.string(0); });
    EXPECT_EQ(metal, "Metal metal 8");
}

TEST_F(CardRelationshipsTest, SpeciesStoredUnderAnotherKeyIsLinked)
{
    // The number 133 is stored under a key that does not follow the pokemon.national pattern, so
    // the link can be found only by number.
    database().execute("INSERT INTO pokemon (id, national_pokedex_id, name, created_at, updated_at) VALUES "
                       "('pokemon.legacy.eevee', 133, 'Eevee', '2024-01-01', '2024-01-01');");
    auto card = hydratedPikachu();
    card.providerID = "base2-51";
    card.name = "Eevee";
    card.dexIDs = {133};
    upsert(card, Keys::jungleSet);
    EXPECT_EQ(rows("SELECT pokemon_id FROM card_pokemon WHERE card_id = ?;", "card.tcgdex.base2-51"),
              std::vector<std::string>{"pokemon.legacy.eevee"});
    // Still one row: the existing species was reused and no second one was added under the usual
    // key.
    EXPECT_EQ(database().scalarInt("SELECT COUNT(*) FROM pokemon WHERE national_pokedex_id = 133;"), 1);
}

TEST_F(CardRelationshipsTest, SpeciesKeysAndStoredNames)
{
    // Gives the second case a stored name that contains a v, which the first case's stored name,
    // Pikachu, does not.
    database().execute("INSERT INTO pokemon (id, national_pokedex_id, name, created_at, updated_at) VALUES "
                       "('pokemon.national.037', 37, 'Vulpix', '2024-01-01', '2024-01-01');");
    struct Case {
        std::string providerID;
        std::string name;
        std::int64_t number;
        std::string expectedKey;
        std::string expectedName;
    };
    // Keys pad the number to three digits, so 25 becomes 025 while 1000 keeps its four. Vulpix
    // contains a v and is replaced by the card's name. Hydrapple is new, and its card name loses
    // the ending " ex" before it is stored.
    const Case cases[] = {
        // A stored name without a v and not ending in ex stays.
        {"base1-200", "Raichu", 25, "pokemon.national.025", "Pikachu"},
        {"base1-201", "Alolan Vulpix", 37, "pokemon.national.037", "Alolan Vulpix"},
        {"base1-202", "Hydrapple ex", 1000, "pokemon.national.1000", "Hydrapple"},
    };
    // The cases share one database without a reset, so each uses its own providerID and species
    // number.
    for (const auto& testCase : cases) {
        auto card = hydratedPikachu();
        card.providerID = testCase.providerID;
        card.name = testCase.name;
        card.dexIDs = {testCase.number};
        upsert(card);
        const auto stored = database().queryOne(
            "SELECT p.id || '|' || p.name FROM card_pokemon cp JOIN pokemon p ON p.id = cp.pokemon_id "
            "WHERE cp.card_id = ?;",
            [&](SQLiteStatement& statement) { statement.bind("card.tcgdex." + testCase.providerID, 1); },
            [](SQLiteStatement& row) { return row.string(0); });
        EXPECT_EQ(stored, testCase.expectedKey + "|" + testCase.expectedName) << testCase.name;
    }
}

TEST_F(CardRelationshipsTest, EachSpeciesOfAMultiSpeciesCardKeepsItsOwnName)
{
    // An older build named this species after a card of two species.
    database().execute("INSERT INTO pokemon (id, national_pokedex_id, name, created_at, updated_at) VALUES "
                       "('pokemon.national.643', 643, 'Reshiram & Charizard', '2024-01-01', '2024-01-01');");
    // A missing species gives "(none)", which keeps it apart from a stored species whose name is
    // empty.
    const auto speciesName = [&](const std::string& key) {
        return database()
            .queryOne(
                "SELECT name FROM pokemon WHERE id = ?;", [&](SQLiteStatement& statement) { statement.bind(key, 1); },
                [](SQLiteStatement& row) { return row.string(0); })
            .value_or("(none)");
    };
    const auto write = [&](const std::string& providerID, const std::string& name, std::vector<std::int64_t> numbers) {
        auto card = hydratedPikachu();
        card.providerID = providerID;
        card.name = name;
        card.dexIDs = std::move(numbers);
        upsert(card, Keys::scarletVioletSet);
    };

    // The numbers come in no fixed order relative to the name (this card lists Charizard's first).
    write("sm12-20", "Reshiram & Charizard GX", {6, 643});
    // Number 644 is not yet known, and a card naming two species cannot tell which name belongs to
    // it. The row is therefore created with an empty name, while the names already stored for 6
    // and 25 stay.
    write("sm9-33", "Pikachu & Zekrom GX", {25, 644});
    EXPECT_EQ(speciesName("pokemon.national.006"), "Charizard");
    EXPECT_EQ(speciesName("pokemon.national.025"), "Pikachu");
    EXPECT_EQ(speciesName("pokemon.national.644"), "");
    // The links follow the order of dexIDs, not that of the names on the card.
    EXPECT_EQ(
        rows("SELECT pokemon_id FROM card_pokemon WHERE card_id = ? ORDER BY display_order;", "card.tcgdex.sm9-33"),
        (std::vector<std::string>{"pokemon.national.025", "pokemon.national.644"}));

    // Single-species cards name the blank row and the one named after a whole card.
    write("bw1-114", "Zekrom", {644});
    // The ending " EX" is removed, and the result replaces the stored name that contained "&".
    write("bw1-113", "Reshiram EX", {643});
    EXPECT_EQ(speciesName("pokemon.national.644"), "Zekrom");
    EXPECT_EQ(speciesName("pokemon.national.643"), "Reshiram");

    // Writing the two-species card again must not blank the name learned in between.
    write("sm9-33", "Pikachu & Zekrom GX", {25, 644});
    EXPECT_EQ(speciesName("pokemon.national.644"), "Zekrom");
    EXPECT_EQ(database().scalarInt("SELECT COUNT(*) FROM pokemon WHERE name LIKE '%&%';"), 0);
}

TEST_F(CardRelationshipsTest, UnhydratedRecordReplacesOnlyTypes)
{
    auto card = hydratedPikachu();
    card.isFullyHydrated = false;
    card.types = {"Fire"};
    upsert(card);
    EXPECT_EQ(rows("SELECT tcg_type_id FROM card_types WHERE card_id = ?;"),
              std::vector<std::string>{"tcgtype.tcgdex.fire"});
    // The record carries Thunderbolt, yet the seeded attacks remain because it is not fully
    // hydrated.
    EXPECT_EQ(rows("SELECT name FROM card_attacks WHERE card_id = ? ORDER BY display_order;"),
              (std::vector<std::string>{"Gnaw", "Thunder Jolt"}));
    // The ending .weakness.0 identifies the seeded row; a rewrite would have left .weak.0.
    EXPECT_EQ(rows("SELECT id FROM card_weaknesses WHERE card_id = ?;"),
              std::vector<std::string>{"card.tcgdex.base1-58.weakness.0"});
}

} // namespace
} // namespace tessavane
