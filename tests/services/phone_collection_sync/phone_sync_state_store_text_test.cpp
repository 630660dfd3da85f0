/*
 * Sends one collection item from a phone's database to a desktop's and back again, to show that
 * text with a NUL inside survives storing, encoding, staging and applying. Each Device owns a
 * catalog database of its own, and receiveFrom carries the sender's whole export into the
 * receiver's. The test calls it twice with the roles swapped; the second pass tells whether the
 * desktop ended up with something that the phone would accept as newer.
 */
#include "collection_sync_device.h"
#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
#include "data/support/catalog_fixture.h"
#include "data/support/exported_collection_batch.h"
#include "models/phone_collection_sync/local_collection_received_batch.h"
#include "services/cloud_sync/sync_conflict_resolver.h"
#include "services/phone_collection_sync/local_collection_payload_verifier.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <string>

namespace tessavane {
namespace {

using namespace std::string_literals;
namespace Keys = testing::CatalogFixtureKeys;
namespace Verifier = LocalCollectionPayloadVerifier;

struct Device {
    testing::CatalogFixture catalog;

    SQLiteDatabase& db() { return catalog.database(); }

    // A missing item and an item whose notes are NULL both come back as nullopt, since value_or
    // flattens the two layers of optional.
    std::optional<std::string> notes(const std::string& id)
    {
        return db()
            .queryOne("SELECT notes FROM collection_items WHERE id = ?;", bindValues(id),
                      [](SQLiteStatement& row) { return row.text(0); })
            .value_or(std::nullopt);
    }

    // The other device's batch as it arrives: staged as a file, verified and read from it.
    LocalCollectionApplyResult receiveFrom(Device& sender, const std::filesystem::path& folder)
    {
        const auto sent = testing::exportedCollectionBatch(sender.db());
        const auto staged = Verifier::stageJSON(encodeLocalCollectionBatch(sent), UUID::random(), folder);
        // The receipt handed out by staging is what verify checks the file against, so the batch
        // is read from the staged file and not from the object in memory.
        const auto batch = Verifier::read(Verifier::verify(staged.url, staged.receipt));
        const SyncConflictResolver resolver;
        return PhoneSyncStateStore(db()).applyLocalCollectionBatch(
            *batch, std::nullopt,
            [&](const auto& local, const auto& remote) { return resolver.resolve(local, remote); });
    }
};

// A phone's notes with a NUL inside once landed cut at it, with no issue told, and the cut text went back to the
// phone as the newer one.
TEST(PhoneSyncStateStoreTextTest, APhonesNotesHoldingANulLandWholeAndNothingGoesBack)
{
    testing::TemporaryDirectory folder;
    Device desktop;
    Device phone;
    testing::addCopy(phone.db(), "item-phone", Keys::hoOh, 1);
    phone.db().execute("UPDATE collection_items SET notes = 'sleeved' || char(0) || 'mint' WHERE id = 'item-phone';");
    // The s suffix keeps all 12 bytes: 7 before the NUL, the NUL itself and 4 after it. A string
    // built from a plain literal would end after 7.
    const auto sentNotes = "sleeved\0mint"s;
    ASSERT_EQ(phone.notes("item-phone"), sentNotes);

    const auto onDesktop = desktop.receiveFrom(phone, folder / "desktop");
    EXPECT_EQ(onDesktop.applied, 1);
    EXPECT_TRUE(onDesktop.issues.empty());
    EXPECT_EQ(desktop.notes("item-phone"), sentNotes);

    const auto onPhone = phone.receiveFrom(desktop, folder / "phone");
    // Both sides hold equal notes by now, so the batch coming back has nothing to apply.
    EXPECT_EQ(onPhone.applied, 0);
    EXPECT_EQ(phone.notes("item-phone"), sentNotes);
}

} // namespace
} // namespace tessavane
