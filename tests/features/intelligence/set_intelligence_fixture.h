/*
 * Provides a catalog database with one extra set of known size, so tests can work out expected row
 * counts and page breaks by hand. The services it hands out read the same database that the
 * helpers write to. Ownership is inserted with plain SQL and posts no notification, so a test that
 * wants an open screen to notice must post one itself.
 */
#pragma once

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/support/catalog_fixture.h"
#include "features/intelligence/set_intelligence_services.h"
#include "foundation/notifications/notification_center.h"

#include <QThreadPool>

#include <memory>
#include <string>

namespace tessavane::testing {

// The small catalog plus a set "set.test.sixty" of 60 numbered cards (official count 50) behind the real repository.
class SetIntelligenceFixture {
public:
    // The catalog member owns the database, so the shared pointer gets a deleter that does
    // nothing; a default one would delete it a second time. The catalog must stay declared first,
    // since both initialisers depend on it.
    SetIntelligenceFixture()
        : database(std::shared_ptr<SQLiteDatabase>(&catalog.database(), [](SQLiteDatabase*) {}))
        , repository(std::make_shared<SQLiteCardRepository>(database, notifications))
    {
        db().execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name, official_card_count) "
                     "VALUES ('set.test.sixty', 'tcgdex', 'sixty', 'series.tcgdex.base', 'Sixty', 50);");
        // Card n has collector number n. With an official count of 50, the full set lists 60 cards
        // and the core set cards 1 to 50.
        for (int number = 1; number <= 60; ++number) {
            const std::string id = "card.test.sixty-" + std::to_string(number);
            db().execute("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, "
                         "collector_number, created_at, updated_at) VALUES ('" +
                         id + "', 'tcgdex', '" + id + "', 'set.test.sixty', 'Card " + std::to_string(number) + "', '" +
                         std::to_string(number) + "', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');");
        }
    }
    // Reads on the global pool may still use the database, so they finish here, before the members
    // are destroyed.
    ~SetIntelligenceFixture() { QThreadPool::globalInstance()->waitForDone(); }

    SQLiteDatabase& db() { return catalog.database(); }
    SetIntelligenceServices services()
    {
        return {repository->catalog(), repository->collectionAnalytics(), repository->settings(), &notifications};
    }
    void storePageSize(std::int64_t size)
    {
        // Loading first keeps the other settings as they were when the changed size is saved.
        auto settings = repository->settings()->load();
        settings.itemsPerPage = size;
        repository->settings()->save(settings);
    }
    void own(const std::string& cardID)
    {
        db().execute("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES ('own-" +
                     cardID + "', '" + cardID + "', 1, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');");
    }

    CatalogFixture catalog;
    NotificationCenter notifications;
    std::shared_ptr<SQLiteDatabase> database;
    std::shared_ptr<SQLiteCardRepository> repository;
};

} // namespace tessavane::testing
