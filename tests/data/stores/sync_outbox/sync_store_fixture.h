/*
 * Builds a filled catalog database for each test and hands out sync stores that work on it. Each
 * accessor call creates a new store object, so the stores share the database and not an instance,
 * and what one writes another can read back. The static builders make records in memory and touch
 * no table.
 */
#pragma once

#include "data/database/statement_values.h"
#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "data/support/catalog_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace tessavane::testing {

// The small catalog with an empty outbox, and helpers to read the sync tables.
class SyncStoreFixture : public ::testing::Test {
protected:
    // The catalog member is constructed before this body runs, so anything its setup queued is
    // already there to be cleared.
    SyncStoreFixture() { db().execute("DELETE FROM sync_outbox;"); }

    SQLiteDatabase& db() { return m_catalog.database(); }
    CollectionSyncRecordStore sync() { return CollectionSyncRecordStore(db()); }
    CollectionSyncApplier collectionSync() { return CollectionSyncApplier(db()); }
    CollectionActivityRecorder activity() { return CollectionActivityRecorder(db()); }
    SyncOutboxStore outbox() { return SyncOutboxStore(db()); }
    CloudSyncStateStore cloudState() { return CloudSyncStateStore(db()); }
    PhoneSyncStateStore phone() { return PhoneSyncStateStore(db()); }

    // Table and condition are pasted into the SQL as they stand, so pass fixed text from the test.
    // The default condition 1 is true for every row.
    std::int64_t count(const std::string& table, const std::string& where = "1")
    {
        return db().scalarInt("SELECT COUNT(*) FROM " + table + " WHERE " + where + ";");
    }

    // queryOne wraps the nullable column in a second optional. Flattening the two makes a missing
    // row and a NULL value both read as nullopt.
    std::optional<std::string> text(const std::string& sql)
    {
        return db().queryOne(sql, {}, [](SQLiteStatement& row) { return row.text(0); }).value_or(std::nullopt);
    }

    void setCloudSync(bool enabled)
    {
        db().run("INSERT OR REPLACE INTO settings (key, value, updated_at) VALUES ('cloud_sync_enabled', ?, "
                 "'2025-01-01T00:00:00.000Z');",
                 bindValues(std::string(enabled ? "1" : "0")));
    }

    // A live record of the kind with this fixture's fields.
    static PersonalSyncRecord record(SyncEntityType type, const std::string& name, SyncFieldMap fields = {},
                                     std::int64_t version = 1)
    {
        PersonalSyncRecord value;
        value.recordType = type;
        value.recordName = name;
        value.syncVersion = version;
        value.originDeviceID = "device-remote";
        value.updatedAt = "2025-02-01T00:00:00.000Z";
        value.fields = std::move(fields);
        value.payloadVersion = 1;
        return value;
    }

    static PersonalSyncRecord tombstone(SyncEntityType type, const std::string& name, std::int64_t version = 2)
    {
        // The default version 2 is one above the default of record, so a tombstone made with
        // defaults outranks a live record of the same name. It carries no fields, and its
        // updatedAt stays one day before deletedAt.
        auto value = record(type, name, {}, version);
        value.deleted = true;
        value.deletedAt = "2025-02-02T00:00:00.000Z";
        return value;
    }

private:
    CatalogFixture m_catalog;
};

} // namespace tessavane::testing
