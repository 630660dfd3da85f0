#include "foundation/time/clock_offset.h"
#include "models/cloud_sync/sync_json.h"
#include "services/cloud_sync/shared_account_devices_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using testing::CouchTestServer;
using testing::SyncDevice;
using Kind = CollectionCloudSyncStatus::Kind;

// Each device judges what changed on either side against the copy it last agreed with the server: the cases where
// comparing times or a downloaded copy's own stamps left devices disagreeing.
class CloudSyncSyncedBaseTest : public testing::SharedAccountDevicesFixture<::testing::TestWithParam<std::size_t>> {
protected:
    void SetUp() override
    {
        SharedAccountDevicesFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        each = devicesSharing(GetParam(), 3);
    }

    void TearDown() override { ISO8601::setClockOffset(std::chrono::milliseconds(0)); }

    void passes(int count)
    {
        for (int round = 0; round < count; ++round) {
            for (auto* device : each) {
                device->coordinator().syncNow();
            }
        }
    }

    // Every device holds the same copies, none waits to upload and none has a conflict.
    void expectAllEqualWithoutConflicts(const std::string& sql, const std::optional<std::string>& expected)
    {
        for (std::size_t index = 0; index < each.size(); ++index) {
            auto& device = *each[index];
            EXPECT_EQ(device.text(sql), expected) << "device " << index << " of " << each.size();
            EXPECT_EQ(device.scalar("SELECT COUNT(*) FROM sync_conflicts;"), 0) << "device " << index;
            EXPECT_EQ(device.openOutboxRows(), 0) << "device " << index;
            EXPECT_EQ(device.copies(), each[0]->copies()) << "device " << index;
        }
    }

    bool liveOnServer(const std::string& name)
    {
        const auto live = each[0]->provider().fetchCollectionSnapshot().live;
        return std::any_of(live.begin(), live.end(), [&](const auto& record) { return record.recordName == name; });
    }

    // The record's document rewritten on the server by hand, as another program that edits the cloud copy would.
    void editOnServer(const std::string& name, const std::function<void(PersonalSyncRecord&)>& edit)
    {
        const auto exchange = [&](const std::string& method, const std::string& body) {
            HTTPRequest request;
            request.method = method;
            request.url = server->url() + "/" + database + "/" + name;
            request.body = body;
            request.headers = {testing::adminAuthorization(*server, database), {"Content-Type", "application/json"}};
            return CurlHTTPTransport().send(request);
        };
        auto document = nlohmann::json::parse(exchange("GET", "").body);
        auto record = SyncJSON::decode(document["payload"].get<std::string>());
        edit(record);
        document["payload"] = SyncJSON::encode(record);
        document["syncVersion"] = record.syncVersion;
        const auto saved = exchange("PUT", document.dump());
        ASSERT_EQ(saved.status, 201) << saved.body;
    }

    std::vector<SyncDevice*> each;
};

TEST_P(CloudSyncSyncedBaseTest, ACopyAddedAfterTheFirstSyncAndDeletedElsewhereIsGoneEverywhere)
{
    // Added on the second device and deleted on the first, then the other way round.
    for (const auto& [adding, deleting] : {std::pair{1, 0}, std::pair{0, 1}}) {
        const int index = 10 + adding;
        const auto name = "item-" + std::to_string(index);
        each[adding]->addCopies(index, 1);
        each[adding]->coordinator().syncNow();
        passes(1);
        ASSERT_EQ(each[deleting]->scalar("SELECT COUNT(*) FROM collection_items WHERE id = '" + name + "';"), 1);
        // The deleting application was started again since it took the copy.
        each[deleting]->restart();
        each[deleting]->deleteCopy(name);
        // The revision the feed brought was kept: the deletion updates it at the first try.
        each[deleting]->transport().clear();
        each[deleting]->coordinator().syncNow();
        EXPECT_EQ(each[deleting]->transport().conflictAnswers(), 0u) << name;
        passes(2);
        expectAllEqualWithoutConflicts("SELECT COUNT(*) FROM collection_items WHERE id = '" + name + "';", "0");
        EXPECT_FALSE(liveOnServer(name)) << name;
    }
}

TEST_P(CloudSyncSyncedBaseTest, AFeedReadAgainLeavesADeletedUnchangedCopyDeleted)
{
    // A pass cut after applying a page and before storing its token reads the page again after a restart: the
    // deleting device before it deletes, then the adding device after it took the deletion.
    for (const bool deletingDeviceCut : {true, false}) {
        const int index = deletingDeviceCut ? 20 : 21;
        const auto name = "item-" + std::to_string(index);
        auto& deleting = *each[0];
        auto& adding = *each[1];
        const auto beforeTheAdd = deleting.changeToken();
        adding.addCopies(index, 1);
        adding.coordinator().syncNow();
        passes(1);
        const auto beforeTheDeletion = adding.changeToken();
        if (deletingDeviceCut) {
            deleting.setChangeToken(beforeTheAdd);
            deleting.restart();
        }
        deleting.deleteCopy(name);
        deleting.coordinator().syncNow();
        passes(1);
        if (!deletingDeviceCut) {
            adding.setChangeToken(beforeTheDeletion);
            adding.restart();
        }
        passes(2);
        expectAllEqualWithoutConflicts("SELECT COUNT(*) FROM collection_items WHERE id = '" + name + "';", "0");
        EXPECT_FALSE(liveOnServer(name)) << name;
    }
}

TEST_P(CloudSyncSyncedBaseTest, NotesEditedOnOneDeviceReachTheOthersWithoutConflict)
{
    for (const auto* notes : {"first", "second", "third"}) {
        each[0]->editNotes("item-1", notes);
        passes(1);
    }
    passes(1);
    expectAllEqualWithoutConflicts("SELECT notes FROM collection_items WHERE id = 'item-1';", "third");
}

TEST_P(CloudSyncSyncedBaseTest, ADeviceWhoseClockIsBehindEndsWithTheSamePriceAsTheOthers)
{
    auto& first = *each[0];
    auto& behind = *each[1];
    first.editPurchasePrice("item-2", 10);
    passes(1);
    ISO8601::setClockOffset(-std::chrono::hours(2));
    behind.editPurchasePrice("item-2", 20);
    behind.coordinator().syncNow();
    ISO8601::setClockOffset(std::chrono::milliseconds(0));
    passes(2);
    expectAllEqualWithoutConflicts("SELECT printf('%g', purchase_price) FROM collection_items WHERE id = 'item-2';",
                                   "20");
}

TEST_P(CloudSyncSyncedBaseTest, AQuantitySetElsewhereWithoutEventsIsNotAddedToTheEventsAllAgreedOn)
{
    // item-0 holds 1; one more added here, and every device agrees on 2 with that event.
    ASSERT_TRUE(
        CollectionStore(each[0]->db())
            .incrementCollectionQuantity(CollectionItemID("item-0"), 1, CollectionActivitySource::manual, true));
    passes(2);
    expectAllEqualWithoutConflicts("SELECT quantity FROM collection_items WHERE id = 'item-0';", "2");

    editOnServer("item-0", [](PersonalSyncRecord& record) {
        record.fields["quantity"] = "5";
        record.quantityEvents.clear();
        record.fieldModifiedAt["quantity"] = ISO8601::nowString();
        record.updatedAt = ISO8601::nowString();
        record.syncVersion += 1;
        record.originDeviceID = "edited-elsewhere";
    });
    passes(2);
    expectAllEqualWithoutConflicts("SELECT quantity FROM collection_items WHERE id = 'item-0';", "5");
}

INSTANTIATE_TEST_SUITE_P(Devices, CloudSyncSyncedBaseTest, ::testing::Values(2u, 3u),
                         [](const auto& info) { return std::to_string(info.param) + "Devices"; });

} // namespace
} // namespace tessavane
