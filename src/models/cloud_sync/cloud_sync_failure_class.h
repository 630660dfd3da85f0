#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// The classes cloud-database failures are sorted into; the raw value is the case name, as stored in the sync tables.
enum class CloudSyncFailureClass {
    network,
    notAuthenticated,
    quotaExceeded,
    zoneNotFound,
    serverRejectedRequest,
    limitExceeded,
    partialFailure,
    changeTokenExpired,
    permissionFailure,
    serviceUnavailable,
    assetFailure,
    serverRecordChanged,
    unknown,
};

namespace CloudSyncFailureClasses {

// Every class in declaration order.
const std::array<CloudSyncFailureClass, 13>& allCases();
std::string_view rawValue(CloudSyncFailureClass failureClass);
// Exact match; unknown text gives none.
std::optional<CloudSyncFailureClass> fromRawValue(std::string_view text);
// The string-table key of the message shown to the user for the class ("cloud.offline", ...).
std::string_view consumerKey(CloudSyncFailureClass failureClass);

} // namespace CloudSyncFailureClasses

} // namespace tessavane
