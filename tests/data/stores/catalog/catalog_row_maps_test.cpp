/*
 * Checks the SQL fragments and row maps that catalog reads share, using a small database built for
 * each test. The base fixture opens the database and creates the tables; CardSummaryTest adds a
 * common set of cards on top. Each test inserts rows, runs a select joined with a shared fragment,
 * and compares the mapped values or the order of the IDs with what the rows should give. Many rows
 * exist for one edge case, such as an empty override, a missing series or an unknown type name, so
 * changing one can alter the meaning of several expectations.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/card_family_sql.h"
#include "data/stores/catalog/catalog_row_maps.h"
#include "data/stores/catalog/tcg_type_sql.h"
#include "models/catalog/card_family.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Only the columns the shared reads touch.
constexpr const char* catalogTables = R"SQL(
CREATE TABLE series (id TEXT PRIMARY KEY, provider TEXT NOT NULL, provider_series_id TEXT NOT NULL,
    name TEXT NOT NULL, abbreviation TEXT, logo_image_id TEXT, logo_remote_url TEXT, release_era TEXT,
    start_date TEXT, end_date TEXT, language TEXT, region TEXT, last_synchronized_at TEXT);
CREATE TABLE sets (id TEXT PRIMARY KEY, provider TEXT NOT NULL, provider_set_id TEXT NOT NULL,
    series_id TEXT NOT NULL, name TEXT NOT NULL, printed_name TEXT, abbreviation TEXT, set_code TEXT,
    symbol_image_id TEXT, logo_image_id TEXT, logo_remote_url TEXT, symbol_remote_url TEXT, release_date TEXT,
    official_card_count INTEGER, total_known_card_count INTEGER, secret_card_count INTEGER, language TEXT,
    region TEXT, expansion_type TEXT, regulation_era TEXT, standard_legal INTEGER, expanded_legal INTEGER,
    unlimited_legal INTEGER, last_synchronized_at TEXT);
CREATE TABLE set_overrides (set_id TEXT PRIMARY KEY, name TEXT, printed_name TEXT, series_id TEXT,
    release_date TEXT, official_card_count INTEGER, local_logo_relative_path TEXT, updated_at TEXT NOT NULL);
CREATE TABLE rarities (id TEXT PRIMARY KEY, name TEXT NOT NULL, sort_order INTEGER NOT NULL DEFAULT 0);
CREATE TABLE cards (id TEXT PRIMARY KEY, name TEXT NOT NULL, collector_number TEXT, set_id TEXT NOT NULL,
    rarity_id TEXT, supertype TEXT);
CREATE TABLE card_images (id TEXT PRIMARY KEY, card_id TEXT, kind TEXT NOT NULL, remote_url TEXT);
CREATE TABLE collection_items (id TEXT PRIMARY KEY, card_id TEXT NOT NULL, quantity INTEGER NOT NULL);
CREATE TABLE tcg_types (id TEXT PRIMARY KEY, name TEXT NOT NULL, code TEXT, sort_order INTEGER NOT NULL DEFAULT 0);
CREATE TABLE card_types (card_id TEXT NOT NULL, tcg_type_id TEXT NOT NULL, display_order INTEGER NOT NULL DEFAULT 0);
CREATE TABLE pokemon_species_types (id TEXT PRIMARY KEY, code TEXT NOT NULL, sort_order INTEGER NOT NULL DEFAULT 0);
CREATE TABLE pokemon_species_type_links (pokemon_id TEXT NOT NULL, species_type_id TEXT NOT NULL);
CREATE TABLE card_pokemon (card_id TEXT NOT NULL, pokemon_id TEXT NOT NULL, display_order INTEGER NOT NULL DEFAULT 0);
)SQL";

class CatalogRowMapsTest : public ::testing::Test {
protected:
    // The database has to be open before the tables can be created; derived fixtures call this
    // first and then add their rows.
    void SetUp() override
    {
        database.open();
        database.execute(catalogTables);
    }

    // Returns the first column of each row, in the order the query gives, so callers add an ORDER
    // BY to compare lists.
    std::vector<std::string> ids(const std::string& sql)
    {
        return database.query(sql, {}, [](SQLiteStatement& row) { return row.string(0); });
    }

    // Declared before the database because members are initialised in this order and the database
    // path is built from the folder. Destruction runs in reverse, so the database goes before the
    // folder that holds its file.
    tessavane::testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "catalog.sqlite"};
};

// The set columns with the override applied, named as the catalog store reads them.
const std::string setSelect = R"SQL(
SELECT st.id, st.provider, st.provider_set_id, COALESCE(ov.series_id, st.series_id) AS series_id,
    COALESCE(os.name, s.name) AS series_name, COALESCE(ov.name, st.name) AS name,
    COALESCE(ov.printed_name, st.printed_name) AS printed_name, st.abbreviation, st.set_code,
    st.symbol_image_id, st.logo_image_id, st.logo_remote_url, st.symbol_remote_url,
    COALESCE(ov.release_date, st.release_date) AS release_date,
    COALESCE(ov.official_card_count, st.official_card_count) AS official_card_count,
    st.total_known_card_count, st.secret_card_count, st.language, st.region, st.expansion_type, st.regulation_era,
    st.standard_legal, st.expanded_legal, st.unlimited_legal, st.last_synchronized_at,
    (SELECT COUNT(*) FROM cards cc WHERE cc.set_id = st.id) AS local_card_count, st.name AS provider_name,
    st.release_date AS provider_release_date, st.series_id AS provider_series_id, s.name AS provider_series_name,
    ov.local_logo_relative_path, CASE WHEN ov.set_id IS NOT NULL THEN 1 END AS has_local_overrides,
    ov.updated_at AS override_updated_at, st.official_card_count AS provider_official_card_count
FROM sets st JOIN series s ON s.id = st.series_id
LEFT JOIN set_overrides ov ON ov.set_id = st.id LEFT JOIN series os ON os.id = ov.series_id
)SQL";

TEST_F(CatalogRowMapsTest, SetsReadWithOverridesInBrowseOrder)
{
    // Set b overrides name, series, date and count, while the override row of set e holds only
    // NULLs. Sets c and d have no date, and "charlie" is in lower case because a byte-wise sort
    // would put it after "Delta".
    database.execute(R"SQL(
INSERT INTO series (id, provider, provider_series_id, name) VALUES
    ('series.sv', 'tcgdex', 'sv', 'Scarlet & Violet'), ('series.mine', 'user', 'mine', 'My Series');
INSERT INTO sets (id, provider, provider_set_id, series_id, name, release_date, official_card_count,
    standard_legal, logo_remote_url) VALUES
    ('set.a', 'tcgdex', 'a', 'series.sv', 'Alpha', '2023-01-01', NULL, 1, 'https://assets.example/a.png'),
    ('set.b', 'tcgdex', 'b', 'series.sv', 'Bravo', '2020-01-01', 198, NULL, 'not a url'),
    ('set.c', 'tcgdex', 'c', 'series.sv', 'charlie', NULL, NULL, 0, NULL),
    ('set.d', 'tcgdex', 'd', 'series.sv', 'Delta', NULL, NULL, NULL, NULL),
    ('set.e', 'tcgdex', 'e', 'series.sv', 'Echo', '2019-06-01', NULL, NULL, NULL);
INSERT INTO set_overrides (set_id, name, series_id, release_date, official_card_count, updated_at) VALUES
    ('set.b', 'Bravo (mine)', 'series.mine', '2024-05-01', 200, '2024-06-01T10:00:00.000Z'),
    ('set.e', NULL, NULL, NULL, NULL, '2024-06-02T10:00:00.000Z');
INSERT INTO cards (id, name, set_id) VALUES ('card.a1', 'Pikachu', 'set.a');
)SQL");
    // The order fragment is appended as plain text, so the names it uses must resolve against the
    // aliases and columns of setSelect. The map finds its values by column name, which is why the
    // computed columns there carry one.
    const auto sets = database.query(setSelect + SQL::setBrowseOrder(), {}, byColumnName(mapSet));
    std::vector<std::string> order;
    for (const auto& set : sets) {
        order.push_back(set.id.rawValue());
    }
    // The override's date counts; undated sets come last whatever their names, then by name without case.
    EXPECT_EQ(order, (std::vector<std::string>{"set.b", "set.a", "set.e", "set.c", "set.d"}));

    // Set b leads because of its override date in 2024; its provider date in 2020 would place it
    // after set a. The overridden and the provider value are both kept, for example 200 beside 198
    // for the card count.
    const auto& moved = sets[0];
    EXPECT_EQ(moved.name, "Bravo (mine)");
    EXPECT_EQ(moved.providerName, "Bravo");
    EXPECT_EQ(moved.seriesID, SeriesID("series.mine"));
    EXPECT_EQ(moved.seriesName, "My Series");
    EXPECT_EQ(moved.providerSeriesID, SeriesID("series.sv"));
    EXPECT_EQ(moved.providerSeriesName, "Scarlet & Violet");
    EXPECT_EQ(moved.officialCardCount, 200);
    EXPECT_EQ(moved.providerOfficialCardCount, 198);
    EXPECT_EQ(moved.releaseDate, ISO8601::date("2024-05-01"));
    EXPECT_EQ(moved.providerReleaseDate, ISO8601::date("2020-01-01"));
    // The stored text "not a url" reads as no logo instead of being passed on.
    EXPECT_EQ(moved.logoRemoteURL, std::nullopt);
    // NULL means unknown and must stay apart from false, which set c shows with a stored 0.
    EXPECT_EQ(moved.standardLegal, std::nullopt);
    EXPECT_TRUE(moved.hasLocalOverrides);
    EXPECT_EQ(moved.overrideUpdatedAt, ISO8601::date("2024-06-01T10:00:00.000Z"));

    const auto& plain = sets[1];
    EXPECT_FALSE(plain.hasLocalOverrides);
    EXPECT_EQ(plain.overrideUpdatedAt, std::nullopt);
    EXPECT_EQ(plain.providerOfficialCardCount, std::nullopt);
    // Counted from the cards table by the subquery in setSelect: card.a1 is the one card in set a.
    EXPECT_EQ(plain.localCardCount, 1);
    EXPECT_EQ(plain.standardLegal, true);
    EXPECT_EQ(plain.logoRemoteURL, "https://assets.example/a.png");
    // Index 3 is set c, whose standard_legal is 0.
    EXPECT_EQ(sets[3].standardLegal, false);

    // The flag tells whether an override row exists, not whether it changes a value. Set e has a
    // row full of NULLs, so it counts as overridden while its name falls back to the provider's.
    const auto& emptyOverride = sets[2];
    EXPECT_TRUE(emptyOverride.hasLocalOverrides);
    EXPECT_EQ(emptyOverride.name, emptyOverride.providerName);
    EXPECT_EQ(emptyOverride.localCardCount, 0);
}

TEST_F(CatalogRowMapsTest, SeriesReadInBrowseOrderWithTheirSetsDates)
{
    // Two series get their date only through sets: "Sword" from set s1, as s2 has none, and "Mine"
    // from set m1, which its override takes out of "Base" and dates 2022-03-03. The name "aaa"
    // would come first in a sort by name, so its last place shows that dates decide.
    database.execute(R"SQL(
INSERT INTO series (id, provider, provider_series_id, name, start_date, logo_remote_url) VALUES
    ('series.old', 'tcgdex', 'old', 'Base', '1999-01-09', 'https://assets.example/base.png'),
    ('series.undated', 'tcgdex', 'undated', 'Sword', NULL, NULL),
    ('series.empty', 'tcgdex', 'empty', 'aaa', NULL, NULL),
    ('series.moved', 'tcgdex', 'moved', 'Mine', NULL, NULL);
INSERT INTO sets (id, provider, provider_set_id, series_id, name, release_date) VALUES
    ('set.s1', 'tcgdex', 's1', 'series.undated', 'Sword 1', '2020-02-07'),
    ('set.s2', 'tcgdex', 's2', 'series.undated', 'Sword 2', NULL),
    ('set.m1', 'tcgdex', 'm1', 'series.old', 'Moved', '2001-01-01');
INSERT INTO set_overrides (set_id, series_id, release_date, updated_at) VALUES
    ('set.m1', 'series.moved', '2022-03-03', '2024-01-01T00:00:00.000Z');
)SQL");
    // The set count is selected as NULL and the card count as a fixed 3, to show how the map reads
    // each of them.
    const auto series = database.query(
        "SELECT s.id, s.provider, s.provider_series_id, s.name, s.abbreviation, s.logo_image_id, s.logo_remote_url, "
        "s.release_era, s.start_date, s.end_date, s.language, s.region, s.last_synchronized_at, NULL AS set_count, "
        "3 AS card_count FROM series s " +
            SQL::seriesBrowseOrder(),
        {}, byColumnName(mapSeries));
    std::vector<std::string> order;
    for (const auto& entry : series) {
        order.push_back(entry.id.rawValue());
    }
    // "Mine" is dated by the set its override moved in; "aaa" has no date at all.
    EXPECT_EQ(order, (std::vector<std::string>{"series.moved", "series.undated", "series.old", "series.empty"}));
    // Index 2 is "Base", the one series with a start date and a logo of its own.
    EXPECT_EQ(series[2].startDate, ISO8601::date("1999-01-09"));
    EXPECT_EQ(series[2].logoRemoteURL, "https://assets.example/base.png");
    // A NULL count reads as 0, unlike the abbreviation below, where NULL stays empty.
    EXPECT_EQ(series[0].setCount, 0);
    EXPECT_EQ(series[0].cardCount, 3);
    EXPECT_EQ(series[0].abbreviation, std::nullopt);
}

// Adds seven cards, of which six can be listed. Tests refer to them by position, so a new card or
// collector number here can shift the expectations.
class CardSummaryTest : public CatalogRowMapsTest {
protected:
    void SetUp() override
    {
        // Creates the tables that the inserts below need.
        CatalogRowMapsTest::SetUp();
        // The tables declare no foreign keys, so set.orphan can name a series that does not exist.
        // Type rows are entered out of display order on purpose for c.second and c.species, so
        // that insertion order cannot pass for the right one.
        database.execute(R"SQL(
INSERT INTO series (id, provider, provider_series_id, name) VALUES
    ('series.sv', 'tcgdex', 'sv', 'Scarlet & Violet'), ('series.mine', 'user', 'mine', 'My Series');
INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES
    ('set.sv1', 'tcgdex', 'sv1', 'series.sv', 'Scarlet & Violet Base'),
    ('set.orphan', 'tcgdex', 'orphan', 'series.gone', 'Orphan');
INSERT INTO set_overrides (set_id, name, series_id, updated_at) VALUES
    ('set.sv1', 'SV Base', 'series.mine', '2024-01-01T00:00:00.000Z');
INSERT INTO rarities (id, name) VALUES ('rarity.common', 'Common');
INSERT INTO tcg_types (id, name, code, sort_order) VALUES
    ('t.shiny', 'Shiny', NULL, 0), ('t.lightning', 'Lightning', NULL, 1), ('t.metal', 'Metal', '', 2),
    ('t.dark', 'Whatever', 'dark-ness', 3), ('t.accent', 'Électrique', NULL, 4), ('t.fire', 'Feu', 'R', 5);
INSERT INTO pokemon_species_types (id, code, sort_order) VALUES
    ('st.water', 'water', 2), ('st.ice', 'ice', 1), ('st.grass', 'grass', 0);
INSERT INTO pokemon_species_type_links (pokemon_id, species_type_id) VALUES
    ('p.lapras', 'st.water'), ('p.lapras', 'st.ice'), ('p.bulbasaur', 'st.grass');
INSERT INTO cards (id, name, collector_number, set_id, rarity_id, supertype) VALUES
    ('c.second', 'Pikachu', '25', 'set.sv1', 'rarity.common', 'Pokémon'),
    ('c.code', 'Magnemite', '26', 'set.sv1', NULL, 'Pokémon'),
    ('c.species', 'Lapras & Bulbasaur', '27', 'set.sv1', NULL, 'Pokémon'),
    ('c.energy', 'Basic Fire Energy', '28', 'set.sv1', NULL, 'Energy'),
    ('c.accent', 'Raichu', '29', 'set.sv1', NULL, 'Pokémon'),
    ('c.none', 'Boss''s Orders', '30', 'set.sv1', NULL, 'Trainer'),
    ('c.orphan', 'Lost', '1', 'set.orphan', NULL, NULL);
INSERT INTO card_types (card_id, tcg_type_id, display_order) VALUES
    ('c.second', 't.lightning', 1), ('c.second', 't.shiny', 0),
    ('c.code', 't.fire', 0), ('c.code', 't.metal', 1), ('c.code', 't.dark', 2),
    ('c.accent', 't.accent', 0);
INSERT INTO card_pokemon (card_id, pokemon_id, display_order) VALUES
    ('c.species', 'p.bulbasaur', 1), ('c.species', 'p.lapras', 0);
INSERT INTO card_images (id, card_id, kind, remote_url) VALUES
    ('i1', 'c.second', 'cardSmall', NULL), ('i2', 'c.second', 'cardLarge', 'https://img.example/25/high.webp'),
    ('i3', 'c.code', 'cardSmall', 'https://img.example/26/low.webp');
INSERT INTO collection_items (id, card_id, quantity) VALUES ('o1', 'c.second', 2), ('o2', 'c.second', 3);
)SQL");
    }

    // Collector numbers are text, but as those listed all have two digits, 25 to 30, text order
    // equals number order. Index 0 is therefore c.second and index 5 is c.none.
    std::vector<CatalogCardSummary> summaries()
    {
        return database.query(SQL::cardSummarySelect() + " ORDER BY c.collector_number", {},
                              byColumnName(mapCardSummary));
    }
};

TEST_F(CardSummaryTest, PrimaryTypeCodeFromTypesThenSpeciesThenTheEnergyName)
{
    // A card's types are tried in display order until one gives a known code. For c.second, Shiny
    // gives none and Lightning gives "electric". For c.code, Fire has the code "R", which is not
    // known, and its name is not tried instead; Metal has an empty code, so its name gives "steel"
    // before the third type is reached.
    const auto cards = summaries();
    std::vector<std::pair<std::string, std::optional<std::string>>> codes;
    for (const auto& card : cards) {
        codes.emplace_back(card.id.rawValue(), card.primaryTypeCode);
    }
    // For c.species Lapras comes first by display order, and of its two types ice sorts before
    // water. Grass has the lowest sort order of all but belongs to Bulbasaur, the second species.
    // For c.accent the accented name is not recognised, and the card has no species to fall back
    // on.
    const std::vector<std::pair<std::string, std::optional<std::string>>> expected{
        {"c.second", "electric"}, // the first type in display order is no energy type
        {"c.code", "steel"},      // code "R" maps to nothing; an empty code falls back to the name
        {"c.species", "ice"},     // the first link's types by sort order
        {"c.energy", "fire"},     // no types and no species: the energy card's name
        {"c.accent", std::nullopt}, {"c.none", std::nullopt},
    };
    EXPECT_EQ(codes, expected); // the card whose series row is missing is not listed
}

TEST_F(CardSummaryTest, NamesPicturesAndOwnedQuantity)
{
    const auto cards = summaries();
    // Stops the test here if a card is missing, since the lines below index into the list.
    ASSERT_EQ(cards.size(), 6u);
    const auto& pikachu = cards[0];
    EXPECT_EQ(pikachu.setName, "SV Base");
    EXPECT_EQ(pikachu.seriesName, "My Series");
    EXPECT_EQ(pikachu.rarityName, "Common");
    EXPECT_EQ(pikachu.supertype, "Pokémon");
    // The small image has a row but no address. It stays empty and does not borrow the large one.
    EXPECT_EQ(pikachu.smallImageURL, std::nullopt);
    EXPECT_EQ(pikachu.largeImageURL, "https://img.example/25/high.webp");
    // The sum over both copies' rows, 2 + 3, not the number of rows.
    EXPECT_EQ(pikachu.ownedQuantity, 5);
    // The cards table here has no hp column, and the two type rows of this card do not fill
    // tcgTypes: the summary leaves both at their defaults.
    EXPECT_EQ(pikachu.hp, std::nullopt);
    EXPECT_TRUE(pikachu.tcgTypes.empty());
    EXPECT_EQ(cards[1].smallImageURL, "https://img.example/26/low.webp");
    // A card without copies reads as 0, not as a missing value.
    EXPECT_EQ(cards[1].ownedQuantity, 0);
    EXPECT_EQ(cards[1].rarityName, std::nullopt);
}

TEST_F(CardSummaryTest, FamilyPredicatesMatchTheInMemoryPrecedence)
{
    // SQLite's LOWER changes only A to Z, so the É in POKÉMON needs handling of its own. "Trainer
    // Energy" fits two families, and the card without a supertype has a name that suggests energy.
    database.execute(R"SQL(
INSERT INTO cards (id, name, set_id, supertype) VALUES
    ('f.upper', 'x', 'set.sv1', 'POKÉMON'), ('f.mixed', 'x', 'set.sv1', 'Trainer Energy'),
    ('f.null', 'Basic Water Energy', 'set.sv1', NULL);
)SQL");
    // The ten cards are split so that each is in exactly one family. "Trainer Energy" goes to
    // trainer and is absent from energy, because trainer takes precedence. The orphan card is
    // included, as this query does not join the series.
    const struct {
        CardFamily family;
        std::vector<std::string> expected;
    } cases[] = {
        {CardFamily::trainer, {"c.none", "f.mixed"}},
        {CardFamily::energy, {"c.energy"}},
        {CardFamily::pokemon, {"c.accent", "c.code", "c.second", "c.species", "f.upper"}},
        {CardFamily::unknown, {"c.orphan", "f.null"}}, // SQL looks at the supertype only
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ids("SELECT c.id FROM cards c WHERE " + CardFamilySQL::matches(testCase.family, "c.supertype") +
                      " ORDER BY c.id"),
                  testCase.expected)
            << toString(testCase.family);
    }
}

TEST_F(CardSummaryTest, TypeMembershipThroughCardTypesOrSpecies)
{
    // Unlike the primary code, membership looks at all types of a card, so one card can be found
    // under several codes.
    const auto cardsOfType = [&](const std::string& code) {
        return database.query(
            "SELECT c.id FROM cards c WHERE " + TCGTypeSQL::membership("c.id") + " ORDER BY c.id",
            [&](SQLiteStatement& statement) {
                // The fragment has two placeholders for the same code, and both must be bound.
                statement.bind(std::string_view(code), 1);
                statement.bind(std::string_view(code), 2);
            },
            [](SQLiteStatement& row) { return row.string(0); });
    };
    EXPECT_EQ(cardsOfType("electric"), std::vector<std::string>{"c.second"}); // Électrique is not folded in SQL
    EXPECT_EQ(cardsOfType("steel"), std::vector<std::string>{"c.code"});
    // The same card as for steel: its third type, with the code "dark-ness", counts here although
    // its primary code is "steel".
    EXPECT_EQ(cardsOfType("dark"), std::vector<std::string>{"c.code"});
    // Found through Bulbasaur, the second species, although the card's primary code is "ice".
    EXPECT_EQ(cardsOfType("grass"), std::vector<std::string>{"c.species"});
    // The type named "Feu" with the code "R" does not count as fire either, so c.code is not
    // found.
    EXPECT_TRUE(cardsOfType("fire").empty()); // the energy card has no type rows
}

} // namespace
} // namespace tessavane
