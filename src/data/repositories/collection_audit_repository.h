/*
 * Lets callers read audit sessions and settle issues without knowing how either is stored. A
 * session is found by its own id or through a location, and its id then leads to its observations
 * and export rows.
 */
#pragma once

#include "foundation/ids/typed_id.h"
#include "models/audit/audit_records.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// Storage audits: sessions, their observations, open issues and their resolution.
class CollectionAuditRepository {
public:
    virtual ~CollectionAuditRepository() = default;

    virtual std::optional<AuditSession> session(const AuditSessionID& id) = 0;
    virtual std::optional<AuditSession> latestSession(const LocationID& locationID) = 0;
    virtual std::vector<AuditObservation> observations(const AuditSessionID& sessionID) = 0;
    virtual std::vector<AuditIssue> unresolvedIssues() = 0;
    virtual std::int64_t unresolvedIssueCount() = 0;
    // Returns nothing, so a failure can reach the caller only as an exception.
    virtual void resolve(const AuditResolution& resolution) = 0;
    virtual std::vector<AuditExportRow> exportRows(const AuditSessionID& sessionID) = 0;
    virtual std::vector<AuditExportRow> checklistRows(const LocationID& locationID) = 0;
};

} // namespace tessavane
