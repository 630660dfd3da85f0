/*
 * Checks how catalog destinations travel as routes: a destination becomes a route of type and
 * identifier, a client pushes that route on a path, and a registry builds the page registered for
 * its type. Installing an owner either registers the page types and points the client at its own
 * path, or hands on the context it was given; ownership, nesting and the presence of a path decide
 * which. The later tests check which page each route describes and that destinations keep their
 * value through a route, a comparison and a hash set.
 */
#include "features/card_details/catalog_navigation.h"
#include "ui/navigation/navigation_page_registry.h"
#include "ui/navigation/navigation_path.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>
#include <unordered_set>

namespace tessavane {
namespace {

// Puts the route's type and identifier into the object name, so a test can tell which route a page
// was built for.
QWidget* labelledPage(const NavigationRoute& route, const QString& heading, QWidget* parent)
{
    auto* page = new QLabel(heading, parent);
    page->setObjectName(QString::fromStdString(route.type + "|" + route.identifier));
    return page;
}

TEST(CatalogNavigationTest, OpenFromACardPageAppendsAndGoingBackReturns)
{
    NavigationPath path;
    NavigationPageRegistry registry;
    // One call fills the registry and returns a client that pushes on this path, so the path must
    // outlive the client.
    const CatalogNavigationContext context = registerCatalogNavigation(registry, path, labelledPage);
    EXPECT_TRUE(context.owned);
    // openMore can be empty, as later tests show, so it is checked before it is called.
    ASSERT_TRUE(context.client.openMore);

    const NavigationRoute cardPage{"desktop.catalogCard", "base1-4"};
    path.push(cardPage);
    context.client.open(CatalogBrowserDestination::set(SetID("base1")));
    // Opening the same set again is not folded into the first: one card, two sets and one list of
    // missing cards make 4 routes.
    context.client.open(CatalogBrowserDestination::set(SetID("base1")));
    context.client.openMore(MoreOwnedDestination::missingCards(SetID("base1")));
    ASSERT_EQ(path.count(), 4);
    EXPECT_EQ(path.routes()[1], CatalogBrowserDestination::set(SetID("base1")).route());
    EXPECT_EQ(path.routes()[1], path.routes()[2]);
    EXPECT_EQ(*MoreOwnedDestination::from(path.routes()[3]), MoreOwnedDestination::missingCards(SetID("base1")));
    // The completion mode has to survive the trip through the route as well as the set ID.
    const auto counted = MoreOwnedDestination::missingCards(SetID("base1"), CompletionMode::core);
    EXPECT_EQ(MoreOwnedDestination::from(counted.route()), counted);

    // Three pops take 4 routes down to 1 and bring back the page the user started from.
    path.pop();
    path.pop();
    path.pop();
    ASSERT_NE(path.top(), nullptr);
    EXPECT_EQ(*path.top(), cardPage);
}

TEST(CatalogNavigationTest, OwnerDecisionFollowsOwnershipNestingAndPath)
{
    NavigationPath outerPath;
    NavigationPath innerPath;
    int pagesBuilt = 0;
    // Stands in for the page factory. Each page it builds must be given an owned context, and the
    // counter shows when building really happens.
    const auto pages = [&pagesBuilt](const CatalogDestinationPage&, const NavigationRoute&,
                                     const CatalogNavigationContext& context, QWidget* parent) -> QWidget* {
        EXPECT_TRUE(context.owned);
        ++pagesBuilt;
        return new QWidget(parent);
    };

    // Without an owner the default client opens nothing and offers no "more".
    const CatalogNavigationContext none;
    EXPECT_FALSE(none.owned);
    EXPECT_FALSE(none.client.openMore);
    none.client.open(CatalogBrowserDestination::card(CardID("x")));

    NavigationPageRegistry outer;
    // The context passed in has no owner, so this call becomes the owner although it is not
    // nested.
    const auto owned = CatalogNavigationOwner::install(none, outer, &outerPath, false, pages);
    for (const std::string& type : CatalogNavigationOwner::routeTypes()) {
        EXPECT_TRUE(outer.contains(type)) << type;
    }

    // Inside an owned subtree an owner that is not nested changes nothing.
    NavigationPageRegistry inner;
    const auto unchanged = CatalogNavigationOwner::install(owned, inner, &innerPath, false, pages);
    EXPECT_FALSE(inner.contains("catalog.set"));
    // The context handed back still pushes on the outer path, and the inner registry and path stay
    // untouched.
    unchanged.client.open(CatalogBrowserDestination::series(SeriesID("s")));
    EXPECT_EQ(outerPath.count(), 1);
    EXPECT_EQ(innerPath.count(), 0);

    // A nested owner registers again and replaces the client for its subtree.
    const auto nested = CatalogNavigationOwner::install(owned, inner, &innerPath, true, pages);
    EXPECT_TRUE(inner.contains("catalog.set"));
    // The same call now lands on the inner path, because the nested owner swapped the client for
    // the context it returns.
    nested.client.open(CatalogBrowserDestination::series(SeriesID("s")));
    EXPECT_EQ(innerPath.count(), 1);

    // An owner without a path registers but keeps the inherited client.
    NavigationPageRegistry pathless;
    const auto kept = CatalogNavigationOwner::install(none, pathless, nullptr, false, pages);
    // Owned is true even without a path, since the page types are registered. The client is still
    // the one from the unowned context, which has no openMore.
    EXPECT_TRUE(kept.owned);
    EXPECT_FALSE(kept.client.openMore);
    EXPECT_TRUE(pathless.contains("more.search"));

    QWidget parent;
    // Installing builds no page; the count reaches 1 with this first makePage. The parent deletes
    // the page.
    EXPECT_NE(outer.makePage(CatalogBrowserDestination::set(SetID("a")).route(), &parent), nullptr);
    EXPECT_EQ(pagesBuilt, 1);
}

TEST(CatalogNavigationTest, WindowCardClientOffersNoMore)
{
    NavigationPath path;
    // This client needs just a path, with no registry or owner.
    const auto client = CatalogNavigationClient::openingOn(path);
    EXPECT_FALSE(client.openMore);
    client.open(CatalogBrowserDestination::card(CardID("c")));
    EXPECT_EQ(path.count(), 1);

    // Only the page on top is closed.
    client.close(CatalogBrowserDestination::card(CardID("d")).route());
    EXPECT_EQ(path.count(), 1);
    client.close(CatalogBrowserDestination::card(CardID("c")).route());
    EXPECT_EQ(path.count(), 0);
}

TEST(CatalogNavigationTest, EachDestinationOpensItsPage)
{
    using Kind = CatalogDestinationPage::Kind;
    struct Case {
        NavigationRoute route;
        CatalogDestinationPage expected;
    };
    // The last two fields are completion modes, and rows that leave them out rely on the defaults.
    // Missing cards carry their mode in the fifth field, a set checklist in the fourth. The same
    // card ID gives card details with a different origin depending on the destination that made
    // the route: sets, wishlist or catalog. A set ID such as t:1 must come back whole, colon
    // included, with or without a mode beside it.
    const Case cases[] = {
        {CatalogBrowserDestination::series(SeriesID("s")).route(), {Kind::seriesBrowser, "s", std::nullopt}},
        {CatalogBrowserDestination::set(SetID("t")).route(), {Kind::setDetail, "t", std::nullopt}},
        {CatalogBrowserDestination::card(CardID("c")).route(), {Kind::cardDetails, "c", CardDetailOrigin::sets}},
        {WishlistTrackedDestination::wishlist().route(), {Kind::wishlist, "", std::nullopt}},
        {WishlistTrackedDestination::wishlistCard(CardID("c")).route(),
         {Kind::cardDetails, "c", CardDetailOrigin::wishlist}},
        {WishlistTrackedDestination::trackedSet(SetID("t")).route(), {Kind::setDetail, "t", std::nullopt}},
        {WishlistTrackedDestination::browseSets().route(), {Kind::setList, "", std::nullopt}},
        {MoreOwnedDestination::search().route(), {Kind::empty, "", std::nullopt}},
        {MoreOwnedDestination::pokedex().route(), {Kind::pokemonList, "", std::nullopt}},
        {MoreOwnedDestination::pokemon(PokemonID("p")).route(), {Kind::pokemonDetail, "p", std::nullopt}},
        {MoreOwnedDestination::missingCards(SetID("t")).route(), {Kind::missingCards, "t", CardDetailOrigin::sets}},
        {MoreOwnedDestination::missingCards(SetID("t:1")).route(), {Kind::missingCards, "t:1", CardDetailOrigin::sets}},
        {MoreOwnedDestination::missingCards(SetID("t:1"), CompletionMode::master).route(),
         {Kind::missingCards, "t:1", CardDetailOrigin::sets, CompletionMode::core, CompletionMode::master}},
        {CardIdentifierDestination::route(CardID("c")), {Kind::cardDetails, "c", CardDetailOrigin::catalog}},
        {ChecklistRoute::ownedCopies(CardID("c")).route(), {Kind::ownedCopies, "c", std::nullopt}},
        {ChecklistRoute::catalog(CardID("c")).route(), {Kind::cardDetails, "c", CardDetailOrigin::sets}},
        {SetChecklistDestination{SetID("t:1"), CompletionMode::master}.route(),
         {Kind::setChecklist, "t:1", std::nullopt, CompletionMode::master}},
    };
    for (const Case& test : cases) {
        // The left side is optional, so a route that is not recognised fails the comparison
        // instead of being read.
        EXPECT_EQ(CatalogDestinationPage::forRoute(test.route), test.expected) << test.route.type;
    }
    // A type outside the catalog and a checklist identifier that does not parse both give no page,
    // rather than some fallback.
    EXPECT_EQ(CatalogDestinationPage::forRoute({"desktop.owned", "x"}), std::nullopt);
    EXPECT_EQ(CatalogDestinationPage::forRoute({std::string(SetChecklistDestination::routeType), "every:t"}),
              std::nullopt);

    NavigationPath path;
    NavigationPageRegistry registry;
    registerCatalogNavigation(registry, path, labelledPage);
    QWidget parent;
    // The page has a parent and a unique_ptr. That works because the pointers are declared after
    // the parent and go first, and a deleted child leaves its parent's list. With the order
    // reversed the page would be deleted twice.
    std::unique_ptr<QWidget> search(registry.makePage(MoreOwnedDestination::search().route(), &parent));
    // The search route maps to the empty kind, whose page carries its own object name and does not
    // come from labelledPage.
    EXPECT_EQ(search->objectName(), "catalogNavigation.empty");
    std::unique_ptr<QWidget> set(registry.makePage(CatalogBrowserDestination::set(SetID("t")).route(), &parent));
    EXPECT_EQ(set->objectName(), "catalog.set|t");
}

TEST(CatalogNavigationTest, DestinationsCompareAndHashByCaseAndIdentifier)
{
    EXPECT_EQ(CatalogBrowserDestination::set(SetID("a")), CatalogBrowserDestination::set(SetID("a")));
    // The same identifier text under another case is another destination, so both parts have to
    // take part in equality.
    EXPECT_NE(CatalogBrowserDestination::set(SetID("a")), CatalogBrowserDestination::card(CardID("a")));
    EXPECT_NE(CatalogBrowserDestination::set(SetID("a")), CatalogBrowserDestination::set(SetID("b")));
    const std::unordered_set<CatalogBrowserDestination> catalog{CatalogBrowserDestination::set(SetID("a")),
                                                                CatalogBrowserDestination::set(SetID("a")),
                                                                CatalogBrowserDestination::series(SeriesID("a"))};
    // The two equal sets fold into one, while the series stays apart although it shares the
    // identifier a: three entries give 2.
    EXPECT_EQ(catalog.size(), 2U);
    const std::unordered_set<MoreOwnedDestination> more{MoreOwnedDestination::search(), MoreOwnedDestination::pokedex(),
                                                        MoreOwnedDestination::search()};
    EXPECT_EQ(more.size(), 2U);
    for (const auto& destination : {WishlistTrackedDestination::wishlist(), WishlistTrackedDestination::browseSets(),
                                    WishlistTrackedDestination::trackedSet(SetID("t"))}) {
        // An empty result would differ from the destination, so this also proves that the route
        // could be parsed.
        EXPECT_EQ(WishlistTrackedDestination::from(destination.route()), destination);
    }
    EXPECT_EQ(ChecklistRoute::from(ChecklistRoute::ownedCopies(CardID("c")).route()),
              ChecklistRoute::ownedCopies(CardID("c")));
}

} // namespace
} // namespace tessavane
