// The desktop collection page's grid on the offscreen platform: building the grid for a loaded page of 100 copies
// (every tile in view), and one selection change on it (a click that moves the selection to another tile).
#include "collection_page_harness.h"
#include "features/catalog_browser/catalog_virtual_grid.h"
#include "features/collection/desktop_collection_grid.h"
#include "features/collection/desktop_collection_view_model.h"

#include <QApplication>
#include <QSignalBlocker>

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using namespace tessavane;

constexpr int pageSize = 100;

bench::CollectionPageHarness& shared()
{
    static bench::CollectionPageHarness page("collection-grid",
                                             {.cards = pageSize, .items = pageSize, .ownedInTurn = true}, pageSize);
    [[maybe_unused]] static const bool loaded = [] {
        QCoro::waitFor(page.model->reload(true, false));
        return true;
    }();
    return page;
}

// Tall enough to hold every row of the page at four columns.
constexpr QSize everyTileInView(760, 8000);

// A grid over the page, shown with every tile made and drawn.
std::unique_ptr<DesktopCollectionGrid> shownGrid(DesktopCollectionViewModel& model)
{
    auto grid = std::make_unique<DesktopCollectionGrid>(model, nullptr);
    grid->resize(everyTileInView);
    grid->show();
    QApplication::processEvents();
    return grid;
}

void BM_CollectionGridBuildPage(benchmark::State& state)
{
    auto& page = shared();
    std::size_t tiles = 0;
    for (auto _ : state) {
        const auto grid = shownGrid(*page.model);
        tiles = grid->cells()->madeIndices().size();
    }
    state.counters["records"] = static_cast<double>(page.model->records().size());
    state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_CollectionGridBuildPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CollectionGridSelectionChange(benchmark::State& state)
{
    auto& page = shared();
    const auto grid = shownGrid(*page.model);
    const auto& records = page.model->records();
    std::size_t next = 0;
    for (auto _ : state) {
        next = (next + 37) % records.size();
        page.model->selection().select(records[next].item.id, {});
        // The redraw of the two changed tiles.
        QApplication::processEvents();
    }
    state.counters["tiles"] = static_cast<double>(grid->cells()->madeIndices().size());
}
BENCHMARK(BM_CollectionGridSelectionChange)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The grid's share of a selection change: the model's own work (which also stores the page's preferences when one
// copy becomes selected) happens unannounced outside the timing; the grid then updates and redraws its tiles.
void BM_CollectionGridSelectionRedraw(benchmark::State& state)
{
    auto& page = shared();
    const auto grid = shownGrid(*page.model);
    const auto& records = page.model->records();
    std::size_t next = 0;
    int changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        next = (next + 37) % records.size();
        {
            const QSignalBlocker quiet(&page.model->selection());
            page.model->selection().select(records[next].item.id, {});
        }
        state.ResumeTiming();
        changed = grid->refreshSelection();
        QApplication::processEvents();
    }
    state.counters["changedTiles"] = changed;
}
BENCHMARK(BM_CollectionGridSelectionRedraw)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
