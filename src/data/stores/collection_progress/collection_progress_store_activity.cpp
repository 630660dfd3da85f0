#include "data/database/statement_values.h"
#include "data/stores/collection_progress/collection_progress_store.h"

namespace tessavane {

std::int64_t CollectionProgressStore::quantityAdded(Timestamp from)
{
    // Stored times are ISO-8601 texts of one shape, so text order is time order.
    return m_db.scalarInt("SELECT COALESCE(SUM(quantity_delta), 0) FROM collection_activity "
                          "WHERE event_type IN ('cardAdded', 'quantityIncreased', 'imported', 'restored') "
                          "AND quantity_delta > 0 AND created_at >= ?;",
                          bindValues(ISO8601::string(from)));
}

} // namespace tessavane
