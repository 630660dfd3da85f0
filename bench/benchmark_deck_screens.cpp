// The deck screens' models over the real English catalog with 5,000 owned cards and 50 saved decks (every benchmark
// skips when the catalog file is absent). Ceilings on this machine: the Decks page's load publishes within 150 ms;
// a builder search of a three-letter text within 3x the catalog store's search of the same query in the same run;
// opening a saved deck's details with its 1,500-trial simulation within 100 ms, at most 16 ms of it on the UI thread
// (its CPU time while it waits).
#include "data/repositories/deck_repository.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/catalog/catalog_store.h"
#include "features/decks/deck_builder_view_model.h"
#include "features/decks/deck_details_view_model.h"
#include "features/decks/decks_dashboard_view_model.h"
#include "saved_decks_catalog.h"
#include "services/decks/deck_rules_engine.h"

#include <QCoroTask>
#include <QThreadPool>

#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

using namespace tessavane;

constexpr char searchText[] = "mew";

struct DeckScreensBench {
    DeckScreensBench()
    {
        if (!catalog.present) {
            return;
        }
        dependencies.decks = std::make_shared<StoreDeckRepository>(
            catalog.database,
            [](const BattleDeck& deck, const BattleFormat& format, const DeckOwnershipSnapshot& owned) {
                return DeckRulesEngine().validate(deck, format, owned).status;
            });
        dependencies.store = std::make_shared<SQLiteCardRepository>(catalog.database, NotificationCenter::shared());
        dependencies.database = catalog.database;
        search = std::make_shared<CatalogStore>(*catalog.database);
        // Stored card by card, the catalog has no search index until it is built, as the application does at launch.
        search->repairEmptyCardsSearchIndex();
    }

    bench::DeckCatalog catalog;
    DeckScreenDependencies dependencies;
    std::shared_ptr<CatalogStore> search;
};

DeckScreensBench* screens(benchmark::State& state)
{
    static DeckScreensBench data;
    if (!data.catalog.present) {
        state.SkipWithError("the full English catalog is absent");
        return nullptr;
    }
    return &data;
}

double threadCPUMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_DecksPageLoad(benchmark::State& state)
{
    auto* data = screens(state);
    if (!data) {
        return;
    }
    std::size_t saved = 0;
    for (auto _ : state) {
        DecksDashboardViewModel model(data->dependencies);
        QCoro::waitFor(model.load());
        saved = model.saved().size();
    }
    state.counters["saved"] = static_cast<double>(saved);
}
BENCHMARK(BM_DecksPageLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

SearchQuery builderQuery()
{
    SearchQuery query;
    query.text = searchText;
    query.limit = DeckBuilderViewModel::searchLimit;
    return query;
}

void BM_CatalogStoreSearch(benchmark::State& state)
{
    auto* data = screens(state);
    if (!data) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(data->search->search(builderQuery()));
    }
}
BENCHMARK(BM_CatalogStoreSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuilderSearch(benchmark::State& state)
{
    auto* data = screens(state);
    if (!data) {
        return;
    }
    const auto deck = data->dependencies.decks->battleDeck(data->catalog.standardDeck);
    DeckBuilderViewModel model(*deck, data->dependencies, data->search);
    model.setQueryText(searchText);
    for (auto _ : state) {
        QCoro::waitFor(model.search());
    }
    state.counters["results"] = static_cast<double>(model.results().size());
}
BENCHMARK(BM_BuilderSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SavedDeckDetails(benchmark::State& state)
{
    auto* data = screens(state);
    if (!data) {
        return;
    }
    double uiThread = 0;
    for (auto _ : state) {
        DeckDetailsViewModel model(data->catalog.standardDeck, data->dependencies);
        const double before = threadCPUMilliseconds();
        QCoro::waitFor(model.load());
        uiThread += threadCPUMilliseconds() - before;
        benchmark::DoNotOptimize(model.consistency());
    }
    state.counters["ui_thread_ms"] = uiThread / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SavedDeckDetails)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
