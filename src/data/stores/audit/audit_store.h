#pragma once

#include "data/database/sqlite_database.h"
#include "data/repositories/collection_audit_repository.h"
#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"
#include "models/audit/audit_records.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

class AuditStore final : public CollectionAuditRepository {
public:
    explicit AuditStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Inventory audits (audit_store.cpp) ----
    std::optional<AuditSession> auditSession(const AuditSessionID& id);
    // The newest session of the location that is not discarded.
    std::optional<AuditSession> latestAuditSession(const LocationID& locationID);
    // Oldest first.
    std::vector<AuditObservation> auditObservations(const AuditSessionID& sessionID);
    // Unresolved issue results of sessions not discarded, newest first, with the names a screen shows.
    std::vector<AuditIssue> unresolvedAuditIssues();
    std::int64_t unresolvedAuditIssueCount();
    // Applies the effect on the named copy (move, removal or recount, source "audit"), stores the resolution,
    // resolves its observation and recounts the session, all in one write transaction (joining an open one).
    void resolveAudit(const AuditResolution& resolution);
    std::vector<AuditExportRow> auditExportRows(const AuditSessionID& sessionID);
    // The copies stored directly at the location, by page, slot, then card name.
    std::vector<AuditExportRow> auditChecklistRows(const LocationID& locationID);
    // Points every expected item, observation and resolution naming copy `from` at copy `to`: `from` was merged
    // into `to`, so its open findings stay resolvable. Runs in the caller's transaction when one is open.
    void repointCollectionItem(const CollectionItemID& from, const CollectionItemID& to);

    // CollectionAuditRepository
    std::optional<AuditSession> session(const AuditSessionID& id) override { return auditSession(id); }
    std::optional<AuditSession> latestSession(const LocationID& locationID) override
    {
        return latestAuditSession(locationID);
    }
    std::vector<AuditObservation> observations(const AuditSessionID& sessionID) override
    {
        return auditObservations(sessionID);
    }
    std::vector<AuditIssue> unresolvedIssues() override { return unresolvedAuditIssues(); }
    std::int64_t unresolvedIssueCount() override { return unresolvedAuditIssueCount(); }
    void resolve(const AuditResolution& resolution) override { resolveAudit(resolution); }
    std::vector<AuditExportRow> exportRows(const AuditSessionID& sessionID) override
    {
        return auditExportRows(sessionID);
    }
    std::vector<AuditExportRow> checklistRows(const LocationID& locationID) override
    {
        return auditChecklistRows(locationID);
    }

private:
    void refreshAuditCounts(const AuditSessionID& sessionID);
    void applyAuditResolutionEffect(const AuditResolution& resolution);

    SQLiteDatabase& m_db;
    AppLogger m_log{AppLogCategory::database};
};

} // namespace tessavane
