#include "data/stores/audit/audit_store.h"

#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_store.h"
#include "foundation/time/iso8601.h"
#include "models/collection/collection_location.h"

#include <chrono>
#include <string>

namespace tessavane {

namespace {

constexpr const char* sessionColumns =
    "SELECT id, location_id, mode, status, started_at, completed_at, paused_at,\n"
    "expected_count, verified_count, missing_count, unexpected_count, needs_review_count,\n"
    "location_revision, notes\n";

constexpr const char* openIssueFilter =
    "WHERE o.resolved_at IS NULL\n"
    "AND o.result IN ('missing', 'wrongCard', 'unexpected', 'needsReview', 'notOwned', 'wrongLocation', "
    "'unidentified')\n"
    "AND s.status != 'discarded'\n";

Timestamp requiredTime(const SQLiteRowReader& row, std::string_view column)
{
    return row.date(column).value_or(std::chrono::system_clock::now());
}

AuditSession mapSession(const SQLiteRowReader& row)
{
    AuditSession session;
    session.id = AuditSessionID(row.text("id").value_or(""));
    session.locationID = row.optionalID<LocationID>("location_id");
    session.mode = auditModeFromString(row.text("mode").value_or("")).value_or(AuditMode::location);
    session.status =
        auditSessionStatusFromString(row.text("status").value_or("")).value_or(AuditSessionStatus::inProgress);
    session.startedAt = requiredTime(row, "started_at");
    session.completedAt = row.date("completed_at");
    session.pausedAt = row.date("paused_at");
    session.expectedCount = row.optionalInt64("expected_count").value_or(0);
    session.verifiedCount = row.optionalInt64("verified_count").value_or(0);
    session.missingCount = row.optionalInt64("missing_count").value_or(0);
    session.unexpectedCount = row.optionalInt64("unexpected_count").value_or(0);
    session.needsReviewCount = row.optionalInt64("needs_review_count").value_or(0);
    session.locationRevision = row.text("location_revision");
    session.notes = row.text("notes");
    return session;
}

// The columns of observationColumns().
AuditObservation mapObservation(const SQLiteRowReader& row)
{
    AuditObservation observation;
    observation.id = AuditObservationID(row.text("id").value_or(""));
    observation.sessionID = AuditSessionID(row.text("audit_session_id").value_or(""));
    observation.expectedItemID = row.optionalID<AuditExpectedItemID>("expected_item_id");
    observation.collectionItemID = row.optionalID<CollectionItemID>("collection_item_id");
    observation.expectedLocationID = row.optionalID<LocationID>("expected_location_id");
    observation.observedCardID = row.optionalID<CardID>("observed_card_id");
    observation.observedVariantID = row.optionalID<CardVariantID>("observed_variant_id");
    observation.observedLocationID = row.optionalID<LocationID>("observed_location_id");
    observation.slotIdentifier = row.text("slot_identifier");
    observation.result =
        auditObservationResultFromString(row.text("result").value_or("")).value_or(AuditObservationResult::needsReview);
    observation.recognitionConfidence = row.optionalDouble("recognition_confidence");
    observation.scanID = row.optionalID<ScanID>("scan_id");
    observation.notes = row.text("notes");
    observation.createdAt = requiredTime(row, "created_at");
    observation.resolvedAt = row.date("resolved_at");
    return observation;
}

std::string observationColumns(const std::string& prefix)
{
    std::string columns;
    for (const char* name : {"id", "audit_session_id", "expected_item_id", "collection_item_id", "expected_location_id",
                             "observed_card_id", "observed_variant_id", "observed_location_id", "slot_identifier",
                             "result", "recognition_confidence", "scan_id", "notes", "created_at", "resolved_at"}) {
        columns += columns.empty() ? "" : ", ";
        columns += prefix + name;
    }
    return columns;
}

AuditExportRow mapExportRow(const SQLiteStatement& row)
{
    return AuditExportRow{
        .locationName = row.text(0).value_or(""),
        .slot = row.text(1).value_or(""),
        .expectedCard = row.text(2).value_or(""),
        .observedCard = row.text(3).value_or(""),
        .result = row.text(4).value_or(""),
        .resolution = row.text(5).value_or(""),
        .date = row.text(6).value_or(""),
    };
}

} // namespace

std::optional<AuditSession> AuditStore::auditSession(const AuditSessionID& id)
{
    return m_db.queryOne(std::string(sessionColumns) + "FROM audit_sessions WHERE id = ?;", bindValues(id),
                         byColumnName(mapSession));
}

std::optional<AuditSession> AuditStore::latestAuditSession(const LocationID& locationID)
{
    return m_db.queryOne(std::string(sessionColumns) +
                             "FROM audit_sessions\nWHERE location_id = ? AND status != 'discarded'\n"
                             "ORDER BY started_at DESC LIMIT 1;",
                         bindValues(locationID), byColumnName(mapSession));
}

std::vector<AuditObservation> AuditStore::auditObservations(const AuditSessionID& sessionID)
{
    return m_db.query("SELECT " + observationColumns("") +
                          "\nFROM audit_observations WHERE audit_session_id = ? ORDER BY created_at;",
                      bindValues(sessionID), byColumnName(mapObservation));
}

std::vector<AuditIssue> AuditStore::unresolvedAuditIssues()
{
    return m_db.query(
        "SELECT " + observationColumns("o.") +
            ",\ne.card_name, oc.name AS observed_name, loc.name AS location_name,\n"
            "seen.name AS observed_location_name, ic.name AS item_card_name, ci.quantity AS item_quantity,\n"
            "s.started_at\n"
            "FROM audit_observations o\n"
            "JOIN audit_sessions s ON s.id = o.audit_session_id\n"
            "LEFT JOIN audit_expected_items e ON e.id = o.expected_item_id\n"
            "LEFT JOIN cards oc ON oc.id = o.observed_card_id\n"
            "LEFT JOIN collection_locations loc ON loc.id = o.expected_location_id\n"
            "LEFT JOIN collection_locations seen ON seen.id = o.observed_location_id\n"
            "LEFT JOIN collection_items ci ON ci.id = o.collection_item_id\n"
            "LEFT JOIN cards ic ON ic.id = ci.card_id\n" +
            openIssueFilter + "ORDER BY o.created_at DESC;",
        {}, byColumnName([](const SQLiteRowReader& row) {
            return AuditIssue{
                .observation = mapObservation(row),
                .expectedName = row.text("card_name"),
                .observedName = row.text("observed_name"),
                .locationName = row.text("location_name"),
                .observedLocationName = row.text("observed_location_name"),
                .itemCardName = row.text("item_card_name"),
                .itemQuantity = row.optionalInt64("item_quantity"),
                .sessionStartedAt = requiredTime(row, "started_at"),
            };
        }));
}

std::int64_t AuditStore::unresolvedAuditIssueCount()
{
    return m_db.scalarInt(std::string("SELECT COUNT(*) FROM audit_observations o\n"
                                      "JOIN audit_sessions s ON s.id = o.audit_session_id\n") +
                          openIssueFilter + ";");
}

void AuditStore::refreshAuditCounts(const AuditSessionID& sessionID)
{
    const auto bindSession = [&](SQLiteStatement& s) { bindAll(s, sessionID.rawValue()); };
    const auto verified =
        m_db.scalarInt("SELECT COUNT(DISTINCT COALESCE(collection_item_id, id)) FROM audit_observations\n"
                       "WHERE audit_session_id = ? AND result = 'verified';",
                       bindSession);
    const auto missing = m_db.scalarInt(
        "SELECT COUNT(*) FROM audit_observations WHERE audit_session_id = ? AND result = 'missing';", bindSession);
    const auto unexpected = m_db.scalarInt("SELECT COUNT(*) FROM audit_observations\n"
                                           "WHERE audit_session_id = ? AND result IN ('unexpected', 'notOwned');",
                                           bindSession);
    const auto needsReview =
        m_db.scalarInt("SELECT COUNT(*) FROM audit_observations\nWHERE audit_session_id = ? AND resolved_at IS NULL\n"
                       "AND result IN ('needsReview', 'wrongCard', 'wrongLocation', 'possibleMatch', 'unidentified');",
                       bindSession);
    m_db.run(
        "UPDATE audit_sessions SET\nverified_count = ?, missing_count = ?, unexpected_count = ?, needs_review_count = "
        "?\n"
        "WHERE id = ?;",
        [&](SQLiteStatement& s) { bindAll(s, verified, missing, unexpected, needsReview, sessionID.rawValue()); });
}

void AuditStore::applyAuditResolutionEffect(const AuditResolution& resolution)
{
    if (!resolution.collectionItemID) {
        return;
    }
    const auto& itemID = *resolution.collectionItemID;
    switch (resolution.kind) {
    case AuditResolutionKind::movedToCorrectLocation:
        if (const auto session = auditSession(resolution.sessionID)) {
            const auto target = resolution.targetLocationID ? resolution.targetLocationID : session->locationID;
            CollectionStore(m_db).moveCollectionItem(itemID, target, std::nullopt, std::nullopt,
                                                     CollectionActivitySource::audit);
        }
        break;
    case AuditResolutionKind::ownershipRemoved:
        CollectionStore(m_db).deleteCollectionItem(itemID, true, CollectionActivitySource::audit);
        break;
    case AuditResolutionKind::quantityUpdated:
        if (resolution.targetQuantity) {
            const auto current = m_db.scalarInt("SELECT quantity FROM collection_items WHERE id = ?;",
                                                [&](SQLiteStatement& s) { bindAll(s, itemID.rawValue()); });
            if (current != *resolution.targetQuantity) {
                // Without a capture the increment is always written.
                static_cast<void>(CollectionStore(m_db).incrementCollectionQuantity(
                    itemID, *resolution.targetQuantity - current, CollectionActivitySource::audit, true));
            }
        }
        break;
    case AuditResolutionKind::movedToUnknown:
        CollectionStore(m_db).moveCollectionItem(itemID, CollectionLocation::unknownID, std::nullopt, std::nullopt,
                                                 CollectionActivitySource::audit);
        break;
    case AuditResolutionKind::cardFound:
    case AuditResolutionKind::newCardAdded:
    case AuditResolutionKind::wrongCardCorrected:
    case AuditResolutionKind::ignored:
    case AuditResolutionKind::keepOwnership:
    case AuditResolutionKind::keepQuantity:
        break;
    }
}

void AuditStore::resolveAudit(const AuditResolution& resolution)
{
    const auto lock = m_db.exclusiveAccess();
    // The effect and its record commit together: a failed recording never leaves a copy moved or removed by a
    // resolution that was not stored.
    m_db.transaction([&] {
        applyAuditResolutionEffect(resolution);
        const auto createdAt = ISO8601::string(resolution.createdAt);
        m_db.run("INSERT INTO audit_resolutions (\n"
                 "id, audit_session_id, observation_id, expected_item_id, kind, collection_item_id, notes, created_at\n"
                 ") VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
                 bindValues(resolution.id, resolution.sessionID, resolution.observationID, resolution.expectedItemID,
                            toString(resolution.kind), resolution.collectionItemID, resolution.notes, createdAt));
        if (resolution.observationID) {
            m_db.run("UPDATE audit_observations SET resolved_at = ? WHERE id = ?;",
                     [&](SQLiteStatement& s) { bindAll(s, createdAt, resolution.observationID->rawValue()); });
        }
        refreshAuditCounts(resolution.sessionID);
    });
}

std::vector<AuditExportRow> AuditStore::auditExportRows(const AuditSessionID& sessionID)
{
    return m_db.query(
        "SELECT COALESCE(loc.name, ''), COALESCE(o.slot_identifier, ''),\n"
        "COALESCE(e.card_name, ''), COALESCE(c.name, ''), o.result,\n"
        "COALESCE(r.kind, ''), o.created_at\n"
        "FROM audit_observations o\n"
        "LEFT JOIN audit_expected_items e ON e.id = o.expected_item_id\n"
        "LEFT JOIN cards c ON c.id = o.observed_card_id\n"
        "LEFT JOIN collection_locations loc ON loc.id = o.expected_location_id\n"
        "LEFT JOIN audit_resolutions r ON r.observation_id = o.id\n"
        "WHERE o.audit_session_id = ?\n"
        "ORDER BY o.created_at;",
        [&](SQLiteStatement& s) { bindAll(s, sessionID.rawValue()); }, mapExportRow);
}

std::vector<AuditExportRow> AuditStore::auditChecklistRows(const LocationID& locationID)
{
    return m_db.query(
        "SELECT COALESCE(loc.name, ''), "
        "CASE WHEN ci.page IS NOT NULL THEN 'p' || ci.page || 's' || COALESCE(ci.slot, 0) "
        "ELSE COALESCE(CAST(ci.slot AS TEXT), '') END,\n"
        "c.name, '', 'expected', '', ''\n"
        "FROM collection_items ci\n"
        "JOIN cards c ON c.id = ci.card_id\n"
        "LEFT JOIN collection_locations loc ON loc.id = ci.location_id\n"
        "WHERE ci.location_id = ?\n"
        "ORDER BY ci.page, ci.slot, c.name;",
        [&](SQLiteStatement& s) { bindAll(s, locationID.rawValue()); },
        [](SQLiteStatement& row) {
            AuditExportRow exportRow;
            exportRow.locationName = row.text(0).value_or("");
            exportRow.slot = row.text(1).value_or("");
            exportRow.expectedCard = row.text(2).value_or("");
            exportRow.result = std::string(AuditExportRow::checklistResult);
            return exportRow;
        });
}

void AuditStore::repointCollectionItem(const CollectionItemID& from, const CollectionItemID& to)
{
    const auto lock = m_db.exclusiveAccess();
    m_db.transaction([&] {
        for (const char* table : {"audit_expected_items", "audit_observations", "audit_resolutions"}) {
            m_db.run(std::string("UPDATE ") + table + " SET collection_item_id = ? WHERE collection_item_id = ?;",
                     bindValues(to, from));
        }
    });
}

} // namespace tessavane
