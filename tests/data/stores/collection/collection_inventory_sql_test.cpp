/*
 * Checks the SQL conditions that sort copies into value bands, once as text and once by running
 * them on a small two-table database. The fixture stores copies with an estimated value, a manual
 * value, both or neither, then asks each band's condition in turn whether it matches a copy. A
 * manual value comes before an estimated one, a lower bound belongs to its band and an upper bound
 * to the next, and a copy with no value matches no band. Rows must be added before their band is
 * asked for.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_inventory_sql.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The SQL band condition must put every copy where the in-memory band test puts its value.
class CollectionValueBandPredicateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the columns the join and the conditions read are created. manual_estimated_value is
        // TEXT, and SQLite ranks text above any number, so without the condition's CAST a manual
        // "3" would pass >= 100 and miss its band.
        database.open();
        database.execute("CREATE TABLE collection_items (id TEXT PRIMARY KEY, estimated_value REAL);"
                         "CREATE TABLE collection_item_valuations (collection_item_id TEXT PRIMARY KEY, "
                         "manual_estimated_value TEXT);");
    }

    void addItem(const std::string& id, std::optional<double> estimated, std::optional<std::string> manual)
    {
        database.run("INSERT INTO collection_items (id, estimated_value) VALUES (?, ?);", [&](auto& statement) {
            statement.bind(id, 1);
            if (estimated) {
                statement.bind(*estimated, 2);
            } else {
                statement.bind(std::optional<std::string>(), 2);
            }
        });
        // Without a manual value there is no valuation row at all, so the LEFT JOIN in bandOf
        // gives NULL and COALESCE falls through to the estimated value.
        if (manual) {
            database.run("INSERT INTO collection_item_valuations (collection_item_id, manual_estimated_value) "
                         "VALUES (?, ?);",
                         [&](auto& statement) {
                             statement.bind(id, 1);
                             statement.bind(*manual, 2);
                         });
        }
    }

    std::optional<AnalyticsValueBand> bandOf(const std::string& id)
    {
        std::optional<AnalyticsValueBand> found;
        // Every band is tried even after a match, so overlapping bounds show up as a failure
        // instead of hiding behind the first hit. Both joined keys are primary keys, so the count
        // is 0 or 1.
        for (const auto band : allAnalyticsValueBands) {
            const auto sql = "SELECT COUNT(*) FROM collection_items ci LEFT JOIN collection_item_valuations civ ON "
                             "civ.collection_item_id = ci.id WHERE ci.id = ? AND " +
                             CollectionInventorySQL::valueBandPredicate(band) + ";";
            if (database.scalarInt(sql, [&](auto& statement) { statement.bind(id, 1); }) > 0) {
                EXPECT_FALSE(found) << id << " matches two bands";
                found = band;
            }
        }
        return found;
    }

    // Declared before the database, which builds its path from it and is destroyed first.
    tessavane::testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "bands.sqlite"};
};

TEST(CollectionValueBandTest, PredicatesSpellTheValueExpressionAndBounds)
{
    const std::string value = "COALESCE(civ.manual_estimated_value, ci.estimated_value)";
    const std::string cast = "CAST(" + value + " AS REAL)";
    EXPECT_EQ(CollectionInventorySQL::valueBandPredicate(AnalyticsValueBand::oneToFive),
              "COALESCE(civ.manual_estimated_value, ci.estimated_value) IS NOT NULL AND "
              "CAST(COALESCE(civ.manual_estimated_value, ci.estimated_value) AS REAL) >= 1 AND "
              "CAST(COALESCE(civ.manual_estimated_value, ci.estimated_value) AS REAL) < 5");
    EXPECT_EQ(CollectionInventorySQL::valueBandPredicate(AnalyticsValueBand::underOne),
              value + " IS NOT NULL AND " + cast + " < 1");
    EXPECT_EQ(CollectionInventorySQL::valueBandPredicate(AnalyticsValueBand::overOneHundred),
              value + " IS NOT NULL AND " + cast + " >= 100");
    EXPECT_EQ(CollectionInventorySQL::valueBandPredicate(AnalyticsValueBand::twentyFiveToFifty),
              value + " IS NOT NULL AND " + cast + " >= 25 AND " + cast + " < 50");
}

TEST_F(CollectionValueBandPredicateTest, CopiesLandInTheBandOfTheirManualElseAutomaticValue)
{
    struct Case {
        const char* id;
        std::optional<double> estimated;
        std::optional<std::string> manual;
        std::optional<AnalyticsValueBand> band;
    };
    // "on-five" fails < 5 and passes >= 5, so it lands in fiveToTen. "lots" is not NULL and casts
    // to 0.0, so it hides the estimate of 30 and counts as under one.
    const Case cases[] = {
        {"on-lower-bound", 1.0, std::nullopt, AnalyticsValueBand::oneToFive},
        {"on-five", 5.0, std::nullopt, AnalyticsValueBand::fiveToTen},
        {"on-hundred", 100.0, std::nullopt, AnalyticsValueBand::overOneHundred},
        {"negative", -2.0, std::nullopt, AnalyticsValueBand::underOne},
        {"zero", 0.0, std::nullopt, AnalyticsValueBand::underOne},
        {"unvalued", std::nullopt, std::nullopt, std::nullopt},
        {"manual wins lower", 30.0, "3", AnalyticsValueBand::oneToFive},
        {"manual decimal text", std::nullopt, "49.99", AnalyticsValueBand::twentyFiveToFifty},
        {"manual not a number", 30.0, "lots", AnalyticsValueBand::underOne},
    };
    for (const auto& testCase : cases) {
        addItem(testCase.id, testCase.estimated, testCase.manual);
    }
    for (const auto& testCase : cases) {
        EXPECT_EQ(bandOf(testCase.id), testCase.band) << testCase.id;
    }
}

} // namespace
} // namespace tessavane
