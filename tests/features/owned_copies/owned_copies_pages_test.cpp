/*
 * Follows the navigation from a card's page to the list of its owned copies and on to one copy's
 * page, using the registered page factories. A click only pushes a route onto the path; the test
 * then builds the page for the top route itself with showTop(). Further tests cover how the list
 * registers with the memory service and what it does without any services.
 */
#include "features/card_details/card_details_pages.h"
#include "features/card_details/catalog_destinations.h"
#include "features/catalog_browser/catalog_virtual_grid.h"
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/owned_copies/owned_card_details_view.h"
#include "features/owned_copies/owned_copies_fixture.h"
#include "features/owned_copies/owned_copies_pages.h"
#include "features/owned_copies/owned_copies_view.h"
#include "features/owned_copies/owned_copies_view_model.h"
#include "features/owned_copies/owned_copy_row.h"
#include "services/memory/memory_management_service.h"
#include "support/manual_memory_clock.h"
#include "ui/localization/localized_text.h"
#include "ui/navigation/navigation_page_registry.h"
#include "ui/navigation/navigation_path.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::eventually;
using testing::CatalogFixtureKeys::charizard;
using testing::CatalogFixtureKeys::raichu;

class OwnedCopiesPagesTest : public ::testing::Test {
protected:
    // Builds a fresh set of services on each call, all backed by the one fixture catalog. The
    // notifications are passed as a plain pointer, so the fixture must outlive every page made
    // from them.
    CardDetailsPageServices cardPages()
    {
        CardDetailsPageServices services;
        CardDetailsDependencies dependencies;
        dependencies.store = fixture.dependencies().store;
        dependencies.database = fixture.catalog.database;
        dependencies.notifications = &fixture.catalog.notifications;
        services.dependencies = dependencies;
        services.collectionItems = fixture.catalog.services();
        return services;
    }

    // Registers the real card and owned-copy pages. The catalog navigation gets a factory of plain
    // widgets, since these tests do not look at the content of its pages.
    void registerPages(std::optional<OwnedCopiesDependencies> dependencies)
    {
        registerCatalogNavigation(registry, path, [](const NavigationRoute&, const QString&, QWidget* parent) {
            return new QWidget(parent);
        });
        registerCardDetailsPages(registry, path, cardPages(), {"test.owned", "test.catalogCard", {}});
        registerOwnedCopiesPages(registry, path, std::move(dependencies), cardPages());
    }

    // The page of the path's top route, shown.
    QWidget* showTop()
    {
        // The path must not be empty, as its top is dereferenced. Pages are kept in `pages`
        // without a parent, so an earlier one stays alive when the next opens; the list is used
        // again after its copy's page was shown.
        pages.emplace_back(registry.makePage(*path.top(), nullptr));
        pages.back()->resize(800, 900);
        pages.back()->show();
        return pages.back().get();
    }

    testing::OwnedCopiesFixture fixture;
    NavigationPageRegistry registry;
    NavigationPath path;
    // Declared last so that the pages are destroyed before the registry, path and fixture they
    // were built from.
    std::vector<std::unique_ptr<QWidget>> pages;
};

TEST_F(OwnedCopiesPagesTest, TheCardPagesLinkOpensTheListWhoseRowsOpenTheirCopy)
{
    registerPages(fixture.dependencies());
    path.push(CatalogBrowserDestination::card(CardID(charizard)).route());
    auto* card = qobject_cast<CardDetailsView*>(showTop());
    ASSERT_NE(card, nullptr);
    // The link is not there until the card has loaded, so its existence is the thing to wait for.
    ASSERT_TRUE(eventually([&] { return card->findChild<QAbstractButton*>("cardDetails.ownedCopies") != nullptr; }));
    card->findChild<QAbstractButton*>("cardDetails.ownedCopies")->click();
    ASSERT_EQ(*path.top(), ChecklistRoute::ownedCopies(CardID(charizard)).route());

    auto* list = qobject_cast<OwnedCopiesView*>(showTop());
    ASSERT_NE(list, nullptr);
    // Counts the cells the grid has actually made, one for each of the card's two copies.
    ASSERT_TRUE(eventually([&] { return list->rows()->madeIndices().size() == 2; }));
    EXPECT_EQ(list->findChild<QLabel*>("ownedCopies.count")->text(),
              localizedText("card.owned_quantity") + QStringLiteral(": 2"));
    auto* newest = qobject_cast<OwnedCopyRow*>(list->rows()->cellAt(0));
    ASSERT_NE(newest, nullptr);
    // The label numbers the position in the list, not the age: the newest copy,
    // "item-charizard-2", comes first and is therefore "Copy 1".
    EXPECT_EQ(newest->findChild<QLabel*>("ownedCopies.row.copy")->text(), "Copy 1");
    EXPECT_EQ(newest->itemID(), CollectionItemID("item-charizard-2"));

    QTest::mouseClick(newest, Qt::LeftButton);
    ASSERT_EQ(*path.top(), OwnedCopiesItemDestination::route(CollectionItemID("item-charizard-2")));
    auto* copyPage = qobject_cast<OwnedCardDetailsView*>(showTop());
    ASSERT_NE(copyPage, nullptr);
    EXPECT_EQ(copyPage->origin(), CardDetailOrigin::collection);
    EXPECT_EQ(copyPage->identity(), CardDetailsIdentity::owned(CollectionItemID("item-charizard-2")));

    // Leaving the list gives its copies back; coming back loads them again.
    list->hide();
    // Hiding releases the records at once, so this is checked without waiting; showing starts a
    // new read and needs polling.
    EXPECT_TRUE(list->model()->records().empty());
    list->show();
    ASSERT_TRUE(eventually([&] { return list->model()->records().size() == 2; }));
}

TEST_F(OwnedCopiesPagesTest, AListRegistersOncePerCardWithTheMemoryServiceWhichHoldsItWeakly)
{
    MemoryManagementService::Options options;
    // System monitor off, a manual clock and a sampler without readings keep the machine's real
    // memory state out of the test.
    options.startsSystemMonitor = false;
    options.clock = std::make_shared<testing::ManualMemoryClock>();
    options.sampler = []() -> std::optional<ProcessMemoryFootprint::Sample> { return std::nullopt; };
    auto memory = MemoryManagementService::create(options);
    auto dependencies = fixture.dependencies();
    dependencies.memory = memory;
    // Counts are compared with this baseline, so participants the service may register on its own
    // do not matter.
    const auto before = memory->registeredParticipantCount();
    auto first = std::make_unique<OwnedCopiesView>(CardID(raichu), std::nullopt, dependencies, nullptr);
    first->show();
    ASSERT_TRUE(eventually([&] { return first->model() && !first->model()->isLoading(); }));
    EXPECT_EQ(memory->registeredParticipantCount(), before + 1);
    auto second = std::make_unique<OwnedCopiesView>(CardID(raichu), std::nullopt, dependencies, nullptr);
    second->show();
    ASSERT_TRUE(eventually([&] { return second->model() && !second->model()->isLoading(); }));
    // Both lists are for the same card and so share one participant id; the second registration
    // adds no entry.
    EXPECT_EQ(memory->registeredParticipantCount(), before + 1);
    first.reset();
    second.reset();
    // The service does not keep the lists' participants alive: once both views are destroyed the
    // count is back at the baseline.
    EXPECT_EQ(memory->registeredParticipantCount(), before);
}

TEST_F(OwnedCopiesPagesTest, WithoutServicesTheListStaysEmpty)
{
    // start() must finish without dependencies. The count label exists but stays hidden, so no
    // misleading number is shown.
    OwnedCopiesView list(CardID(charizard), std::nullopt, std::nullopt, nullptr);
    list.show();
    QCoro::waitFor(list.start());
    EXPECT_EQ(list.model(), nullptr);
    EXPECT_FALSE(list.findChild<QLabel*>("ownedCopies.count")->isVisible());
}

} // namespace
} // namespace tessavane
