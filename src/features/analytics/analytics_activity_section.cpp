/*
 * Builds the activity and goals parts of the analytics page as widget trees filled from one
 * context. Figures are read from context.snapshot while a panel is built; selector changes and
 * picked sets go to context.model, and drill-downs leave through context.route. Each section
 * stacks its panels in a column, and the panel builders share the text, row, column, panel and
 * count helpers of AnalyticsSectionParts. Inner widgets are created without a parent and handed to
 * the container around them, so only the outermost one receives the caller's parent. The model may
 * be null: the panels still show the snapshot, and their controls then do nothing.
 */
#include "features/analytics/analytics_activity_section.h"

#include "features/analytics/analytics_calendar_heatmap.h"
#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_completion_opportunities.h"
#include "features/analytics/analytics_dashboard_pair.h"
#include "features/analytics/analytics_fonts.h"
#include "features/analytics/analytics_line_chart.h"
#include "features/analytics/analytics_option_selector.h"
#include "features/analytics/analytics_progress_ring.h"
#include "features/analytics/analytics_sets_section.h"
#include "features/analytics/analytics_stat_row.h"
#include "features/analytics/collection_analytics_view_model.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"

#include <QBoxLayout>
#include <QLabel>

#include <algorithm>

namespace tessavane::AnalyticsActivitySection {
namespace {

using namespace AnalyticsSectionParts;

// Lists the cards in the order and number the snapshot gives; nothing is sorted or cut off here.
// An empty list still yields one line, the muted hint, so the column is never built without
// content.
QWidget* recentPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    const auto& recent = context.snapshot.recent;
    std::vector<QWidget*> lines;
    if (recent.empty()) {
        lines.push_back(text(localizedText("intelligence.empty_collection_analytics"), AnalyticsFonts::caption(),
                             &TessavaneColor::textMuted, nullptr));
    }
    for (const auto& card : recent) {
        auto* name =
            text(QString::fromStdString(card.name), AnalyticsFonts::caption(), &TessavaneColor::textPrimary, nullptr);
        auto* added =
            text(dateText(card.createdAt, false), AnalyticsFonts::caption2(), &TessavaneColor::textMuted, nullptr);
        // Keeps the date on one line when the panel gets narrow, leaving it to the name to give
        // way.
        added->setWordWrap(false);
        lines.push_back(row({name, nullptr, added}, 6, nullptr));
    }
    return panel("collection.recently_added", nullptr, column(lines, 6, nullptr), parent);
}

// The three counts come from two parts of the snapshot, pricing and kpis. The rows are shown at
// zero too, so this panel needs no empty state.
QWidget* missingDataPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    const auto& snapshot = context.snapshot;
    return panel("pricing.missing_pricing", nullptr,
                 column({new AnalyticsStatRow(localizedText("pricing.missing_pricing"),
                                              count(snapshot.pricing.cardsMissingPricing)),
                         new AnalyticsStatRow(localizedText("intelligence.missing_images"),
                                              count(snapshot.kpis.missingImageCount)),
                         new AnalyticsStatRow(localizedText("intelligence.missing_catalog"),
                                              count(snapshot.kpis.missingHydrationCount))},
                        6, nullptr),
                 parent);
}

QWidget* milestonePanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    const auto& milestones = context.snapshot.insights.milestones;
    QWidget* content = nullptr;
    if (milestones.empty()) {
        content = new AnalyticsChartEmptyState("intelligence.milestones", "intelligence.add_cards_for_trends", true);
    } else {
        std::vector<QWidget*> lines;
        // Titles are shown as the snapshot holds them, without a lookup of a localized key, unlike
        // the panel heading.
        for (const auto& milestone : milestones) {
            lines.push_back(text(QString::fromStdString(milestone.title), AnalyticsFonts::captionSemibold(),
                                 &TessavaneColor::textPrimary, nullptr));
        }
        content = column(lines, 6, nullptr);
    }
    return panel("intelligence.milestones", nullptr, content, parent);
}

QWidget* wishlistPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    const std::int64_t total = context.snapshot.insights.wishlistTotal;
    const std::int64_t owned = context.snapshot.insights.wishlistOwned;
    // Returning here keeps a zero total away from the division below, where 0 / 0 in floating
    // point would give a progress that is not a number.
    if (total == 0) {
        return panel("intelligence.wishlist_progress", nullptr,
                     new AnalyticsChartEmptyState("intelligence.wishlist_empty_analytics",
                                                  "intelligence.wishlist_empty_detail", true),
                     parent);
    }
    // Both sides are converted first because integer division would give 0 for any partly owned
    // wishlist: 3 of 4 has to come out as 0.75. The same fraction feeds the ring and its percent
    // caption.
    const double progress = static_cast<double>(owned) / static_cast<double>(total);
    AnalyticsProgressRing::Content ring;
    ring.progress = progress;
    ring.title = localizedText("intelligence.wishlist");
    ring.value = count(owned) + QStringLiteral(" / ") + count(total);
    ring.caption = percentOfDouble(progress);
    ring.diameter = 120;
    auto* note = text(localizedText("intelligence.wishlist_duplicate_note"), AnalyticsFonts::caption2(),
                      &TessavaneColor::textMuted, nullptr);
    // The missing row is total minus owned, held at zero: 3 owned of 4 shows 1, while 5 owned of 4
    // shows 0 and not -1.
    return panel("intelligence.wishlist_progress", nullptr,
                 column({new AnalyticsProgressRing(ring),
                         new AnalyticsStatRow(localizedText("intelligence.wishlist_owned"), count(owned)),
                         new AnalyticsStatRow(localizedText("intelligence.wishlist_missing"),
                                              count(std::max<std::int64_t>(0, total - owned))),
                         note,
                         linkButton(
                             localizedText("more.wishlist"),
                             [context] {
                                 // The closure holds its own copy of the context because it runs
                                 // on a later click, after this function has returned. Without a
                                 // model or a route the click has no effect.
                                 if (context.model && context.route) {
                                     context.route(AnalyticsDrillDown{AnalyticsDrillDown::Wishlist{}});
                                 }
                             },
                             &TessavaneColor::accent, nullptr)},
                        8, nullptr),
                 parent);
}

} // namespace

std::int64_t plottedValue(const AnalyticsTimePoint& point, AnalyticsGrowthMode mode)
{
    // A point with added 3 and runningTotal 40 plots 40 in total mode and 3 in any other; if it
    // has no running total, it plots 3 in both.
    if (mode == AnalyticsGrowthMode::total) {
        return point.runningTotal.value_or(point.added);
    }
    return point.added;
}

// Puts the two selectors above either the line chart or an empty state. The range is not applied
// here: the chart draws snapshot.activity as given, so a new range shows once the snapshot holds
// the points for it.
QWidget* activityPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    CollectionAnalyticsViewModel* model = context.model;
    // The binding reads the mode from the model each time it is asked and writes a choice straight
    // back. Without a model it reports the added mode, which must match the fallback used for the
    // chart below, or selector and line would disagree.
    auto* growth = makeAnalyticsOptionSelector<AnalyticsGrowthMode>(
        allAnalyticsGrowthModes, [](const AnalyticsGrowthMode& option) { return localizedText(labelKey(option)); },
        AnalyticsBinding<AnalyticsGrowthMode>{
            [model] { return model ? model->growthMode() : AnalyticsGrowthMode::added; },
            [model](AnalyticsGrowthMode value) {
                if (model) {
                    model->setGrowthMode(value);
                }
            }},
        localizedText("intelligence.collection_activity"), std::nullopt);
    auto* range = makeAnalyticsOptionSelector<AnalyticsActivityRange>(
        allAnalyticsActivityRanges,
        [](const AnalyticsActivityRange& option) { return localizedText(labelKey(option)); },
        AnalyticsBinding<AnalyticsActivityRange>{
            [model] { return model ? model->activityRange() : AnalyticsActivityRange::thirtyDays; },
            [model](AnalyticsActivityRange value) {
                if (model) {
                    model->setActivityRange(value);
                }
            }},
        localizedText("intelligence.date_added"), std::nullopt);
    const auto& snapshot = context.snapshot;
    QWidget* content = nullptr;
    // The flag decides, not whether activity has points. With history but no points to draw, the
    // chart is still built and gets message keys of its own.
    if (!snapshot.activityHasHistory) {
        content =
            new AnalyticsChartEmptyState("intelligence.no_activity_history", "intelligence.add_cards_for_trends", true);
    } else {
        // The mode is read once and captured by value, so this chart keeps plotting the mode it
        // was built with. A later change reaches the line only in a newly built panel.
        const auto mode = model ? model->growthMode() : AnalyticsGrowthMode::added;
        content = new AnalyticsLineChart(snapshot.activity, "intelligence.no_activity_history",
                                         "intelligence.no_activity_history_detail",
                                         [mode](const AnalyticsTimePoint& point) { return plottedValue(point, mode); });
    }
    // The selectors are part of the panel in both cases, so the mode and range can still be
    // changed while the empty state is showing.
    return panel("intelligence.collection_activity", new AnalyticsOptionSelectorRow({growth, range}), content, parent);
}

QWidget* activitySection(const AnalyticsSectionContext& context, QWidget* parent)
{
    // The heatmap takes insights.dailyActivity rather than the series of the growth chart, and
    // ends at the current day through its default arguments.
    return column({activityPanel(context, nullptr),
                   panel("intelligence.acquisition_heatmap", nullptr,
                         new AnalyticsCalendarHeatmap(context.snapshot.insights.dailyActivity), nullptr),
                   new AnalyticsDashboardPair(recentPanel(context, nullptr), missingDataPanel(context, nullptr)),
                   milestonePanel(context, nullptr)},
                  12, parent);
}

QWidget* goalsSection(const AnalyticsSectionContext& context, QWidget* parent)
{
    CollectionAnalyticsViewModel* model = context.model;
    // The two callbacks take different paths: a set goes directly to the model as the navigation
    // target, while a drill-down goes through the context's route and needs both model and route.
    auto* opportunities = new AnalyticsCompletionOpportunities(
        context.snapshot.setProgress.rows,
        [model](const SetID& set) {
            if (model) {
                model->setNavigationSetID(set);
            }
        },
        [context](const AnalyticsDrillDown& drillDown) {
            if (context.model && context.route) {
                context.route(drillDown);
            }
        });
    // The closing line about completion cost is added unconditionally, whatever the snapshot
    // holds.
    return column({wishlistPanel(context, nullptr), opportunities,
                   new AnalyticsDashboardPair(AnalyticsSetsSection::fewestMissingPanel(context, nullptr),
                                              AnalyticsSetsSection::diversityPanel(context, nullptr)),
                   text(localizedText("intelligence.completion_cost_unavailable"), AnalyticsFonts::caption(),
                        &TessavaneColor::textMuted, nullptr)},
                  12, parent);
}

} // namespace tessavane::AnalyticsActivitySection
