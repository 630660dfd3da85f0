// The two database steps of adding a card to a collection of 100,000 copies: the compatible-copy lookup the add
// sheet runs for its draft, and one add commit through the repository facade (the copy's row with its activity,
// sync-outbox and full-text rows). The copies are spread over 20,000 generated cards (five per card), with a
// condition, language and location each, so the lookup meets the owned copies of one card as in a real collection.
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "foundation/ids/uuid.h"
#include "foundation/notifications/notification_center.h"
#include "models/collection/collection_item.h"
#include "scratch_database.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace tessavane;

constexpr int cardCount = 20'000;
constexpr int copyCount = 100'000;

struct Collection {
    Collection()
        : scratch("add-to-collection")
        , repository(scratch.database, notifications)
    {
        auto& db = *scratch.database;
        const auto n = [](int value) { return std::to_string(value); };
        db.transaction([&] {
            db.execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES ('series-1', 'tcgdex', "
                       "'s1', 'Series');");
            db.execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES ('set-1', 'tcgdex', "
                       "'set1', 'series-1', 'Set');");
            db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n(cardCount) +
                       ")\nINSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, created_at, "
                       "updated_at) SELECT 'card-' || i, 'tcgdex', 'c' || i, 'set-1', 'Card ' || i, "
                       "'2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n;");
            db.execute("INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, "
                       "is_default, created_at) SELECT id || '-normal', id, 'tcgdex', 'normal', 'Normal', 1, "
                       "created_at FROM cards;");
            db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n(copyCount) +
                       ")\nINSERT INTO collection_items (id, card_id, card_variant_id, quantity, condition_id, "
                       "language_id, language, location_id, notes, created_at, updated_at) SELECT 'item-' || i, "
                       "'card-' || (i % " +
                       n(cardCount) + " + 1), 'card-' || (i % " + n(cardCount) +
                       " + 1) || '-normal', 1, CASE i % 3 WHEN 0 THEN 'cond-mint' ELSE 'cond-near-mint' END, "
                       "'lang-en', 'en', 'loc-main', CASE i % 5 WHEN 0 THEN 'binder' ELSE NULL END, "
                       "printf('2024-02-01T00:00:%02d.000Z', i % 60), '2024-02-01T00:00:00.000Z' FROM n;");
        });
    }

    // A draft's probe for a card in the middle of the collection, matching one of its copies.
    CollectionItem probe(const std::string& id, int card) const
    {
        CollectionItem item;
        item.id = CollectionItemID(id);
        item.cardID = CardID("card-" + std::to_string(card));
        item.cardVariantID = CardVariantID(item.cardID.rawValue() + "-normal");
        item.conditionID = ConditionID("cond-near-mint");
        item.languageID = LanguageID("lang-en");
        item.language = "en";
        item.locationID = LocationID("loc-main");
        item.createdAt = std::chrono::system_clock::now();
        item.updatedAt = item.createdAt;
        return item;
    }

    bench::ScratchDatabase scratch;
    NotificationCenter notifications;
    SQLiteCardRepository repository;
};

Collection& collection()
{
    static Collection shared;
    return shared;
}

void BM_CompatibleCopyLookup(benchmark::State& state)
{
    auto& owned = collection();
    int card = 1;
    std::int64_t found = 0;
    for (auto _ : state) {
        const auto match = owned.repository.collection()->compatibleItem(owned.probe("probe", card));
        found += match ? 1 : 0;
        card = card % cardCount + 1;
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CompatibleCopyLookup)->Unit(benchmark::kMicrosecond);

void BM_AddCommitInsert(benchmark::State& state)
{
    auto& owned = collection();
    int card = 1;
    for (auto _ : state) {
        owned.repository.collection()->insert(owned.probe(UUID::random().lowercasedString(), card));
        card = card % cardCount + 1;
    }
}
BENCHMARK(BM_AddCommitInsert)->Unit(benchmark::kMicrosecond);

} // namespace
