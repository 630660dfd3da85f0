/*
 * Follows a request to show a card from the workspace to the navigation path, and checks the pages
 * built for destinations. Setting an owned copy or a catalog card on the workspace makes
 * DesktopDetailRequests push a matching route; emptying the path clears the workspace's requests
 * in return. That two-way link lets the same card be opened again after going back. The other
 * tests cover the conversion between routes and typed identifiers, the origin given to each
 * destination, and the fallback page.
 */
#include "desktop/desktop_destination_page_registry.h"
#include "desktop/desktop_detail_requests.h"
#include "desktop/desktop_workspace.h"
#include "desktop/unbuilt_destination_page.h"
#include "foundation/preferences/preference_store.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"
#include "ui/navigation/desktop_detail_route.h"
#include "ui/navigation/navigation_path.h"

#include <QLabel>

#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

TEST(DesktopDetailRouteTest, CatalogCardOriginFollowsTheShownDestination)
{
    // Seven destinations have an origin of their own and the other ten share catalog. The
    // collection destination is among those ten, although CardDetailOrigin::collection exists and
    // is used for owned copies further down.
    const std::pair<DesktopDestination, CardDetailOrigin> table[] = {
        {DesktopDestination::home, CardDetailOrigin::home},
        {DesktopDestination::collection, CardDetailOrigin::catalog},
        {DesktopDestination::sets, CardDetailOrigin::sets},
        {DesktopDestination::pokedex, CardDetailOrigin::catalog},
        {DesktopDestination::decks, CardDetailOrigin::decks},
        {DesktopDestination::evolved, CardDetailOrigin::evolutions},
        {DesktopDestination::scanImport, CardDetailOrigin::scanImport},
        {DesktopDestination::wishlist, CardDetailOrigin::wishlist},
        {DesktopDestination::storage, CardDetailOrigin::catalog},
        {DesktopDestination::audit, CardDetailOrigin::catalog},
        {DesktopDestination::condition, CardDetailOrigin::catalog},
        {DesktopDestination::analytics, CardDetailOrigin::analytics},
        {DesktopDestination::pricing, CardDetailOrigin::catalog},
        {DesktopDestination::importExport, CardDetailOrigin::catalog},
        {DesktopDestination::backup, CardDetailOrigin::catalog},
        {DesktopDestination::settings, CardDetailOrigin::catalog},
        {DesktopDestination::cloudSync, CardDetailOrigin::catalog},
    };
    for (const auto& [destination, origin] : table) {
        EXPECT_EQ(catalogDetailOrigin(destination), origin) << toString(destination);
    }
}

TEST(DesktopDetailRouteTest, RoutesRoundTripAndCompareByCaseAndIdentifier)
{
    // Both identifiers hold the same text, so only the kind of route can tell the two apart.
    const auto owned = DesktopDetailRoute::owned(CollectionItemID(std::string("x1")));
    const auto card = DesktopDetailRoute::catalogCard(CardID(std::string("x1")));
    EXPECT_NE(owned, card);
    EXPECT_NE(owned.route(), card.route());
    EXPECT_EQ(DesktopDetailRoute::from(owned.route()), owned);
    EXPECT_EQ(DesktopDetailRoute::from(card.route()), card);
    // A route of another type is refused even though its identifier would fit.
    EXPECT_EQ(DesktopDetailRoute::from(NavigationRoute{"catalog.set", "x1"}), std::nullopt);
}

// Member order matters: the store needs the folder's path, the workspace takes the store, and
// requests is built from the workspace and the path. Destruction runs in reverse, so requests goes
// before the objects it was given.
class DesktopDetailRequestsTest : public ::testing::Test {
protected:
    std::vector<NavigationRoute> routes() const { return path.routes(); }

    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore store{folder / "defaults.json"};
    DesktopWorkspace workspace{DesktopDestination::home, store,
                               std::make_shared<tessavane::testing::ManualTimerSource>()};
    NavigationPath path;
    DesktopDetailRequests requests{workspace, path};
    const CollectionItemID copy{std::string("item-1")};
    const CardID card{std::string("sv1-7")};
};

TEST_F(DesktopDetailRequestsTest, SameOwnedCopyTwicePushesOnceAndAgainAfterReturningToTheRoot)
{
    workspace.openOwned(copy, CardDetailOrigin::home);
    // The request already holds this copy, so setting it again is no change and adds no second
    // route.
    workspace.openOwned(copy, CardDetailOrigin::home);
    EXPECT_EQ(routes(), std::vector<NavigationRoute>{DesktopDetailRoute::owned(copy).route()});

    path.pop();
    EXPECT_EQ(workspace.showOwnedDetail(), std::nullopt) << "returning to the root re-arms the request";
    workspace.openOwned(copy, CardDetailOrigin::home);
    EXPECT_EQ(routes(), std::vector<NavigationRoute>{DesktopDetailRoute::owned(copy).route()});
}

TEST_F(DesktopDetailRequestsTest, SecondRequestPushesOnTopAndGoingBackOneLevelClearsNothing)
{
    workspace.openOwned(copy, CardDetailOrigin::collection);
    workspace.setShowCardDetail(card);
    // The two requests are independent, so the catalog card lands on top of the owned copy instead
    // of replacing it.
    EXPECT_EQ(routes(), (std::vector<NavigationRoute>{DesktopDetailRoute::owned(copy).route(),
                                                      DesktopDetailRoute::catalogCard(card).route()}));
    // One route is still left, so the path has not reached the root and both requests keep their
    // values, including the one whose page was just popped.
    path.pop();
    EXPECT_EQ(workspace.showOwnedDetail(), copy);
    EXPECT_EQ(workspace.showCardDetail(), card);

    workspace.setShowCardDetail(std::nullopt);
    EXPECT_EQ(path.count(), 1) << "clearing a request pushes nothing";
    // Reaching the root is what clears the requests, both of them at once.
    path.popToRoot();
    EXPECT_EQ(workspace.showOwnedDetail(), std::nullopt);
    EXPECT_EQ(workspace.showCardDetail(), std::nullopt);
}

TEST(DesktopDestinationPageRegistryTest, UnregisteredDestinationsShowTheNamedEmptyPage)
{
    DesktopDestinationPageRegistry registry;
    QWidget parent;
    registry.registerPage(DesktopDestination::home, [](QWidget* owner) { return new QLabel("home page", owner); });
    // A factory that returns null is still a registration, so this destination must give null and
    // not the fallback page.
    registry.registerPage(DesktopDestination::settings, [](QWidget*) { return nullptr; });

    for (const auto destination : allDesktopDestinations) {
        // The parent owns the pages, so the loop frees none of them.
        QWidget* page = registry.makePage(destination, &parent);
        if (destination == DesktopDestination::home) {
            ASSERT_NE(qobject_cast<QLabel*>(page), nullptr);
            continue;
        }
        if (destination == DesktopDestination::settings) {
            EXPECT_EQ(page, nullptr) << "a registered page may leave the column empty";
            continue;
        }
        auto* empty = qobject_cast<UnbuiltDestinationPage*>(page);
        ASSERT_NE(empty, nullptr) << toString(destination);
        // The object name carries the destination's raw text, so a renamed destination also
        // changes the name by which its page is found.
        EXPECT_EQ(empty->objectName().toStdString(), "desktop.unbuilt." + std::string(toString(destination)));
        auto* heading = empty->findChild<QLabel*>(QStringLiteral("desktop.unbuilt.title"));
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text().toStdString(), title(destination));
        EXPECT_NE(title(destination), titleKey(destination)) << "no English title for " << titleKey(destination);
    }
}

} // namespace
} // namespace tessavane
