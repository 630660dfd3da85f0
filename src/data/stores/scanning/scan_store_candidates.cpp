/*
 * Reads and writes the candidate cards of a scan in scan_candidates. replaceScanCandidates swaps a
 * scan's whole set inside one transaction, with insertCandidateRows doing the inserts, and
 * scanCandidates turns the stored rows back into records through mapScanCandidate. Writing binds
 * by position and reading goes by column name, so a new score has to be added to the SQL, the bind
 * list and the mapper together.
 */
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/scanning/scan_history_sql.h"
#include "data/stores/scanning/scan_store.h"
#include "foundation/time/iso8601.h"

#include <chrono>

namespace tessavane {
namespace {

// Missing texts read as empty, the rank and plain scores as 0 and an unreadable time as now.
ScanCandidateRecord mapScanCandidate(const SQLiteRowReader& row)
{
    // Designated initializers must follow the order in which the struct declares its fields. The
    // scores from visual_score on are read as optionals, so a missing one stays apart from a real
    // 0.
    return {.scanID = ScanID(row.string("scan_id")),
            .cardID = CardID(row.string("card_id")),
            .rank = row.int64("rank"),
            .score = row.doubleValue("score"),
            .nameScore = row.doubleValue("name_score"),
            .numberScore = row.doubleValue("number_score"),
            .hpScore = row.doubleValue("hp_score"),
            .setScore = row.doubleValue("set_score"),
            .regulationScore = row.doubleValue("regulation_score"),
            .otherScore = row.doubleValue("other_score"),
            .visualScore = row.optionalDouble("visual_score"),
            .finalScore = row.optionalDouble("final_score"),
            .phashScore = row.optionalDouble("phash_score"),
            .featurePrintScore = row.optionalDouble("featureprint_score"),
            .artworkScore = row.optionalDouble("artwork_score"),
            .headerScore = row.optionalDouble("header_score"),
            .footerScore = row.optionalDouble("footer_score"),
            .symbolScore = row.optionalDouble("symbol_score"),
            .createdAt = row.date("created_at").value_or(std::chrono::system_clock::now())};
}

} // namespace

// Opens no transaction itself, so a caller that wants all rows or none has to hold one, as
// replaceScanCandidates does.
void ScanStore::insertCandidateRows(const std::vector<ScanCandidateRecord>& candidates)
{
    for (const auto& candidate : candidates) {
        m_db.run(ScanHistorySQL::insertCandidate(), [&](SQLiteStatement& statement) {
            // The values fill the placeholders by position: createdAt is the 11th of 19, ahead of
            // the optional scores, although the mapper sets it last.
            bindAll(statement, candidate.scanID, candidate.cardID, candidate.rank, candidate.score, candidate.nameScore,
                    candidate.numberScore, candidate.hpScore, candidate.setScore, candidate.regulationScore,
                    candidate.otherScore, ISO8601::string(candidate.createdAt), candidate.visualScore,
                    candidate.finalScore, candidate.phashScore, candidate.featurePrintScore, candidate.artworkScore,
                    candidate.headerScore, candidate.footerScore, candidate.symbolScore);
        });
    }
}

void ScanStore::replaceScanCandidates(const ScanID& scanID, const std::vector<ScanCandidateRecord>& candidates)
{
    m_db.transaction([&] {
        // Deleting first makes an empty list clear the scan. The inserts use the scanID inside
        // each candidate, not the argument, so both must name the same scan.
        m_db.run("DELETE FROM scan_candidates WHERE scan_id = ?;", bindValues(scanID));
        insertCandidateRows(candidates);
    });
}

std::vector<ScanCandidateRecord> ScanStore::scanCandidates(const ScanID& scanID)
{
    return m_db.query(ScanHistorySQL::candidatesOfScan(), bindValues(scanID), byColumnName(mapScanCandidate));
}

} // namespace tessavane
