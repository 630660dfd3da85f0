/*
 * Assembles SQL fragments as text for larger queries to embed; nothing is run here.
 */
#include "data/stores/collection_progress/collection_progress_sql.h"

namespace tessavane::CollectionProgressSQL {

std::string masterProfileID(std::string_view setIDExpression)
{
    const std::string set(setIDExpression);
    // The expression is pasted in unquoted, so it must be SQL, not a raw id. The result is NULL
    // when there is neither a preference nor a default profile.
    return "COALESCE((SELECT scp.profile_id FROM set_completion_preferences scp WHERE scp.set_id = " + set +
           " AND scp.profile_id IS NOT NULL), (SELECT msp.id FROM master_set_profiles msp WHERE msp.is_default = 1 "
           "LIMIT 1))";
}

std::string collectorNumberOrder(bool ascending)
{
    const std::string direction = ascending ? " ASC" : " DESC";
    // The first pattern rules out empty text, the second any non-digit. Ascending, "7" precedes
    // "12", and "TG05" follows both, sorted as 5.
    const std::string digitOnly = "(c.collector_number GLOB '[0-9]*' AND c.collector_number NOT GLOB '*[^0-9]*')";
    return "CASE WHEN " + digitOnly + " THEN 0 ELSE 1 END" + direction + ", CASE WHEN " + digitOnly +
           " THEN CAST(c.collector_number AS INTEGER) ELSE CAST(LTRIM(c.collector_number, "
           "'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz') AS INTEGER) END" +
           direction + ", c.collector_number COLLATE NOCASE" + direction;
}

} // namespace tessavane::CollectionProgressSQL
