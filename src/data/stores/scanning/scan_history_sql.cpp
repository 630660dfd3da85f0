/*
 * Holds the SQL text of the scan history as strings built once, on the first call of their
 * function, and handed out by reference from then on. The scan queries share one column list and
 * end it with their own filter, while the pending queue query selects the whole row and adds
 * computed columns. ScanStore binds the parameters by position and reads scan rows by column name,
 * so a change to a placeholder's place or to an alias must be matched there.
 */
#include "data/stores/scanning/scan_history_sql.h"

namespace tessavane {
namespace {

// The committed copy's photo where its image row says it lies.
constexpr const char* collectionPhotoPathColumn =
    "(SELECT i.local_relative_path FROM collection_items ci JOIN card_images i ON i.id = ci.user_photo_image_id "
    "WHERE ci.id = sc.collection_item_id) AS collection_photo_path";

} // namespace

// The placeholders follow the column list one for one, and bindScan supplies values in that same
// order. A new column needs its name, its question mark and its bound value at the same position.
const std::string& ScanHistorySQL::insertScan()
{
    static const std::string sql =
        "INSERT INTO scan_history (\n"
        "    id, collection_item_id, card_id, original_image_id, normalized_image_id, recognition_image_id,\n"
        "    ocr_json, candidates_json, selected_card_id, confidence, was_corrected,\n"
        "    initial_predicted_card_id, corrected_card_id, notes, is_unidentified, created_at,\n"
        "    ocr_text, parsed_metadata_json, recognition_status, recognition_version, confirmed_at, top_score,\n"
        "    visual_algorithm_version, final_confidence, candidate_margin\n"
        ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
    return sql;
}

// Takes 23 parameters: 22 column values, then the id for the WHERE clause. The order differs from
// insertScan, since ocr_text, parsed_metadata_json and recognition_version come last here, so the
// two bind lists can't be shared.
const std::string& ScanHistorySQL::updateScan()
{
    static const std::string sql =
        "UPDATE scan_history SET\n"
        "    collection_item_id = ?, card_id = ?, original_image_id = ?, normalized_image_id = ?,\n"
        "    recognition_image_id = ?, ocr_json = ?, selected_card_id = ?, confidence = ?,\n"
        "    was_corrected = ?, initial_predicted_card_id = ?, corrected_card_id = ?,\n"
        "    notes = ?, is_unidentified = ?, recognition_status = ?, confirmed_at = ?, top_score = ?,\n"
        "    visual_algorithm_version = ?, final_confidence = ?, candidate_margin = ?,\n"
        "    ocr_text = ?, parsed_metadata_json = ?, recognition_version = ?\n"
        "WHERE id = ?;";
    return sql;
}

// The photo path is a subquery, not a join, so a scan without a linked copy or photo still yields
// its row, with NULL in that column. The text ends right after the alias sc, so whatever is
// appended must begin with whitespace.
const std::string& ScanHistorySQL::scanSelectList()
{
    static const std::string sql =
        "SELECT sc.id, sc.collection_item_id, sc.card_id, sc.original_image_id, sc.normalized_image_id,\n"
        "       sc.recognition_image_id, sc.ocr_json, sc.candidates_json, sc.selected_card_id, sc.confidence,\n"
        "       sc.was_corrected, sc.initial_predicted_card_id, sc.corrected_card_id, sc.notes,\n"
        "       sc.is_unidentified, sc.created_at, sc.ocr_text, sc.parsed_metadata_json,\n"
        "       sc.recognition_status, sc.recognition_version, sc.confirmed_at, sc.top_score,\n"
        "       sc.visual_algorithm_version, sc.final_confidence, sc.candidate_margin,\n"
        "       " +
        std::string(collectionPhotoPathColumn) + "\nFROM scan_history sc";
    return sql;
}

const std::string& ScanHistorySQL::scanByID()
{
    static const std::string sql = scanSelectList() + " WHERE sc.id = ?;";
    return sql;
}

// The filter names the two finished statuses, so a status added later counts as pending unless it
// is listed here. Newest first rests on comparing the stored created_at values. In SQLite a LIMIT
// of 0 gives no rows and a negative one lifts the limit.
const std::string& ScanHistorySQL::pendingScans()
{
    static const std::string sql = scanSelectList() +
                                   "\nWHERE sc.recognition_status NOT IN ('confirmed', 'cancelled')\n"
                                   "ORDER BY sc.created_at DESC\nLIMIT ?;";
    return sql;
}

// The json_valid test must guard json_extract, which raises an error on malformed text; a CASE
// without ELSE gives NULL instead. A NULL draft takes the same way out. The filter and order
// repeat those of pendingScans and must change together with them.
const std::string& ScanHistorySQL::pendingQueueRows()
{
    // A draft that is not JSON names no classification rather than failing the whole read.
    static const std::string sql =
        "SELECT sc.*,\n"
        "       " +
        std::string(collectionPhotoPathColumn) +
        ",\n"
        "       (SELECT COUNT(*) FROM scan_candidates c WHERE c.scan_id = sc.id) AS candidate_count,\n"
        "       CASE WHEN json_valid(sc.parsed_metadata_json)\n"
        "            THEN json_extract(sc.parsed_metadata_json, '$.classificationOutcome') END AS classification,\n"
        "       CASE WHEN json_valid(sc.parsed_metadata_json)\n"
        "            THEN json_extract(sc.parsed_metadata_json, '$.matchCategory') END AS match_category\n"
        "FROM scan_history sc\n"
        "WHERE sc.recognition_status NOT IN ('confirmed', 'cancelled')\n"
        "ORDER BY sc.created_at DESC\nLIMIT ?;";
    return sql;
}

const std::string& ScanHistorySQL::latestScanOfItem()
{
    static const std::string sql =
        scanSelectList() + "\nWHERE sc.collection_item_id = ?\nORDER BY sc.created_at DESC\nLIMIT 1;";
    return sql;
}

// Lists 19 columns, in the same order in which candidatesOfScan selects them.
const std::string& ScanHistorySQL::insertCandidate()
{
    static const std::string sql = "INSERT INTO scan_candidates (\n"
                                   "    scan_id, card_id, rank, score, name_score, number_score, hp_score,\n"
                                   "    set_score, regulation_score, other_score, created_at,\n"
                                   "    visual_score, final_score, phash_score, featureprint_score,\n"
                                   "    artwork_score, header_score, footer_score, symbol_score\n"
                                   ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
    return sql;
}

const std::string& ScanHistorySQL::candidatesOfScan()
{
    static const std::string sql = "SELECT scan_id, card_id, rank, score, name_score, number_score, hp_score,\n"
                                   "       set_score, regulation_score, other_score, created_at,\n"
                                   "       visual_score, final_score, phash_score, featureprint_score,\n"
                                   "       artwork_score, header_score, footer_score, symbol_score\n"
                                   "FROM scan_candidates WHERE scan_id = ? ORDER BY rank;";
    return sql;
}

} // namespace tessavane
