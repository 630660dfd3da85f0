/*
 * Names the classes of cloud failures and picks the message key for each. rawValue and
 * fromRawValue share one table for the stored text, while consumerKey maps the 13 classes onto 7
 * keys. That second mapping cannot be reversed, so code that needs the exact class has to keep the
 * class or its raw value.
 */
#include "models/cloud_sync/cloud_sync_failure_class.h"

#include "foundation/json/enum_names.h"

namespace tessavane::CloudSyncFailureClasses {
namespace {

using Class = CloudSyncFailureClass;

// The sync tables store these texts, so a changed spelling would no longer match rows written
// before.
constexpr auto cloudSyncFailureClassNames =
    enumNames<Class>({"CloudSyncFailureClass"}, {
                                                    {Class::network, "network"},
                                                    {Class::notAuthenticated, "notAuthenticated"},
                                                    {Class::quotaExceeded, "quotaExceeded"},
                                                    {Class::zoneNotFound, "zoneNotFound"},
                                                    {Class::serverRejectedRequest, "serverRejectedRequest"},
                                                    {Class::limitExceeded, "limitExceeded"},
                                                    {Class::partialFailure, "partialFailure"},
                                                    {Class::changeTokenExpired, "changeTokenExpired"},
                                                    {Class::permissionFailure, "permissionFailure"},
                                                    {Class::serviceUnavailable, "serviceUnavailable"},
                                                    {Class::assetFailure, "assetFailure"},
                                                    {Class::serverRecordChanged, "serverRecordChanged"},
                                                    {Class::unknown, "unknown"},
                                                });

} // namespace

const std::array<CloudSyncFailureClass, 13>& allCases()
{
    // Static storage keeps the returned reference valid for the whole run. The size is fixed here
    // and in the header; with too few entries the rest would be filled with the zero value, which
    // is network.
    static constexpr std::array<CloudSyncFailureClass, 13> cases{
        Class::network,
        Class::notAuthenticated,
        Class::quotaExceeded,
        Class::zoneNotFound,
        Class::serverRejectedRequest,
        Class::limitExceeded,
        Class::partialFailure,
        Class::changeTokenExpired,
        Class::permissionFailure,
        Class::serviceUnavailable,
        Class::assetFailure,
        Class::serverRecordChanged,
        Class::unknown,
    };
    return cases;
}

std::string_view rawValue(CloudSyncFailureClass failureClass)
{
    return cloudSyncFailureClassNames.toString(failureClass, "unknown");
}

// Text that is not in the table is not turned into Class::unknown; only the text "unknown" gives
// that class. The caller decides what a missing value means.
std::optional<CloudSyncFailureClass> fromRawValue(std::string_view text)
{
    return cloudSyncFailureClassNames.fromString(text);
}

// Classes that share a message are grouped: a missing sign-in and a missing permission both point
// to the account, and an exceeded limit reads like a partial failure.
std::string_view consumerKey(CloudSyncFailureClass failureClass)
{
    switch (failureClass) {
    case Class::network:
        return "cloud.offline";
    case Class::notAuthenticated:
    case Class::permissionFailure:
        return "cloud.needs_account";
    case Class::quotaExceeded:
        return "cloud.quota_exceeded";
    case Class::limitExceeded:
    case Class::partialFailure:
        return "cloud.partial_batch";
    case Class::assetFailure:
        return "cloud.asset_issue";
    case Class::serverRecordChanged:
        return "cloud.changed_on_two_devices";
    case Class::zoneNotFound:
    case Class::serverRejectedRequest:
    case Class::changeTokenExpired:
    case Class::serviceUnavailable:
    case Class::unknown:
        return "cloud.unavailable";
    }
    // A value outside the enum gets the same general message as unknown.
    return "cloud.unavailable";
}

} // namespace tessavane::CloudSyncFailureClasses
