/*
 * Follows a collection batch from its writer to its two readers. LocalCollectionBatchReader turns
 * the text into a whole batch, while LocalCollectionReceivedBatch checks the text first and then
 * hands out records one by one in the order they must be applied. Damaged text must end in a
 * DecodingError in both. All tests start from the same sample batch and alter its records or its
 * encoded text.
 */
#include "foundation/json/json_coding.h"
#include "models/cloud_sync/sync_json.h"
#include "models/phone_collection_sync/local_collection_batch.h"
#include "models/phone_collection_sync/local_collection_batch_reader.h"
#include "models/phone_collection_sync/local_collection_received_batch.h"
#include "models/phone_collection_sync/local_collection_record_order.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// One live record and one tombstone. The notes hold a slash and quotation marks, so the round trip
// also covers escaping, and the tombstone leaves most members at their defaults.
LocalCollectionBatch sampleBatch()
{
    PersonalSyncRecord item;
    item.recordType = SyncEntityType::collectionItem;
    item.recordName = "item-1";
    item.originDeviceID = "desk";
    item.updatedAt = "2026-01-01T00:00:00.000Z";
    item.fields = {{"quantity", "2"}, {"notes", "mint / \"sleeved\""}};
    item.quantityEvents = {{.id = "q1", .itemID = "item-1", .delta = 2, .createdAt = "t", .originDeviceID = "desk"}};
    item.payloadVersion = 1;
    PersonalSyncRecord gone;
    gone.recordType = SyncEntityType::location;
    gone.recordName = "loc-box";
    gone.deleted = true;
    gone.deletedAt = "2026-01-02T00:00:00.000Z";
    return LocalCollectionBatch{.deviceID = "desk",
                                .collectionRevision = 5,
                                .records = {item, gone},
                                .images = {{.checksum = std::string(64, 'c'),
                                            .relativePath = "Images/Collection/item-1/front.jpg",
                                            .entityType = "personalImage",
                                            .entityID = "img-1",
                                            .kind = "collectionPhoto"}},
                                .syncToken = "desk|5|2026-01-02T00:00:00.000Z"};
}

TEST(LocalCollectionBatchReaderTest, ReadsBackWhatTheBatchWriterWrote)
{
    const auto batch = sampleBatch();
    const auto text = encodeLocalCollectionBatch(batch);
    // rfind with position 0 only matches at the start, which makes this a prefix test. The keys
    // come in alphabetical order, so equal batches give equal text.
    EXPECT_EQ(text.rfind("{\"collectionRevision\":5,\"deviceID\":\"desk\",\"images\":[", 0), 0u);
    EXPECT_NE(text.find("Images\\/Collection"), std::string::npos);
    // A record inside the batch is written byte for byte as SyncJSON writes it alone.
    EXPECT_NE(text.find(SyncJSON::encode(batch.records.front())), std::string::npos);
    EXPECT_EQ(LocalCollectionBatchReader::decode(text), batch);
    // White space around the batch is accepted; a second value after it is not, as the cases of
    // the next test show.
    EXPECT_EQ(LocalCollectionBatchReader::decode(" \n" + text + "\n"), batch);
}

TEST(LocalCollectionBatchReaderTest, HostileFilesFailWithADescription)
{
    const auto text = encodeLocalCollectionBatch(sampleBatch());
    std::string deep = "{\"protocolVersion\":1,\"deviceID\":\"d\",\"collectionRevision\":1,\"images\":[],"
                       "\"syncToken\":\"t\",\"records\":[";
    // Every bracket is closed, so depth is the only unusual thing here. The reader has to give up
    // with an error, as a parser that recursed 100'000 levels could exhaust the stack.
    deep += std::string(100000, '[') + std::string(100000, ']') + "]}";
    std::string wrongType = text;
    // The count 15 is the length of the text searched for. If the writer ever spelled it
    // differently, find would return npos and replace would throw, so the case cannot quietly test
    // unaltered text.
    wrongType.replace(wrongType.find("\"syncVersion\":1"), 15, "\"syncVersion\":\"1\"");
    std::string unknownType = text;
    unknownType.replace(unknownType.find("\"recordType\":\"collectionItem\""), 29, "\"recordType\":\"spaceship\"");
    std::string noToken = text;
    // Cuts from the token to the end and closes the object again. This works because syncToken is
    // the last key, and it leaves valid JSON whose one flaw is the absent key.
    noToken.replace(noToken.find(",\"syncToken\""), std::string::npos, "}");
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "this is no batch"},
        {"cut short", text.substr(0, text.size() / 2)},
        {"empty", ""},
        {"an array", "[]"},
        {"unknown record type", unknownType},
        {"member of the wrong type", wrongType},
        {"records not an array", "{\"records\":{}}"},
        {"deep nesting", deep},
        {"missing key", noToken},
        {"text after the batch", text + "{}"},
        {"revision as text", "{\"protocolVersion\":1,\"deviceID\":\"d\",\"collectionRevision\":\"1\",\"images\":[],"
                             "\"syncToken\":\"t\",\"records\":[]}"},
    };
    for (const auto& [name, body] : cases) {
        EXPECT_THROW(LocalCollectionBatchReader::decode(body), JSONCoding::DecodingError) << name;
    }
}

TEST(LocalCollectionBatchReaderTest, UnknownKeysAreIgnored)
{
    auto text = encodeLocalCollectionBatch(sampleBatch());
    // Position 1 is just behind the opening brace, so the unknown member comes first and the
    // reader must skip a nested value before it meets a key it knows.
    text.insert(1, "\"future\":{\"a\":[1,2,{\"b\":null}]},");
    EXPECT_EQ(LocalCollectionBatchReader::decode(text), sampleBatch());
}

TEST(LocalCollectionReceivedBatchTest, RecordsComeInApplyOrderOneAtATimeAndOnlyThoseBeforeTheirTurnWait)
{
    auto batch = sampleBatch();
    PersonalSyncRecord root;
    root.recordType = SyncEntityType::location;
    root.recordName = "loc-root";
    auto sub = root;
    sub.recordName = "loc-sub";
    sub.fields = {{"parentID", "loc-root"}};
    // Against their apply order: the tombstone, then a copy, a sub-location and its root.
    batch.records = {batch.records[1], batch.records[0], sub, root};
    const auto unordered = encodeLocalCollectionBatch(batch);
    const auto received = LocalCollectionReceivedBatch::read(unordered, nullptr);
    EXPECT_EQ(received->recordCount(), 4u);
    // The tombstone counts too: loc-box, loc-sub and loc-root make three.
    EXPECT_EQ(received->recordsOfKind(SyncEntityType::location), 3);
    EXPECT_EQ(received->images(), batch.images);
    EXPECT_EQ(received->outline().syncToken, batch.syncToken);
    std::vector<PersonalSyncRecord> applied;
    received->forEachInApplyOrder([&](const PersonalSyncRecord& record) { applied.push_back(record); });
    const auto expected = LocalCollectionRecordOrder::orderedLocalCollectionRecords(batch.records);
    EXPECT_EQ(applied, expected);
    // The root must come first but stands last in the text, so the three records before it are
    // held back until it has been read. One reading of the text is enough for that.
    EXPECT_EQ(received->largestWait(), 3u);
    EXPECT_EQ(received->readings(), 1u);
    // With no room for records to wait, the text is read again for each group instead.
    applied.clear();
    // The second argument, 0, forbids waiting. The order must stay the same and only the cost
    // shifts, from memory to repeated reading. largestWait() drops from 3 to 0, so it describes
    // the latest pass.
    received->forEachInApplyOrder([&](const PersonalSyncRecord& record) { applied.push_back(record); }, 0);
    EXPECT_EQ(applied, expected);
    EXPECT_EQ(received->largestWait(), 0u);
    EXPECT_EQ(received->readings(), 4u);

    // Written in apply order, as this program writes it, nothing waits.
    batch.records = applied;
    const auto ordered = encodeLocalCollectionBatch(batch);
    const auto inOrder = LocalCollectionReceivedBatch::read(ordered, nullptr);
    applied.clear();
    inOrder->forEachInApplyOrder([&](const PersonalSyncRecord& record) { applied.push_back(record); });
    EXPECT_EQ(applied, batch.records);
    EXPECT_EQ(inOrder->largestWait(), 0u);
}

TEST(LocalCollectionReceivedBatchTest, AnUnreadableRecordRefusesTheBatchBeforeAnythingIsApplied)
{
    auto text = encodeLocalCollectionBatch(sampleBatch());
    text.replace(text.find("\"syncVersion\":1"), 15, "\"syncVersion\":\"1\"");
    // The error comes from read() itself, before a received batch exists whose records could be
    // applied. Found only during the pass, it would leave the collection half changed.
    EXPECT_THROW(LocalCollectionReceivedBatch::read(text, nullptr), JSONCoding::DecodingError);
}

} // namespace
} // namespace tessavane
