/*
 * Posts notifications through a center and compares which observers ran, in what order and with
 * what contents. The fixture's helper registers callbacks that append to a plain vector without a
 * lock, so the tests using it deliver on their own thread. Delivery runs inside post() until a
 * dispatcher is installed; from then on the test holds the queued work and decides when it runs.
 * The lifetime and thread tests build a center of their own and count calls instead of recording
 * them.
 */
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"

#include <any>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace tessavane {
namespace {

struct Received {
    std::string observer;
    std::string name;
    nlohmann::json userInfo;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter::Token observe(std::string_view name, std::string observer)
    {
        // The observer name is captured by copy because the callback runs long after this
        // parameter is gone. Capturing this ties the callback to the fixture, which must still
        // exist at delivery.
        return center.addObserver(name, [this, observer](const Notification& notification) {
            received.push_back({observer, notification.name, notification.userInfo});
        });
    }

    std::vector<std::string> observersCalled() const
    {
        std::vector<std::string> names;
        for (const auto& entry : received) {
            names.push_back(entry.observer);
        }
        return names;
    }

    NotificationCenter center;
    std::vector<Received> received;
};

TEST_F(NotificationCenterTest, DeliversToObserversOfTheNameInOrderOfAdding)
{
    observe(NotificationName::collectionDidChange, "first");
    // An observer of another name sits between the two, so the expected "first", "second" shows
    // both the filtering by name and the order of adding.
    observe(NotificationName::pricingDidChange, "other");
    observe(NotificationName::collectionDidChange, "second");

    center.post(NotificationName::collectionDidChange, {{"cardID", "sv1-1"}});
    EXPECT_EQ(observersCalled(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(received[0].name, "tessavane.collectionDidChange");
    EXPECT_EQ(received[1].userInfo, (nlohmann::json{{"cardID", "sv1-1"}}));

    received.clear();
    center.post(NotificationName::pricingDidChange);
    ASSERT_EQ(observersCalled(), (std::vector<std::string>{"other"}));
    // Posting without user info delivers a JSON null, not an empty object.
    EXPECT_TRUE(received[0].userInfo.is_null());

    received.clear();
    center.post("tessavane.nobodyListens");
    EXPECT_TRUE(received.empty());
}

TEST_F(NotificationCenterTest, TheObjectReachesObserversAsTheSameValue)
{
    const auto shared = std::make_shared<int>(7);
    std::vector<std::any> objects;
    center.addObserver(NotificationName::analyticsOpenCollection,
                       [&](const Notification& notification) { objects.push_back(notification.object); });

    center.post(NotificationName::analyticsOpenCollection, nullptr, shared);
    center.post(NotificationName::analyticsOpenCollection);

    ASSERT_EQ(objects.size(), 2u);
    // std::any matches exact types only, so the pointer must arrive as the same shared_ptr type.
    // This is an ASSERT because the cast below would otherwise throw.
    ASSERT_EQ(objects[0].type(), typeid(std::shared_ptr<int>));
    // Comparing shared_ptr values compares addresses, so a new object holding another 7 would fail
    // here.
    EXPECT_EQ(std::any_cast<std::shared_ptr<int>>(objects[0]), shared);
    EXPECT_FALSE(objects[1].has_value());
}

TEST_F(NotificationCenterTest, RemovedObserversAreNotCalled)
{
    const auto first = observe("event", "first");
    const auto second = observe("event", "second");
    EXPECT_NE(first, second);
    center.removeObserver(first);
    // Removing the same token twice, or one that was never handed out, must leave the other
    // observers alone.
    center.removeObserver(first);
    center.removeObserver(999);
    center.post("event");
    EXPECT_EQ(observersCalled(), (std::vector<std::string>{"second"}));

    // A token is never handed out again, so the stale one cannot remove a newer observer.
    const auto third = observe("event", "third");
    EXPECT_NE(third, first);
    center.removeObserver(first);
    received.clear();
    center.post("event");
    EXPECT_EQ(observersCalled(), (std::vector<std::string>{"second", "third"}));
}

TEST_F(NotificationCenterTest, ObserversMayUseTheCenterWhileBeingCalled)
{
    // Declared before the first observer, which captures it by reference, and filled in only once
    // the second is registered. The remover has to be added first so that it runs before the
    // observer it removes.
    NotificationCenter::Token later = 0;
    center.addObserver("outer", [&](const Notification&) {
        received.push_back({"remover", "outer", nullptr});
        center.removeObserver(later);
        observe("outer", "added-during-post");
        // The callback removes, adds and posts from inside a delivery. A center that held a plain
        // mutex while calling observers would deadlock here.
        center.post("inner", 42);
    });
    later = observe("outer", "removed-during-post");
    observe("inner", "inner");

    center.post("outer");
    // "remover" runs first and takes out the next observer, which is then skipped although the
    // post had already begun. The one added meanwhile waits for a later post, and the nested post
    // is delivered at once, which leaves two entries.
    EXPECT_EQ(observersCalled(), (std::vector<std::string>{"remover", "inner"}));
    EXPECT_EQ(received[1].userInfo, 42);
}

TEST_F(NotificationCenterTest, InstalledDispatcherRunsTheDelivery)
{
    std::vector<std::function<void()>> queue;
    center.setDispatcher([&queue](std::function<void()> work) { queue.push_back(std::move(work)); });
    observe("event", "kept");
    const auto dropped = observe("event", "dropped");

    center.post("event", "payload");
    EXPECT_TRUE(received.empty());
    // One post hands over one piece of work, even with two observers registered.
    ASSERT_EQ(queue.size(), 1U);

    center.removeObserver(dropped); // after posting, before the queued delivery runs
    queue.front()();
    EXPECT_EQ(observersCalled(), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(received[0].userInfo, "payload");

    // A null dispatcher brings back delivery inside post(), so the next check needs no queue.
    center.setDispatcher(nullptr);
    received.clear();
    center.post("event");
    EXPECT_EQ(observersCalled(), (std::vector<std::string>{"kept"}));
}

TEST(NotificationCenterLifetimeTest, QueuedDeliveryOutlivingTheCenterDeliversNothing)
{
    std::vector<std::function<void()>> queue;
    int calls = 0;
    {
        // The center dies at the end of this block while its delivery still waits in the outer
        // queue. Running that work must not touch the destroyed center.
        NotificationCenter center;
        center.setDispatcher([&queue](std::function<void()> work) { queue.push_back(std::move(work)); });
        center.addObserver("event", [&calls](const Notification&) { ++calls; });
        center.post("event");
    }
    ASSERT_EQ(queue.size(), 1U);
    queue.front()();
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenterThreadsTest, PostsFromManyThreadsAreAllDelivered)
{
    NotificationCenter center;
    std::atomic<int> calls = 0;
    center.addObserver("event", [&calls](const Notification&) { ++calls; });
    constexpr int threadCount = 8;
    constexpr int postsPerThread = 200;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread) {
        threads.emplace_back([&center] {
            for (int post = 0; post < postsPerThread; ++post) {
                // Adding and removing an observer of another name changes the shared registrations
                // while other threads are delivering "event".
                const auto token = center.addObserver("other", [](const Notification&) {});
                center.post("event");
                center.removeObserver(token);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Joining comes first, so every post() has returned. 8 threads with 200 posts each must give
    // 1600 calls.
    EXPECT_EQ(calls, threadCount * postsPerThread);
}

} // namespace
} // namespace tessavane
