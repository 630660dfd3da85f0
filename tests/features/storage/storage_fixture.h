/*
 * Gives the storage tests a real SQLite catalog whose collection starts empty, together with
 * everything the storage features need around it. The constructor clears the owned copies, the
 * helpers then write locations and copies straight through the stores, and services() bundles the
 * repositories that models and views work with. All of them share the one database the catalog
 * member owns, so a test can act through a view and check the result with plain SQL. Because reads
 * and writes run on worker threads, tests wait with eventually(), and the destructor drains the
 * thread pool.
 */
#pragma once

#include "data/repositories/location_inventory_repository.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/audit/audit_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/locations/location_store.h"
#include "data/support/catalog_fixture.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/storage/storage_services.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/preferences/preference_store.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"

#include <QTest>
#include <QThreadPool>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace tessavane::testing {

// The small catalog without owned copies behind the facade, the audit store and the location reads, with a banner
// center driven by hand and a user-defaults file of its own.
class StorageFixture {
public:
    // The shared pointer's deleter does nothing because the catalog member owns the database; a
    // normal deleter would destroy it twice. Copies of this pointer therefore don't keep the
    // database alive, and nothing holding one may use it after the fixture is gone.
    StorageFixture()
        : database(std::shared_ptr<SQLiteDatabase>(&catalog.database(), [](SQLiteDatabase*) {}))
        , repository(std::make_shared<SQLiteCardRepository>(database, notifications))
        , audits(std::make_shared<AuditStore>(catalog.database()))
    {
        // The location rows are left in place, so each test starts with "loc-main" and
        // "loc-unknown" and counts them among its locations.
        db().execute("DELETE FROM collection_items; DELETE FROM collection_fts; DELETE FROM collection_stacks;");
    }

    ~StorageFixture()
    {
        // Work still reading the database on workers ends before it goes.
        QThreadPool::globalInstance()->waitForDone();
    }

    SQLiteDatabase& db() { return catalog.database(); }

    // Each call makes a new inventory repository, while the collection, audit and settings objects
    // are the shared ones. The notification center is passed by address, so whatever receives the
    // bundle must not outlive the fixture.
    StorageServices services()
    {
        return {repository->collection(), audits, repository->settings(),
                std::make_shared<StoreLocationInventoryRepository>(database), &notifications};
    }

    // An empty parent makes a top-level location. The parent is given by id, so a test adds
    // "shelf" before the "box" inside it. Locations added with the default sort order all get 10.
    void addLocation(const std::string& id, const std::optional<std::string>& parent, const std::string& name,
                     LocationKind kind = LocationKind::box, std::int64_t sortOrder = 10, std::int64_t columns = 3,
                     std::int64_t rows = 3)
    {
        CollectionLocation location;
        location.id = LocationID(id);
        if (parent) {
            location.parentID = LocationID(*parent);
        }
        location.name = name;
        location.kind = kind;
        location.sortOrder = sortOrder;
        location.layoutColumns = columns;
        location.layoutRows = rows;
        LocationStore(db()).insertLocation(location, false);
    }

    // Writes the copy through the store without an activity entry or a sync entry, so a test that
    // counts activity afterwards sees what the tested action recorded and not its own setup.
    void addCopy(const std::string& id, const std::string& card, const std::optional<std::string>& location,
                 std::int64_t quantity = 1, std::optional<std::int64_t> page = std::nullopt,
                 std::optional<std::int64_t> slot = std::nullopt, int minutesAgo = 0)
    {
        CollectionItem item;
        item.id = CollectionItemID(id);
        item.cardID = CardID(card);
        item.quantity = quantity;
        if (location) {
            item.locationID = LocationID(*location);
        }
        item.page = page;
        item.slot = slot;
        // Times count back from the start of 2025: 30 minutes ago gives 31 December 2024, 23:30.
        // With the default of 0, copies share one timestamp.
        item.createdAt = std::chrono::sys_days{std::chrono::year{2025} / 1 / 1} - std::chrono::minutes(minutesAgo);
        item.updatedAt = item.createdAt;
        static_cast<void>(CollectionStore(db()).insertCollectionItem(item, CollectionActivitySource::manual,
                                                                     {.enqueueSync = false, .recordsActivity = false}));
    }

    // The query yields an optional row holding an optional text, and both levels are flattened
    // into one. A NULL column and a missing row therefore look the same to the caller.
    std::optional<std::string> text(const std::string& sql)
    {
        return db().queryOne(sql, {}, [](SQLiteStatement& row) { return row.text(0); }).value_or(std::nullopt);
    }

    std::int64_t scalar(const std::string& sql) { return db().scalarInt(sql); }

    // Polls for up to ten seconds while processing events, which lets results from workers reach
    // the widgets. It returns as soon as the condition holds, and false means that the time ran
    // out.
    static bool eventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

    // Members are built in this order, whatever the initializer list says: the database pointer
    // needs the catalog, the repository needs the pointer and the notification center, the
    // preferences need the folder, and the feedback center needs the timers. Destruction runs the
    // other way round, so the catalog goes last.
    CatalogFixture catalog;
    NotificationCenter notifications;
    std::shared_ptr<SQLiteDatabase> database;
    std::shared_ptr<SQLiteCardRepository> repository;
    std::shared_ptr<AuditStore> audits;
    TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    UserActionFeedbackCenter feedback{timers};
};

} // namespace tessavane::testing
