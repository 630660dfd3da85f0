/*
 * Puts documents on the server that a device cannot take in and checks that syncing goes on around
 * them. strangePayload starts from a well-formed record and lets the caller spoil it, and
 * writeDocuments stores the result without going through a device. In each test one device exists
 * before the bad documents arrive and a second joins afterwards, so both the running sync and the
 * first restore have to get past them. Both devices must then list what was set aside, with a
 * reason, and still finish later passes.
 */
#include "models/cloud_sync/sync_json.h"
#include "services/cloud_sync/cloud_sync_device.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using testing::CouchTestServer;
using testing::SyncDevice;
using Kind = CollectionCloudSyncStatus::Kind;

// A payload another installation could have written, changed by `edit`.
std::string strangePayload(const std::string& name, const std::function<void(std::string&)>& edit)
{
    // The record is complete before `edit` sees its encoded text, so a payload is unreadable only
    // through what the caller changes.
    PersonalSyncRecord record;
    record.recordType = SyncEntityType::collectionItem;
    record.recordName = name;
    record.syncVersion = 1;
    record.originDeviceID = "elsewhere";
    record.updatedAt = "2025-01-01T00:00:00.000Z";
    record.fields = {{"quantity", "1"}};
    auto payload = SyncJSON::encode(record);
    edit(payload);
    return payload;
}

// Writes the documents as another client of the server would.
void writeDocuments(const CouchTestServer& server, const std::string& database, const nlohmann::json& documents)
{
    CurlHTTPTransport admin;
    const auto written =
        admin.send({.method = "POST",
                    .url = server.url() + "/" + database + "/_bulk_docs",
                    .headers = {testing::adminAuthorization(server, database), {"Content-Type", "application/json"}},
                    .body = documents.dump()});
    // Only the start of the answer is shown, to keep a failure message short.
    ASSERT_EQ(written.status, 201) << written.body.substr(0, 200);
}

TEST(CloudSyncUnreadableRecordsTest, UnreadableDocumentsOnTheServerStopNoDeviceAndANewOneRestoresTheRest)
{
    if (!CouchTestServer::isAvailable()) {
        GTEST_SKIP() << "the CouchDB-protocol test server is not installed";
    }
    CouchTestServer server;
    const auto database = CouchTestServer::freshDatabaseName();
    SyncDevice first(server, database);
    first.startWithCopies(30);
    ASSERT_EQ(first.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));

    // Valid JSON, but 100,000 arrays deep: a parser that recurses once per level can run out of
    // stack on it.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    // Four ways to be unreadable: an unknown field nested very deep, an unknown record type, a
    // version sent as a string, and text that breaks off. Position 1 is just behind the opening
    // brace, so the first becomes `{"future":[[...]],` followed by the usual fields.
    const nlohmann::json documents = {
        {"docs",
         {{{"_id", "deep"},
           {"payload", strangePayload("deep", [&](std::string& text) { text.insert(1, "\"future\":" + deep + ","); })}},
          {{"_id", "shoebox"},
           {"payload",
            strangePayload("shoebox",
                           [](std::string& text) { text.replace(text.find("collectionItem"), 14, "shoebox"); })}},
          {{"_id", "typed"},
           {"payload", strangePayload("typed",
                                      [](std::string& text) {
                                          // 15 is the length of the text searched for, which has
                                          // no space after the colon. Should the encoding change,
                                          // find returns npos and replace throws, so the test
                                          // cannot pass on an unspoiled payload.
                                          text.replace(text.find(R"("syncVersion":1)"), 15, R"("syncVersion":"1")");
                                      })}},
          {{"_id", "text"}, {"payload", "{\"recordType\":"}}}}};
    writeDocuments(server, database, documents);

    // The device that wrote the readable ones goes on, and a new one restores them.
    EXPECT_EQ(first.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    SyncDevice second(server, database);
    EXPECT_EQ(second.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    // The 30 readable copies and no row for a document that was set aside.
    EXPECT_EQ(second.scalar("SELECT COUNT(*) FROM collection_items;"), 30);
    // Without a token the feed is read from its beginning, so the four come up again although the
    // device has already passed them.
    const auto page = second.provider().fetchChanges(std::nullopt);
    EXPECT_EQ(page.setAside.size(), 4u);

    // Each device keeps them by name with a reason, says how many, and moved past them; a reset forgets them.
    for (auto* device : {&first, &second}) {
        std::vector<std::string> names;
        for (const auto& record : device->cloudState().setAsideRecords(10)) {
            names.push_back(record.recordName);
            EXPECT_FALSE(record.reason.empty()) << record.recordName;
        }
        // Sorted so that the check does not depend on the order in which the store returns them.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"deep", "shoebox", "text", "typed"}));
        EXPECT_EQ(device->coordinator().diagnostics().setAsideRecords, 4);
        // A further pass must also end well: the records set aside do not turn later runs into
        // failures.
        EXPECT_EQ(device->coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
        EXPECT_EQ(device->lastRunResult(), "ok");
    }
    second.coordinator().resetSyncState();
    EXPECT_EQ(second.coordinator().diagnostics().setAsideRecords, 0);
}

TEST(CloudSyncUnreadableRecordsTest, ADocumentLargerThanAnyAnswerIsSetAsideWithItsSizeAndEveryOtherCopySyncs)
{
    if (!CouchTestServer::isAvailable()) {
        GTEST_SKIP() << "the CouchDB-protocol test server is not installed";
    }
    CouchTestServer server;
    const auto database = CouchTestServer::freshDatabaseName();
    SyncDevice first(server, database);
    first.startWithCopies(30);
    ASSERT_EQ(first.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));

    // 50 MB: more than one answer may hold, even alone.
    const std::size_t fillerBytes = 50u * 1024 * 1024;
    // The payload is left as encoded and the filler sits beside it, so size is the only thing
    // wrong with this document.
    writeDocuments(server, database,
                   {{"docs",
                     {{{"_id", "huge"},
                       {"payload", strangePayload("huge", [](std::string&) {})},
                       {"filler", std::string(fillerBytes, 'x')}}}}});

    // The device meets it among changes read past its own new saves, a new one in its restore.
    first.addCopies(30, 9);
    EXPECT_EQ(first.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(first.lastRunResult(), "ok");
    SyncDevice second(server, database);
    EXPECT_EQ(second.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(second.lastRunResult(), "ok");
    // 30 + 9 copies. The huge document carries a well-formed item but must not appear as a
    // fortieth.
    EXPECT_EQ(second.copies(), 39);

    for (auto* device : {&first, &second}) {
        const auto setAside = device->cloudState().setAsideRecords(10);
        // ASSERT, because front() on an empty vector is undefined.
        ASSERT_EQ(setAside.size(), 1u);
        EXPECT_EQ(setAside.front().recordName, "huge");
        EXPECT_TRUE(setAside.front().reason.starts_with("document_too_large bytes=")) << setAside.front().reason;
        // Takes the digits behind the equals sign: `bytes=52429100` gives 52429100. With no digits
        // there stoull throws and the test fails.
        const auto bytes = std::stoull(setAside.front().reason.substr(setAside.front().reason.find('=') + 1));
        // The filler alone is 52,428,800 bytes, and the payload and the JSON around it come on
        // top.
        EXPECT_GT(bytes, fillerBytes);
        EXPECT_EQ(device->coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
        EXPECT_EQ(device->lastRunResult(), "ok");
    }
}

} // namespace
} // namespace tessavane
