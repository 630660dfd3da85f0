/*
 * Ties each failure class to two texts: a raw name that can be read back and a message key that
 * cannot. Both directions of the raw name use one table, so they cannot drift apart, while the
 * message key comes from a switch that folds the thirteen classes into seven keys. A new class has
 * to be entered in the table, in the list of all classes and in the switch.
 */
#include "models/sync/cloud_kit_failure_class.h"

#include "foundation/json/enum_names.h"

namespace tessavane::CloudKitFailureClasses {
namespace {

using Class = CloudKitFailureClass;

// The texts are stored, so after changing one, rows written with the old text would no longer read
// back as their class.
constexpr auto cloudKitFailureClassNames =
    enumNames<Class>({"CloudKitFailureClass"}, {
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

const std::array<CloudKitFailureClass, 13>& allCases()
{
    // The size is spelled out: adding an entry without raising it fails to compile, but raising it
    // without adding the entry fills the gap with the zero value, Class::network. Static storage
    // lets the function return a reference.
    static constexpr std::array<CloudKitFailureClass, 13> cases{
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

std::string_view rawValue(CloudKitFailureClass failureClass)
{
    return cloudKitFailureClassNames.toString(failureClass, "unknown");
}

std::optional<CloudKitFailureClass> fromRawValue(std::string_view text)
{
    // The text "unknown" gives Class::unknown, whereas a text outside the table gives no class at
    // all.
    return cloudKitFailureClassNames.fromString(text);
}

std::string_view consumerKey(CloudKitFailureClass failureClass)
{
    // There is no default label, so a compiler that checks enum switches can point out a class
    // without a case.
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
    // Reached only by a value that is no enumerator, such as one cast from an integer; it gets the
    // same key as Class::unknown.
    return "cloud.unavailable";
}

} // namespace tessavane::CloudKitFailureClasses
