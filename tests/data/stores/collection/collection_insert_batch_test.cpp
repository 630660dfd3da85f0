/*
 * Holds the batched insert to the result of inserting copies one at a time. The central test
 * writes the same three copies both ways, turns the affected tables into sorted text lines and
 * expects identical lists, with cloud sync on and off and with recording turned off. A batch lives
 * inside a transaction: insert() takes copies in, writeHeld() writes what is held so far, and
 * flush() finishes. The other tests check how the search index is laid out and that a refused copy
 * leaves no trace.
 */
#include "data/database/collection_test_support.h"
#include "data/stores/catalog/full_text_segments.h"
#include "data/stores/collection/collection_insert_batch.h"
#include "foundation/errors/app_error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class CollectionInsertBatchTest : public testing::EmptyCollectionFixture {
protected:
    // This runs before any SetUp, so the base fixture must already have db() open when its own
    // constructor ends. The nested place, Tin inside Box, gives the search rows a location path of
    // more than one level.
    CollectionInsertBatchTest()
    {
        db().execute("INSERT INTO collection_locations (id, parent_id, name, kind) VALUES ('box', NULL, 'Box', "
                     "'box'), ('tin', 'box', 'Tin', 'box');");
    }

    // The first two copies share card and variant and so fall into one stack, where quantity, row
    // count and trade count must add up. The third has another card and brings a favorite flag and
    // a purchase price.
    std::vector<CollectionItem> copies()
    {
        auto first = makeItem("copy-1", Keys::charizard, 3);
        first.cardVariantID = CardVariantID("card.tcgdex.base1-4.variant.holo");
        first.quantity = 2;
        first.notes = "kept safe";
        auto second = makeItem("copy-2", Keys::charizard, 2);
        second.cardVariantID = first.cardVariantID;
        second.isForTrade = true;
        second.locationID = LocationID("tin");
        auto favorite = makeItem("copy-3", Keys::pikachuBase, 1);
        favorite.isFavorite = true;
        favorite.purchasePrice = Decimal::fromString("4.25");
        return {first, second, favorite};
    }

    // Everything an insert writes besides minted ids and times, as lines in a fixed order.
    std::vector<std::string> writtenRows()
    {
        // Each query yields one text column. One NULL part turns the whole joined line into NULL,
        // so columns that may be empty are wrapped in IFNULL where the rest of the line still
        // matters.
        const auto lines = [&](const std::string& sql) {
            return db().query(sql, {}, [](SQLiteStatement& row) { return row.text(0).value_or("NULL"); });
        };
        std::vector<std::string> rows;
        const auto add = [&](const std::string& sql) {
            for (auto& line : lines(sql)) {
                rows.push_back(std::move(line));
            }
        };
        add("SELECT 'item|' || id || '|' || quantity || '|' || is_favorite FROM collection_items ORDER BY id;");
        add("SELECT 'stack|' || card_id || '|' || variant_key || '|' || item_id || '|' || quantity || '|' || "
            "row_count || '|' || trade_row_count || '|' || card_missing || '|' || first_created_at "
            "FROM collection_stacks ORDER BY card_id, variant_key;");
        add("SELECT 'stacks|' || copies FROM collection_stack_totals;");
        // The comparison of row ids prints 1 when a search row sits under the same rowid as its
        // copy. The left join keeps search rows that have no copy; their line comes out as NULL
        // and so still shows up in the list.
        add("SELECT 'text|' || f.item_id || '|' || (f.rowid = ci.rowid) || '|' || f.name || '|' || f.location_path || "
            "'|' || f.notes FROM collection_fts f LEFT JOIN collection_items ci ON ci.id = f.item_id "
            "ORDER BY f.item_id;");
        add("SELECT 'value|' || collection_item_id || '|' || valuation_source FROM collection_item_valuations "
            "ORDER BY collection_item_id;");
        add("SELECT 'activity|' || IFNULL(collection_item_id, '-') || '|' || card_id || '|' || event_type || '|' || "
            "IFNULL(quantity_delta, '-') || '|' || IFNULL(new_values_json, '-') || '|' || source "
            "FROM collection_activity ORDER BY collection_item_id, event_type;");
        add("SELECT 'flag|' || card_id || '|' || is_favorite FROM collection_card_flags ORDER BY card_id;");
        add("SELECT 'variants|' || card_id || '|' || status FROM owned_variant_hydration ORDER BY card_id;");
        // Rows are counted in groups and not listed by entity, because some ids are minted anew on
        // each run. The group holds what must agree: type, version, deletion, whether this device
        // is the origin, and the names of the stamped fields without their times.
        add("SELECT 'metadata|' || line || '|' || COUNT(*) FROM (SELECT entity_type || '|' || sync_version || '|' || "
            "IFNULL(deleted_at, '-') || '|' || (origin_device_id = (SELECT value FROM database_metadata WHERE key = "
            "'device_id')) || '|' || IFNULL((SELECT group_concat(key) FROM (SELECT key FROM "
            "json_each(m.field_modified_json) ORDER BY key)), '-') AS line FROM sync_entity_metadata m) "
            "GROUP BY line ORDER BY 1;");
        // The batch must leave the revision at the same value as the separate inserts do, not
        // merely raise it.
        add("SELECT 'revision|' || value FROM database_metadata WHERE key = 'local_collection_revision';");
        std::vector<std::string> queued;
        for (const auto& payload : lines("SELECT payload_json FROM sync_outbox;")) {
            auto record = nlohmann::json::parse(payload);
            record.erase("updatedAt");
            record.erase("recordName");
            // The times are overwritten but the field names stay, so a field stamped in one way of
            // writing and not in the other still makes a difference.
            for (auto& [field, time] : record["fieldModifiedAt"].items()) {
                time = "stamped";
            }
            // Asking first keeps createdAt from being added to records that do not have it.
            if (record["fields"].contains("createdAt")) {
                record["fields"]["createdAt"] = "stamped";
            }
            // The JSON library keeps object keys sorted, so equal records give equal text whatever
            // order their fields were written in.
            queued.push_back("outbox|" + record.dump());
        }
        // The payload query has no order, and with the record name removed there is no id left to
        // sort by, so the finished lines are sorted.
        std::sort(queued.begin(), queued.end());
        rows.insert(rows.end(), queued.begin(), queued.end());
        add("SELECT 'queued|' || entity_type || '|' || operation || '|' || local_version || '|' || status || '|' || "
            "COUNT(*) FROM sync_outbox GROUP BY entity_type, operation, local_version, status ORDER BY 1;");
        return rows;
    }

    // Runs before each way of writing, so that both start from the same tables and the revision
    // starts over. The locations stay, as the copies refer to them.
    void clearWrites()
    {
        db().execute("DELETE FROM collection_items; DELETE FROM collection_fts; DELETE FROM collection_stacks; "
                     "DELETE FROM collection_stack_totals; DELETE FROM collection_item_valuations; "
                     "DELETE FROM collection_activity; DELETE FROM collection_card_flags; "
                     "DELETE FROM owned_variant_hydration; DELETE FROM sync_entity_metadata; DELETE FROM sync_outbox; "
                     "DELETE FROM database_metadata WHERE key = 'local_collection_revision';"
                     // A row an older build left under the rowid the first copy gets.
                     "INSERT INTO collection_fts (rowid, item_id, name) VALUES (1, 'gone', 'Gone');");
    }
};

TEST_F(CollectionInsertBatchTest, WritesWhatInsertingEachCopyAloneWrites)
{
    // Quiet copies, as a peer's batch brings them, get no activity or sync records either way.
    const CollectionWriteOptions quiet{.enqueueSync = false, .recordsActivity = false};
    // The three rounds are sync on, sync off, and sync on with quiet options, which shows that the
    // options hold even while the setting is on.
    for (const auto& [cloudSync, options] : {std::pair{true, CollectionWriteOptions{}},
                                             std::pair{false, CollectionWriteOptions{}}, std::pair{true, quiet}}) {
        SCOPED_TRACE(options.enqueueSync ? "recorded" : "quiet");
        db().execute(std::string("UPDATE settings SET value = '") + (cloudSync ? "1" : "0") +
                     "' WHERE key = 'cloud_sync_enabled';");
        clearWrites();
        for (const auto& copy : copies()) {
            ASSERT_TRUE(CollectionStore(db()).insertCollectionItem(copy, CollectionActivitySource::import, options));
        }
        const auto alone = writtenRows();
        // Two empty lists would compare equal, so the reference must have a minimum of lines: more
        // than 20 when recording, more than 10 when quiet.
        ASSERT_GT(alone.size(), options.enqueueSync ? 20u : 10u);

        // Written at once, and in two slices, the second joining a stack the first wrote.
        for (const bool sliced : {false, true}) {
            clearWrites();
            db().transaction([&] {
                CollectionInsertBatch batch(db(), CollectionActivitySource::import, 0, options);
                for (const auto& copy : copies()) {
                    // A failed assertion leaves only the lambda, without a flush, so later
                    // failures in the same round may just follow from this one.
                    ASSERT_TRUE(batch.insert(copy));
                    // Writing after copy-1 puts its stack into the table, so copy-2 has to be
                    // added to an existing row. Unsliced, both are still held and are combined
                    // before anything is written.
                    if (sliced && copy.id == CollectionItemID("copy-1")) {
                        batch.writeHeld();
                    }
                }
                // In both variants copy-2 comes after the slice, so it is still held here and is
                // released by flush().
                EXPECT_TRUE(batch.holds(CollectionItemID("copy-2")));
                batch.flush();
                EXPECT_FALSE(batch.holds(CollectionItemID("copy-2")));
            });
            EXPECT_EQ(writtenRows(), alone) << (cloudSync ? "cloud sync on" : "cloud sync off") << " sliced " << sliced;
            EXPECT_TRUE(CollectionStore(db()).stacksAccountForEveryCopy());
        }
    }
}

// Full-text rows that reach the index out of rowid order each end the index's pending terms, so every copy would
// leave a segment of its own to merge.
TEST_F(CollectionInsertBatchTest, ABatchsSearchRowsGoIntoOneSegmentWhateverOrderItsCopyIDsSortIn)
{
    constexpr int copies = 400;
    db().transaction([&] {
        // The expected number of copies is passed in up front here, while the comparison test
        // above passes 0.
        CollectionInsertBatch batch(db(), CollectionActivitySource::import, copies);
        for (int index = 0; index < copies; ++index) {
            // Each id sorts before the one added before it.
            ASSERT_TRUE(batch.insert(makeItem("copy-" + std::to_string(100'000 - index), Keys::charizard)));
        }
        batch.flush();
    });
    // Checking that all 400 copies are found comes first, since a single segment would mean little
    // if rows were missing from it.
    EXPECT_EQ(count("collection_fts", "collection_fts MATCH 'charizard'"), copies);
    EXPECT_EQ(FullTextSegments::count(db(), "collection_fts"), 1);
}

TEST_F(CollectionInsertBatchTest, ACopyRefusedByItsOwnValuesLeavesNothingOfItAndTheOthersGoOn)
{
    // One copy fails on its quantity of 10,000, the other on a location that does not exist. They
    // cover two kinds of refusal, and only the first is expected as an AppError.
    auto tooMany = makeItem("copy-many", Keys::charizard);
    tooMany.quantity = 10'000;
    auto unknownPlace = makeItem("copy-lost", Keys::charizard);
    unknownPlace.locationID = LocationID("nowhere");
    db().transaction([&] {
        CollectionInsertBatch batch(db(), CollectionActivitySource::import);
        EXPECT_THROW(static_cast<void>(batch.insert(tooMany)), AppError);
        EXPECT_ANY_THROW(static_cast<void>(batch.insert(unknownPlace)));
        // The same batch must still accept a copy after two exceptions, within the same
        // transaction.
        EXPECT_TRUE(batch.insert(makeItem("copy-kept", Keys::charizard)));
        batch.flush();
    });
    // A count of 1 in each table means that just copy-kept was written and that the refused copies
    // left no valuation, activity or queued change behind.
    EXPECT_EQ(count("collection_items"), 1);
    EXPECT_EQ(count("collection_item_valuations"), 1);
    EXPECT_EQ(count("collection_activity"), 1);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'collectionItem'"), 1);
    // Outside a transaction the batch cannot be built at all.
    EXPECT_THROW(CollectionInsertBatch(db(), CollectionActivitySource::import), std::logic_error);
}

} // namespace
} // namespace tessavane
