// One full reload of the desktop collection page's model (settings, count, one page of rows, type counts) through the
// repository facade, on a 25,000-card catalog with 100,000 owned copies, at the page sizes 25 and 100.
#include "collection_page_harness.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "features/collection/desktop_collection_view_model.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using namespace tessavane;

constexpr int cardCount = 25'000;
constexpr int itemCount = 100'000;

bench::CollectionPageHarness& shared()
{
    static bench::CollectionPageHarness page("collection-page", {.cards = cardCount, .items = itemCount});
    return page;
}

void BM_CollectionPageFullReload(benchmark::State& state)
{
    auto& page = shared();
    auto settings = page.facade->settings()->load();
    settings.itemsPerPage = state.range(0);
    page.facade->settings()->save(settings);
    for (auto _ : state) {
        QCoro::waitFor(page.model->reload(false, false));
    }
    state.counters["rows"] = static_cast<double>(page.model->records().size());
    state.counters["total"] = static_cast<double>(page.model->page().totalCount);
}
BENCHMARK(BM_CollectionPageFullReload)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
