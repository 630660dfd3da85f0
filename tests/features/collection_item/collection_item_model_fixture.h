#pragma once

#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/scanning/scan_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "features/collection_item/collection_item_model_services.h"
#include "features/collection_item/repository_item_services.h"
#include "features/collection_item/scan_queue_commit_handling.h"
#include "foundation/errors/app_error.h"
#include "foundation/notifications/notification_center.h"
#include "services/images/local_image_store.h"

#include <memory>
#include <string>
#include <vector>

namespace tessavane::testing {

// Records what the add model tells the scan queue.
class RecordingScanQueue final : public ScanQueueCommitHandling {
public:
    // Awaits nothing, so the task completes without needing an event loop to resume it; the
    // co_return is what makes it a coroutine.
    QCoro::Task<void> refresh() override
    {
        ++refreshCount;
        co_return;
    }
    // Takes the ID by value, so the coroutine owns it and can move it into the record.
    QCoro::Task<void> releaseAllTransientResources(ScanID scanID, ScanCommitDisposition disposition) override
    {
        releases.emplace_back(std::move(scanID), disposition);
        co_return;
    }

    int refreshCount = 0;
    // Kept in call order with repeats, so a test can detect a scan released twice or with the
    // wrong disposition.
    std::vector<std::pair<ScanID, ScanCommitDisposition>> releases;
};

// Settings that cannot be read; counts the attempts.
class UnreadableSettings final : public SettingsRepository {
public:
    AppSettings load() override
    {
        // Counted before the throw, so failed attempts are included.
        ++reads;
        throw AppError::database("settings unreadable");
    }
    // Saving succeeds and discards the value; load() is the one call that fails.
    void save(const AppSettings&) override {}
    DatabaseInformation databaseInformation() override { return {}; }
    std::optional<Timestamp> lastUpdate(SyncKind) override { return std::nullopt; }

    int reads = 0;
};

// Forwards to the facade, but refuses to mark a card as a favourite.
class FavoriteRefusingCollection final : public CollectionRepository {
public:
    // Keeps a reference and takes no ownership, so the target must outlive this object.
    explicit FavoriteRefusingCollection(CollectionRepository& target)
        : m_target(target)
    {
    }

    CollectionSnapshot snapshot() override { return m_target.snapshot(); }
    std::optional<CollectionItemRecord> item(const CollectionItemID& id) override { return m_target.item(id); }
    std::vector<CollectionItemRecord> browse(const CollectionQuery& query) override { return m_target.browse(query); }
    std::int64_t browseCount(const CollectionQuery& query) override { return m_target.browseCount(query); }
    std::vector<CollectionTypeCount> typeCounts() override { return m_target.typeCounts(); }
    std::vector<CollectionItemRecord> recentlyAdded(std::int64_t limit) override
    {
        return m_target.recentlyAdded(limit);
    }
    DuplicateSummary duplicateSummary(std::int64_t threshold) override { return m_target.duplicateSummary(threshold); }
    std::vector<DuplicateRecord> duplicateRecords(std::int64_t threshold) override
    {
        return m_target.duplicateRecords(threshold);
    }
    std::int64_t ownedQuantity(const CardID& cardID) override { return m_target.ownedQuantity(cardID); }
    std::optional<CollectionItem> compatibleItem(const CollectionItem& item) override
    {
        return m_target.compatibleItem(item);
    }
    std::optional<CollectionItemID> collectionItemID(const UUID& captureID) override
    {
        return m_target.collectionItemID(captureID);
    }
    // Results are passed on unchanged, so a caller sees the target's own answer about whether the
    // row was written.
    bool insert(const CollectionItem& item) override { return m_target.insert(item); }
    bool incrementQuantity(const CollectionItemID& id, std::int64_t by) override
    {
        return m_target.incrementQuantity(id, by);
    }
    bool incrementQuantity(const CollectionItemID& id, std::int64_t by, const UUID& sourceCaptureID) override
    {
        return m_target.incrementQuantity(id, by, sourceCaptureID);
    }
    void update(const CollectionItem& item) override { m_target.update(item); }
    std::optional<std::string> deleteItem(const CollectionItemID& id) override { return m_target.deleteItem(id); }
    void deleteItems(const std::vector<CollectionItemID>& ids) override { m_target.deleteItems(ids); }
    std::vector<RemovedCollectionItem> removeItems(const std::vector<CollectionItemID>& ids) override
    {
        return m_target.removeItems(ids);
    }
    void restoreRemovedItem(const RemovedCollectionItem& removed) override { m_target.restoreRemovedItem(removed); }
    CollectionItemID duplicate(const CollectionItemID& id) override { return m_target.duplicate(id); }
    void move(const CollectionItemID& id, const std::optional<LocationID>& locationID, std::optional<std::int64_t> page,
              std::optional<std::int64_t> slot) override
    {
        m_target.move(id, locationID, page, slot);
    }
    void move(const std::vector<CollectionItemID>& ids, const std::optional<LocationID>& locationID,
              std::optional<std::int64_t> page, std::optional<std::int64_t> slot) override
    {
        m_target.move(ids, locationID, page, slot);
    }
    // Throws before reaching the target, so no favourite is stored. Both overloads refuse, whether
    // a model marks one card or a list, while an insert made beforehand still goes through to the
    // target.
    void setCardFavorite(const CardID&, bool) override { throw AppError::database("favorite refused"); }
    void setCardFavorite(const std::vector<CardID>&, bool) override { throw AppError::database("favorite refused"); }
    void setForTrade(const CollectionItemID& id, bool isForTrade, const std::optional<std::string>& notes) override
    {
        m_target.setForTrade(id, isForTrade, notes);
    }
    void setForTrade(const std::vector<CollectionItemID>& ids, bool isForTrade,
                     const std::optional<std::string>& notes) override
    {
        m_target.setForTrade(ids, isForTrade, notes);
    }
    void setForSale(const CollectionItemID& id, bool isForSale, const std::optional<Decimal>& askingPrice,
                    const std::optional<std::string>& notes) override
    {
        m_target.setForSale(id, isForSale, askingPrice, notes);
    }
    void setForSale(const std::vector<CollectionItemID>& ids, bool isForSale, const std::optional<Decimal>& askingPrice,
                    const std::optional<std::string>& notes) override
    {
        m_target.setForSale(ids, isForSale, askingPrice, notes);
    }
    std::vector<CollectionLocation> locations() override { return m_target.locations(); }
    std::optional<CollectionLocation> location(const LocationID& id) override { return m_target.location(id); }
    void insertLocation(const CollectionLocation& location) override { m_target.insertLocation(location); }
    void updateLocation(const CollectionLocation& location) override { m_target.updateLocation(location); }
    void deleteLocation(const LocationID& id, const std::optional<LocationID>& movingCardsTo) override
    {
        m_target.deleteLocation(id, movingCardsTo);
    }
    std::vector<CollectionItemRecord> items(const LocationID& locationID) override
    {
        return m_target.items(locationID);
    }
    std::vector<CollectionLanguage> languages() override { return m_target.languages(); }

private:
    CollectionRepository& m_target;
};

// The small catalog behind the facade and the stores the add and edit models use.
class CollectionItemModelFixture {
public:
    // The catalog owns the database, so the shared pointer gets a deleter that does nothing; a
    // normal one would delete an object it doesn't own. The initialisers depend on the order in
    // which the members are declared.
    CollectionItemModelFixture()
        : database(std::shared_ptr<SQLiteDatabase>(&catalog.database(), [](SQLiteDatabase*) {}))
        , repository(database, notifications)
        , settingsStore(catalog.database())
        , scanStore(catalog.database())
        , localImages(std::make_shared<LocalImageStore>(catalog.folder()))
        , scanQueue(std::make_shared<RecordingScanQueue>())
    {
    }

    // Without an argument the bundle keeps the settings chosen by repositoryItemServices. Passing
    // an object, such as UnreadableSettings, replaces just that service. It is held as a plain
    // pointer, as are the stores, so the object and this fixture must outlive the models that use
    // the bundle.
    CollectionItemModelServices services(SettingsRepository* settings = nullptr)
    {
        auto made = repositoryItemServices(repository, &scanStore, &settingsStore, localImages, scanQueue);
        if (settings) {
            made.settings = settings;
        }
        return made;
    }

    // Expects an ID that the catalog holds, because the lookup result is dereferenced directly.
    CatalogCardDetail card(const std::string& id) { return *repository.catalog()->card(CardID(id)); }

    // Loads, changes and saves the whole settings object, so values the callback doesn't touch
    // keep what was stored.
    void saveSettings(const std::function<void(AppSettings&)>& change)
    {
        auto settings = repository.settings()->load();
        change(settings);
        repository.settings()->save(settings);
    }

    // Counts rows, not the quantities in them: one row with quantity 3 gives 1, and a card without
    // rows gives 0. This tells a merge into an existing item from the insertion of a new one.
    std::int64_t copies(const std::string& cardID)
    {
        return catalog.database().scalarInt("SELECT COUNT(*) FROM collection_items WHERE card_id = ?;",
                                            [&](SQLiteStatement& s) { s.bind(cardID, 1); });
    }

    // Reads the stored number past the repository, so the check doesn't rely on the code under
    // test. The item must exist.
    std::int64_t quantity(const std::string& itemID)
    {
        return catalog.database().scalarInt("SELECT quantity FROM collection_items WHERE id = ?;",
                                            [&](SQLiteStatement& s) { s.bind(itemID, 1); });
    }

    // Adds a bare history row for a scan ID that a model can refer to. The creation time is fixed,
    // so scans added this way can't be told apart by time.
    void addScan(const std::string& scanID)
    {
        catalog.database().run("INSERT INTO scan_history (id, created_at) VALUES (?, '2024-05-01T00:00:00.000Z');",
                               [&](SQLiteStatement& s) { s.bind(scanID, 1); });
    }

    // Must stay the first member: the database pointer and both stores refer to its database.
    // Being declared first, it is built before them and destroyed after them.
    CatalogFixture catalog;
    // Declared ahead of the repository, which receives it on construction.
    NotificationCenter notifications;
    std::shared_ptr<SQLiteDatabase> database;
    SQLiteCardRepository repository;
    SettingsStore settingsStore;
    ScanStore scanStore;
    std::shared_ptr<LocalImageStore> localImages;
    // Shared with the bundles from services(), so a test can read here what a model told the
    // queue.
    std::shared_ptr<RecordingScanQueue> scanQueue;
};

} // namespace tessavane::testing
