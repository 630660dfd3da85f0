#pragma once

#include "foundation/localization/localizable_resource.h"
#include "models/audit/audit_records.h"
#include "models/collection/collection_location.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One figure of the location page's metric grid.
struct LocationDetailMetric {
    // Unique within one grid.
    std::string id;
    LocalizableResource label;
    std::string value;
    std::string accessibilityText;

    friend bool operator==(const LocationDetailMetric&, const LocationDetailMetric&) = default;
};

// The pure rules of the location page: its metrics and their texts, its spoken summary and its width rules.
namespace LocationDetailPresentation {

// Quantity and last audit always; verified when there is an audit; issues when there are any.
std::vector<LocationDetailMetric> metrics(std::int64_t quantity, const std::optional<AuditSession>& latestAudit,
                                          std::int64_t issueCount);
// "audit.never_audited" without an audit, else its completion (or start) date, abbreviated, without time.
std::string lastAuditText(const std::optional<AuditSession>& session);
// Observations without a resolution whose result is neither verified nor skipped.
std::int64_t unresolvedIssueCount(const std::vector<AuditObservation>& observations);
// Name, the fixed location's mark, the kind (not for "loc-unknown"), the path of two names or more, the card count;
// joined with ". ".
std::string summaryAccessibility(const CollectionLocation& location, std::int64_t quantity);

// The content width less 40 (not below 0) under 1080, 1040 from there.
double usableWidth(double contentWidth);
// The usable width kept within 240 to 420; 420 for a usable width of 0.
double actionCardWidth(double usableWidth);
// One column below 400; up to two below 820; up to three from there; never more than the metrics, at least one.
int metricGridColumns(double usableWidth, std::size_t metricCount);

} // namespace LocationDetailPresentation

} // namespace tessavane
