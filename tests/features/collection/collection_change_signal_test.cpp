/*
 * Checks that a collection or pricing change is announced from the Qt event loop and not inside
 * the call that reports it, and that both announcements keep their order.
 */
#include "features/collection/collection_change_signal.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

TEST(CollectionChangeSignalTest, PostsFromTheEventLoopNotFromTheCaller)
{
    std::vector<std::string> received;
    // The center is shared by the whole process and the observers write to a local vector by
    // reference, so both must be removed before the test returns.
    auto& center = NotificationCenter::shared();
    const auto collection = center.addObserver(NotificationName::collectionDidChange,
                                               [&](const Notification& note) { received.push_back(note.name); });
    const auto pricing = center.addObserver(NotificationName::pricingDidChange,
                                            [&](const Notification& note) { received.push_back(note.name); });

    CollectionChangeSignal::postCollectionDidChange();
    CollectionChangeSignal::postPricingDidChange();
    EXPECT_TRUE(received.empty());

    // Delivers the queued events by hand, because no event loop is running here.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(received, (std::vector<std::string>{"tessavane.collectionDidChange", "tessavane.pricingDidChange"}));

    center.removeObserver(collection);
    center.removeObserver(pricing);
}

} // namespace
} // namespace tessavane
