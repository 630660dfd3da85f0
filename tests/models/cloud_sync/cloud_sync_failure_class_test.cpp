/*
 * Pins the table that links each cloud sync failure class to its raw string and to the message key
 * shown for it. The rows are compared with allCases by position, then each class is converted to
 * its raw text and back and looked up for its key. Raw strings are unique, but several classes
 * share one message key, so a key cannot be turned back into a class.
 */
#include "models/cloud_sync/cloud_sync_failure_class.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CloudSyncFailureClassTest, RawValuesAndConsumerKeysInDeclarationOrder)
{
    using Class = CloudSyncFailureClass;
    struct Row {
        Class failureClass;
        std::string_view raw;
        std::string_view key;
    };
    // Row order must match allCases, so a new class needs its row at the same position.
    const std::vector<Row> rows{
        {Class::network, "network", "cloud.offline"},
        {Class::notAuthenticated, "notAuthenticated", "cloud.needs_account"},
        {Class::quotaExceeded, "quotaExceeded", "cloud.quota_exceeded"},
        {Class::zoneNotFound, "zoneNotFound", "cloud.unavailable"},
        {Class::serverRejectedRequest, "serverRejectedRequest", "cloud.unavailable"},
        {Class::limitExceeded, "limitExceeded", "cloud.partial_batch"},
        {Class::partialFailure, "partialFailure", "cloud.partial_batch"},
        {Class::changeTokenExpired, "changeTokenExpired", "cloud.unavailable"},
        {Class::permissionFailure, "permissionFailure", "cloud.needs_account"},
        {Class::serviceUnavailable, "serviceUnavailable", "cloud.unavailable"},
        {Class::assetFailure, "assetFailure", "cloud.asset_issue"},
        {Class::serverRecordChanged, "serverRecordChanged", "cloud.changed_on_two_devices"},
        {Class::unknown, "unknown", "cloud.unavailable"},
    };
    const auto& all = CloudSyncFailureClasses::allCases();
    // Stops on a size difference, because the loop indexes both lists with one counter.
    ASSERT_EQ(all.size(), rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        EXPECT_EQ(all[index], row.failureClass) << row.raw;
        EXPECT_EQ(CloudSyncFailureClasses::rawValue(row.failureClass), row.raw);
        EXPECT_EQ(CloudSyncFailureClasses::fromRawValue(row.raw), row.failureClass);
        EXPECT_EQ(CloudSyncFailureClasses::consumerKey(row.failureClass), row.key) << row.raw;
    }
    // Unrecognised text, including a different case or an empty string, gives no value; it is not
    // turned into Class::unknown, whose own raw text is "unknown".
    EXPECT_EQ(CloudSyncFailureClasses::fromRawValue("Network"), std::nullopt);
    EXPECT_EQ(CloudSyncFailureClasses::fromRawValue(""), std::nullopt);
}

} // namespace
} // namespace tessavane
