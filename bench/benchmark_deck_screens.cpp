// The deck screens' models over the real English catalog with 5,000 owned cards and 50 saved decks (every benchmark
// skips when the catalog file is absent). Ceilings on this machine: the Decks page's load publishes within 150 ms;
// a builder search of a three-letter text within 3x the catalog store's search of the same query in the same run;
// opening a saved deck's details with its 1,500-trial simulation within 100 ms, at most 16 ms of it on the UI thread
// (its CPU time while it waits, the mean of the iterations). Other times are the medians of the iterations, the
// search's ratio the median of the iterations' ratios; a case past a ceiling fails with its figures and the program
// exits non-zero.
#include "case_ceilings.h"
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
constexpr double pageLoadCeilingMilliseconds = 150;
constexpr double builderOverStoreSearchCeiling = 3.0;
constexpr double detailsCeilingMilliseconds = 100;
constexpr double detailsUIThreadCeilingMilliseconds = 16;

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
        bench::skipCase(state, "the full English catalog is absent");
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
    const auto load = [&] {
        DecksDashboardViewModel model(data->dependencies);
        QCoro::waitFor(model.load());
        saved = model.saved().size();
    };
    bench::timeUnderCeiling(state, "the page's load took", pageLoadCeilingMilliseconds, load);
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
    const auto builderSearch = [&] { QCoro::waitFor(model.search()); };
    const auto storeSearch = [&] { benchmark::DoNotOptimize(data->search->search(builderQuery())); };
    builderSearch();
    storeSearch();
    // The iteration's time is the builder's, the catalog store's search of the same query timed beside it.
    bench::PairedTimes times;
    for (auto _ : state) {
        state.SetIterationTime(times.time(builderSearch, storeSearch));
    }
    state.counters["results"] = static_cast<double>(model.results().size());
    state.counters["store_search_ms"] = times.baselineMilliseconds();
    state.counters["builder_over_store"] = times.ratio();
    if (times.probing()) {
        return;
    }
    bench::CaseCeilings ceilings;
    ceilings.atMost("the builder's search over the store's was", times.ratio(), builderOverStoreSearchCeiling, "x");
    ceilings.judge(state);
}
BENCHMARK(BM_BuilderSearch)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SavedDeckDetails(benchmark::State& state)
{
    auto* data = screens(state);
    if (!data) {
        return;
    }
    const auto open = [&] {
        DeckDetailsViewModel model(data->catalog.standardDeck, data->dependencies);
        const double before = threadCPUMilliseconds();
        QCoro::waitFor(model.load());
        benchmark::DoNotOptimize(model.consistency());
        return threadCPUMilliseconds() - before;
    };
    open();
    bench::IterationTimes opens;
    double uiThread = 0;
    for (auto _ : state) {
        opens.time([&] { uiThread += open(); });
    }
    uiThread /= static_cast<double>(state.iterations());
    state.counters["ui_thread_ms"] = uiThread;
    if (opens.probing()) {
        return;
    }
    bench::CaseCeilings ceilings;
    ceilings.atMost("opening the deck took", opens.medianMilliseconds(), detailsCeilingMilliseconds, " ms");
    ceilings.atMost("of it on the UI thread (mean)", uiThread, detailsUIThreadCeilingMilliseconds, " ms");
    ceilings.judge(state);
}
BENCHMARK(BM_SavedDeckDetails)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
