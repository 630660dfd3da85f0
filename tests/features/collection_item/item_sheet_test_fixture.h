#pragma once

#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/scans/scan_store.h"
#include "data/stores/settings/settings_store.h"
#include "features/collection_item/collection_item_model_services.h"
#include "foundation/notifications/notification_center.h"
#include "support/test_environment.h"

#include <QTest>

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tessavane::testing {

// A database with the schema and one card, "Pikachu" of "Base Set", behind the repositories the add and edit
// sheets use.
class ItemSheetDatabase {
public:
    static constexpr char cardID[] = "card.test.base1-58";

    ItemSheetDatabase()
        : database(std::make_shared<SQLiteDatabase>(folder / "collection.sqlite"))
    {
        database->open();
        database->ensureSchema("1.0.0");
        database->execute(R"(
INSERT INTO series (id, provider, provider_series_id, name, language)
VALUES ('series.test.base', 'test', 'base', 'Base', 'en');
INSERT INTO sets (id, provider, provider_set_id, series_id, name, language)
VALUES ('set.test.base1', 'test', 'base1', 'series.test.base', 'Base Set', 'en');
INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, language, created_at,
                   updated_at)
VALUES ('card.test.base1-58', 'test', 'base1-58', 'set.test.base1', 'Pikachu', '58', 'en',
        '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');
)");
        repository = std::make_shared<SQLiteCardRepository>(database, notifications);
        taxonomy = std::make_shared<SettingsStore>(*database);
        scans = std::make_shared<ScanStore>(*database);
    }

    CollectionItemModelServices services() const
    {
        CollectionItemModelServices made;
        made.collection = repository.get();
        made.scans = scans.get();
        made.settings = repository.get();
        made.taxonomy = taxonomy.get();
        made.images = repository.get();
        made.cards = repository.get();
        return made;
    }

    CatalogCardDetail card() const
    {
        auto detail = repository->card(CardID(cardID));
        EXPECT_TRUE(detail.has_value());
        return detail.value_or(CatalogCardDetail{});
    }

    TemporaryDirectory folder;
    NotificationCenter notifications;
    std::shared_ptr<SQLiteDatabase> database;
    std::shared_ptr<SQLiteCardRepository> repository;
    std::shared_ptr<SettingsStore> taxonomy;
    std::shared_ptr<ScanStore> scans;
};

// Waits for work on worker threads to reach the main thread.
template <typename Condition> bool eventually(Condition condition)
{
    return QTest::qWaitFor(condition, 10000);
}

} // namespace tessavane::testing
