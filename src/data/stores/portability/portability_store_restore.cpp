/*
 * Supports replacing the live database with a restored one: it inspects what a database file
 * holds, carries personal metadata over from another file, and prepares the live file for being
 * copied or replaced. It also sets the device identity and records the restore. Steps that write
 * several related rows run in one transaction, so a failure leaves none of them behind. Metadata
 * keys are split by one shared condition into those that describe the catalog and all others,
 * which count as personal.
 */
#include "data/database/statement_values.h"
#include "data/stores/portability/portability_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/sync_outbox/sync_outbox_next_record.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/file_uri.h"
#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"

namespace tessavane {
namespace {

// The keys that describe the catalog a file holds, its delivery and what is derived from it.
constexpr const char* catalogMetadataSQL = "(key GLOB 'catalog_*' OR key GLOB 'vellor_*' OR key GLOB 'evolution_*' "
                                           "OR key = 'application_version')";

} // namespace

std::map<std::string, std::set<std::string>> PortabilityStore::schemaColumns()
{
    std::map<std::string, std::set<std::string>> columns;
    m_db.query("SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
               "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%';",
               {}, [&](SQLiteStatement& row) {
                   columns[row.text(0).value_or("")].insert(row.text(1).value_or(""));
                   return 0;
               });
    return columns;
}

bool PortabilityStore::holdsCollectionTable()
{
    return m_db.scalarInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'collection_items';") ==
           1;
}

// IS NOT also counts a card whose provider is null, which a plain <> would skip. EXISTS stops at
// the first such card.
bool PortabilityStore::holdsOfficialCatalog()
{
    return m_db.scalarInt("SELECT EXISTS (SELECT 1 FROM cards WHERE primary_provider IS NOT 'user');") != 0;
}

// Replaces the personal keys of this database with those of the source and leaves the catalog keys
// as they are. A personal key that only this database has disappears, since the old ones are
// deleted first.
void PortabilityStore::adoptPersonalMetadata(const std::filesystem::path& source)
{
    const auto lock = m_db.exclusiveAccess();
    // Attached read-only through a file URI, so the source cannot be changed. Attaching and
    // detaching stay outside the transaction because SQLite refuses to detach a database while one
    // is open.
    m_db.run("ATTACH DATABASE ? AS backup;",
             [&](SQLiteStatement& statement) { bindAll(statement, fileURI(source) + "?mode=ro"); });
    try {
        m_db.transaction([&] {
            m_db.execute(std::string("DELETE FROM main.database_metadata WHERE NOT ") + catalogMetadataSQL + ";");
            m_db.execute(std::string("INSERT OR REPLACE INTO main.database_metadata (key, value) SELECT key, value "
                                     "FROM backup.database_metadata WHERE NOT ") +
                         catalogMetadataSQL + ";");
        });
    } catch (...) {
        // The backup name must be released on failure too, or a later ATTACH under the same name
        // on this connection would fail.
        try {
            m_db.execute("DETACH DATABASE backup;");
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
    m_db.execute("DETACH DATABASE backup;");
}

void PortabilityStore::setRestoredDeviceID(const std::string& deviceID)
{
    m_db.transaction([&] {
        SettingsStore settings(m_db);
        settings.setMetadata("device_id", deviceID);
        settings.setMetadata("device_id_owned", "1");
    });
}

// Leaves a 'restored' entry in the activity history, empties the sync outbox and, if sync was on,
// stores the reason for its pause. One transaction covers it all, so queued changes are dropped
// only if the restore is also recorded.
void PortabilityStore::recordRestoreAndPauseSync(bool syncWasOn)
{
    m_db.transaction([&] {
        SyncOutboxStore outbox(m_db);
        const auto id = UUID::random().lowercasedString();
        const auto createdAt = ISO8601::nowString();
        m_db.run("INSERT INTO collection_activity (id, collection_item_id, card_id, event_type, quantity_delta, "
                 "old_values_json, new_values_json, source, created_at) "
                 "VALUES (?, NULL, NULL, 'restored', NULL, NULL, NULL, 'restore', ?);",
                 [&](SQLiteStatement& statement) { bindAll(statement, id, createdAt); });
        auto record = nextOutboxRecord(outbox, SyncEntityType::activity, id);
        record.originDeviceID = outbox.ensureInstallationIdentity(false);
        record.updatedAt = ISO8601::nowString();
        record.fields = {{"eventType", "restored"}, {"createdAt", createdAt}};
        outbox.enqueueOutbox(record, SyncOperation::create, true);
        m_db.execute("DELETE FROM sync_outbox;");
        // With sync off there is nothing to pause, so the stored reason is left untouched.
        if (syncWasOn) {
            SettingsStore(m_db).setMetadata("sync_pause_reason", "restored");
        }
    });
}

// Moves the changes in the write-ahead log into the main database file, which a copy of that file
// alone would otherwise lack.
void PortabilityStore::checkpointLiveFile()
{
    m_db.execute("PRAGMA wal_checkpoint(FULL);");
}

// Readers are ended first because one that still uses an older snapshot keeps the log from being
// fully written back. If they do not end within the given patience, this throws and the checkpoint
// is not attempted.
void PortabilityStore::settleLiveFileForReplacement(std::chrono::milliseconds patience)
{
    if (!m_db.endCommittedReaders(patience)) {
        throw AppError::database("collection-in-use");
    }
    m_db.checkpointWAL();
}

} // namespace tessavane
