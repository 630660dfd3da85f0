/*
 * Checks the keys that catalog rows get and what happens when a series or a set is written a
 * second time. The fixture writes through CatalogStore and reads single columns back with plain
 * SQL, so the tests see the stored values and not the store's own view of them. A series has to
 * exist before its sets, because a set row refers to it. The provider name P in the calls becomes
 * the middle part of the expected keys, as in series.P.sv.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "data/stores/catalog/catalog_store.h"
#include "models/catalog_ingest/catalog_ingest_set.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CatalogRowKeysTest, KeysAndSlugs)
{
    EXPECT_EQ(CatalogRowKeys::series("tcgdex", "sv"), "series.tcgdex.sv");
    // A slash in a provider identifier becomes a hyphen, so sv3/5 gives sv3-5, and each slash in
    // a/b/c is replaced.
    EXPECT_EQ(CatalogRowKeys::set("tcgdex", "sv3/5"), "set.tcgdex.sv3-5");
    EXPECT_EQ(CatalogRowKeys::card("user", "a/b/c"), "card.user.a-b-c");
    // A slug is trimmed and lowercased, with hyphens for blanks and slashes and the word and for
    // an ampersand. The last case shows that É is lowercased too and that an apostrophe stays.
    EXPECT_EQ(CatalogRowKeys::slug("  Rare Holo V\n"), "rare-holo-v");
    EXPECT_EQ(CatalogRowKeys::slug("Fire & Water"), "fire-and-water");
    EXPECT_EQ(CatalogRowKeys::slug("Rare/Holo"), "rare-holo");
    EXPECT_EQ(CatalogRowKeys::slug("Élite Trainer's"), "élite-trainer's");
}

class CatalogUpsertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.open();
        database.ensureSchema("1.0.0");
    }

    CatalogIngestSet makeSet(std::string providerID)
    {
        CatalogIngestSetData data;
        data.providerID = std::move(providerID);
        data.name = "Paradox Rift";
        return CatalogIngestSet(data);
    }

    // The column name is joined into the statement because SQL cannot bind an identifier, so
    // callers must pass a real column of sets. A missing row and a NULL value both come back as
    // nullopt; a test that expects nullopt therefore cannot tell them apart.
    std::optional<std::string> setColumn(const SetID& id, const std::string& column)
    {
        return database
            .queryOne(
                "SELECT " + column + " FROM sets WHERE id = ?;",
                [&](SQLiteStatement& statement) { statement.bind(id.rawValue(), 1); },
                [](SQLiteStatement& row) { return row.text(0); })
            .value_or(std::nullopt);
    }

    std::optional<std::string> seriesColumn(const std::string& column)
    {
        return database
            .queryOne("SELECT " + column + " FROM series WHERE id = 'series.P.sv';", {},
                      [](SQLiteStatement& row) { return row.text(0); })
            .value_or(std::nullopt);
    }

    // The provider's series identifier is always sv, so repeated calls within a test address the
    // same row.
    SeriesID upsertSeries(std::string name, std::optional<std::string> language = std::nullopt)
    {
        return CatalogStore(database).upsertSeries(
            CatalogIngestSeries{"sv", std::move(name), std::nullopt, std::move(language)}, "P");
    }

    testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "catalog.sqlite"};
};

TEST_F(CatalogUpsertTest, SeriesKeepsAbbreviationAndEraOnUpdate)
{
    EXPECT_EQ(upsertSeries("Scarlet & Violet").rawValue(), "series.P.sv");
    // No abbreviation was passed in, so the stored one comes from the identifier: sv becomes SV.
    EXPECT_EQ(seriesColumn("abbreviation"), "SV");
    EXPECT_EQ(seriesColumn("release_era"), "Scarlet & Violet");
    EXPECT_EQ(seriesColumn("language"), "en");

    // The second write replaces the name and the language, while the era keeps the name from the
    // first write.
    upsertSeries("Scarlet and Violet", "fr");
    EXPECT_EQ(seriesColumn("name"), "Scarlet and Violet");
    EXPECT_EQ(seriesColumn("release_era"), "Scarlet & Violet");
    EXPECT_EQ(seriesColumn("abbreviation"), "SV");
    EXPECT_EQ(seriesColumn("language"), "fr");
}

TEST_F(CatalogUpsertTest, SetKeyAndStoredIdentifiers)
{
    const auto seriesID = upsertSeries("Scarlet & Violet");
    const auto setID = CatalogStore(database).upsertSet(makeSet("sv3/5"), seriesID, "P");
    EXPECT_EQ(setID.rawValue(), "set.P.sv3-5");
    // Only the key has its slash replaced; the provider's own identifier and the set code keep it.
    EXPECT_EQ(setColumn(setID, "provider_set_id"), "sv3/5");
    EXPECT_EQ(setColumn(setID, "set_code"), "sv3/5");
    EXPECT_EQ(setColumn(setID, "abbreviation"), "SV3/5");
    EXPECT_EQ(setColumn(setID, "printed_name"), "Paradox Rift");
    EXPECT_EQ(setColumn(setID, "language"), "en");
}

TEST_F(CatalogUpsertTest, SecretCountAndAbbreviation)
{
    // In expectedSecret, nullopt means that the column must be NULL, which is different from the
    // text 0.
    struct Case {
        std::optional<std::int64_t> official;
        std::optional<std::int64_t> total;
        std::optional<std::string> abbreviation;
        std::optional<std::string> expectedSecret;
        std::string expectedAbbreviation;
    };
    // The secret count is total minus official: 207 - 165 = 42. For 100 - 165 the result would be
    // -65 and is held at 0, and with either count missing it is NULL. An abbreviation is trimmed,
    // and a blank, empty or absent one falls back to the identifier in capitals, SV4.
    const Case cases[] = {
        {165, 207, "  PAR \n", "42", "PAR"},
        {165, 100, "   ", "0", "SV4"},
        {165, std::nullopt, std::nullopt, std::nullopt, "SV4"},
        {std::nullopt, 207, "", std::nullopt, "SV4"},
    };
    const auto seriesID = upsertSeries("Scarlet & Violet");
    // The cases write the same set in turn, so each also shows that the values of the case before
    // it are overwritten.
    for (const auto& testCase : cases) {
        auto set = makeSet("sv4");
        set.officialCardCount = testCase.official;
        set.totalCardCount = testCase.total;
        set.officialAbbreviation = testCase.abbreviation;
        const auto setID = CatalogStore(database).upsertSet(set, seriesID, "P");
        EXPECT_EQ(setColumn(setID, "secret_card_count"), testCase.expectedSecret);
        EXPECT_EQ(setColumn(setID, "abbreviation"), testCase.expectedAbbreviation);
    }
}

TEST_F(CatalogUpsertTest, SetUpdateClearsAbsentValuesAndMovesSeries)
{
    const auto first = upsertSeries("Scarlet & Violet");
    const auto second =
        CatalogStore(database).upsertSeries(CatalogIngestSeries{"svp", "Promos", std::nullopt, std::nullopt}, "P");
    auto set = makeSet("sv4");
    set.standardLegal = true;
    set.releaseDate = ISO8601::date("2023-11-03T00:00:00Z");
    const auto setID = CatalogStore(database).upsertSet(set, first, "P");
    EXPECT_EQ(setColumn(setID, "standard_legal"), "1");
    EXPECT_EQ(setColumn(setID, "release_date"), "2023-11-03");

    // An update without a value has to clear the column, not keep the earlier 1.
    set.standardLegal.reset();
    CatalogStore(database).upsertSet(set, second, "P");
    EXPECT_EQ(setColumn(setID, "standard_legal"), std::nullopt);
    EXPECT_EQ(setColumn(setID, "series_id"), second.rawValue());
}

TEST_F(CatalogUpsertTest, SetUnderMissingSeriesFails)
{
    // No series row has this identifier, so the write must fail and leave no set behind.
    EXPECT_THROW(CatalogStore(database).upsertSet(makeSet("sv4"), SeriesID("series.P.none"), "P"), SQLiteError);
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM sets;"), 0);
}

TEST_F(CatalogUpsertTest, ExistingSeriesIDMatchesExactly)
{
    upsertSeries("Scarlet & Violet");
    EXPECT_EQ(CatalogStore(database).existingSeriesID("P", "sv"), SeriesID("series.P.sv"));
    // The lookup neither folds case nor trims, and it stays within one provider.
    EXPECT_EQ(CatalogStore(database).existingSeriesID("P", "SV"), std::nullopt);
    EXPECT_EQ(CatalogStore(database).existingSeriesID("P", " sv"), std::nullopt);
    EXPECT_EQ(CatalogStore(database).existingSeriesID("Q", "sv"), std::nullopt);
}

} // namespace
} // namespace tessavane
