/*
 * Drives one move of a card copy from the card's own page through to the stored result. The card
 * page gets its store and database from the fixture and reaches the move sheet through the
 * later-sheets service, which shares the fixture's storage services and feedback center. Pressing
 * the move control opens the sheet as a separate top-level window, and pressing a destination
 * there closes it, after which the page's snapshot must show the new location. Loading and storing
 * are asynchronous, so the test polls with the event loop running between its steps.
 */
#include "features/card_details/card_details_view.h"
#include "features/card_details/desktop_card_details_later_sheets.h"
#include "features/storage/move_card_sheet.h"
#include "features/storage/storage_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// Searches the application's top-level windows, since the page hands out no pointer to the sheet
// it opens. A sheet that exists but is hidden is passed over, and null means that none is showing.
MoveCardSheet* openMoveSheet()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* sheet = qobject_cast<MoveCardSheet*>(window); sheet && sheet->isVisible()) {
            return sheet;
        }
    }
    return nullptr;
}

TEST(MoveCardOnCardPage, TheCopysMoveControlOpensTheSheetAndThePageShowsTheNewLocation)
{
    testing::StorageFixture fixture;
    fixture.addLocation("shelf", std::nullopt, "Shelf");
    fixture.addCopy("copy", Keys::pikachuBase, "loc-main", 1, 2, 4);
    CardDetailsPageServices services;
    services.dependencies = CardDetailsDependencies{
        .store = fixture.repository, .database = fixture.database, .notifications = &fixture.notifications};
    services.feedback = &fixture.feedback;
    services.laterSheets = std::make_shared<DesktopCardDetailsLaterSheets>(
        DesktopCardDetailsLaterSheets::Services{.storage = fixture.services(), .feedback = &fixture.feedback});
    QWidget window;
    auto* page = new CardDetailsView(CardDetailsIdentity::owned(CollectionItemID("copy")), CardDetailOrigin::storage,
                                     services, &window);
    window.resize(1000, 1200);
    page->resize(1000, 1200);
    window.show();
    const auto locationOfCopy = [&]() -> std::optional<LocationID> {
        // The snapshot stays empty until the page has a model and its load has finished, so the
        // lambda answers "no location" rather than failing while it is polled.
        const auto& snapshot = page->model() ? page->model()->snapshot() : std::nullopt;
        return snapshot && snapshot->focusedCopy ? snapshot->focusedCopy->item.locationID : std::nullopt;
    };
    ASSERT_TRUE(testing::StorageFixture::eventually([&] { return locationOfCopy() == CollectionLocation::mainID; }));

    auto* move = page->findChild<QAbstractButton*>("collection.move");
    ASSERT_NE(move, nullptr);
    move->click();
    MoveCardSheet* sheet = openMoveSheet();
    ASSERT_NE(sheet, nullptr);
    // The sheet is deleted when it closes, which leaves the raw pointer dangling; the guard turns
    // null instead and is what the later wait looks at.
    const QPointer<MoveCardSheet> guard(sheet);
    // The three destinations are the two fixed locations and Shelf, so the copy's present location
    // is listed too.
    ASSERT_TRUE(testing::StorageFixture::eventually([&] { return sheet->destinationButtons().size() == 3; }));
    sheet->findChild<QPushButton*>("collection.storage.destination.shelf")->click();

    ASSERT_TRUE(testing::StorageFixture::eventually([&] { return guard.isNull(); }));
    EXPECT_FALSE(page->model()->pageFlags().showMove());
    // The page reloads on its own time after the sheet is gone, so the new location is polled for
    // and not read at once.
    EXPECT_TRUE(testing::StorageFixture::eventually([&] { return locationOfCopy() == LocationID("shelf"); }));
    // Workers finish here while the page and its window still exist; the fixture's own wait comes
    // after both are destroyed.
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace
} // namespace tessavane
