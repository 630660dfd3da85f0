/*
 * Builds the rarity, condition and storage panels from the analytics snapshot, mostly as donuts
 * and ranked lists stacked in a column. Picking a row follows one of two paths: modelAction calls
 * an operation of the view model, and queryAction turns the row into a collection query for the
 * context to open. The identifier functions give rows names for automation, derived from the row's
 * id or name. Panels read the snapshot and the rarity mode once, when they are built, while the
 * callbacks run later and therefore capture what they need by value.
 */
#include "features/analytics/analytics_breakdown_panels.h"

#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_donut_chart.h"
#include "features/analytics/analytics_fonts.h"
#include "features/analytics/analytics_option_selector.h"
#include "features/analytics/analytics_ranked_list.h"
#include "features/analytics/analytics_stat_row.h"
#include "features/analytics/collection_analytics_view_model.h"
#include "foundation/localization/l10n.h"
#include "ui/accessibility/certification_ids.h"
#include "ui/components/tz_section_header.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"

#include <QLabel>

#include <algorithm>

namespace tessavane::AnalyticsBreakdownPanels {
namespace {

using namespace AnalyticsSectionParts;

// A donut counting copies, its tail folded into "other".
AnalyticsDonutChart* countDonut(std::vector<AnalyticsNamedMetric> rows, std::string_view emptyTitle,
                                std::string_view emptyDetail, AnalyticsDonutChart::Select onSelect,
                                AnalyticsDonutChart::Identifier identifier)
{
    // Rows and callbacks arrive by value and are moved on, so a caller passing a vector of the
    // const snapshot has it copied once and left unchanged.
    AnalyticsDonutChart::Options options;
    options.rows = std::move(rows);
    options.emptyTitleKey = emptyTitle;
    options.emptyDetailKey = emptyDetail;
    options.currency = "USD";
    options.collapsesTail = true;
    options.onSelect = std::move(onSelect);
    options.identifier = std::move(identifier);
    return new AnalyticsDonutChart(std::move(options));
}

// Runs the model operation with the row while the page has a model.
AnalyticsDonutChart::Select modelAction(CollectionAnalyticsViewModel* model,
                                        void (CollectionAnalyticsViewModel::*operation)(const AnalyticsNamedMetric&))
{
    // Pairs the model pointer with a member function pointer, which lets one wrapper serve
    // rarities, conditions and storage locations. With a null model, picking a row does nothing.
    return [model, operation](const AnalyticsNamedMetric& row) {
        if (model) {
            (model->*operation)(row);
        }
    };
}

// The query is made from the row at the moment it is picked, not when the panel is built. Its
// optional result goes to openCollection as it is, the empty one included.
AnalyticsDonutChart::Select queryAction(const AnalyticsSectionContext& context,
                                        std::optional<CollectionQuery> (*query)(const AnalyticsNamedMetric&))
{
    return [context, query](const AnalyticsNamedMetric& row) { context.openCollection(query(row)); };
}

} // namespace

std::vector<AnalyticsNamedMetric> rarityRows(const std::vector<AnalyticsNamedMetric>& rarities,
                                             AnalyticsMetricMode mode)
{
    // Sorting needs a copy, since the given list belongs to the snapshot and has to keep its order
    // for count mode.
    std::vector<AnalyticsNamedMetric> rows = rarities;
    if (mode == AnalyticsMetricMode::value) {
        // Values 5, none, 8, 5 become 8, 5, 5, none, with the two fives in their given order. A
        // plain sort could swap such ties between two builds of the panel.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const AnalyticsNamedMetric& left, const AnalyticsNamedMetric& right) {
                             return left.value.value_or(Decimal(0)) > right.value.value_or(Decimal(0));
                         });
    }
    return rows;
}

std::string gradingCompanyIdentifier(const AnalyticsNamedMetric& row)
{
    if (row.id == "grade-psa") {
        return "analytics.grading.psa";
    }
    if (row.id == "grade-cgc") {
        return "analytics.grading.cgc";
    }
    // Other ids are appended whole, prefix included: "grade-abc" gives
    // "analytics.grading.grade-abc".
    return "analytics.grading." + row.id;
}

std::string gradingPairIdentifier(const AnalyticsNamedMetric& row)
{
    if (row.id == "grade-psa|10") {
        return "analytics.grading.psa10";
    }
    if (row.id == "grade-cgc|10") {
        return "analytics.grading.cgc";
    }
    // The separator between company and grade becomes a dot, so "grade-abc|9" gives
    // "analytics.grading.grade-abc.9". The replacement works on a copy because the row is const.
    std::string dotted = row.id;
    std::replace(dotted.begin(), dotted.end(), '|', '.');
    return "analytics.grading." + dotted;
}

std::string storageIdentifier(const AnalyticsNamedMetric& row)
{
    // The id is tested because the name of this row is localized text, as storagePanel shows, and
    // would change the identifier with the language. Rows for real locations are identified by a
    // slug of their name.
    if (row.id == "unassigned") {
        return "analytics.storage.unassigned";
    }
    return "analytics.storage." + certificationSlug(row.name);
}

QWidget* rarityPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    CollectionAnalyticsViewModel* model = context.model;
    // This reading fixes the order of the donut's rows at build time, whereas the selector's
    // getter asks the model again on each call. Both fall back to count mode without a model.
    const auto mode = model ? model->rarityMode() : AnalyticsMetricMode::count;
    auto* selector =
        new AnalyticsMetricModeSelector({[model] { return model ? model->rarityMode() : AnalyticsMetricMode::count; },
                                         [model](AnalyticsMetricMode value) {
                                             if (model) {
                                                 model->setRarityMode(value);
                                             }
                                         }});
    const auto& insights = context.snapshot.insights;
    std::vector<QWidget*> rows{
        countDonut(rarityRows(context.snapshot.rarities, mode), "intelligence.by_rarity",
                   "intelligence.empty_collection_analytics",
                   modelAction(model, &CollectionAnalyticsViewModel::openRarityInCollection),
                   [](const AnalyticsNamedMetric& row) { return AnalyticsCertificationIDs::rarity(row.name); })};
    if (insights.commonRarityName) {
        rows.push_back(new AnalyticsStatRow(localizedText("intelligence.by_rarity"),
                                            QString::fromStdString(*insights.commonRarityName)));
    }
    // With a single rarity both names are equal and this line would only repeat the one above, so
    // it is left out. If only the rarest name is present, the comparison with the empty optional
    // differs and the line is shown.
    if (insights.rarestRarityName && insights.rarestRarityName != insights.commonRarityName) {
        rows.push_back(new AnalyticsStatRow(localizedText("intelligence.least_represented"),
                                            QString::fromStdString(*insights.rarestRarityName)));
    }
    return panel("intelligence.by_rarity", selector, column(rows, 8, nullptr), parent);
}

QWidget* gradingPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    const auto& snapshot = context.snapshot;
    // Without graded copies the whole panel is replaced by one empty state, so the raw copies get
    // no donut of their own either. Past this point the lists can still be empty one by one, and
    // each has its own check.
    if (snapshot.kpis.gradedCount == 0) {
        return panel("intelligence.condition_split", nullptr,
                     new AnalyticsChartEmptyState("intelligence.no_graded_cards", "intelligence.no_graded_cards", true),
                     parent);
    }
    const auto& insights = snapshot.insights;
    std::vector<QWidget*> rows{countDonut(
        snapshot.condition, "intelligence.condition_split", "intelligence.no_graded_cards",
        modelAction(context.model, &CollectionAnalyticsViewModel::openGraded), [](const AnalyticsNamedMetric& row) {
            // Every id other than "raw" counts as graded here.
            return std::string(row.id == "raw" ? "analytics.grading.raw" : "analytics.grading.graded");
        })};
    // Heading and chart are added together under one check, so an empty list leaves no heading
    // standing alone.
    if (!insights.gradingCompanies.empty()) {
        rows.push_back(new TzSectionHeader(localizedText("intelligence.grading_companies")));
        rows.push_back(
            countDonut(insights.gradingCompanies, "intelligence.grading_companies", "intelligence.no_graded_cards",
                       queryAction(context, &AnalyticsDrillDownQuery::gradingCompany), &gradingCompanyIdentifier));
    }
    if (!insights.grades.empty()) {
        rows.push_back(new TzSectionHeader(localizedText("intelligence.grade_distribution")));
        rows.push_back(new AnalyticsRankedList(insights.grades, "intelligence.grade_distribution",
                                               "intelligence.no_graded_cards",
                                               queryAction(context, &AnalyticsDrillDownQuery::grade)));
    }
    if (!insights.gradingPairs.empty()) {
        rows.push_back(new AnalyticsRankedList(
            insights.gradingPairs, "intelligence.grading_companies", "intelligence.no_graded_cards",
            queryAction(context, &AnalyticsDrillDownQuery::gradingPair), &gradingPairIdentifier));
    }
    return panel("intelligence.condition_split", nullptr, column(rows, 8, nullptr), parent);
}

QWidget* storagePanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    CollectionAnalyticsViewModel* model = context.model;
    const auto& insights = context.snapshot.insights;
    std::vector<QWidget*> rows{
        countDonut(insights.locations, "intelligence.by_storage", "intelligence.empty_collection_analytics",
                   modelAction(model, &CollectionAnalyticsViewModel::openStorage), &storageIdentifier)};
    // The link appears from one unassigned copy upwards; a count of zero adds no row.
    if (const std::int64_t unassigned = insights.unassignedCopies; unassigned >= 1) {
        const QString label = QString::fromStdString(
            L10n::resolved("intelligence.unassigned_copies", "%lld cards have no storage location", {unassigned}));
        rows.push_back(linkButton(
            label,
            [model, unassigned] {
                // Opens storage the way a donut row would, with a row made on the spot. It carries
                // the id "unassigned", the copy number in both counts, and nothing in its last two
                // fields. The count is captured by value, so it stays the number shown in the
                // label.
                if (model) {
                    model->openStorage({"unassigned", localizedText("intelligence.storage_unassigned").toStdString(),
                                        unassigned, unassigned, std::nullopt, std::nullopt});
                }
            },
            &TessavaneColor::warning, nullptr));
    }
    return panel("intelligence.by_storage", nullptr, column(rows, 8, nullptr), parent);
}

} // namespace tessavane::AnalyticsBreakdownPanels
