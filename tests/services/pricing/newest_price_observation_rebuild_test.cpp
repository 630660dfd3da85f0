/*
 * Checks that NewestPriceObservationRebuild fills the table of newest prices from stored
 * observations and leaves a current table in a current state. The test inserts observations with
 * plain SQL, confirms that the newest rows are not usable, runs the rebuild and polls until it has
 * finished. A second rebuild over the same database must then find nothing to repair.
 */
#include "data/stores/pricing/pricing_store.h"
#include "data/support/catalog_fixture.h"
#include "services/pricing/newest_price_observation_rebuild.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// Even indexes go to Charizard and odd ones to Pikachu, one day apart from 2024-05-10, with the
// index as price text. The day is 10 + index, so a count above 22 would run past May 31.
void addObservations(SQLiteDatabase& db, int count)
{
    for (int index = 0; index < count; ++index) {
        const auto id = "obs-" + std::to_string(index);
        db.execute("INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market_text, retrieved_at, "
                   "observation_hash) VALUES ('" +
                   id + "', '" + (index % 2 == 0 ? Keys::charizard : Keys::pikachuBase) +
                   "', 'mkt-tcgplayer', 'USD', '" + std::to_string(index) + "', '2024-05-" +
                   std::to_string(10 + index) + "T00:00:00.000Z', 'h-" + id + "');");
    }
}

// Polls with a short sleep and has no time limit, so a rebuild that does not finish hangs the
// test.
void waitUntilFinished(const NewestPriceObservationRebuild& rebuild)
{
    while (!rebuild.hasFinished()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(NewestPriceObservationRebuildTest, AFileWhoseNewestRowsDoNotDescribeItsObservationsIsRebuiltOnce)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    // Observations stored by a build that kept no newest rows.
    addObservations(db, 6);
    ASSERT_FALSE(PricingStore(db).newestObservationsUsable());
    // The fixture keeps ownership of the database, hence the deleter that does nothing.
    const auto shared = std::shared_ptr<SQLiteDatabase>(&db, [](SQLiteDatabase*) {});
    {
        // The inner scope destroys the first rebuild before the results are read and before the
        // second one is created.
        NewestPriceObservationRebuild rebuild(shared);
        rebuild.start();
        waitUntilFinished(rebuild);
    }
    EXPECT_TRUE(PricingStore(db).newestObservationsCurrent());
    // Six observations over two cards leave one newest row per card. Pikachu has indexes 1, 3 and
    // 5, and the latest, on 2024-05-15, carries the price text 5.
    EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM price_snapshot_newest;"), 2);
    EXPECT_EQ(db.queryOne(
                  "SELECT market_text FROM price_snapshot_newest WHERE card_id = ?;",
                  [](SQLiteStatement& s) { s.bind(std::string(Keys::pikachuBase), 1); },
                  [](SQLiteStatement& row) { return row.string(0); }),
              "5");

    // A current file is left as it is: nothing is marked for a rebuild.
    NewestPriceObservationRebuild again(shared);
    again.start();
    waitUntilFinished(again);
    EXPECT_TRUE(PricingStore(db).newestObservationsCurrent());
}

} // namespace
} // namespace tessavane
