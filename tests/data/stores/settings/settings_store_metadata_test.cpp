/*
 * Checks the lookup lists and the metadata lookup that SettingsStore reads from a newly created
 * catalog database. Some tests rely on the rows that ensureSchema seeds, others add their own with
 * raw SQL, deliberately out of order. Comparing whole vectors checks the sort order and the
 * mapping of NULL columns to absent fields together.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/settings/settings_store.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Copies one member out of each record through a pointer to member, keeping the order. Passing
// &Condition::code, for instance, turns a list of conditions into the list of their codes, which
// makes an order check short.
template <typename Record, typename Field>
std::vector<Field> fieldsOf(const std::vector<Record>& records, Field Record::*field)
{
    std::vector<Field> values;
    for (const auto& record : records) {
        values.push_back(record.*field);
    }
    return values;
}

class MetadataQueriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database has to be open before the schema can be created. The version passed next is
        // the one that MetadataReadsOneKey finds under application_version.
        database.open();
        database.ensureSchema("1.0.0");
    }

    // Declared before the database because members are built in order and destroyed in reverse:
    // the folder exists when the path is formed, and outlives the database object that uses it.
    tessavane::testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "catalog.sqlite"};
};

TEST_F(MetadataQueriesTest, MetadataReadsOneKey)
{
    EXPECT_FALSE(SettingsStore(database).metadata("never_written").has_value());
    EXPECT_EQ(SettingsStore(database).metadata("application_version"), "1.0.0");
}

TEST_F(MetadataQueriesTest, SeededTaxonomiesComeInTheirOrder)
{
    // Conditions follow their rank, from mint down to damaged; sorting by code would put damaged
    // first.
    EXPECT_EQ(fieldsOf(SettingsStore(database).taxonomyConditions(), &Condition::code),
              (std::vector<std::string>{"mint", "near_mint", "lightly_played", "moderately_played", "heavily_played",
                                        "damaged"}));
    EXPECT_EQ(SettingsStore(database).taxonomyConditions().front(), (Condition{"cond-mint", "mint", "Mint", 1}));
    EXPECT_EQ(fieldsOf(SettingsStore(database).taxonomyGradingCompanies(), &GradingCompany::name),
              (std::vector<std::string>{"BGS", "CGC", "PSA"}));
    // Nothing seeds rarities, so the next test can insert its own rows and compare the full list.
    EXPECT_TRUE(SettingsStore(database).taxonomyRarities().empty());

    const auto marketplaces = SettingsStore(database).taxonomyMarketplaces();
    // eBay comes last because upper-case letters sort before lower-case ones. An order that
    // ignored case would put it between Cardmarket and PriceCharting.
    EXPECT_EQ(fieldsOf(marketplaces, &Marketplace::name),
              (std::vector<std::string>{"Cardmarket", "PriceCharting", "TCGplayer", "eBay"}));
    const auto& ebay = marketplaces.back();
    EXPECT_EQ(ebay.id, MarketplaceID("mkt-ebay"));
    EXPECT_FALSE(ebay.supportsPricing);
    EXPECT_TRUE(ebay.supportsListings);
    EXPECT_FALSE(ebay.supportsExactMapping);
    EXPECT_TRUE(ebay.isEnabled);
    EXPECT_EQ(ebay.region, "US");
    EXPECT_EQ(ebay.defaultCurrency, "USD");
    ASSERT_TRUE(ebay.baseURL.has_value());
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(ebay.baseURL->rfind("https://", 0), 0u);
    EXPECT_FALSE(ebay.providerMetadata.has_value());
    EXPECT_TRUE(marketplaces.front().supportsPricing);
}

TEST_F(MetadataQueriesTest, RowsWithMissingOrBadValuesMapToAbsentFields)
{
    // r-a and r-b share sort order 2 and are inserted in reverse, so the expected list also fixes
    // how ties come out: Common before Rare. r-c has order 1 and leads, although its name sorts
    // last.
    database.execute("INSERT INTO rarities (id, provider, provider_rarity_id, name, code, sort_order) VALUES "
                     "('r-b', NULL, NULL, 'Rare', NULL, 2), ('r-a', 'tcgdex', 'x', 'Common', 'C', 2), "
                     "('r-c', 'tcgdex', NULL, 'Zeta', NULL, 1);"
                     "UPDATE marketplaces SET base_url = 'not a url', enabled = 0 WHERE id = 'mkt-ebay';");
    EXPECT_EQ(SettingsStore(database).taxonomyRarities(),
              (std::vector<Rarity>{{"r-c", "tcgdex", std::nullopt, "Zeta", std::nullopt, 1},
                                   {"r-a", "tcgdex", "x", "Common", "C", 2},
                                   {"r-b", std::nullopt, std::nullopt, "Rare", std::nullopt, 2}}));
    // Copied rather than held by reference, because the vector is a temporary that ends with this
    // statement. The disabled marketplace must still be listed.
    const auto ebay = SettingsStore(database).taxonomyMarketplaces().back();
    EXPECT_FALSE(ebay.baseURL.has_value());
    EXPECT_FALSE(ebay.isEnabled);
}

TEST_F(MetadataQueriesTest, TypeArtistAndRegulationMarkListsComeInTheirOrder)
{
    // Water and Colorless tie on sort order 2, and Colorless must come first. The artists and
    // marks are also inserted in the reverse of the order expected below.
    database.execute("INSERT INTO tcg_types (id, provider, provider_type_id, name, code, sort_order) VALUES "
                     "('t-w', 'tcgdex', 'Water', 'Water', 'water', 2), ('t-f', 'tcgdex', 'Fire', 'Fire', 'fire', 1), "
                     "('t-c', NULL, NULL, 'Colorless', NULL, 2);"
                     "INSERT INTO artists (id, provider, provider_artist_id, name) VALUES "
                     "('a-2', 'tcgdex', NULL, 'Mitsuhiro Arita'), ('a-1', NULL, NULL, 'Atsuko Nishida');"
                     "INSERT INTO regulation_marks (id, code, name, notes) VALUES "
                     "('rm-g', 'G', NULL, NULL), ('rm-f', 'F', 'Mark F', 'rotated');");
    SettingsStore store(database);
    // The lists are read through the interface that SettingsStore implements; the reference is
    // valid only while store lives.
    TaxonomyRepository& taxonomy = store;
    EXPECT_EQ(taxonomy.tcgTypes(),
              (std::vector<TCGType>{{"t-f", "tcgdex", "Fire", "Fire", "fire", 1},
                                    {"t-c", std::nullopt, std::nullopt, "Colorless", std::nullopt, 2},
                                    {"t-w", "tcgdex", "Water", "Water", "water", 2}}));
    EXPECT_EQ(taxonomy.artists(), (std::vector<Artist>{{"a-1", std::nullopt, std::nullopt, "Atsuko Nishida"},
                                                       {"a-2", "tcgdex", std::nullopt, "Mitsuhiro Arita"}}));
    EXPECT_EQ(taxonomy.regulationMarks(), (std::vector<RegulationMark>{{"rm-f", "F", "Mark F", "rotated"},
                                                                       {"rm-g", "G", std::nullopt, std::nullopt}}));
}

} // namespace
} // namespace tessavane
