/*
 * Exercises the stack of routes behind a navigation view, the registry that turns a route into a
 * widget, and the client through which code opens routes. A route is a type plus an identifier:
 * the registry picks a factory by type and hands it the whole route. The path reports its depth
 * after each change and sends a separate signal on becoming empty. The client only forwards to a
 * path, and has to outlive it without harm.
 */
#include "ui/navigation/navigation_client.h"
#include "ui/navigation/navigation_page_registry.h"
#include "ui/navigation/navigation_path.h"

#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

const NavigationRoute navigationPathCard{"desktop.catalogCard", "sv1-1"};
const NavigationRoute navigationPathSet{"catalog.set", "sv1"};

TEST(NavigationPathTest, CountSignalsFollowEveryChangeAndEmptiedFiresOnlyOnReachingTheRoot)
{
    NavigationPath path;
    QSignalSpy counts(&path, &NavigationPath::countChanged);
    QSignalSpy emptied(&path, &NavigationPath::emptied);

    // At the root both calls do nothing and stay silent, so listeners are not told of an emptying
    // that did not happen.
    path.pop();
    path.popToRoot();
    EXPECT_EQ(counts.count(), 0) << "nothing to pop at the root";

    path.push(navigationPathCard);
    path.push(navigationPathSet);
    path.push(navigationPathCard);
    EXPECT_EQ(path.count(), 3);
    EXPECT_EQ(*path.top(), navigationPathCard);
    path.pop();
    EXPECT_EQ(*path.top(), navigationPathSet);
    EXPECT_EQ(emptied.count(), 0);
    path.popToRoot();
    EXPECT_TRUE(path.isEmpty());
    // An empty path has no top and gives a null pointer, so callers must test it before reading
    // through it.
    EXPECT_EQ(path.top(), nullptr);
    EXPECT_EQ(emptied.count(), 1);

    path.push(navigationPathSet);
    path.pop();
    EXPECT_EQ(emptied.count(), 2);

    std::vector<int> seen;
    for (const auto& arguments : counts) {
        seen.push_back(arguments.at(0).toInt());
    }
    // popToRoot drops two routes with a single signal, so the count goes from 2 straight to 0
    // without passing 1.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 2, 0, 1, 0}));
}

TEST(NavigationPageRegistryTest, BuildsThePageOfTheRouteTypeAndLaterRegistrationsReplace)
{
    NavigationPageRegistry registry;
    QWidget parent;
    EXPECT_EQ(registry.makePage(navigationPathCard, &parent), nullptr);
    EXPECT_FALSE(registry.contains(navigationPathCard.type));

    registry.registerPage(navigationPathCard.type, [](const NavigationRoute& route, QWidget* owner) {
        return new QLabel(QString::fromStdString("first " + route.identifier), owner);
    });
    // The same type is registered twice on purpose: the later factory replaces the earlier one and
    // no error is raised.
    registry.registerPage(navigationPathCard.type, [](const NavigationRoute& route, QWidget* owner) {
        return new QLabel(QString::fromStdString("second " + route.identifier), owner);
    });
    auto* page = qobject_cast<QLabel*>(registry.makePage(navigationPathCard, &parent));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->text(), QStringLiteral("second sv1-1"));
    EXPECT_EQ(page->parent(), &parent);
    EXPECT_TRUE(registry.contains(navigationPathCard.type));
    EXPECT_EQ(registry.makePage(navigationPathSet, &parent), nullptr);
}

TEST(NavigationClientTest, PushingClientAppendsToItsPathAndOffersNoMore)
{
    // A default client accepts open and drops the route, so a view can call it without first
    // checking that navigation is available.
    NavigationClient ignoring;
    ignoring.open(navigationPathCard);
    EXPECT_FALSE(ignoring.openMore);

    auto path = std::make_unique<NavigationPath>();
    const auto client = NavigationClient::pushingOn(*path);
    client.open(navigationPathSet);
    client.open(navigationPathCard);
    EXPECT_EQ(path->routes(), (std::vector<NavigationRoute>{navigationPathSet, navigationPathCard}));
    EXPECT_FALSE(client.openMore);
    // The client is used after its path is destroyed. Nothing is asserted: the check is that the
    // call returns without touching the dead path.
    path.reset();
    client.open(navigationPathCard);
}

} // namespace
} // namespace tessavane
