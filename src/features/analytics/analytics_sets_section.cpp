/*
 * Builds the sets section from a snapshot: each panel function reads its figures, creates the
 * widgets and wires their presses to the model or to the page's callbacks. The model may be
 * absent, so each use of it is guarded, and the sort and scope then fall back to fixed defaults.
 * The callbacks keep the model as a bare pointer, which means it has to outlive the widgets. No
 * model signal is connected here, so a new snapshot is shown by building the section again.
 */
#include "features/analytics/analytics_sets_section.h"

#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_completion_heatmap.h"
#include "features/analytics/analytics_dashboard_pair.h"
#include "features/analytics/analytics_distribution_strip.h"
#include "features/analytics/analytics_donut_chart.h"
#include "features/analytics/analytics_option_selector.h"
#include "features/analytics/analytics_set_ring_actions.h"
#include "features/analytics/analytics_stat_row.h"
#include "features/analytics/analytics_treemap_view.h"
#include "features/analytics/collection_analytics_view_model.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>

namespace tessavane::AnalyticsSetsSection {
namespace {

using namespace AnalyticsSectionParts;

// Both the completion panel and the fewest-missing panel use this selector, and both bind it to
// the same sort in the model, so a choice made in one is the order for the other as well.
AnalyticsOptionSelector* setSortSelector(CollectionAnalyticsViewModel* model, std::string_view titleKey)
{
    return makeAnalyticsOptionSelector<AnalyticsSetSort>(
        allAnalyticsSetSorts, [](const AnalyticsSetSort& option) { return localizedText(labelKey(option)); },
        AnalyticsBinding<AnalyticsSetSort>{[model] { return model ? model->setSort() : AnalyticsSetSort::completion; },
                                           [model](AnalyticsSetSort value) {
                                               if (model) {
                                                   model->setSetSort(value);
                                               }
                                           }},
        localizedText(titleKey), std::nullopt);
}

// Opening a set only records its identifier in the model as the navigation target; nothing is
// shown from here. Without a model the press is ignored.
void openSet(CollectionAnalyticsViewModel* model, const std::string& setID)
{
    if (model) {
        model->setNavigationSetID(SetID(setID));
    }
}

// The flag decides whether the ring carries automation identifiers. They derive from the set's
// name, and one set can appear in two panels, so only the completion panel asks for them;
// otherwise two widgets could share an identifier.
AnalyticsSetRingActions* setRing(const AnalyticsSectionContext& context, const AnalyticsSetProgress& row,
                                 bool identified)
{
    return new AnalyticsSetRingActions(
        row, [model = context.model, set = row.setID.rawValue()] { openSet(model, set); },
        [context](const AnalyticsDrillDown& drillDown) {
            if (context.model && context.route) {
                context.route(drillDown);
            }
        },
        identified);
}

QWidget* matrixPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    CollectionAnalyticsViewModel* model = context.model;
    auto* scope = makeAnalyticsOptionSelector<AnalyticsMatrixScope>(
        allAnalyticsMatrixScopes, [](const AnalyticsMatrixScope& option) { return localizedText(labelKey(option)); },
        AnalyticsBinding<AnalyticsMatrixScope>{
            [model] { return model ? model->matrixScope() : AnalyticsMatrixScope::owned; },
            [model](AnalyticsMatrixScope value) {
                if (model) {
                    model->setMatrixScope(value);
                }
            }},
        localizedText("intelligence.set_matrix"), std::nullopt);
    std::vector<AnalyticsSetProgress> rows =
        model ? model->matrixRows(context.snapshot) : std::vector<AnalyticsSetProgress>{};
    // Resizing happens only downwards, since on a shorter list it would append default rows that
    // stand for no set.
    if (rows.size() > matrixLimit) {
        rows.resize(matrixLimit);
    }
    auto* heatmap = new AnalyticsCompletionHeatmap(
        std::move(rows), [model](const AnalyticsSetProgress& row) { openSet(model, row.setID.rawValue()); },
        {GridColumn{GridColumn::Kind::adaptive, 72, 110, 6}});
    return panel("intelligence.set_matrix", scope, heatmap, parent);
}

// The three summary figures are shown even when there are no rows; only the grid of rings gives
// way to the empty state.
QWidget* setProgressPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    const auto& progress = context.snapshot.setProgress;
    std::vector<QWidget*> rows{
        row({compactValue("intelligence.sets_started", count(progress.setsStarted), nullptr),
             compactValue("intelligence.sets_completed", count(progress.setsCompleted), nullptr),
             compactValue("intelligence.average_set_completion", percent(progress.averageCompletion), nullptr)},
            8, nullptr)};
    if (progress.rows.empty()) {
        rows.push_back(new AnalyticsChartEmptyState("intelligence.set_completion",
                                                    "intelligence.empty_collection_analytics", true));
    } else {
        // The grid has no parent yet; the column built at the end adopts it.
        auto* grid = new QWidget;
        auto* gridLayout = new QGridLayout(grid);
        gridLayout->setContentsMargins(0, 0, 0, 0);
        gridLayout->setSpacing(12);
        // The whole list is ordered before the limit applies, so the rings shown are the first
        // ones under the chosen sort and not a reordered part of the snapshot's list.
        const auto sorted =
            tessavane::ordered(context.model ? context.model->setSort() : AnalyticsSetSort::completion, progress.rows);
        for (std::size_t index = 0; index < std::min(progressRingLimit, sorted.size()); ++index) {
            // Rings fill rows of four from the leading edge: index 5 lands in row 1, column 1. The
            // top-left alignment keeps a ring at its own size instead of stretching it over its
            // cell.
            gridLayout->addWidget(setRing(context, sorted[index], true), static_cast<int>(index / 4),
                                  static_cast<int>(index % 4), Qt::AlignLeft | Qt::AlignTop);
        }
        rows.push_back(grid);
    }
    return panel("intelligence.set_completion", setSortSelector(context.model, "intelligence.set_completion"),
                 column(rows, 8, nullptr), parent);
}

QWidget* completionDistributionPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    AnalyticsDonutChart::Options options;
    options.rows = context.snapshot.insights.completionBuckets;
    options.emptyTitleKey = "intelligence.completion_distribution";
    options.emptyDetailKey = "intelligence.empty_collection_analytics";
    options.currency = "USD";
    options.collapsesTail = true;
    // Choosing a segment opens no collection; it sets the model's detail topic to the bucket with
    // the segment's identifier.
    options.onSelect = [model = context.model](const AnalyticsNamedMetric& row) {
        if (model) {
            model->setDetailTopic(AnalyticsDetailTopic::completionBucket(row.id));
        }
    };
    return panel("intelligence.completion_distribution", nullptr, new AnalyticsDonutChart(std::move(options)), parent);
}

// The treemap reports two kinds of identifier through separate callbacks: the first is taken as a
// series and leaves through the page's openSeries, the second as a set and goes to the model.
// Swapping them would still compile, as both receive a string.
QWidget* seriesPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    CollectionAnalyticsViewModel* model = context.model;
    return panel("intelligence.by_series", nullptr,
                 new AnalyticsTreemapView(
                     context.snapshot.insights.treemap,
                     [model, openSeries = context.openSeries](const std::string& id) {
                         if (model && openSeries) {
                             openSeries(SeriesID(id));
                         }
                     },
                     [model](const std::string& id) { openSet(model, id); }),
                 parent);
}

QWidget* releaseYearPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    return panel("intelligence.release_year", nullptr,
                 new AnalyticsDistributionStrip(context.snapshot.insights.releaseYears, "intelligence.release_year",
                                                "intelligence.empty_collection_analytics",
                                                [context](const AnalyticsNamedMetric& row) {
                                                    context.openCollection(AnalyticsDrillDownQuery::releaseYear(row));
                                                }),
                 parent);
}

} // namespace

std::vector<AnalyticsSetProgress> fewestMissingRows(const std::vector<AnalyticsSetProgress>& rows,
                                                    AnalyticsSetSort sort)
{
    std::vector<AnalyticsSetProgress> incomplete;
    // Complete sets are left out, and so are sets with more owned than their total: 102 of 102 and
    // 104 of 102 are dropped, 87 of 102 stays.
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(incomplete),
                 [](const AnalyticsSetProgress& row) { return row.ownedUnique < row.total; });
    std::stable_sort(incomplete.begin(), incomplete.end(),
                     [](const AnalyticsSetProgress& left, const AnalyticsSetProgress& right) {
                         return left.total - left.ownedUnique < right.total - right.ownedUnique;
                     });
    auto ordered = tessavane::ordered(sort, incomplete);
    if (ordered.size() > fewestMissingLimit) {
        ordered.resize(fewestMissingLimit);
    }
    return ordered;
}

// The rows are empty both when the snapshot has no sets and when none of them is incomplete;
// either way the empty state replaces the strip. Without a model no rings are made, so the strip
// holds just its stretch.
QWidget* fewestMissingPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    CollectionAnalyticsViewModel* model = context.model;
    const auto rows =
        fewestMissingRows(context.snapshot.setProgress.rows, model ? model->setSort() : AnalyticsSetSort::completion);
    QWidget* content = nullptr;
    if (rows.empty()) {
        content = new AnalyticsChartEmptyState("intelligence.fewest_missing", "intelligence.empty_collection_analytics",
                                               true);
    } else {
        std::vector<QWidget*> rings;
        if (model) {
            for (const auto& ringRow : rows) {
                auto* ring = setRing(context, ringRow, false);
                // A fixed width gives each ring an equal slot, so a long set name cannot widen one
                // of them; the ring's diameter of 84 fits inside.
                ring->setFixedWidth(120);
                rings.push_back(ring);
            }
        }
        // In a row a null becomes a stretch, which gathers a few rings at the leading edge instead
        // of spreading them over the panel.
        rings.push_back(nullptr);
        QWidget* strip = row(rings, 12, nullptr);
        auto* scroll = new DesktopPageScroll(strip, {.sizing = PageScrollSizing::stretched,
                                                     .backdrop = PageScrollBackdrop::standard,
                                                     .horizontal = Qt::ScrollBarAsNeeded,
                                                     .vertical = Qt::ScrollBarAlwaysOff});
        // The vertical scroll bar is off, so a lower viewport would cut the rings with no way to
        // reach the rest. The hint is read after the rings are in the strip, as it depends on
        // them.
        scroll->setMinimumHeight(strip->sizeHint().height());
        content = scroll;
    }
    return panel("intelligence.fewest_missing", setSortSelector(model, "intelligence.fewest_missing"), content, parent);
}

// Lists plain counts without any press action. The started and completed sets come from the
// snapshot's set progress, the other figures from its insights.
QWidget* diversityPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    const auto& snapshot = context.snapshot;
    const auto& insights = snapshot.insights;
    const auto stat = [](std::string_view key, std::int64_t value) -> QWidget* {
        return new AnalyticsStatRow(localizedText(key), count(value));
    };
    return panel("intelligence.set_diversity", nullptr,
                 column({stat("intelligence.sets_started", snapshot.setProgress.setsStarted),
                         stat("catalog.series", insights.seriesRepresented),
                         stat("intelligence.sets_completed", snapshot.setProgress.setsCompleted),
                         stat("intelligence.sets_one_card", insights.setsWithOneCard),
                         stat("intelligence.bucket_ninety", insights.setsAtLeast90),
                         stat("intelligence.bucket_seventy_five", insights.setsAtLeast75),
                         stat("intelligence.bucket_fifty", insights.setsAtLeast50),
                         stat("intelligence.missing_tracked", insights.missingTrackedCards)},
                        6, nullptr),
                 parent);
}

// The order of the list is the order down the page, with a pair taking one place for two panels.
// The panels are made without a parent and change hands as they are placed, so only the outer
// column takes the caller's parent and deleting it removes the section.
QWidget* section(const AnalyticsSectionContext& context, QWidget* parent)
{
    return column(
        {matrixPanel(context, nullptr), setProgressPanel(context, nullptr),
         new AnalyticsDashboardPair(completionDistributionPanel(context, nullptr), diversityPanel(context, nullptr)),
         seriesPanel(context, nullptr),
         new AnalyticsDashboardPair(releaseYearPanel(context, nullptr), fewestMissingPanel(context, nullptr))},
        12, parent);
}

} // namespace tessavane::AnalyticsSetsSection
