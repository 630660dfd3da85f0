// One load of a card details page (the copy and catalog reads, then the whole publication: ownership, focus,
// marketplaces, valuations, decks, wishlist, linked scan) through the page's model, on a 25,000-card catalog with
// 100,000 owned copies: a catalog page of a card owned several times, and the page of one owned copy.
#include "ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/pricing/pricing_store.h"
#include "features/card_details/card_details_view_model.h"
#include "generated_collection.h"
#include "scratch_database.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using namespace tessavane;

constexpr int cardCount = 25'000;
constexpr int itemCount = 100'000;

class CardDetailsDatabase : public bench::ScratchDatabase {
public:
    CardDetailsDatabase()
        : ScratchDatabase("card-details")
    {
        bench::fillGeneratedCollection(*database, {.cards = cardCount, .items = itemCount, .ownedInTurn = true});
        database->execute(bench::numbersUpTo(cardCount) +
                          "INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market, retrieved_at) "
                          "SELECT 'price-' || i, 'card-' || i, 'mkt-tcgplayer', 'USD', i % 50 + 0.5, "
                          "'2024-06-01T00:00:00.000Z' FROM n;");
        // Observations written by SQL: their newest are kept as an opened file has them.
        PricingStore(*database).rebuildNewestObservations();
    }
};

struct CardPages {
    CardPages()
    {
        store = std::make_shared<SQLiteCardRepository>(data.database, notifications);
        const CardDetailsDependencies dependencies{
            .store = store, .database = data.database, .notifications = &notifications};
        // Owned four times over (items 12345, 37345, 62345, 87345).
        catalogPage =
            std::make_unique<CardDetailsViewModel>(CardDetailsIdentity::catalog(CardID("card-12345")), dependencies);
        ownedPage = std::make_unique<CardDetailsViewModel>(CardDetailsIdentity::owned(CollectionItemID("item-012345")),
                                                           dependencies);
    }

    CardDetailsDatabase data;
    NotificationCenter notifications;
    std::shared_ptr<SQLiteCardRepository> store;
    std::unique_ptr<CardDetailsViewModel> catalogPage;
    std::unique_ptr<CardDetailsViewModel> ownedPage;
};

CardPages& shared()
{
    static CardPages pages;
    return pages;
}

void runLoads(benchmark::State& state, CardDetailsViewModel& page)
{
    for (auto _ : state) {
        QCoro::waitFor(page.load(true));
    }
    if (!page.snapshot()) {
        bench::failWrongResult(state, "no snapshot published");
        return;
    }
    state.counters["copies"] = static_cast<double>(page.snapshot()->ownedCopyCount);
    state.counters["marketplaces"] = static_cast<double>(page.marketplaces().size());
}

void BM_CardDetailsCatalogPageLoad(benchmark::State& state)
{
    runLoads(state, *shared().catalogPage);
}
BENCHMARK(BM_CardDetailsCatalogPageLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CardDetailsOwnedPageLoad(benchmark::State& state)
{
    runLoads(state, *shared().ownedPage);
}
BENCHMARK(BM_CardDetailsOwnedPageLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
