/*
 * Connects the scan queue to the pages that hand scans to it and checks each handover from the
 * user's action down to the rows and files. The card page sends a committed scan through
 * recognition again, the add sheet's commit takes a scan off the queue and drops its files, and a
 * replaced photo becomes the scan's original. Pages and queue share one database and one image
 * folder, so what one writes the other can read. The work finishes on other threads, so the tests
 * wait for its visible effect before they read the rows.
 */
#include "features/card_details/card_details_pages.h"
#include "features/card_details/card_details_view.h"
#include "features/card_details/card_details_view_model.h"
#include "features/collection_item/add_to_collection_view.h"
#include "features/collection_item/add_to_collection_view_model.h"
#include "features/collection_item/collection_item_model_fixture.h"
#include "features/collection_item/collection_item_photo_stores.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/scanner/scan_queue_test_fixture.h"
#include "foundation/ids/uuid.h"
#include "services/scanning/scan_capture_commit_gate.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

namespace Keys = CatalogFixtureKeys;

// The queue on the same database and image folder as the pages that hand scans to it.
class ScanQueueWiringTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so jobs the pages started can finish while the stores
    // they use still exist.
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // A scan committed as the owned Pikachu, its photo the copy's own photo, as a confirmed scan leaves them.
    ScanHistoryRecord committedScanOfOwnedPikachu()
    {
        // The scan never goes through recognition; its row is simply written as a confirmed one,
        // so the first extraction a test counts is its own.
        auto scan = harness.openScan(Qt::red);
        scan.collectionItemID = CollectionItemID(ownedPikachu);
        scan.cardID = CardID(Keys::pikachuBase);
        scan.selectedCardID = CardID(Keys::pikachuBase);
        scan.recognitionStatus = RecognitionStatus::confirmed;
        harness.scans->updateScan(scan);
        CollectionItemPhotoStores stores(fixture.services());
        CollectionItemPhotoService photos(stores.collection, stores.images, stores.scans, *fixture.localImages);
        // Passing the scan's id ties the copy's photo to this scan as well as to the collection
        // item.
        photos.attach(scanQueueTestPhoto(Qt::red), CollectionItemID(ownedPikachu), true, true, scan.id);
        // Read again, because the photo was attached after the local record had been saved.
        return *harness.scans->scanRecord(scan.id);
    }

    CardDetailsDependencies cardDependencies()
    {
        CardDetailsDependencies result;
        // Shares the pointer without owning it: the empty owner means nothing is deleted when the
        // last copy goes. The fixture keeps the repository and must outlive each page built from
        // this.
        result.store = std::shared_ptr<SQLiteCardRepository>(std::shared_ptr<void>(), &fixture.repository);
        result.database = fixture.database;
        result.notifications = &fixture.notifications;
        result.localImages = fixture.localImages;
        // The page gets the harness's own queue, so a click on the page shows up in the state the
        // test reads.
        result.scanQueue = harness.queue;
        result.scanImages = harness.persistence;
        return result;
    }

    // Has to name a copy that the collection fixture contains, since the scan, the photo and the
    // page all refer to it.
    static constexpr char ownedPikachu[] = "item-pikachu-1";

    CollectionItemModelFixture fixture;
    // Built from the fixture's database and folder, so the fixture has to be declared above it.
    ScanQueueHarness harness{fixture.database, fixture.catalog.folder()};
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    UserActionFeedbackCenter center{timers};
};

TEST_F(ScanQueueWiringTest, TheCardPageOfACopyWithALinkedScanOffersRecognitionAgainAndQueuesThatScan)
{
    const auto scan = committedScanOfOwnedPikachu();
    harness.engine->answer({{Keys::pikachuBase}});
    CardDetailsPageServices services;
    services.dependencies = cardDependencies();
    services.collectionItems = fixture.services();
    services.feedback = &center;
    CardDetailsView page(CardDetailsIdentity::owned(CollectionItemID(ownedPikachu)), CardDetailOrigin::collection,
                         services);
    page.resize(900, 1200);
    page.show();
    ASSERT_TRUE(eventually([&] { return page.state() == CardDetailsView::State::loaded; }));

    QAbstractButton* again = nullptr;
    // The button is looked up on every turn, since the photo section may appear only after the
    // page reports itself loaded.
    ASSERT_TRUE(eventually([&] {
        again = page.findChild<QAbstractButton*>(QStringLiteral("cardDetails.personalPhoto.rerecognize"));
        return again != nullptr;
    }));
    again->click();

    // The queue is idle before the click as well, so the extraction count is what shows that the
    // scan was really queued and run.
    ASSERT_TRUE(eventually([&] { return harness.engine->extractions == 1 && harness.idle(); }));
    EXPECT_TRUE(harness.queue->resultsByID().contains(scan.id));
    // Recognised again, the committed scan keeps its place in the collection.
    const auto row = *harness.scans->scanRecord(scan.id);
    // A run of an unlinked scan would leave identified here; this one must not lose its
    // confirmation.
    EXPECT_EQ(row.recognitionStatus, RecognitionStatus::confirmed);
    EXPECT_EQ(row.collectionItemID, CollectionItemID(ownedPikachu));
}

TEST_F(ScanQueueWiringTest, AnAddSheetsCommitOfAScannedCardRefreshesTheQueueAndReleasesTheScansFiles)
{
    const auto scan = harness.openScan();
    // Opening a scan does not tell the queue, so it is refreshed to hold the item that the commit
    // is expected to remove.
    QCoro::waitFor(harness.queue->refresh());
    ASSERT_EQ(harness.queue->items().size(), 1U);
    ScanCaptureCommitGate gate;
    AddToCollectionViewServices services;
    services.services = fixture.services();
    // Without the queue among its services the sheet could not refresh it, and the item would stay
    // in the list after the save.
    services.services->scanQueue = harness.queue;
    services.confirmationGate = &gate;
    services.timers = timers;
    AddToCollectionView sheet(fixture.card(Keys::mrMime), true, false,
                              CollectionScanAttachment{scan.id, {}, UUID::random(), std::nullopt},
                              CollectionCommitMode::interactive, nullptr, nullptr, services);
    sheet.resize(720, 640);
    sheet.show();
    auto* add = sheet.findChild<QPushButton*>(QStringLiteral("addToCollection.add"));
    // The button is clicked only once the sheet has its model and has enabled it, as a click on a
    // disabled button does nothing.
    ASSERT_TRUE(eventually([&] { return add != nullptr && add->isEnabled() && sheet.model() != nullptr; }));

    add->click();

    // Waits for both effects, since the save can be finished before the queue has loaded its rows
    // again.
    ASSERT_TRUE(eventually([&] { return sheet.model()->didSave() && harness.queue->items().empty(); }));
    const auto row = *harness.scans->scanRecord(scan.id);
    EXPECT_EQ(row.recognitionStatus, RecognitionStatus::confirmed);
    EXPECT_TRUE(row.collectionItemID.has_value());
    // A new card in the collection under the default retention keeps no scan file.
    ASSERT_TRUE(eventually([&] { return !harness.scanFileExists(scan.id, "original.jpg"); }));
    EXPECT_FALSE(row.originalImageID.has_value() && harness.scanFileExists(scan.id, "original.jpg"));
    // The scan's whole folder has to go, not just the photo in it.
    EXPECT_FALSE(std::filesystem::exists(fixture.catalog.folder() / "Images" / "Scans" / scan.id.rawValue()));
}

TEST_F(ScanQueueWiringTest, AReplacedPhotoOfAScannedCopyBecomesTheScansOriginal)
{
    const auto scan = committedScanOfOwnedPikachu();
    CardDetailsViewModel page(CardDetailsIdentity::owned(CollectionItemID(ownedPikachu)), cardDependencies());
    // The link to the scan is known only after the page has loaded the copy.
    QCoro::waitFor(page.load(false));
    ASSERT_TRUE(page.linkedScanID().has_value());

    // Colour and size both differ from the committed red photo of 60 by 84, so equal bytes below
    // can only come from the replacement.
    const auto replacement = scanQueueTestPhoto(Qt::blue, 64, 90);
    QCoro::waitFor(page.copyActions().attachPhoto(
        QByteArray(reinterpret_cast<const char*>(replacement.data()), static_cast<qsizetype>(replacement.size()))));

    const auto original = fixture.localImages->readLocal("Images/Scans/" + scan.id.rawValue() + "/original.jpg");
    ASSERT_TRUE(original.has_value());
    EXPECT_EQ(*original, replacement);
    const auto row = *harness.scans->scanRecord(scan.id);
    // The image id is built from the scan's id and a fixed suffix, so the replacement takes over
    // the same id and the same file.
    EXPECT_EQ(row.originalImageID, ImageID(scan.id.rawValue() + ".scanOriginal"));
    EXPECT_FALSE(row.normalizedImageID.has_value());
}

} // namespace
} // namespace tessavane::testing
