/*
 * Checks how ScanStore reads, picks and updates rows of scan_history. Rows are planted with raw
 * SQL and then read back through ScanStore, so a test can store text that doesn't fit the record's
 * types and see what the store makes of it. Each call builds a new ScanStore over the fixture's
 * one database, so the tables are what carries state between the steps of a test.
 */
#include "data/stores/scans/scan_store.h"
#include "data/support/catalog_fixture.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::CatalogFixtureKeys::charizard;
using testing::CatalogFixtureKeys::raichu;

class ScanHistoryTest : public ::testing::Test {
protected:
    // Gives every test one collection item, 'scan-item', so that a scan can be linked to a row
    // that exists.
    ScanHistoryTest()
    {
        db().run("INSERT INTO collection_items (id, card_id, created_at, updated_at) VALUES ('scan-item', ?, "
                 "'2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z');",
                 [](SQLiteStatement& statement) { statement.bind(charizard, 1); });
    }

    SQLiteDatabase& db() { return fixture.database(); }
    // Takes the date and status as raw text so that malformed values can be stored. Every row gets
    // version 'v2' and candidates '[1]', which the tests compare against later. With std::nullopt
    // as item, the scan belongs to no collection item.
    void insertScan(const std::string& id, const char* createdAt, const char* status,
                    const std::optional<std::string>& item)
    {
        db().run("INSERT INTO scan_history (id, collection_item_id, created_at, recognition_status, "
                 "recognition_version, candidates_json) VALUES (?, ?, ?, ?, 'v2', '[1]');",
                 [&](SQLiteStatement& statement) {
                     statement.bind(id, 1);
                     statement.bind(item, 2);
                     statement.bind(createdAt, 3);
                     statement.bind(status, 4);
                 });
    }

    testing::CatalogFixture fixture;
};

TEST_F(ScanHistoryTest, ReadsFallBackOnUnexpectedStoredValues)
{
    // Both the date and the status are unknown to the store, yet the row must still load.
    insertScan("scan-1", "not a date", "paused", "scan-item");
    const auto scan = ScanStore(db()).scanRecord(ScanID("scan-1"));
    ASSERT_TRUE(scan.has_value());
    EXPECT_EQ(scan->recognitionStatus, RecognitionStatus::identified);
    EXPECT_EQ(scan->recognitionVersion, "v2");
    EXPECT_EQ(scan->collectionItemID, CollectionItemID("scan-item"));
    EXPECT_FALSE(scan->confirmedAt.has_value());
    // An unreadable date falls back to about the current time; the minute leaves room for a slow
    // run.
    EXPECT_GT(scan->createdAt, std::chrono::system_clock::now() - std::chrono::minutes(1));
    EXPECT_FALSE(ScanStore(db()).scanRecord(ScanID("missing")).has_value());
}

TEST_F(ScanHistoryTest, LatestScanOfAnItemIsTheNewest)
{
    insertScan("scan-old", "2026-01-01T00:00:00.000Z", "confirmed", "scan-item");
    insertScan("scan-new", "2026-02-01T00:00:00.000Z", "confirmed", "scan-item");
    // The newest scan overall has no item, so a lookup that ignored the item would return this one
    // instead of scan-new.
    insertScan("scan-other", "2026-03-01T00:00:00.000Z", "confirmed", std::nullopt);
    EXPECT_EQ(ScanStore(db()).latestScan(CollectionItemID("scan-item"))->id, ScanID("scan-new"));
    EXPECT_FALSE(ScanStore(db()).latestScan(CollectionItemID("no-item")).has_value());
}

TEST_F(ScanHistoryTest, UpdateRewritesTheRowButNotItsCreationOrCandidates)
{
    insertScan("scan-1", "2026-01-01T00:00:00.000Z", "identified", std::nullopt);
    auto scan = *ScanStore(db()).scanRecord(ScanID("scan-1"));
    scan.collectionItemID = CollectionItemID("scan-item");
    scan.cardID = CardID(raichu);
    scan.selectedCardID = CardID(raichu);
    scan.recognitionStatus = RecognitionStatus::unidentified;
    scan.confidence = 0.5;
    scan.wasCorrected = true;
    scan.notes = "checked";
    scan.confirmedAt = ISO8601::date(std::string_view("2026-01-02T00:00:00.000Z"));
    // Changed only to show that the update ignores it: the stored row must keep 1 January.
    scan.createdAt = std::chrono::system_clock::now();

    ScanStore(db()).updateScan(scan);

    auto stored = *ScanStore(db()).scanRecord(ScanID("scan-1"));
    EXPECT_EQ(stored.createdAt, ISO8601::date(std::string_view("2026-01-01T00:00:00.000Z")));
    // The creation time is the one expected difference, so it is levelled here and the remaining
    // fields can be compared in one go.
    stored.createdAt = scan.createdAt;
    EXPECT_EQ(stored, scan);
    // This column follows the status: 1 after saving unidentified, and back to 0 once the scan is
    // saved as confirmed below.
    EXPECT_EQ(db().scalarInt("SELECT is_unidentified FROM scan_history WHERE id = 'scan-1';"), 1);
    EXPECT_EQ(db().scalarInt("SELECT candidates_json = '[1]' FROM scan_history WHERE id = 'scan-1';"), 1);

    scan.recognitionStatus = RecognitionStatus::confirmed;
    ScanStore(db()).updateScan(scan);
    EXPECT_EQ(db().scalarInt("SELECT is_unidentified FROM scan_history WHERE id = 'scan-1';"), 0);
}

} // namespace
} // namespace tessavane
