/*
 * Turns location and audit records into the texts and numbers the location page shows, and holds
 * the arithmetic for its widths. The functions keep no state; their results depend on their
 * arguments and the localized texts. The width rules build on each other: the content width gives
 * the usable width, from which card width and column count follow.
 */
#include "features/storage/location_detail_presentation.h"

#include "features/storage/storage_location_presentation.h"
#include "foundation/localization/l10n.h"
#include "foundation/time/date_display_format.h"

#include <algorithm>

namespace tessavane::LocationDetailPresentation {

std::vector<LocationDetailMetric> metrics(std::int64_t quantity, const std::optional<AuditSession>& latestAudit,
                                          std::int64_t issueCount)
{
    const std::string quantityText = std::to_string(quantity);
    const std::string auditText = lastAuditText(latestAudit);
    // The order here is the order of the tiles in the grid. These two are present for every input,
    // so the list is never empty; zero cards and no audit still give "0" and the never-audited
    // text.
    std::vector<LocationDetailMetric> tiles{
        {"quantity",
         {"collection.quantity"},
         quantityText,
         L10n::resolved("collection.quantity_accessibility", "Quantity, %lld cards", {quantity})},
        {"audit",
         {"audit.last_audit"},
         auditText,
         L10n::resolved("collection.last_audit_accessibility", "Last Audit, %@", {auditText})},
    };
    if (latestAudit) {
        const std::string verified =
            std::to_string(latestAudit->verifiedCount) + " / " + std::to_string(latestAudit->expectedCount);
        tiles.push_back({"verified", {"audit.verified"}, verified, L10n::text("audit.verified") + ", " + verified});
    }
    // This depends on the count alone, not on the audit, so an issues tile can appear without a
    // verified one.
    if (issueCount > 0) {
        const std::string issues = std::to_string(issueCount);
        tiles.push_back({"issues", {"audit.issues"}, issues, L10n::text("audit.issues") + ", " + issues});
    }
    return tiles;
}

std::string lastAuditText(const std::optional<AuditSession>& session)
{
    if (!session) {
        return L10n::text("audit.never_audited");
    }
    // An audit without a completion date falls back to its start date, so one that is still open
    // also shows a date.
    return DateDisplayFormat::abbreviatedDate(session->completedAt.value_or(session->startedAt));
}

std::int64_t unresolvedIssueCount(const std::vector<AuditObservation>& observations)
{
    // One verified, one skipped, one resolved and two other open observations give 2.
    return std::count_if(observations.begin(), observations.end(), [](const AuditObservation& observation) {
        return !observation.resolvedAt && observation.result != AuditObservationResult::verified &&
               observation.result != AuditObservationResult::skipped;
    });
}

std::string summaryAccessibility(const CollectionLocation& location, std::int64_t quantity)
{
    std::vector<std::string> parts{location.name};
    if (StorageLocationPresentation::isPrimary(location)) {
        parts.push_back(L10n::text("collection.primary_location"));
    } else if (StorageLocationPresentation::isUnassigned(location)) {
        parts.push_back(L10n::text("collection.unassigned"));
    }
    if (const auto kind = StorageLocationPresentation::kindLine(location)) {
        parts.push_back(*kind);
    }
    if (const auto path = StorageLocationPresentation::pathLine(location)) {
        parts.push_back(*path);
    }
    parts.push_back(L10n::resolved("sets.card_count", "%lld Cards", {quantity}));
    // The name is pushed unconditionally, so front() is valid even when every optional part is
    // missing. Starting from it puts the separator between parts and not at the end.
    std::string joined = parts.front();
    for (std::size_t index = 1; index < parts.size(); ++index) {
        joined += ". " + parts[index];
    }
    return joined;
}

double usableWidth(double contentWidth)
{
    // The 40 matches the side margins of 20 in the page's column. Both branches meet at the limit:
    // 1079 gives 1039 and 1080 gives 1040. A width of 30 gives 0 instead of a negative number.
    return contentWidth < 1080 ? std::max(contentWidth - 40, 0.0) : 1040.0;
}

double actionCardWidth(double usableWidth)
{
    // Zero or less stands for a width not known yet and gets the full card width instead of the
    // lower limit. Otherwise 100 gives 240, 300 stays 300 and 1040 gives 420.
    return usableWidth <= 0 ? 420.0 : std::clamp(usableWidth, 240.0, 420.0);
}

int metricGridColumns(double usableWidth, std::size_t metricCount)
{
    // Raising the count to 1 keeps the result above zero, as the grid divides by it.
    const int metrics = static_cast<int>(std::max<std::size_t>(metricCount, 1));
    if (usableWidth < 400) {
        return 1;
    }
    // Four metrics give two columns at 400 and three at 820; two metrics stay at two columns even
    // at 1040.
    return std::min(metrics, usableWidth < 820 ? 2 : 3);
}

} // namespace tessavane::LocationDetailPresentation
