// One load of a card page, with the snapshot published, on a generated catalog of 25,000 cards with two variants and
// a price snapshot per variant on two marketplaces each, and a collection of 100,000 copies (four per card). The
// reads run on worker threads; the time is the whole await from the main thread, publishing included.
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "features/card_details/card_details_view_model.h"
#include "foundation/notifications/notification_center.h"
#include "scratch_database.h"

#include <QCoroTask>

#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace tessavane;

// The two counts set the four copies per card: 100,000 over 25,000.
constexpr int cardCount = 25'000;
constexpr int copyCount = 100'000;

struct Catalog {
    // The rows are built in order, series, set, cards, variants, prices and copies, since each
    // refers to ids made before it. A single transaction spares a commit per statement.
    Catalog()
        : scratch("card-details")
        , repository(std::make_shared<SQLiteCardRepository>(scratch.database, notifications))
    {
        auto& db = *scratch.database;
        const std::string cards = std::to_string(cardCount);
        const std::string copies = std::to_string(copyCount);
        db.transaction([&] {
            db.execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES ('series-1', 'tcgdex', "
                       "'s1', 'Series');");
            db.execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES ('set-1', 'tcgdex', "
                       "'set1', 'series-1', 'Set');");
            // The recursive query counts from 1 to cardCount and the INSERT turns each number into
            // a card, card-1 to card-25000, so SQLite makes the rows in one statement without a
            // bind for each.
            db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + cards +
                       ")\nINSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                       "is_hydrated, created_at, updated_at) SELECT 'card-' || i, 'tcgdex', 'c' || i, 'set-1', "
                       "'Card ' || i, i, 1, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n;");
            for (const char* variant : {"normal", "holo"}) {
                const std::string key(variant);
                // One variant per existing card, with an id such as card-7-holo. Only 'normal' is
                // marked as the default.
                db.execute("INSERT INTO card_variants (id, card_id, provider, provider_variant_key, display_name, "
                           "is_default, created_at) SELECT id || '-" +
                           key + "', id, 'tcgdex', '" + key + "', '" + key + "', " + (key == "normal" ? "1" : "0") +
                           ", created_at FROM cards;");
                for (const char* marketplace : {"mkt-tcgplayer", "mkt-cardmarket"}) {
                    const std::string market(marketplace);
                    // Runs once per variant and marketplace, four times in all, for 100,000
                    // prices. The variant id is put together again from card id and key, so it
                    // must keep the form used above.
                    db.execute("INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, "
                               "market, retrieved_at) SELECT 'price-' || id || '-" +
                               key + "-" + market + "', id, id || '-" + key + "', '" + market +
                               "', 'USD', 1.5, '2024-05-01T00:00:00.000Z' FROM cards;");
                }
            }
            // The remainder deals the copies out in turn: item-7 belongs to card-8, item-24999 to
            // card-25000 and item-25000 to card-1 again. The + 1 is needed because card numbers
            // start at 1. Every copy is of the normal variant, and the seconds of created_at
            // repeat after 60 copies.
            db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + copies +
                       ")\nINSERT INTO collection_items (id, card_id, card_variant_id, quantity, created_at, "
                       "updated_at) SELECT 'item-' || i, 'card-' || (i % " +
                       cards + " + 1), 'card-' || (i % " + cards +
                       " + 1) || '-normal', 1, printf('2024-02-01T00:00:%02d.000Z', i % 60), "
                       "'2024-02-01T00:00:00.000Z' FROM n;");
        });
    }

    // The notification center is passed as a plain pointer, so this Catalog must outlive the
    // models made from it; the shared one below lives until the program ends.
    CardDetailsDependencies dependencies()
    {
        CardDetailsDependencies result;
        result.store = repository;
        result.database = scratch.database;
        result.notifications = &notifications;
        return result;
    }

    bench::ScratchDatabase scratch;
    // Declared before the repository, which is built with it, so it is constructed first and
    // destroyed later.
    NotificationCenter notifications;
    std::shared_ptr<SQLiteCardRepository> repository;
};

Catalog& catalog()
{
    static Catalog shared;
    return shared;
}

void loadPage(benchmark::State& state, const CardDetailsIdentity& identity)
{
    // The first call to catalog() generates all the rows, so it has to stay ahead of the loop. One
    // model serves all iterations: after the first, each load is a reload of the same page.
    CardDetailsViewModel model(identity, catalog().dependencies());
    for (auto _ : state) {
        // waitFor runs the event loop until the task is done, so results from the worker threads
        // can reach this thread meanwhile.
        QCoro::waitFor(model.load(true));
        benchmark::DoNotOptimize(model.snapshot());
    }
    // Without a snapshot the times would be those of a load that showed nothing, so the case is
    // reported as an error.
    if (!model.snapshot()) {
        state.SkipWithError("the page published no snapshot");
    }
}

// A catalog card in the middle of the catalog, with its four copies.
void BM_CardDetailsLoadCatalogCard(benchmark::State& state)
{
    // By the remainder rule its copies are item-12499, item-37499, item-62499 and item-87499.
    loadPage(state, CardDetailsIdentity::catalog(CardID("card-12500")));
}
// Real time, because the main thread mostly waits: its CPU time would leave out the reads on the
// workers.
BENCHMARK(BM_CardDetailsLoadCatalogCard)->Unit(benchmark::kMillisecond)->UseRealTime();

// One owned copy of a card in the middle of the catalog.
void BM_CardDetailsLoadOwnedCopy(benchmark::State& state)
{
    loadPage(state, CardDetailsIdentity::owned(CollectionItemID("item-50000")));
}
BENCHMARK(BM_CardDetailsLoadOwnedCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
