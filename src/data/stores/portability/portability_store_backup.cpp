/*
 * Counts what a backup reports and empties the history tables in its copy; the analytics counts
 * have to be read before the stripping, which leaves them at zero.
 */
#include "data/stores/portability/portability_store.h"

namespace tessavane {

PortabilityStore::AnalyticsCounts PortabilityStore::personalAnalyticsBackupCounts()
{
    return AnalyticsCounts{
        .analyticsEventCount = m_db.scalarInt("SELECT COUNT(*) FROM collection_activity;"),
        .valuationSnapshotCount = m_db.scalarInt("SELECT COUNT(*) FROM collection_valuation_snapshots;"),
        .quantityEventCount = m_db.scalarInt("SELECT COUNT(*) FROM collection_quantity_events;"),
    };
}

std::int64_t PortabilityStore::collectionQuantityTotal()
{
    // SUM over no rows is NULL in SQL, hence the COALESCE.
    return m_db.scalarInt("SELECT COALESCE(SUM(quantity), 0) FROM collection_items;");
}

std::int64_t PortabilityStore::scanHistoryIntentionallyWithoutOriginalCount()
{
    return m_db.scalarInt("SELECT COUNT(*) FROM scan_history WHERE original_image_id IS NULL;");
}

void PortabilityStore::stripPersonalAnalyticsHistoryForBackup()
{
    m_db.transaction([&] {
        m_db.execute("DELETE FROM collection_activity;");
        m_db.execute("DELETE FROM collection_quantity_events;");
        m_db.execute("DELETE FROM collection_valuation_snapshots;");
    });
    // Stands outside the transaction block, as SQLite refuses a checkpoint while its own
    // connection is writing. It moves the deletions from the log into the database file.
    m_db.execute("PRAGMA wal_checkpoint(FULL);");
}

} // namespace tessavane
