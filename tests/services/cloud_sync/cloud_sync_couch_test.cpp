/*
 * Runs whole sync passes, and single provider calls, against a CouchTestServer over HTTP, then
 * checks three places: the SQLite rows on a device, the documents on the server and the requests
 * that a device's recording transport counted. The tests that go through syncNow prepare local
 * rows, run a pass and expect a status, while the provider tests push and read records without a
 * coordinator. Devices of one test share one database on the server, so they meet each other's
 * revisions there, and the order of their passes decides who sees a conflict. Request counters add
 * up until clear() is called, so a test that checks a single pass clears them just before it.
 */
#include "services/cloud_sync/cloud_sync_device.h"
#include "support/captured_log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

namespace tessavane {
namespace {

using testing::CouchTestServer;
using testing::SyncDevice;
using testing::TemporaryDirectory;
using Kind = CollectionCloudSyncStatus::Kind;

// One server for the suite, a fresh database for every test.
class CloudSyncCouchTest : public testing::SyncDevicesTest {
protected:
    // A request of the administrator to the test database.
    HTTPResponse adminRequest(const std::string& method, const std::string& path, const std::string& body = {})
    {
        // The path is joined straight to the database URL, so an empty path addresses the database
        // itself: PUT makes it and DELETE drops it. The request goes over the fixture's own
        // transport, so it never shows in the counters of a device.
        HTTPRequest request;
        request.method = method;
        request.url = server->url() + "/" + database + path;
        request.body = body;
        request.headers = {testing::adminAuthorization(*server, database), {"Content-Type", "application/json"}};
        return transport.send(request);
    }

    // A validate_doc_update function in the test database, made before any device asks for it.
    void installValidation(const std::string& function)
    {
        // A design document needs a database to live in, so the database is made first. The answer
        // is not looked at, because the PUT that follows fails its own check if there is no
        // database.
        adminRequest("PUT", "");
        const auto saved =
            adminRequest("PUT", "/_design/guard", nlohmann::json{{"validate_doc_update", function}}.dump());
        // ASSERT leaves only this helper, not the test that called it; a test goes on after a
        // failure here, with the failure recorded.
        ASSERT_EQ(saved.status, 201) << saved.body;
    }

    void removeValidation()
    {
        // CouchDB deletes a document only when the request names its current revision, so the
        // revision is read first and passed as rev.
        const auto current = nlohmann::json::parse(adminRequest("GET", "/_design/guard").body);
        const auto removed = adminRequest("DELETE", "/_design/guard?rev=" + current["_rev"].get<std::string>());
        ASSERT_EQ(removed.status, 200) << removed.body;
    }

    // The live records of the zone, by name.
    std::map<std::string, PersonalSyncRecord> serverRecords(SyncDevice& reader)
    {
        // The snapshot is read through the device's own provider, so its requests enter that
        // device's counters. Check the counters before calling this, or clear them afterwards.
        std::map<std::string, PersonalSyncRecord> records;
        for (auto& record : reader.provider().fetchCollectionSnapshot().live) {
            EXPECT_FALSE(records.contains(record.recordName)) << record.recordName << " is held twice";
            // The key is copied from the record before the record is moved into the map, as the
            // pair builds its first member first. After this line the record's name must not be
            // read again. Of two records with one name the map keeps the first.
            records.emplace(record.recordName, std::move(record));
        }
        return records;
    }

    CurlHTTPTransport transport;
};

TEST_F(CloudSyncCouchTest, ASecondDeviceRestoresTheCollectionAndEditsMergeOrAskForReview)
{
    auto& first = device(0);
    // startWithCopies also removes the extra locations, which would otherwise be uploaded too and
    // spoil the exact batch sizes below. The copies go in without outbox rows, so the pass has to
    // queue them itself.
    first.startWithCopies(250);
    EXPECT_EQ(first.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    // A batch holds at most 100 documents here, so 250 copies make 100, 100 and 50.
    EXPECT_EQ(first.transport().bulkDocsSizes(), (std::vector<std::size_t>{100, 100, 50}));
    EXPECT_EQ(first.openOutboxRows(), 0);

    auto& second = device(1);
    EXPECT_EQ(second.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(second.scalar("SELECT COUNT(*) FROM collection_items;"), 250);
    EXPECT_EQ(second.text("SELECT value FROM database_metadata WHERE key = 'collection_sync_lifecycle';"), "ready");

    // Different fields of one copy: the later pass meets the stale revision, takes the server's copy and merges.
    first.editNotes("item-1", "from the first device");
    {
        // The quantity is changed on the second device only and the notes on the first only, so
        // that a merge can keep both edits.
        CollectionStore collection(second.db());
        ASSERT_TRUE(collection.incrementCollectionQuantity(CollectionItemID("item-1"), 3,
                                                           CollectionActivitySource::manual, true));
    }
    // The first device has to go first: its save moves the revision on, and that makes the one the
    // second device still holds stale.
    EXPECT_EQ(first.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    second.transport().clear();
    EXPECT_EQ(second.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_GE(second.transport().conflictAnswers(), 1u);
    EXPECT_EQ(second.openOutboxRows(), 0);
    // The merged copy was saved by the second device, so the first needs one more pass to receive
    // it before the two databases can be compared.
    EXPECT_EQ(first.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    for (auto* each : {&first, &second}) {
        EXPECT_EQ(each->text("SELECT notes FROM collection_items WHERE id = 'item-1';"), "from the first device");
        // addCopies gives item-1 the quantity 1 + 1 % 3 = 2, and the 3 added above make 5.
        EXPECT_EQ(each->scalar("SELECT quantity FROM collection_items WHERE id = 'item-1';"), 5);
    }

    // The notes of one copy on both: one conflict for the user, nothing merged.
    first.editNotes("item-2", "left");
    // Both edits are made before either device syncs. With a pass in between, the second edit
    // would build on the first and there would be no conflict.
    second.editNotes("item-2", "right");
    first.coordinator().syncNow();
    EXPECT_EQ(second.coordinator().syncNow(), CollectionCloudSyncStatus::conflict(1));
    // Another pass of the first device shows that the conflict is not recorded a second time on
    // its side: the sum over both databases stays 1.
    first.coordinator().syncNow();
    EXPECT_EQ(first.scalar("SELECT COUNT(*) FROM sync_conflicts;") +
                  second.scalar("SELECT COUNT(*) FROM sync_conflicts;"),
              1);
    EXPECT_EQ(second.scalar("SELECT COUNT(*) FROM sync_conflicts WHERE conflict_type = 'notes' AND "
                            "entity_id = 'item-2' AND resolution = 'unresolved';"),
              1);
    // Until the conflict is resolved, the second device keeps its own text and does not take over
    // the one from the server.
    EXPECT_EQ(second.text("SELECT notes FROM collection_items WHERE id = 'item-2';"), "right");
}

TEST_F(CloudSyncCouchTest, AServerThatStoredAPushAndStoppedBeforeAnsweringLosesNothing)
{
    auto& phone = device(0);
    phone.addCopies(0, 5);
    // This pass puts the five copies on the server, so that the edits below are updates of known
    // documents and not new ones.
    ASSERT_EQ(phone.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    for (int index = 0; index < 5; ++index) {
        phone.editNotes("item-" + std::to_string(index), "edited " + std::to_string(index));
    }

    // The hold is set before the pass starts; set later, it could miss the only _bulk_docs request
    // of the pass.
    server->holdNextBulkDocs();
    CollectionCloudSyncStatus status;
    // syncNow blocks while its answer is held, so it runs on a thread of its own and leaves this
    // one free to stop the server.
    std::thread pass([&] { status = phone.coordinator().syncNow(); });
    // The server may stop only once it holds the request. Stopped earlier, it would refuse the
    // connection, which is a different failure from a push whose answer is lost.
    server->waitUntilHeld();
    server->stopListening();
    // The status is written by the other thread without a lock, so it may be read only after the
    // join.
    pass.join();
    EXPECT_EQ(status, CollectionCloudSyncStatus::of(Kind::offline));
    EXPECT_EQ(phone.text("SELECT error_class FROM sync_runs ORDER BY started_at DESC LIMIT 1;"), "network");
    EXPECT_EQ(phone.text("SELECT last_error_class FROM sync_state WHERE scope = 'collection';"), "network");
    // No row may stay inFlight after the lost answer. All five edits turn to failed, the state
    // from which the next pass sends them again.
    EXPECT_EQ(phone.scalar("SELECT COUNT(*) FROM sync_outbox WHERE status = 'inFlight';"), 0);
    EXPECT_EQ(phone.scalar("SELECT COUNT(*) FROM sync_outbox WHERE status = 'failed';"), 5);

    server->listenAgain();
    EXPECT_EQ(phone.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(phone.openOutboxRows(), 0);
    const auto records = serverRecords(phone);
    // The repeated push must lead to the same five documents, with the edited notes and no second
    // document for a copy.
    ASSERT_EQ(records.size(), 5u);
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(records.at("item-" + std::to_string(index)).fields.at("notes"), "edited " + std::to_string(index));
    }
}

TEST_F(CloudSyncCouchTest, APassAsksForTheZoneOnceHoweverManyPushesItMakes)
{
    auto& desk = device(0);
    desk.addCopies(0, 250);
    for (int pass = 1; pass <= 2; ++pass) {
        desk.editNotes("item-" + std::to_string(pass), "pass " + std::to_string(pass));
        ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
        // The first pass uploads 250 copies in batches of up to 100, so it takes at least three
        // posts. The check is a lower bound, as the catalog's extra location is still there and
        // may add a post.
        EXPECT_GE(desk.transport().bulkDocsSizes().size(), pass == 1 ? 3u : 1u);
        // The counter compares the end of the path without its query, so this matches requests to
        // the database itself and not those to documents inside it.
        EXPECT_EQ(desk.transport().requests("PUT", "/" + database), 1u) << "pass " << pass;
        EXPECT_EQ(desk.transport().requests("GET", "/" + database + "/TessavaneCloudMetadata"), 1u);
        // Without clearing here, the second round would count the zone requests of both passes and
        // find 2 in place of 1.
        desk.transport().clear();
    }
    EXPECT_EQ(desk.openOutboxRows(), 0);
}

TEST_F(CloudSyncCouchTest, PassesAfterTheFirstReadTheFeedOnlyAndNeverReadBackTheirOwnSaves)
{
    const auto idle = CollectionCloudSyncStatus::of(Kind::idle);
    // The since token and other parameters do not matter for this count, because the recording
    // transport cuts the query off before it stores the URL.
    const auto feedReads = [&](SyncDevice& reader) {
        return reader.transport().requests("GET", "/" + database + "/_changes");
    };
    const auto documentReads = [&](SyncDevice& reader) {
        return reader.transport().requests("POST", "/" + database + "/_all_docs");
    };
    auto& desk = device(0);
    auto& laptop = device(1);
    desk.addCopies(0, 40);
    ASSERT_EQ(desk.coordinator().syncNow(), idle);
    // The change rows of the desk's own saves came back without their documents.
    EXPECT_EQ(documentReads(desk), 0u);
    EXPECT_EQ(desk.openOutboxRows(), 0);
    // Uploaded rows leave the outbox.
    EXPECT_EQ(desk.scalar("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'collectionItem';"), 0);

    ASSERT_EQ(laptop.coordinator().syncNow(), idle);
    EXPECT_EQ(laptop.scalar("SELECT COUNT(*) FROM collection_items;"), 40);
    // This edit is what the desk has to fetch in the first of the two passes below; the second
    // pass then finds nothing new.
    laptop.editNotes("item-3", "from the laptop");
    ASSERT_EQ(laptop.coordinator().syncNow(), idle);

    for (int pass = 1; pass <= 2; ++pass) {
        // Cleared at the start of each round, so the document reads checked after the loop are
        // those of the second pass alone.
        desk.transport().clear();
        ASSERT_EQ(desk.coordinator().syncNow(), idle) << "pass " << pass;
        // One page of the feed since the stored token, no reading of the whole zone.
        EXPECT_EQ(feedReads(desk), 1u) << "pass " << pass;
        EXPECT_EQ(desk.lastRunResult(), "ok");
    }
    EXPECT_EQ(desk.text("SELECT notes FROM collection_items WHERE id = 'item-3';"), "from the laptop");
    // Nothing changed since the last pass: no document was read.
    EXPECT_EQ(documentReads(desk), 0u);
}

TEST_F(CloudSyncCouchTest, TheFeedPassesOverTheProvidersOwnSavesAndTheWholeZoneDoesNot)
{
    const auto copy = [](const std::string& name, const std::string& origin) {
        PersonalSyncRecord record;
        record.recordType = SyncEntityType::collectionItem;
        record.recordName = name;
        record.syncVersion = 1;
        record.originDeviceID = origin;
        record.updatedAt = "2026-01-01T00:00:00.000Z";
        record.fields = {{"quantity", "1"}};
        return record;
    };
    const auto names = [](const std::vector<PersonalSyncRecord>& records) {
        std::set<std::string> result;
        for (const auto& record : records) {
            result.insert(record.recordName);
        }
        return result;
    };
    auto& desk = device(0);
    auto& laptop = device(1);
    // No coordinator takes part in this test, so nothing else makes the zone; both providers ask
    // for it themselves before they push.
    desk.provider().ensureZone();
    laptop.provider().ensureZone();
    ASSERT_EQ(desk.provider().push({copy("own-1", "desk"), copy("own-2", "desk")}).savedRecordNames.size(), 2u);
    ASSERT_EQ(laptop.provider().push({copy("other-1", "laptop")}).savedRecordNames.size(), 1u);

    const std::set<std::string> all{"own-1", "own-2", "other-1"};
    // The snapshot holds the desk's own records as well. Reading it must not use up the saves the
    // provider still awaits in the feed, since the feed read after it is expected to pass over
    // them.
    EXPECT_EQ(names(desk.provider().fetchCollectionSnapshot().live), all);
    // Without a token the feed is read from its start. The desk then finds three rows and passes
    // over own-1 and own-2, hence the count of 2, and only other-1 comes back as a record.
    const auto page = desk.provider().fetchChanges(std::nullopt);
    EXPECT_EQ(names(page.records), std::set<std::string>{"other-1"});
    EXPECT_EQ(page.ownSavesPassed, 2);
    EXPECT_FALSE(page.moreComing);
    // Once their rows were read, the saves are no longer awaited: the feed from its start brings them again.
    EXPECT_EQ(names(desk.provider().fetchChanges(std::nullopt).records), all);
}

TEST_F(CloudSyncCouchTest, APushAfterTheDatabaseWentAwayMakesItAgainAndSaves)
{
    auto& desk = device(0);
    desk.provider().ensureZone();
    // The database is dropped behind the provider's back, after ensureZone has already succeeded.
    // The push below is made without a new ensureZone call, so the provider itself has to notice
    // the loss.
    ASSERT_EQ(adminRequest("DELETE", "").status, 200);

    PersonalSyncRecord copy;
    copy.recordName = "item-9";
    copy.originDeviceID = "device-a";
    copy.updatedAt = "2025-03-01T10:00:00.000Z";
    copy.fields = {{"notes", "after the database went away"}};
    const auto result = desk.provider().push({copy});
    EXPECT_EQ(result.savedRecordNames, std::vector<std::string>{"item-9"});
    EXPECT_TRUE(result.failures.empty());
    // Making the bare database again is not enough: the metadata document has to be back as well.
    EXPECT_EQ(adminRequest("GET", "/TessavaneCloudMetadata").status, 200);
    EXPECT_EQ(serverRecords(desk).at("item-9").fields.at("notes"), "after the database went away");
}

// Whatever a name, a note or a picture holds, the server keeps each document as it was sent, and a second push
// updates it with the revision of the first.
TEST_F(CloudSyncCouchTest, PushedDocumentsReadBackAsSentWhateverTheyHold)
{
    TemporaryDirectory folder;
    // The content has bytes that are not valid UTF-8, 3000 zero bytes, and a quote, a backslash
    // and a slash, so it shows any step that treats it as text or stops at a zero: 4 + 3000 + 6 =
    // 3010 bytes must come back.
    const std::string picture = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(3000, '\0') + "\"\\/end";
    std::filesystem::create_directories(folder / "Images/Collection/item-photo");
    {
        // The inner block closes the stream, which writes out what it still buffers, before the
        // provider reads the file.
        std::ofstream file(folder / "Images/Collection/item-photo/front.jpg", std::ios::binary);
        file << picture;
    }
    const CouchSyncLogin login{server->url(), server->username(), server->password(), database};
    // No database is given here, unlike for the provider a SyncDevice builds, so the updates of
    // the second round work without stored rows behind them.
    CouchPersonalSyncProvider provider({.login = [login] { return std::optional(login); },
                                        .transport = std::make_shared<CurlHTTPTransport>(),
                                        .storageRoot = folder.path()});

    struct Case {
        std::string name;
        std::string notes;
        bool deleted = false;
        bool photo = false;
    };
    // The names test quoting in JSON and in URLs, the notes control characters and UTF-8. A \x
    // escape takes in all hex digits that follow it, so the letter after such an escape must not
    // be one of a to f, or the string has to be split there.
    const std::vector<Case> cases = {
        {"item-plain", "binder"},
        {"item-\"quoted\"\\back/slash", "line\nbreak \"q\" </script> \t tab"},
        {"item-\xC3\xBCn\xC3\xAF-\xF0\x9F\x82\xA1", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x82\xA1"},
        {"item-gone", "", true},
        {"item-photo", "with a picture", false, true},
    };
    std::vector<PersonalSyncRecord> sent;
    for (const auto& test : cases) {
        PersonalSyncRecord record;
        record.recordName = test.name;
        record.syncVersion = 3;
        record.originDeviceID = "device-a";
        record.updatedAt = "2025-03-01T10:00:00.000Z";
        record.fields = {{"notes", test.notes}, {"quantity", "2"}};
        record.fieldModifiedAt = {{"notes", record.updatedAt}};
        record.deleted = test.deleted;
        if (test.deleted) {
            record.deletedAt = record.updatedAt;
        }
        if (test.photo) {
            // The checksum is a plain label and not computed from the picture. The test only asks
            // that it comes back unchanged, both in the asset and in the record.
            record.asset = PersonalSyncAsset{"sha-photo", "Images/Collection/item-photo/front.jpg",
                                             static_cast<std::int64_t>(picture.size())};
            record.checksum = "sha-photo";
        }
        sent.push_back(std::move(record));
    }

    // The first round creates the documents. The second sends the same names with syncVersion 4 in
    // place of 3 and quantity 5 in place of 2, and the empty conflict list shows that the right
    // revisions went with them.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "new documents" : "updated documents");
        if (round == 1) {
            for (auto& record : sent) {
                record.syncVersion += 1;
                record.fields["quantity"] = "5";
            }
        }
        const auto result = provider.push(sent);
        EXPECT_EQ(result.savedRecordNames.size(), sent.size());
        EXPECT_TRUE(result.failures.empty());
        EXPECT_TRUE(result.conflicts.empty());

        std::vector<std::string> names;
        for (const auto& record : sent) {
            names.push_back(record.recordName);
        }
        const auto lookup = provider.fetchRecords(names);
        // item-gone is among the names asked for, so a deleted record must still be found by a
        // lookup, with its deletion mark and time, and not be reported as missing.
        EXPECT_TRUE(lookup.missingRecordNames.empty());
        std::map<std::string, PersonalSyncRecord> stored;
        for (const auto& record : lookup.records) {
            stored.emplace(record.recordName, record);
        }
        for (const auto& record : sent) {
            SCOPED_TRACE(record.recordName);
            ASSERT_TRUE(stored.contains(record.recordName));
            const auto& kept = stored.at(record.recordName);
            EXPECT_EQ(kept.fields, record.fields);
            EXPECT_EQ(kept.fieldModifiedAt, record.fieldModifiedAt);
            EXPECT_EQ(kept.syncVersion, record.syncVersion);
            EXPECT_EQ(kept.deleted, record.deleted);
            EXPECT_EQ(kept.deletedAt, record.deletedAt);
            EXPECT_EQ(kept.asset, record.asset);
            EXPECT_EQ(kept.checksum, record.checksum);
            EXPECT_EQ(kept.payloadVersion, 1);
        }
        // The picture is read in both rounds, so one that got lost when its document was updated
        // would be noticed.
        const auto image = provider.fetchAsset("item-photo");
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(std::string(image->begin(), image->end()), picture);
        EXPECT_FALSE(provider.fetchAsset("item-plain").has_value());
    }
}

// One batch, then batches whose answers are written while the next one travels.
TEST_F(CloudSyncCouchTest, ARestartedApplicationUpdatesWithTheStoredRevisions)
{
    auto& desk = device(0);
    struct Round {
        int first;
        int count;
        std::vector<int> edited;
    };
    // The first round fits in one batch. The second adds item-3 to item-252, which takes three;
    // sent in index order, 3, 153 and 252 fall in the first, the second and the last, so the
    // revisions of each batch are put to use.
    for (const auto& round : {Round{0, 3, {0, 2}}, Round{3, 250, {3, 153, 252}}}) {
        SCOPED_TRACE(round.count);
        desk.addCopies(round.first, round.count);
        ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
        // The provider is built anew over the same database file, so the revisions for the updates
        // can no longer come from the memory of the old one. The transport outlives the restart,
        // which is why its counters are cleared next.
        desk.restart();
        desk.transport().clear();
        for (const auto index : round.edited) {
            desk.editNotes("item-" + std::to_string(index), "after the restart " + std::to_string(index));
        }
        EXPECT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
        // An update sent without its stored revision, or with a wrong one, would be answered with
        // a conflict. The pass might still recover and end idle, so the status alone would not
        // show it.
        EXPECT_EQ(desk.transport().conflictAnswers(), 0u);
        EXPECT_EQ(desk.openOutboxRows(), 0);
        const auto records = serverRecords(desk);
        for (const auto index : round.edited) {
            EXPECT_EQ(records.at("item-" + std::to_string(index)).fields.at("notes"),
                      "after the restart " + std::to_string(index));
        }
    }
}

// Batches are encoded while the one before them is posted; each still goes with the revisions its documents have.
TEST_F(CloudSyncCouchTest, BatchesMadeReadyAheadLandWholeAndUpdateWithTheirRevisions)
{
    auto& desk = device(0);
    desk.addCopies(0, 250);
    ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    // Every second copy is edited, which gives 125 updates and so more than one batch.
    for (int index = 0; index < 250; index += 2) {
        desk.editNotes("item-" + std::to_string(index), "edited " + std::to_string(index));
    }
    desk.transport().clear();
    EXPECT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(desk.transport().conflictAnswers(), 0u);
    EXPECT_EQ(desk.openOutboxRows(), 0);
    const auto records = serverRecords(desk);
    ASSERT_EQ(records.size(), 250u);
    for (int index = 0; index < 250; ++index) {
        const auto& fields = records.at("item-" + std::to_string(index)).fields;
        const auto notes = fields.find("notes");
        // A copy that was not edited may have no notes at all, so the field is looked up with
        // find; at() would throw.
        const bool edited = notes != fields.end() && notes->second == "edited " + std::to_string(index);
        // Both directions count: an even copy must hold the text with its own number and an odd
        // one must not, so a text that landed on the wrong document would show.
        EXPECT_EQ(edited, index % 2 == 0) << index;
    }
}

// A push made ready before another push saved the same record is encoded again with the newer revision.
TEST_F(CloudSyncCouchTest, APreparedPushWhoseRevisionMovedOnIsEncodedAgain)
{
    auto& desk = device(0);
    desk.provider().ensureZone();
    PersonalSyncRecord copy;
    copy.recordName = "item-7";
    copy.originDeviceID = "device-a";
    copy.updatedAt = "2025-03-01T10:00:00.000Z";
    copy.fields = {{"notes", "first"}};
    ASSERT_EQ(desk.provider().push({copy}).savedRecordNames, std::vector<std::string>{"item-7"});

    copy.fields["notes"] = "prepared";
    // The push is encoded here with the revision of the first save. The push two lines below makes
    // that revision stale before the prepared one is sent.
    const auto prepared = desk.provider().preparePush({copy});
    copy.fields["notes"] = "in between";
    ASSERT_EQ(desk.provider().push({copy}).savedRecordNames, std::vector<std::string>{"item-7"});

    desk.transport().clear();
    const auto result = desk.provider().pushPrepared(*prepared);
    EXPECT_EQ(result.savedRecordNames, std::vector<std::string>{"item-7"});
    EXPECT_TRUE(result.conflicts.empty());
    EXPECT_EQ(desk.transport().conflictAnswers(), 0u);
    // The prepared text replaces the one saved in between: encoding again renews the revision but
    // keeps the content that was prepared.
    EXPECT_EQ(serverRecords(desk).at("item-7").fields.at("notes"), "prepared");
}

TEST_F(CloudSyncCouchTest, ARecordTheServerRefusesStaysFailedWithItsReasonWhileTheOthersAreSaved)
{
    // The function refuses one document by its id. _bulk_docs answers for each document
    // separately, so the other 99 of the same batch can be saved.
    installValidation("function (doc) { if (doc._id === 'item-7') { throw({forbidden: 'binder seven is closed'}); } }");
    auto& desk = device(0);
    desk.addCopies(0, 100);
    desk.coordinator().syncNow();
    EXPECT_EQ(desk.transport().bulkDocsSizes().front(), 100u);
    EXPECT_EQ(desk.openOutboxRows(), 1);
    EXPECT_EQ(desk.text("SELECT entity_id FROM sync_outbox WHERE status = 'failed';"), "item-7");
    EXPECT_NE(desk.text("SELECT last_error FROM sync_outbox WHERE status = 'failed';")
                  .value_or("")
                  .find("binder seven is closed"),
              std::string::npos);
    EXPECT_EQ(serverRecords(desk).size(), 99u);

    removeValidation();
    // No copy is edited in between, so the refused row has to be sent again from the outbox by
    // itself.
    EXPECT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(desk.openOutboxRows(), 0);
    EXPECT_EQ(serverRecords(desk).size(), 100u);
}

TEST_F(CloudSyncCouchTest, ASchemaRefusalHoldsEveryRowOfItsTypeUntilTheProbeSucceeds)
{
    // The wording of the refusal matters. The test before this one also throws forbidden, but its
    // row only fails; here the text about a type in the production schema makes the pass end as
    // schemaBlocked.
    installValidation("function (doc) { if (doc._id.indexOf('item-') === 0) { throw({forbidden: 'Cannot create new "
                      "type TessavaneCollectionItem in production schema'}); } }");
    auto& desk = device(0);
    desk.addCopies(0, 150);
    EXPECT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::schemaBlocked));
    // The first batch is refused whole and the rest of the kind waits unsent; the catalog's other location, of another
    // kind, still goes. The next pass's upload probes one copy.
    EXPECT_EQ(desk.transport().bulkDocsSizes(), (std::vector<std::size_t>{100, 1}));
    EXPECT_EQ(desk.scalar("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'location';"), 0);
    const auto census = desk.outbox().syncOutboxCensus();
    EXPECT_EQ(census.actionablePending, 0);
    // Only 100 of the 150 copies were sent and refused; the other 50 are counted as blocked too,
    // though the server never saw them.
    EXPECT_EQ(census.schemaBlocked, 150);
    EXPECT_EQ(desk.text("SELECT last_error_class FROM sync_state WHERE scope = 'collection';"),
              "serverRejectedRequest");

    removeValidation();
    // One pass is enough to get from the blocked state to an empty outbox: it has to go on with
    // the remaining rows as soon as its probe is saved.
    EXPECT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(desk.openOutboxRows(), 0);
    EXPECT_EQ(serverRecords(desk).size(), 150u);
}

TEST_F(CloudSyncCouchTest, DeletingTheCloudDataMakesTheOtherDeviceReadTheFeedFromTheStart)
{
    auto& first = device(0);
    first.addCopies(0, 3);
    ASSERT_EQ(first.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    auto& second = device(1);
    ASSERT_EQ(second.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    // Both devices have to be in step before the deletion, so that the second one holds a token
    // from the old feed that it can no longer use.
    const auto oldToken = second.cloudState().syncState("collection").serverChangeToken;

    first.provider().deleteAllPersonalData();
    EXPECT_TRUE(serverRecords(first).empty());
    testing::CapturedLog log;
    EXPECT_EQ(second.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    const auto lines = log.messages();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "token_expired"), lines.end());
    EXPECT_NE(second.cloudState().syncState("collection").serverChangeToken, oldToken);
    // Nothing was deleted here, so the copies go back to the cloud.
    EXPECT_EQ(second.scalar("SELECT COUNT(*) FROM collection_items;"), 3);
    EXPECT_EQ(serverRecords(second).size(), 3u);
}

TEST_F(CloudSyncCouchTest, APassAndTheDiagnosticsNameTheCollectorsServerAndNothingOfAnotherPlatform)
{
    auto& desk = device(0);
    desk.addCopies(0, 3);
    testing::CapturedLog log;
    ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    auto lines = log.messages();
    const auto diagnostics = desk.coordinator().diagnostics();
    // The export is appended last, so lines.back() below is the export, and the search for
    // unwanted words covers it together with the log.
    lines.push_back(desk.coordinator().exportDiagnostics());

    const auto where = "server=" + server->url() + " database=" + database;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
        return line.starts_with("sync_lifecycle state=bootstrapping") && line.find(where) != std::string::npos;
    }));
    EXPECT_NE(lines.back().find("server=" + server->url() + "\ndatabase=" + database + "\n"), std::string::npos);
    EXPECT_EQ(diagnostics.serverAddress, server->url());
    EXPECT_EQ(diagnostics.database, database);
    for (const auto& line : lines) {
        for (const std::string_view word : {"iCloud", "container=", "environment=", "Production", "CloudKit"}) {
            EXPECT_EQ(line.find(word), std::string::npos) << line;
        }
        // The account's password must not appear in a log line or in the export, although the
        // server's address and the database name do.
        EXPECT_EQ(line.find(server->password()), std::string::npos) << line;
    }
}

TEST_F(CloudSyncCouchTest, AChangedAccountPausesSyncAndNoLoginNeedsAnAccount)
{
    auto& desk = device(0);
    desk.addCopies(0, 1);
    ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    auto state = desk.cloudState().syncState("collection");
    ASSERT_TRUE(state.cloudAccountID.has_value());
    // The account ID ends in or contains a colon and the user name, so the value set next differs
    // from it and stands for another account.
    EXPECT_NE(state.cloudAccountID->find(":" + server->username()), std::string::npos);
    state.cloudAccountID = "another-server:someone";
    desk.cloudState().saveSyncState(state);
    EXPECT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::pausedAccountChange));
    EXPECT_EQ(desk.text("SELECT value FROM database_metadata WHERE key = 'sync_pause_reason';"), "accountChanged");
    // Counted after the first paused pass. The next one must stop before it records a run, so the
    // number stays the same.
    const auto runs = desk.scalar("SELECT COUNT(*) FROM sync_runs;");
    EXPECT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::pausedAccountChange));
    EXPECT_EQ(desk.scalar("SELECT COUNT(*) FROM sync_runs;"), runs);

    auto signedOut = std::make_shared<CouchPersonalSyncProvider>(CouchPersonalSyncProvider::Options{
        .login = [] { return std::optional<CouchSyncLogin>(); }, .transport = std::make_shared<CurlHTTPTransport>()});
    NotificationCenter notifications;
    // The pause is stored in the database, which the new coordinator shares. It is lifted first,
    // so that the pass gets as far as asking for a login.
    desk.cloudState().setSyncPauseReason(SyncPauseReason::none);
    // The deleter does nothing because the database still belongs to the device; the coordinator
    // only borrows it and must be gone before the device is.
    CloudSyncCoordinator coordinator(
        {.database = std::shared_ptr<SQLiteDatabase>(&desk.db(), [](auto*) {}), .provider = signedOut}, notifications);
    EXPECT_EQ(coordinator.syncNow(), CollectionCloudSyncStatus::of(Kind::needsAccount));
    EXPECT_EQ(desk.lastRunResult(), "needs_account");
}

} // namespace
} // namespace tessavane
