/*
 * Drives the desktop root view as a user would and checks which page the detail column then holds.
 * A test seeds the storage fixture, builds a view over the shared workspace, and navigates either
 * by clicking widgets or by writing to the workspace. What it observes is the column's depth, its
 * root page and its current page, plus the origin recorded for an opened card. Location lists and
 * titles may arrive after a page is shown, so tests poll with eventually before they touch rows or
 * compare text.
 */
#include "desktop/desktop_detail_column.h"
#include "desktop/desktop_root_view.h"
#include "desktop/desktop_workspace.h"
#include "features/storage/inventory_issues_view.h"
#include "features/storage/location_detail_components.h"
#include "features/storage/location_detail_view.h"
#include "features/storage/storage_fixture.h"
#include "features/storage/storage_location_views.h"
#include "features/storage/storage_view.h"
#include "features/storage/storage_view_model.h"
#include "ui/navigation/desktop_detail_route.h"
#include "ui/navigation/navigation_path.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class DesktopStoragePagesTest : public ::testing::Test {
protected:
    // The view keeps working with the workspace it is pointed at, so it has to go first. Tests
    // hold it in a local, which is destroyed when the test body ends, before the fixture members.
    std::unique_ptr<DesktopRootView> makeView()
    {
        DesktopRootServices services;
        services.storage = fixture.services();
        auto view =
            std::make_unique<DesktopRootView>(&workspace, NotificationCenter::shared(), std::optional(services));
        view->resize(1280, 800);
        view->show();
        return view;
    }

    // Sends a lone mouse release straight to the widget, with no press before it and no hit
    // testing by position. It therefore reaches a row that is scrolled out of sight, but it suits
    // just those widgets that act on the release itself.
    static void click(QWidget* widget)
    {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
    }

    // Declared before the workspace, whose initializer reads fixture.defaults. Members are built
    // in declaration order, so swapping the two would read a fixture that does not exist yet.
    testing::StorageFixture fixture;
    DesktopWorkspace workspace{DesktopDestination::home, fixture.defaults,
                               std::make_shared<testing::ManualTimerSource>()};
};

TEST_F(DesktopStoragePagesTest, TheStoragePageOpensALocationWhoseCopyOpensItsCardPageFromStorage)
{
    fixture.addLocation("shelf", std::nullopt, "Shelf");
    fixture.addCopy("copy", Keys::charizard, "shelf");
    const auto view = makeView();
    DesktopDetailColumn& column = view->detailColumn();
    workspace.setDestination(DesktopDestination::storage);
    auto* storage = qobject_cast<StorageView*>(column.rootPage());
    ASSERT_NE(storage, nullptr);
    // Both the collection and its item can still be missing right after the destination changes.
    // The assertion stops the test here, because the click below dereferences both.
    ASSERT_TRUE(testing::StorageFixture::eventually(
        [&] { return storage->collection() && storage->collection()->item(LocationID("shelf")); }));

    click(storage->collection()->item(LocationID("shelf")));
    ASSERT_EQ(column.depth(), 1);
    auto* location = qobject_cast<LocationDetailView*>(column.currentPage());
    ASSERT_NE(location, nullptr);
    ASSERT_TRUE(testing::StorageFixture::eventually(
        [&] { return !location->findChildren<QWidget*>("location.copy.row").isEmpty(); }));
    EXPECT_EQ(location->navigationTitle(), "Shelf");

    click(location->findChildren<QWidget*>("location.copy.row").front());
    ASSERT_EQ(column.depth(), 2);
    EXPECT_EQ(view->detailColumn().path().routes().back(), DesktopDetailRoute::owned(CollectionItemID("copy")).route());
    EXPECT_EQ(column.cardDetailOrigin(DesktopDetailRoute::owned(CollectionItemID("copy"))), CardDetailOrigin::storage);

    // Back on the location page, the same copy opens again.
    column.goBack();
    ASSERT_EQ(column.depth(), 1);
    // The page pointer from before the card was opened is used again, so this step also relies on
    // the location page staying alive beneath the card page. The row is looked up afresh instead
    // of being kept from the first click.
    click(location->findChildren<QWidget*>("location.copy.row").front());
    EXPECT_EQ(column.depth(), 2);
}

TEST_F(DesktopStoragePagesTest, EveryKindOfLocationOpensFromStorageAndAnotherOpensAfterGoingBack)
{
    // One location of every kind, a binder nested in a box among them, beside the two fixed ones.
    int order = 1;
    for (const LocationKind kind : allLocationKinds) {
        fixture.addLocation("loc-" + std::to_string(order), std::nullopt, "Place " + std::to_string(order), kind,
                            order);
        ++order;
    }
    // The parent is named by position: loc-4 is whichever kind stands fourth in allLocationKinds.
    // Reordering that list changes what the binder is nested in.
    fixture.addLocation("nested", std::string("loc-4"), "Nested Binder", LocationKind::binder, order);
    fixture.addCopy("copy", Keys::charizard, "loc-3");
    const auto view = makeView();
    view->resize(1600, 1600);
    DesktopDetailColumn& column = view->detailColumn();
    workspace.setDestination(DesktopDestination::storage);
    auto* storage = qobject_cast<StorageView*>(column.rootPage());
    ASSERT_NE(storage, nullptr);
    ASSERT_TRUE(testing::StorageFixture::eventually([&] { return storage->collection() != nullptr; }));
    // Held as a copy, so the loop keeps walking the same list while pages open and close around
    // it.
    std::vector<CollectionLocation> locations = storage->model()->locations();
    // The test adds one location per kind and then the nested binder, which is one short of this
    // bound. It is met when at least one location that the test did not add is listed as well.
    ASSERT_GE(locations.size(), allLocationKinds.size() + 2);

    for (const CollectionLocation& location : locations) {
        StorageLocationItem* item = nullptr;
        // The item is looked up again on each poll, since the collection may be absent for a while
        // after going back. Being visible matters too: the click below goes to a position on
        // screen.
        ASSERT_TRUE(testing::StorageFixture::eventually([&] {
            item = storage->collection() ? storage->collection()->item(location.id) : nullptr;
            return item != nullptr && item->isVisible();
        })) << location.name;
        // The pointer rests on the name, so the tile is drawn hovered when the click hides the page.
        auto* name = item->findChild<QWidget*>("storage.location.name");
        ASSERT_NE(name, nullptr);
        QTest::mouseMove(name);
        QTest::mouseClick(name, Qt::LeftButton);
        ASSERT_EQ(column.depth(), 1) << location.name;
        auto* page = qobject_cast<LocationDetailView*>(column.currentPage());
        ASSERT_NE(page, nullptr) << location.name;
        EXPECT_TRUE(testing::StorageFixture::eventually([&] { return page->isVisible(); })) << location.name;
        EXPECT_TRUE(testing::StorageFixture::eventually([&] {
            return page->navigationTitle() == QString::fromStdString(location.name);
        })) << location.name;
        column.goBack();
        // The next round expects a depth of exactly 1 after its click, which holds when this one
        // has returned to the root.
        ASSERT_EQ(column.depth(), 0);
    }
}

TEST_F(DesktopStoragePagesTest, ACopyOpenedFromALocationUnderTheAuditPageHasTheAuditOrigin)
{
    fixture.addLocation("shelf", std::nullopt, "Shelf");
    fixture.addCopy("copy", Keys::charizard, "shelf");
    const auto view = makeView();
    DesktopDetailColumn& column = view->detailColumn();
    // The same copy and location are opened in both rounds and just the destination beneath them
    // differs. The origin must therefore follow the root page and not the location page that the
    // click came from.
    for (const auto& [destination, origin] : {std::pair{DesktopDestination::audit, CardDetailOrigin::audit},
                                              std::pair{DesktopDestination::storage, CardDetailOrigin::storage}}) {
        workspace.showDestination(destination);
        workspace.setShowLocationDetail(LocationID("shelf"));
        auto* location = qobject_cast<LocationDetailView*>(column.currentPage());
        ASSERT_NE(location, nullptr) << toString(destination);
        ASSERT_TRUE(testing::StorageFixture::eventually(
            [&] { return !location->findChildren<QWidget*>("location.copy.row").isEmpty(); }));
        click(location->findChildren<QWidget*>("location.copy.row").front());
        EXPECT_EQ(column.cardDetailOrigin(DesktopDetailRoute::owned(CollectionItemID("copy"))), origin)
            << toString(destination);
    }
    // Work still running in the global pool is finished before the view and the fixture are torn
    // down.
    QThreadPool::globalInstance()->waitForDone();
}

TEST_F(DesktopStoragePagesTest, TheWorkspacesLocationRequestAndTheAuditDestinationShowTheirPages)
{
    const auto view = makeView();
    DesktopDetailColumn& column = view->detailColumn();
    workspace.setShowLocationDetail(CollectionLocation::unknownID);
    auto* location = qobject_cast<LocationDetailView*>(column.currentPage());
    ASSERT_NE(location, nullptr);
    EXPECT_TRUE(testing::StorageFixture::eventually([&] { return location->navigationTitle() == "Location Unknown"; }));

    // The card on the location page opens the issues view as the current page. The destination
    // change below must make the same kind of view the root page instead, which is why the two
    // checks ask the column different questions.
    location->auditCard()->click();
    EXPECT_NE(qobject_cast<InventoryIssuesView*>(column.currentPage()), nullptr);

    workspace.showDestination(DesktopDestination::audit);
    EXPECT_NE(qobject_cast<InventoryIssuesView*>(column.rootPage()), nullptr);
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace
} // namespace tessavane
