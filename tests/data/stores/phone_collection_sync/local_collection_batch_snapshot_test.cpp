/*
 * Checks that a collection batch keeps the state it had when its outline was read, even though its
 * records are streamed later. One lambda takes the snapshot, writes through the same database and
 * then reads the records; the loop runs it once directly and once inside a transaction. The
 * assertions search both halves, the outline and the records, for traces of the late writes.
 */
#include "data/stores/collection/collection_store.h"
#include "data/stores/phone_collection_sync/local_collection_batch_snapshot.h"
#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
#include "data/support/catalog_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

// A copy edited and a photo added once the outline is read wait, both, for the next batch: on a reader of its own,
// and read at once with the outline when the connection holds work of its own not yet committed.
TEST(LocalCollectionBatchSnapshotTest, WhatIsWrittenAfterTheOutlineWaitsWholeForTheNextBatch)
{
    for (const bool insideATransaction : {false, true}) {
        SCOPED_TRACE(insideATransaction ? "inside a transaction" : "on a reader");
        testing::CatalogFixture catalog;
        auto& db = catalog.database();
        const auto read = [&] {
            // The revision has to be read ahead of the snapshot, since the outline must still
            // carry it after the writes have raised the stored one.
            const auto before = PhoneSyncStateStore(db).localCollectionRevision();
            LocalCollectionBatchSnapshot snapshot(db, {});
            CollectionStore(db).incrementCollectionQuantities({{CollectionItemID("item-pikachu-1"), 2}},
                                                              CollectionActivitySource::manual, true);
            db.execute("INSERT INTO card_images (id, card_id, kind, provider, local_relative_path, checksum_sha256, "
                       "created_at, updated_at) VALUES ('img-late', 'card.tcgdex.sv03-030', 'collectionPhoto', "
                       "'local', 'Images/Collection/late/front.jpg', 'late', 'x', 'x');");
            EXPECT_GT(PhoneSyncStateStore(db).localCollectionRevision(), before);
            EXPECT_EQ(snapshot.outline().collectionRevision, before);
            std::vector<PersonalSyncRecord> records;
            snapshot.forEachRecord([&](PersonalSyncRecord&& record) { records.push_back(std::move(record)); });
            // The pair holds copies, so both halves outlive the snapshot, which ends with this
            // lambda.
            return std::pair(snapshot.outline(), records);
        };
        const auto [outline, records] = insideATransaction ? db.transaction(read) : read();

        EXPECT_TRUE(std::none_of(outline.images.begin(), outline.images.end(),
                                 [](const auto& image) { return image.checksum == "late"; }));
        EXPECT_TRUE(std::none_of(records.begin(), records.end(),
                                 [](const PersonalSyncRecord& record) { return record.recordName == "img-late"; }));
        const auto copy = std::find_if(records.begin(), records.end(), [](const PersonalSyncRecord& record) {
            return record.recordName == "item-pikachu-1";
        });
        ASSERT_NE(copy, records.end());
        // The late increment adds 2, so a record read from the live row would show 3 here instead
        // of the earlier 1.
        EXPECT_EQ(copy->fields.at("quantity"), "1");
    }
}

} // namespace
} // namespace tessavane
