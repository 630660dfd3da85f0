// The collection page's analytics filter bar on the offscreen platform, on a 25,000-card catalog with 100,000
// owned copies: one drill-down into a set applied from the analytics page and its one chip removed again (two
// reloads and two rebuilds of the bar), against the page's own filtered reload of the same set applied and cleared
// (two reloads) on the same page in the same run.
#include "collection_page_harness.h"
#include "features/analytics/collection_analytics_filter_bar.h"
#include "features/collection/collection_browse_session.h"
#include "features/collection/desktop_collection_view_controls.h"
#include "features/collection/desktop_collection_view_model.h"
#include "features/collection/desktop_collection_workspace.h"
#include "models/analytics/analytics_drill_down.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace tessavane;

struct AnalyticsChipsPage {
    bench::CollectionPageHarness harness{"collection-analytics-chips", {.cards = 25'000, .items = 100'000}};
    std::unique_ptr<DesktopCollectionWorkspace> page;

    AnalyticsChipsPage()
    {
        page = std::make_unique<DesktopCollectionWorkspace>(
            *harness.workspace,
            DesktopCollectionPageServices{harness.repository, &harness.preferences, nullptr, std::nullopt, nullptr});
        page->resize(1100, 700);
        page->show();
        QCoro::waitFor(page->model()->reload(true, false));
    }

    // The reload a change started, to its end.
    void awaitReload() const
    {
        DesktopCollectionViewModel* model = page->model();
        if (model->isLoading()) {
            QEventLoop loop;
            QObject::connect(model, &DesktopCollectionViewModel::isLoadingChanged, &loop, [&] {
                if (!model->isLoading()) {
                    loop.quit();
                }
            });
            loop.exec();
        }
        QApplication::processEvents();
    }
};

// Never destroyed: its widgets must not outlive the application object.
AnalyticsChipsPage& analyticsChipsPage()
{
    static auto* const shared = new AnalyticsChipsPage;
    return *shared;
}

const SetID analyticsChipsSet("set-7");

void BM_CollectionPageFilteredReload(benchmark::State& state)
{
    auto& fixture = analyticsChipsPage();
    DesktopCollectionViewModel& model = *fixture.page->model();
    CollectionQuery filtered;
    filtered.setID = analyticsChipsSet;
    // As the page's own filter controls do it.
    for (auto _ : state) {
        model.setQuery(filtered);
        reloadCollectionFromFirstPage(model);
        fixture.awaitReload();
        model.setQuery(CollectionQuery{});
        reloadCollectionFromFirstPage(model);
        fixture.awaitReload();
    }
    state.counters["rows"] = static_cast<double>(model.records().size());
}
BENCHMARK(BM_CollectionPageFilteredReload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CollectionPageAnalyticsChipApplyAndRemove(benchmark::State& state)
{
    auto& fixture = analyticsChipsPage();
    auto* bar = fixture.page->findChild<CollectionAnalyticsFilterBar*>();
    auto& browse = fixture.harness.workspace->collectionBrowse();
    const CollectionQuery drillDown = AnalyticsDrillDownQuery::setOwned(analyticsChipsSet, "Set 7");
    std::size_t chips = 0;
    for (auto _ : state) {
        browse.applyAnalyticsDrillDown(drillDown);
        fixture.awaitReload();
        chips = bar->chipButtons().size();
        bar->chipButtons().front()->click();
        fixture.awaitReload();
    }
    state.counters["chips"] = static_cast<double>(chips);
    state.counters["rows"] = static_cast<double>(fixture.page->model()->records().size());
}
BENCHMARK(BM_CollectionPageAnalyticsChipApplyAndRemove)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
