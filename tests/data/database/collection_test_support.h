#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_store.h"
#include "data/support/catalog_fixture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace tessavane::testing {

// The small catalog with its owned copies removed, so each test starts from an empty collection. Cloud sync is on,
// so every change (activity entries too) is queued as it happens.
class EmptyCollectionFixture : public ::testing::Test {
protected:
    EmptyCollectionFixture()
    {
        db().execute("DELETE FROM collection_items;");
        db().execute("DELETE FROM collection_fts;");
        db().execute("INSERT OR REPLACE INTO settings (key, value, updated_at) VALUES ('cloud_sync_enabled', '1', "
                     "'2025-01-01T00:00:00.000Z');");
    }

    SQLiteDatabase& db() { return m_catalog.database(); }

    std::int64_t count(const std::string& table, const std::string& where = "1")
    {
        return db().scalarInt("SELECT COUNT(*) FROM " + table + " WHERE " + where + ";");
    }

    std::optional<std::string> text(const std::string& sql)
    {
        return db().queryOne(sql, {}, [](SQLiteStatement& row) { return row.text(0); }).value_or(std::nullopt);
    }

    // A fresh copy created `minutesAgo` minutes before a fixed instant, so creation order is predictable.
    static CollectionItem makeItem(const std::string& id, const std::string& cardID, int minutesAgo = 0)
    {
        CollectionItem item;
        item.id = CollectionItemID(id);
        item.cardID = CardID(cardID);
        item.quantity = 1;
        const auto base = std::chrono::sys_days{std::chrono::year{2025} / 1 / 1};
        item.createdAt = base - std::chrono::minutes(minutesAgo);
        item.updatedAt = item.createdAt;
        return item;
    }

    void insert(const CollectionItem& item, bool enqueueSync = true)
    {
        EXPECT_TRUE(CollectionStore(db()).insertCollectionItem(item, CollectionActivitySource::manual,
                                                               {.enqueueSync = enqueueSync, .recordsActivity = true}));
    }

private:
    CatalogFixture m_catalog;
};

} // namespace tessavane::testing
