// The analytics page's model and visualizations, offscreen.
// Publishing: the model's load of a payload of a 25,000-card catalog with 100,000 owned copies (read once from the
// database and handed out again, so every round assembles afresh on a worker); the figure is the main thread's CPU
// time of the whole load, from the call to the published snapshot, while the worker's reading and assembly run
// beside it. Painting: a treemap of 150 series of four sets, the 120-day calendar with activity on every day, and a
// distribution strip of 500 rows with its legend, each rendered into an image at its laid-out size: whole (argument 0)
// and as far as a 900-point window shows of it (argument 900).
// Ceilings: publishing under 5 ms of main-thread time; each painting under 16 ms.
#include "case_ceilings.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/analytics/analytics_payload_store.h"
#include "features/analytics/analytics_calendar_heatmap.h"
#include "features/analytics/analytics_distribution_strip.h"
#include "features/analytics/analytics_treemap_view.h"
#include "features/analytics/collection_analytics_view_model.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/preferences/preference_store.h"
#include "generated_collection.h"
#include "replayed_analytics_payload.h"
#include "sample_median.h"
#include "scratch_database.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace tessavane;

constexpr int dashboardCardCount = 25'000;
constexpr int dashboardCopyCount = 100'000;
constexpr double publishingMillisecondsCeiling = 5;
constexpr double paintingMillisecondsCeiling = 16;

class DashboardDatabase : public bench::ScratchDatabase {
public:
    DashboardDatabase()
        : ScratchDatabase("analytics-dashboard")
    {
        bench::fillGeneratedCollection(*database, {.cards = dashboardCardCount, .items = dashboardCopyCount});
        database->execute("UPDATE collection_items SET quantity = 1;");
        database->execute("ANALYZE;");
    }
};

void BM_AnalyticsSnapshotPublishing(benchmark::State& state)
{
    DashboardDatabase data;
    NotificationCenter notifications;
    PreferenceStore defaults(data.folder() / "defaults.json");
    auto facade = std::make_shared<SQLiteCardRepository>(data.database, notifications);
    CollectionAnalyticsDependencies dependencies;
    dependencies.analytics = std::make_shared<ReplayedAnalyticsPayload>(*data.database);
    dependencies.settings = facade->settings();
    dependencies.pricing = facade->pricing();
    dependencies.defaults = &defaults;
    dependencies.notifications = &notifications;
    CollectionAnalyticsViewModel model(std::move(dependencies));
    // What a screen reads on each publication.
    std::int64_t seen = 0;
    QObject::connect(&model, &CollectionAnalyticsViewModel::snapshotChanged, [&] {
        if (model.snapshot()) {
            seen += model.snapshot()->kpis.totalPhysical;
        }
    });
    // The first read fills the replayed payload.
    QCoro::waitFor(model.load());
    std::vector<double> mainThreadSeconds;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        QCoro::waitFor(model.load());
        mainThreadSeconds.push_back(threadCpuSeconds() - start);
        state.SetIterationTime(mainThreadSeconds.back());
    }
    benchmark::DoNotOptimize(seen);
    state.counters["copies"] = model.snapshot() ? static_cast<double>(model.snapshot()->kpis.totalPhysical) : 0;
    bench::CeilingVerdict(state).atMost("publishing's main-thread time", bench::median(mainThreadSeconds) * 1000,
                                        publishingMillisecondsCeiling, " ms");
}
BENCHMARK(BM_AnalyticsSnapshotPublishing)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// Renders the widget laid out at `width`: all of it when `viewportHeight` is 0, else only its first
// `viewportHeight` points, as a page scrolled to its top paints in one frame.
void paintRounds(benchmark::State& state, QWidget& widget, int width)
{
    const int viewportHeight = static_cast<int>(state.range(0));
    widget.resize(width, std::max(widget.heightForWidth(width), widget.sizeHint().height()));
    widget.show();
    QCoreApplication::processEvents();
    const QRect painted(0, 0, width, viewportHeight > 0 ? std::min(viewportHeight, widget.height()) : widget.height());
    QImage image(painted.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> paintSeconds;
    for (auto _ : state) {
        // Clearing the benchmark's own image is no part of the widget's paint.
        state.PauseTiming();
        image.fill(Qt::transparent);
        state.ResumeTiming();
        paintSeconds.push_back(bench::secondsTaken([&] {
            QPainter painter(&image);
            widget.render(&painter, QPoint(), QRegion(painted));
        }));
    }
    state.counters["content_height"] = widget.height();
    state.counters["painted_height"] = painted.height();
    bench::CeilingVerdict(state).atMost("the painting", bench::median(paintSeconds) * 1000, paintingMillisecondsCeiling,
                                        " ms");
}

void BM_AnalyticsTreemapPainting(benchmark::State& state)
{
    std::vector<AnalyticsTreemapSeries> series;
    for (int index = 0; index < 150; ++index) {
        AnalyticsTreemapSeries entry{"series-" + std::to_string(index), "Series " + std::to_string(index), {}};
        for (int set = 0; set < 4; ++set) {
            entry.sets.push_back({entry.id + "-set-" + std::to_string(set), "Set " + std::to_string(set),
                                  static_cast<double>(10 + (index * 7 + set * 13) % 90), (set + 1) * 0.25});
        }
        series.push_back(std::move(entry));
    }
    AnalyticsTreemapView treemap(std::move(series), {}, {});
    paintRounds(state, treemap, 800);
}
BENCHMARK(BM_AnalyticsTreemapPainting)->Arg(0)->Arg(900)->Unit(benchmark::kMillisecond);

void BM_AnalyticsCalendarPainting(benchmark::State& state)
{
    const Timestamp now = std::chrono::system_clock::now();
    std::vector<AnalyticsTimePoint> days;
    for (int day = 0; day < AnalyticsCalendarHeatmap::dayCount; ++day) {
        days.push_back({now - std::chrono::hours(24 * day), 1 + day % 9, std::nullopt});
    }
    AnalyticsCalendarHeatmap calendar(days, now);
    paintRounds(state, calendar, 600);
}
BENCHMARK(BM_AnalyticsCalendarPainting)->Arg(0)->Arg(900)->Unit(benchmark::kMillisecond);

void BM_AnalyticsStripPainting(benchmark::State& state)
{
    std::vector<AnalyticsNamedMetric> rows;
    for (int index = 0; index < 500; ++index) {
        rows.push_back({.id = "year-" + std::to_string(1999 + index),
                        .name = std::to_string(1999 + index),
                        .count = 1 + index % 37,
                        .uniqueCount = 1,
                        .share = Decimal::fromString("0.002")});
    }
    AnalyticsDistributionStrip strip(std::move(rows), "intelligence.release_year", "intelligence.set_matrix");
    paintRounds(state, strip, 600);
}
BENCHMARK(BM_AnalyticsStripPainting)->Arg(0)->Arg(900)->Unit(benchmark::kMillisecond);

} // namespace
