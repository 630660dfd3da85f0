/*
 * Builds routes to two of the pages reached from storage and reads an audit export's optional
 * session and location back from its route. auditExport joins both IDs in one identifier and
 * auditExportTarget splits it, so the two have to keep the same separator and order.
 */
#include "features/storage/storage_page_services.h"

namespace tessavane::StorageRoutes {
namespace {

constexpr char storageRouteSeparator = '\x1f';

} // namespace

NavigationRoute inventoryIssues()
{
    return {std::string(inventoryIssuesType), {}};
}

NavigationRoute auditExport(const std::optional<AuditSessionID>& sessionID, const std::optional<LocationID>& locationID)
{
    return {std::string(auditExportType), (sessionID ? sessionID->rawValue() : std::string()) + storageRouteSeparator +
                                              (locationID ? locationID->rawValue() : std::string())};
}

std::optional<std::pair<std::optional<AuditSessionID>, std::optional<LocationID>>>
auditExportTarget(const NavigationRoute& route)
{
    if (route.type != auditExportType) {
        return std::nullopt;
    }
    // Splits at the first separator: "s1" followed by the separator gives session s1 and no
    // location, while an identifier without a separator is all session.
    const auto separator = route.identifier.find(storageRouteSeparator);
    const std::string session = route.identifier.substr(0, separator);
    const std::string location =
        separator == std::string::npos ? std::string() : route.identifier.substr(separator + 1);
    std::pair<std::optional<AuditSessionID>, std::optional<LocationID>> target;
    if (!session.empty()) {
        target.first = AuditSessionID(session);
    }
    if (!location.empty()) {
        target.second = LocationID(location);
    }
    return target;
}

} // namespace tessavane::StorageRoutes
