/*
 * Exercises two operations of CatalogStore that look at the whole catalog: a report that counts
 * rows and irregularities, and a reconciliation that moves sets from fragment series into the
 * series they belong to. Irregular rows are planted with raw SQL, then results are compared as
 * whole structs and the series of a set is read back. A database holding nothing but the schema
 * covers the zero case.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/support/catalog_fixture.h"
#include "models/catalog_transfer/catalog_integrity_report.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// Fragment series of the provider tcgdex beside the fixture's base and sv, plus user rows that look like fragments.
constexpr const char* fragmentedSeries = R"SQL(
INSERT INTO series (id, provider, provider_series_id, name) VALUES
    ('series.tcgdex.sv03.5', 'tcgdex', 'sv03.5', '151'),
    ('series.tcgdex.sv10a', 'tcgdex', 'sv10a', 'Glory'),
    ('series.tcgdex.svp', 'tcgdex', 'svp', 'SV Promos'),
    ('series.tcgdex.swsh', 'tcgdex', 'swsh', 'Sword & Shield'),
    ('series.tcgdex.swsh1', 'tcgdex', 'swsh1', 'Sword & Shield 1'),
    ('series.tcgdex.xyfrag', 'tcgdex', 'xyfrag', 'XY fragment'),
    ('series.user.sv04', 'user', 'sv04', 'My SV'),
    ('series.user.empty', 'user', 'empty', 'Nothing yet');
INSERT INTO sets (id, provider, provider_set_id, series_id, name, logo_remote_url, symbol_remote_url) VALUES
    ('set.tcgdex.sv03.5', 'tcgdex', 'sv03.5', 'series.tcgdex.sv03.5', '151', NULL, NULL),
    ('set.tcgdex.sv10a', 'tcgdex', 'sv10a', 'series.tcgdex.sv10a', 'Glory', NULL, NULL),
    ('set.tcgdex.svp', 'tcgdex', 'svp-black-star', 'series.tcgdex.svp', 'Promos', NULL, NULL),
    ('set.tcgdex.swsh1', 'tcgdex', 'swsh1', 'series.tcgdex.swsh1', 'Sword & Shield', NULL,
     'https://assets.tcgdex.net/en/swsh/swsh1/symbol'),
    ('set.tcgdex.xyfrag', 'tcgdex', 'xyfrag', 'series.tcgdex.xyfrag', 'XY', 'https://assets.tcgdex.net/en/xy/xy1/logo',
     NULL),
    ('set.user.sv04', 'user', 'sv04.5', 'series.user.sv04', 'My SV set', NULL, NULL);
INSERT INTO set_overrides (set_id, series_id, updated_at) VALUES
    ('set.tcgdex.base2', 'series.tcgdex.sv10a', '2024-01-01T00:00:00.000Z');
)SQL";

class CatalogIntegrityTest : public ::testing::Test {
protected:
    // A set that is not stored gives "-", which matches no series id and so fails the comparison
    // instead of ending the test.
    std::string seriesOf(const std::string& setID)
    {
        return database()
            .queryOne(
                "SELECT series_id FROM sets WHERE id = ?;",
                [&](SQLiteStatement& statement) { statement.bind(setID, 1); },
                [](SQLiteStatement& row) { return row.string(0); })
            .value_or("-");
    }

    bool seriesExists(const std::string& seriesID)
    {
        return database().scalarInt("SELECT COUNT(*) FROM series WHERE id = ?;",
                                    [&](SQLiteStatement& statement) { statement.bind(seriesID, 1); }) == 1;
    }

    SQLiteDatabase& database() { return fixture.database(); }

    testing::CatalogFixture fixture;
};

TEST_F(CatalogIntegrityTest, ReportCountsTheSmallCatalog)
{
    database().execute("UPDATE sets SET official_card_count = 300 WHERE id = 'set.tcgdex.sv01';");
    // Needed for the set further down, which names the series 'series.tcgdex.gone' that nobody
    // stores. That set is the one orphaned set, and the series 'lonely', to which no set belongs,
    // is the one orphaned series.
    database().execute("PRAGMA foreign_keys = OFF;");
    database().execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES "
                       "('series.tcgdex.lonely', 'tcgdex', 'lonely', 'Lonely');");
    database().execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES "
                       "('set.tcgdex.lost', 'tcgdex', 'lost', 'series.tcgdex.gone', 'Lost');");

    const auto report = CatalogStore(database()).catalogIntegrityReport();
    // Fields not assigned below keep their defaults and still take part in the comparison, so an
    // unexpected finding, such as duplicate set ids, fails the test as well. The planted set and
    // series count as official: 6 sets less 5 official ones leave one user set.
    CatalogIntegrityReport expected;
    expected.cards = testing::CatalogFixture::cardCount;
    expected.sets = 6;
    expected.series = 4;
    expected.officialCards = testing::CatalogFixture::cardCount - testing::CatalogFixture::userCardCount;
    expected.officialSets = 5;
    expected.officialSeries = 3;
    expected.orphanedSeries = 1;
    expected.orphanedSets = 1;
    expected.orphanedCards = 0;
    expected.officialCountExceedsKnown = 1;
    // Taken from the store itself, so this checks that the report and the separate call agree, not
    // what the value is.
    expected.fingerprint = CatalogStore(database()).catalogContentFingerprint();
    EXPECT_EQ(report, expected);
    // Checks of counts alone get the same counts without the pass over the catalog that the fingerprint takes.
    expected.fingerprint.clear();
    EXPECT_EQ(CatalogStore(database()).catalogIntegrityReport(CatalogStore::ReportFingerprint::omitted), expected);
}

TEST_F(CatalogIntegrityTest, ReconciliationReunitesFragmentsAndLeavesUserRows)
{
    database().execute(fragmentedSeries);

    const auto result = CatalogStore(database()).reconcileFragmentedSeries();

    // Three sets move: sv03.5, sv10a and swsh1. Only two series are deleted, because sv10a loses
    // its set but is still referred to by the override planted for base2.
    EXPECT_EQ(result, (CatalogSeriesReconcileResult{3, 2}));
    EXPECT_EQ(seriesOf("set.tcgdex.sv03.5"), Keys::scarletVioletSeries);
    EXPECT_EQ(seriesOf("set.tcgdex.sv10a"), Keys::scarletVioletSeries);
    EXPECT_EQ(seriesOf("set.tcgdex.swsh1"), "series.tcgdex.swsh");
    // A letter after "sv" is no boundary, and a target series nobody stores moves nothing.
    EXPECT_EQ(seriesOf("set.tcgdex.svp"), "series.tcgdex.svp");
    EXPECT_EQ(seriesOf("set.tcgdex.xyfrag"), "series.tcgdex.xyfrag");
    EXPECT_EQ(seriesOf(Keys::baseSet), Keys::baseSeries);
    // The id looks like a fragment of "sv", but the row belongs to the provider "user", whose
    // series are left alone. For the same reason the user series without sets is not cleared away
    // below.
    EXPECT_EQ(seriesOf("set.user.sv04"), "series.user.sv04");
    EXPECT_EQ(seriesOf(Keys::userSet), Keys::userSeries);

    EXPECT_FALSE(seriesExists("series.tcgdex.sv03.5"));
    EXPECT_FALSE(seriesExists("series.tcgdex.swsh1"));
    // Still named by a set override.
    EXPECT_TRUE(seriesExists("series.tcgdex.sv10a"));
    EXPECT_TRUE(seriesExists("series.user.empty"));

    // A second run finds nothing to move or delete, so the reconciliation can be repeated without
    // further effect.
    EXPECT_EQ(CatalogStore(database()).reconcileFragmentedSeries(), (CatalogSeriesReconcileResult{0, 0}));
}

TEST(CatalogIntegrityEmptyTest, EmptyCatalogReportsZeros)
{
    // Declared before the database so that it is destroyed after it, and the directory outlives
    // the object that uses the file inside it.
    testing::TemporaryDirectory folder;
    SQLiteDatabase database(folder / "catalog.sqlite");
    database.open();
    database.ensureSchema("1.0.0");

    const auto report = CatalogStore(database).catalogIntegrityReport();
    // Counts cannot be negative, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(report.cards + report.sets + report.series + report.orphanedSeries + report.duplicateSetIDs, 0);
    // Even an empty catalog has a full fingerprint of 64 characters. An empty string therefore
    // marks a report that was asked to omit it.
    EXPECT_EQ(report.fingerprint.size(), 64U);
    EXPECT_EQ(CatalogStore(database).reconcileFragmentedSeries(), (CatalogSeriesReconcileResult{0, 0}));
}

} // namespace
} // namespace tessavane
