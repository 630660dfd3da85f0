/*
 * Runs several devices of one account against a CouchDB server and checks what each holds after
 * deletions, conflicting edits, photos, restores and catalog gaps have travelled between them. A
 * test changes a device through its stores or by SQL on its file, runs syncNow in a chosen order,
 * then reads copies, conflicts and outbox rows back. The devices meet only in the server database
 * named by the fixture's database field, so a test looping over cases takes a new name and drops
 * its devices before making the next.
 */
#include "services/cloud_sync/shared_account_devices_fixture.h"
#include "support/encoded_pictures/encoded_pictures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>

namespace tessavane {
namespace {

using testing::CouchTestServer;
using testing::SyncDevice;
using Kind = CollectionCloudSyncStatus::Kind;

// One server for the suite, a fresh database and fresh devices for every test.
class CloudSyncRecordRulesTest : public testing::SharedAccountDevicesFixture<> {
protected:
    // The devices of one account, each having made its first pass with the copies of the first, and holding them.
    std::vector<SyncDevice*> devicesSharing(std::size_t count, int copies)
    {
        // Qualified, because this method hides the fixture's of the same name and a bare call
        // would recurse without end.
        const auto made = SharedAccountDevicesFixture::devicesSharing(count, copies);
        for (auto* each : made) {
            EXPECT_EQ(each->copies(), copies);
        }
        return made;
    }

    // Lets the devices sync in the order of the list: three devices and a count of 2 give 0, 1, 2,
    // 0, 1, 2. A change on device 0 reaches the others in round one, while one on device 2 reaches
    // device 0 only in round two. The status of each pass is dropped, so tests judge by the data.
    static void passes(const std::vector<SyncDevice*>& each, int count)
    {
        for (int round = 0; round < count; ++round) {
            for (auto* device : each) {
                device->coordinator().syncNow();
            }
        }
    }

    // The record's document deleted by the server's administrator, as a bare deletion in every device's feed.
    void deleteDocument(const std::string& recordName)
    {
        const auto send = [&](const std::string& method, const std::string& query) {
            HTTPRequest request;
            request.method = method;
            request.url = server->url() + "/" + database + "/" + recordName + query;
            request.headers = {testing::adminAuthorization(*server, database)};
            return CurlHTTPTransport().send(request);
        };
        // CouchDB deletes a document only when told its current revision, so that is read first; a
        // stale one would be answered with 409. A failed ASSERT here ends this helper alone, not
        // the test that called it.
        const auto document = nlohmann::json::parse(send("GET", "").body);
        ASSERT_EQ(send("DELETE", "?rev=" + document.at("_rev").get<std::string>()).status, 200);
    }
};

TEST_F(CloudSyncRecordRulesTest, ADeletionIsGoneEverywhereWithNoConflict)
{
    for (const std::size_t count : {2u, 3u}) {
        database = CouchTestServer::freshDatabaseName();
        devices.clear();
        const auto each = devicesSharing(count, 4);
        each[0]->deleteCopy("item-1");
        // Round one already carries the deletion from device 0 to the rest. Round two is there to
        // bring out an echo: a device that revived the copy or raised a late conflict would show
        // in the counts below.
        passes(each, 2);
        for (auto* device : each) {
            EXPECT_EQ(device->copies(), 3) << count << " devices";
            EXPECT_EQ(device->scalar("SELECT COUNT(*) FROM collection_items WHERE id = 'item-1';"), 0);
            EXPECT_EQ(device->scalar("SELECT COUNT(*) FROM sync_conflicts;"), 0);
            EXPECT_EQ(device->openOutboxRows(), 0);
        }
        const auto snapshot = each[0]->provider().fetchCollectionSnapshot();
        EXPECT_EQ(snapshot.live.size(), 3u);
        EXPECT_EQ(snapshot.deletedRecordNames, std::vector<std::string>{"item-1"});
    }
}

TEST_F(CloudSyncRecordRulesTest, ADeletionMeetingAnEditIsOneConflictOnTheEditingDeviceThatDecides)
{
    for (const bool keepEdit : {true, false}) {
        database = CouchTestServer::freshDatabaseName();
        devices.clear();
        const auto each = devicesSharing(3, 4);
        auto& deleting = *each[0];
        auto& editing = *each[1];
        deleting.deleteCopy("item-2");
        // The deletion has to be on the server before the other device edits, and that device must
        // not pass in between. Its edit then rests on the revision from before the deletion, which
        // makes the two collide.
        ASSERT_EQ(deleting.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
        editing.editNotes("item-2", "kept in the blue binder");
        passes(each, 2);

        EXPECT_EQ(editing.openConflicts("deleteVersusEdit"), 1);
        EXPECT_EQ(editing.scalar("SELECT COUNT(*) FROM sync_conflicts;"), 1);
        EXPECT_EQ(editing.text("SELECT notes FROM collection_items WHERE id = 'item-2';"), "kept in the blue binder");
        for (auto* other : {each[0], each[2]}) {
            EXPECT_EQ(other->scalar("SELECT COUNT(*) FROM sync_conflicts;"), 0);
            EXPECT_EQ(other->copies(), 3);
        }
        EXPECT_EQ(deleting.provider().fetchCollectionSnapshot().deletedRecordNames, std::vector<std::string>{"item-2"});

        const auto conflictID = editing.text("SELECT id FROM sync_conflicts;").value_or("");
        editing.coordinator().resolveConflict(SyncConflictID(conflictID), keepEdit);
        // The editing device is second in the order, so a decision uploaded at its turn gets to
        // the third in round one but to the first only in round two; a single round would leave
        // the first behind.
        passes(each, 2);
        for (auto* device : each) {
            EXPECT_EQ(device->copies(), keepEdit ? 4 : 3) << (keepEdit ? "edit kept" : "deletion taken");
            EXPECT_EQ(device->openConflicts("deleteVersusEdit"), 0);
            EXPECT_EQ(device->openOutboxRows(), 0);
        }
        if (keepEdit) {
            EXPECT_EQ(deleting.text("SELECT notes FROM collection_items WHERE id = 'item-2';"),
                      "kept in the blue binder");
        }
    }
}

TEST_F(CloudSyncRecordRulesTest, ACopysPhotoAttachedReplacedAndRemovedOnOneComputerIsSoOnTheOther)
{
    enum class Gone { photoRemoved, copyDeleted, documentDeletedOnTheServer };
    // The photo goes by itself, with its copy, or as a bare deletion of the server's feed.
    const std::vector<std::pair<Gone, const char*>> ways{{Gone::photoRemoved, "the photo removed"},
                                                         {Gone::copyDeleted, "the copy deleted"},
                                                         {Gone::documentDeletedOnTheServer, "its document deleted"}};
    for (const auto& [gone, way] : ways) {
        SCOPED_TRACE(way);
        database = CouchTestServer::freshDatabaseName();
        devices.clear();
        const auto each = devicesSharing(2, 2);
        for (auto* device : each) {
            SettingsStore(device->db()).setSetting("sync_personal_images", "1");
        }
        auto& desk = *each[0];
        auto& laptop = *each[1];
        const auto taken = testing::jpegOf(cv::Mat(140, 100, CV_8UC3, cv::Scalar(20, 90, 200)));
        const auto retaken = testing::jpegOf(cv::Mat(140, 100, CV_8UC3, cv::Scalar(200, 30, 30)));

        desk.savePhoto("item-0", taken);
        passes(each, 1);
        EXPECT_EQ(laptop.photoOf("item-0"), taken);
        desk.savePhoto("item-0", retaken);
        passes(each, 1);
        EXPECT_EQ(laptop.photoOf("item-0"), retaken);
        // The replaced photo's file went with it.
        EXPECT_EQ(laptop.photoFiles().size(), 1u);

        switch (gone) {
        case Gone::photoRemoved:
            desk.removePhoto("item-0");
            break;
        case Gone::copyDeleted:
            desk.deleteCopy("item-0");
            break;
        case Gone::documentDeletedOnTheServer:
            // The photo's document is named by the image's id, read from the copy while it still
            // has one; both optionals are filled because nothing was removed in this case. The
            // desk is not told, so it learns of the deletion from the feed just as the laptop
            // does.
            deleteDocument(
                CollectionStore(desk.db()).collectionItem(CollectionItemID("item-0"))->userPhotoImageID->rawValue());
            break;
        }
        passes(each, 1);
        for (auto* device : each) {
            EXPECT_FALSE(device->photoOf("item-0").has_value());
            EXPECT_EQ(device->photoFiles(), std::set<std::string>());
            EXPECT_EQ(device->scalar("SELECT COUNT(*) FROM card_images WHERE kind = 'collectionPhoto';"), 0);
            EXPECT_EQ(device->openOutboxRows(), 0);
        }
    }
}

// Every column of a copy but those a device keeps to itself (prices fetched here, its capture) or the phone link
// alone carries.
constexpr char copyColumns[] =
    "SELECT id, card_id, card_variant_id, quantity, condition_id, is_graded, grading_company_id, grade, "
    "certification_number, language_id, acquired_at, purchase_price, purchase_currency, purchase_source, "
    "location_id, notes, is_favorite, is_for_trade, is_for_sale, created_at, updated_at FROM collection_items "
    "ORDER BY id;";

std::vector<std::vector<std::optional<std::string>>> rows(SyncDevice& device)
{
    return device.db().query(copyColumns, {}, [](SQLiteStatement& row) {
        std::vector<std::optional<std::string>> values;
        // The 21 has to match the number of columns in copyColumns; a column added at the end
        // there and not counted here would be left out of the comparison unnoticed.
        for (int column = 0; column < 21; ++column) {
            values.push_back(row.text(column));
        }
        return values;
    });
}

TEST_F(CloudSyncRecordRulesTest, ARestoredCopyEqualsTheFirstDevicesInEveryFieldAndTheRestoreUploadsNothing)
{
    auto& first = *devicesSharing(1, 3)[0];
    first.db().execute("UPDATE collection_items SET acquired_at = '2024-05-04T12:30:00.000Z', purchase_price = 12.5, "
                       "purchase_currency = 'EUR', purchase_source = 'Card fair', is_favorite = 1 "
                       "WHERE id = 'item-1';");
    // The UPDATE above goes past the stores. This edit takes the ordinary way that queues the
    // copy, so the next pass has a reason to send the row with the other values in it.
    first.editNotes("item-1", "sleeved");
    first.db().execute("UPDATE collection_items SET location_id = NULL WHERE id = 'item-2';");
    first.editNotes("item-2", "no box yet");
    ASSERT_EQ(first.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));

    devices.push_back(std::make_unique<SyncDevice>(*server, database));
    auto& second = *devices.back();
    // The new file comes with another location of its own, which would be uploaded and spoil the
    // check that a restore sends nothing.
    second.db().execute("DELETE FROM collection_locations WHERE id != 'loc-main';");
    second.transport().clear();
    EXPECT_EQ(second.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_TRUE(second.transport().bulkDocsSizes().empty());
    // A copy with no place stays without one, and every copy keeps the time it was last changed.
    EXPECT_EQ(rows(second), rows(first));

    // Another pass on each sends nothing either: no revision differs from the server's.
    first.transport().clear();
    second.transport().clear();
    passes({&first, &second}, 1);
    EXPECT_TRUE(first.transport().bulkDocsSizes().empty());
    EXPECT_TRUE(second.transport().bulkDocsSizes().empty());
}

TEST_F(CloudSyncRecordRulesTest, ACopyWaitingForItsCardWaitsAloneWhileTheDevicesOwnEditsUpload)
{
    auto& first = *devicesSharing(1, 4)[0];
    devices.push_back(std::make_unique<SyncDevice>(*server, database));
    auto& second = *devices.back();
    second.db().execute("DELETE FROM collection_locations WHERE id != 'loc-main';");
    // An older catalog: the card of item-3 is not in it.
    const auto cardID = first.text("SELECT card_id FROM collection_items WHERE id = 'item-3';").value_or("");
    // With foreign keys on, rows that point to the card could block its deletion or go with it.
    // The row is parked in a TEMP table, which lives only as long as this connection, so the
    // device must not be restarted before the card is put back.
    second.db().execute(
        "PRAGMA foreign_keys = OFF; CREATE TEMP TABLE held_card AS SELECT * FROM main.cards WHERE id = '" + cardID +
        "'; DELETE FROM main.cards WHERE id = '" + cardID + "';");
    EXPECT_EQ(second.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(second.copies(), 3);
    EXPECT_EQ(second.coordinator().diagnostics().waitingForCatalog, 1);

    second.editNotes("item-0", "edited while a copy waits");
    // The first pass has the edit to send; the second meets the waiting copy again with nothing
    // left to send and must end just as well.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(second.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
        EXPECT_EQ(second.lastRunResult(), "ok");
    }
    EXPECT_EQ(second.openOutboxRows(), 0);
    first.coordinator().syncNow();
    EXPECT_EQ(first.text("SELECT notes FROM collection_items WHERE id = 'item-0';"), "edited while a copy waits");

    // The catalog gains the card: the copy is applied by the next pass.
    second.db().execute("INSERT INTO main.cards SELECT * FROM temp.held_card; PRAGMA foreign_keys = ON;");
    // Nothing about item-3 has changed on the server since, so the device has to take it up by
    // itself, without a new revision to prompt it.
    EXPECT_EQ(second.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(second.copies(), 4);
    EXPECT_EQ(second.coordinator().diagnostics().waitingForCatalog, 0);
}

} // namespace
} // namespace tessavane
