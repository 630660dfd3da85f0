/*
 * Ranks the given sets by five criteria and builds a block of lines for each ranking inside one
 * panel. A line pairs a pressable text, which reports the set to open, with a menu whose entries
 * report prepared drill-down requests. Ranking and line text are static functions that depend on
 * their arguments alone, while the widgets forward user actions to the two callbacks passed at
 * construction.
 */
#include "features/analytics/analytics_completion_opportunities.h"

#include "features/analytics/analytics_action_controls.h"
#include "features/analytics/analytics_fonts.h"
#include "features/analytics/analytics_panel.h"
#include "foundation/localization/l10n.h"
#include "foundation/money/money_formatter.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {
namespace {

// Installs the column as the widget's own layout, so the widget must not have one yet. Margins are
// zero, which leaves the spacing as the sole gap between nested blocks.
QVBoxLayout* opportunityColumn(QWidget* widget, int spacing)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// Counts as zero when more unique cards are owned than the set's total: 103 owned of 100 gives 0,
// not -3.
std::int64_t missingOf(const AnalyticsSetProgress& row)
{
    return std::max<std::int64_t>(row.total - row.ownedUnique, 0);
}

} // namespace

AnalyticsCompletionOpportunities::AnalyticsCompletionOpportunities(std::vector<AnalyticsSetProgress> rows,
                                                                   OnOpenSet onOpenSet, OnDrill onDrill,
                                                                   QWidget* parent)
    : QWidget(parent)
    , m_onOpenSet(std::move(onOpenSet))
    , m_onDrill(std::move(onDrill))
{
    auto* content = new QWidget;
    auto* column = opportunityColumn(content, 10);
    for (const Category& category : categories(rows)) {
        auto* block = new QWidget(content);
        auto* lines = opportunityColumn(block, 4);
        lines->addWidget(analyticsPlainLabel(localizedText(category.titleKey), AnalyticsFonts::captionSemibold(),
                                             &TessavaneColor::textSecondary, false, block));
        // A category without qualifying sets keeps its heading and shows an explanatory line under
        // it.
        if (category.rows.empty()) {
            lines->addWidget(analyticsPlainLabel(localizedText("intelligence.empty_collection_analytics"),
                                                 AnalyticsFonts::caption2(), &TessavaneColor::textMuted, false, block));
        }
        for (const AnalyticsSetProgress& row : category.rows) {
            lines->addWidget(setLine(row, block));
        }
        column->addWidget(block);
    }
    auto* outer = opportunityColumn(this, 0);
    outer->addWidget(new AnalyticsPanel("intelligence.completion_opportunities", nullptr, content, this));
}

// Filters, sorts and trims a separate copy of the rows for each table entry, so one set can appear
// in several categories. The result has one category per entry in table order, including those
// left empty.
std::vector<AnalyticsCompletionOpportunities::Category>
AnalyticsCompletionOpportunities::categories(const std::vector<AnalyticsSetProgress>& rows)
{
    using Qualifies = bool (*)(const AnalyticsSetProgress&);
    using Before = bool (*)(const AnalyticsSetProgress&, const AnalyticsSetProgress&);
    // The filter decides who may appear and the comparison decides the order. Complete sets are
    // filtered out of the first entry, since with nothing missing they would otherwise lead it:
    // sets missing 0, 2 and 5 rank as 2, 5. The lambdas capture nothing, which lets them convert
    // to plain function pointers. The comparisons must stay strict, because sorting needs a strict
    // weak ordering.
    const struct {
        std::string_view titleKey;
        Qualifies qualifies;
        Before before;
    } table[] = {
        {"intelligence.fewest_missing", [](const AnalyticsSetProgress& row) { return row.ownedUnique < row.total; },
         [](const AnalyticsSetProgress& a, const AnalyticsSetProgress& b) { return missingOf(a) < missingOf(b); }},
        {"intelligence.sort_completion", [](const AnalyticsSetProgress&) { return true; },
         [](const AnalyticsSetProgress& a, const AnalyticsSetProgress& b) { return a.percentage > b.percentage; }},
        {"intelligence.most_owned", [](const AnalyticsSetProgress&) { return true; },
         [](const AnalyticsSetProgress& a, const AnalyticsSetProgress& b) { return a.ownedUnique > b.ownedUnique; }},
        {"intelligence.most_wishlist_overlap", [](const AnalyticsSetProgress& row) { return row.wishlistCards > 0; },
         [](const AnalyticsSetProgress& a, const AnalyticsSetProgress& b) {
             return a.wishlistCards > b.wishlistCards;
         }},
        {"intelligence.most_duplicate_inventory",
         [](const AnalyticsSetProgress& row) { return row.duplicateCopies > 0; },
         [](const AnalyticsSetProgress& a, const AnalyticsSetProgress& b) {
             return a.duplicateCopies > b.duplicateCopies;
         }},
    };
    std::vector<Category> result;
    for (const auto& entry : table) {
        Category category{entry.titleKey, {}};
        std::ranges::copy_if(rows, std::back_inserter(category.rows), entry.qualifies);
        // Sets that tie keep their input order, so equal values do not reshuffle between calls.
        std::ranges::stable_sort(category.rows, entry.before);
        // Trimming has to follow the sort; cutting earlier would keep the first three qualifying
        // rows instead of the best three.
        if (category.rows.size() > categoryRowLimit) {
            category.rows.resize(categoryRowLimit);
        }
        result.push_back(std::move(category));
    }
    return result;
}

QString AnalyticsCompletionOpportunities::strategyLine(const AnalyticsSetProgress& row)
{
    // A percentage that cannot be formatted leaves its place in the line empty.
    const std::string completion = MoneyFormatter::percent(row.percentage).value_or(std::string());
    return QString::fromStdString(
        L10n::resolved("intelligence.set_strategy_line",
                       "%@ complete · %lld missing · %lld wishlist · %lld duplicate copies · %lld trade-marked stacks",
                       {completion, missingOf(row), row.wishlistCards, row.duplicateCopies, row.tradeMarkedStacks}));
}

// Builds one line with the stretching text area on the left and the menu on the right, both
// aligned to the top. Pressing the text and choosing an entry happen long after this returns, so
// their handlers hold copies of what they need.
QWidget* AnalyticsCompletionOpportunities::setLine(const AnalyticsSetProgress& row, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* texts = new QWidget;
    auto* column = opportunityColumn(texts, 2);
    column->addWidget(analyticsPlainLabel(QString::fromStdString(row.setName), AnalyticsFonts::captionSemibold(),
                                          &TessavaneColor::textPrimary, false, texts));
    column->addWidget(
        analyticsPlainLabel(strategyLine(row), AnalyticsFonts::caption2(), &TessavaneColor::textMuted, true, texts));
    // Copied for the handler because the row belongs to the temporary category list, which is gone
    // once the constructor's loop ends.
    const SetID setID = row.setID;
    auto* open = new AnalyticsPressableRow(
        texts,
        [this, setID] {
            // Without a callback the press does nothing.
            if (m_onOpenSet) {
                m_onOpenSet(setID);
            }
        },
        std::nullopt, line);
    // The stretch of 1 gives the text the spare width, while the menu keeps its own.
    layout->addWidget(open, 1, Qt::AlignTop);

    auto* menu = new AnalyticsActionMenu(std::nullopt, line);
    // Wraps a request into a menu handler that owns it. The request is built now from the row and
    // sent when the entry is chosen, or dropped if there is no drill callback.
    const auto drill = [this](AnalyticsDrillDown::Request request) {
        return [this, request = std::move(request)] {
            if (m_onDrill) {
                m_onDrill(AnalyticsDrillDown{request});
            }
        };
    };
    menu->addEntry("intelligence.missing_cards", drill(AnalyticsDrillDown::MissingCards{row.setID}));
    menu->addEntry("intelligence.view_owned", drill(AnalyticsDrillDownQuery::setOwned(row.setID, row.setName)));
    menu->addEntry("intelligence.view_duplicates",
                   drill(AnalyticsDrillDownQuery::setDuplicates(row.setID, row.setName)));
    menu->addEntry("intelligence.view_trade_cards", drill(AnalyticsDrillDownQuery::setTrade(row.setID, row.setName)));
    layout->addWidget(menu, 0, Qt::AlignTop);
    m_lines.push_back(open);
    m_menus.push_back(menu);
    return line;
}

} // namespace tessavane
