#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// The classes cloud-database failures are sorted into; the raw value is the case name, as stored in the sync tables.
enum class CloudKitFailureClass {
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

namespace CloudKitFailureClasses {

// Every class in declaration order.
const std::array<CloudKitFailureClass, 13>& allCases();
std::string_view rawValue(CloudKitFailureClass failureClass);
// Exact match; unknown text gives none.
std::optional<CloudKitFailureClass> fromRawValue(std::string_view text);
// The string-table key of the message shown to the user for the class ("cloud.offline", ...).
std::string_view consumerKey(CloudKitFailureClass failureClass);

} // namespace CloudKitFailureClasses

} // namespace tessavane
