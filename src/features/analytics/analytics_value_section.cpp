/*
 * Turns one analytics snapshot into the widgets of the value section. section() stacks the panels;
 * each panel function reads its own part of the snapshot and returns finished rows, a chart or an
 * empty state. Data goes one way, from the snapshot into new widgets, and nothing here updates a
 * panel once it is built. User input leaves through the callbacks in the context or through
 * setters on the view model. That model may be null: handlers test it first, and the selectors
 * then read a fixed default.
 */
#include "features/analytics/analytics_value_section.h"

#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_dashboard_pair.h"
#include "features/analytics/analytics_distribution_strip.h"
#include "features/analytics/analytics_donut_chart.h"
#include "features/analytics/analytics_fonts.h"
#include "features/analytics/analytics_info_button.h"
#include "features/analytics/analytics_line_chart.h"
#include "features/analytics/analytics_option_selector.h"
#include "features/analytics/analytics_stat_row.h"
#include "features/analytics/collection_analytics_view_model.h"
#include "foundation/localization/l10n.h"
#include "foundation/money/money_formatter.h"
#include "models/analytics/analytics_collection_query_box.h"
#include "ui/accessibility/certification_ids.h"
#include "ui/components/card_artwork_view.h"
#include "ui/components/tz_filter_chip.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace tessavane::AnalyticsValueSection {
namespace {

using namespace AnalyticsSectionParts;

QString valueDash()
{
    // The length goes along with the pointer, so the conversion does not depend on a terminating
    // zero.
    return QString::fromUtf8(dash.data(), static_cast<int>(dash.size()));
}

// The empty state used inside a panel. It differs from the one section() returns for the whole
// page in the third argument: true here, false there.
QWidget* emptyState(std::string_view title, std::string_view detail, QWidget* parent)
{
    return new AnalyticsChartEmptyState(title, detail, true, parent);
}

QWidget* valueDistributionPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    // The handlers below keep this raw pointer. Their null test covers a missing model, not a
    // destroyed one, so the model must outlive the panel.
    CollectionAnalyticsViewModel* model = context.model;
    const auto grouping = model ? model->valueGrouping() : AnalyticsValueGrouping::series;
    auto* chips = new QWidget(parent);
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(4);
    // A chip is marked as selected only when there is a model. Without one the rows still fall
    // back to series, but no chip is highlighted.
    for (const AnalyticsValueGrouping option : allAnalyticsValueGroupings) {
        chipRow->addWidget(new TzFilterChip(
            localizedText(labelKey(option)), std::nullopt, model && grouping == option,
            [model, option] {
                if (model) {
                    // The click only writes to the model; the donut in this panel keeps the rows
                    // it was built with.
                    model->setValueGrouping(option);
                }
            },
            std::nullopt, chips));
    }
    const auto& snapshot = context.snapshot;
    AnalyticsDonutChart::Options options;
    options.rows = grouping == AnalyticsValueGrouping::set ? snapshot.valueBySet : snapshot.valueBySeries;
    options.emptyTitleKey = "intelligence.value_distribution";
    options.emptyDetailKey = "intelligence.no_pricing_history";
    options.usesValue = true;
    options.currency = snapshot.currency;
    options.collapsesTail = true;
    // The grouping is captured by value, because it tells what kind of id a row carries. A click
    // is thus read by the grouping the rows were drawn with, even if the model's grouping has
    // changed since.
    options.onSelect = [model, grouping, openSeries = context.openSeries](const AnalyticsNamedMetric& row) {
        if (!model) {
            return;
        }
        // The two groupings leave by different routes: a set id is handed to the model, a series
        // id to the context's callback. With an empty callback, a click on a series does nothing.
        if (grouping == AnalyticsValueGrouping::set) {
            model->setNavigationSetID(SetID(row.id));
        } else if (openSeries) {
            openSeries(SeriesID(row.id));
        }
    };
    return panel("intelligence.value_distribution", chips, new AnalyticsDonutChart(std::move(options)), parent);
}

QWidget* concentrationPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    auto rows = concentrationRows(context.snapshot);
    QWidget* content = nullptr;
    // An empty result means that the split cannot be worked out, so the donut is not built at all.
    // Unlike the distribution donut, this one gets no selection handler, because "top10" and
    // "rest" are not ids of a set or series.
    if (rows.empty()) {
        content = emptyState("intelligence.value_concentration", "intelligence.no_pricing_history", nullptr);
    } else {
        AnalyticsDonutChart::Options options;
        options.rows = std::move(rows);
        options.emptyTitleKey = "intelligence.value_concentration";
        options.emptyDetailKey = "intelligence.no_pricing_history";
        options.collapsesTail = true;
        content = new AnalyticsDonutChart(std::move(options));
    }
    return panel("intelligence.value_concentration", nullptr, content, parent);
}

QWidget* valueBandPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    const auto& snapshot = context.snapshot;
    // The drill-down handler copies the whole context, since the parameter is only a reference and
    // the click comes long after this function has returned. The clicked row supplies both the
    // collection query and the band's identifier.
    auto* strip = new AnalyticsDistributionStrip(
        snapshot.insights.valueBands, "intelligence.value_bands", "intelligence.no_pricing_history",
        [context](const AnalyticsNamedMetric& row) { context.openCollection(AnalyticsDrillDownQuery::valueBand(row)); },
        [](const AnalyticsNamedMetric& row) { return AnalyticsCertificationIDs::valueBand(row.id); });
    // The median and coverage rows are added whatever the strip holds, so they are there even when
    // there are no bands.
    auto* content = column({strip,
                            new AnalyticsStatRow(localizedText("intelligence.median_card_value"),
                                                 money(snapshot.pricing.medianCardValue, snapshot.currency)),
                            new AnalyticsStatRow(localizedText("intelligence.priced_coverage"),
                                                 percent(snapshot.insights.pricedCoverage))},
                           8, nullptr);
    return panel("intelligence.value_bands",
                 new AnalyticsInfoButton("intelligence.median_card_value", "intelligence.priced_coverage_definition"),
                 content, parent);
}

// A pricing line that opens the collection on the flagged copies.
QWidget* pricingDrillLine(const AnalyticsSectionContext& context, std::string_view labelKey, const QString& value,
                          bool CollectionQuery::*flag, const char* identifier)
{
    // A null identifier has to become an empty optional here, because building a std::string from
    // a null pointer is undefined.
    return pressable(
        new AnalyticsStatRow(localizedText(labelKey), value),
        [context, flag] {
            CollectionQuery query;
            // The member pointer picks the one filter to raise. For example, passing
            // &CollectionQuery::stalePriceOnly sets that flag and leaves the other filters at
            // their defaults.
            query.*flag = true;
            // The origin is more than a label: the collection's filter bar shows its origin text
            // and its clear-all link only for a query that has one.
            query.analyticsOrigin = AnalyticsQueryOrigin::pricing;
            context.openCollection(query);
        },
        identifier ? std::optional<std::string>(identifier) : std::nullopt, nullptr);
}

// The amount comes in separately from the card because callers show different figures: the total
// value for the highest card, the unit price for the lowest. A missing card gives the dash alone,
// without a name or separator.
QString cardLine(const std::optional<AnalyticsValuableCard>& card, const std::optional<Decimal>& amount,
                 const std::string& currency)
{
    if (!card) {
        return valueDash();
    }
    return QString::fromStdString(card->name) + QStringLiteral(" · ") + money(amount, currency);
}

// Lays out one card as artwork, names and a right-hand stack of figures, then wraps the whole line
// so that a click anywhere on it opens the card.
QWidget* valuableRow(const AnalyticsSectionContext& context, const AnalyticsValuableCard& card)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    CardArtworkView* artwork = CardArtworkViewFactory::current()->create(line);
    CardArtworkViewRequest request;
    request.load.reference = card.displayArtwork();
    artwork->setRequest(request);
    artwork->setFixedSize(36, 50);
    layout->addWidget(artwork, 0, Qt::AlignVCenter);
    // Only the names get a stretch factor, so they take the spare width while the artwork and the
    // figures keep to their own size.
    auto* names = column(
        {text(QString::fromStdString(card.name), AnalyticsFonts::captionSemibold(), &TessavaneColor::textPrimary,
              nullptr),
         text(QString::fromStdString(card.setName), AnalyticsFonts::caption2(), &TessavaneColor::textMuted, nullptr)},
        2, line);
    layout->addWidget(names, 1);
    std::vector<QWidget*> figures;
    if (card.foilType) {
        // The key is put together at run time from the foil type's name, so a search for a
        // complete key will not lead here. A card without a foil type gets no line for it, and its
        // stack has two labels instead of three.
        const std::string key = "card.foil_" + std::string(toString(*card.foilType));
        figures.push_back(text(localizedText(key), AnalyticsFonts::caption2(), &TessavaneColor::textMuted, nullptr));
    }
    figures.push_back(text(QString::fromStdString(L10n::resolved("×%lld", "×%lld", {card.quantity})),
                           AnalyticsFonts::caption2(), &TessavaneColor::textSecondary, nullptr));
    // The amount is formatted in the card's own currency, whereas the pricing summary uses the
    // snapshot's.
    figures.push_back(text(money(card.totalValue, card.currency), AnalyticsFonts::captionSemibold(),
                           &TessavaneColor::textPrimary, nullptr));
    auto* right = column(figures, 2, line);
    // The alignment is applied after the column is built, because findChildren() sees only labels
    // that already have this widget as an ancestor. It covers two or three labels alike.
    for (auto* label : right->findChildren<QLabel*>()) {
        label->setAlignment(Qt::AlignRight);
    }
    layout->addWidget(right, 0, Qt::AlignVCenter);
    // The handler holds a copy of the card, so a later click does not depend on the snapshot still
    // being alive.
    return pressable(
        line,
        [model = context.model, card] {
            if (model) {
                model->openCard(card);
            }
        },
        std::nullopt, nullptr);
}

// Unlike valuableRow(), this line is not made pressable, so a mover is for reading only.
QWidget* moverRow(const PriceMover& mover)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(column({text(QString::fromStdString(mover.cardName), AnalyticsFonts::captionSemibold(),
                                   &TessavaneColor::textPrimary, nullptr),
                              text(QString::fromStdString(mover.setName), AnalyticsFonts::caption2(),
                                   &TessavaneColor::textMuted, nullptr)},
                             2, line),
                      1);
    // Text and colour come from the same change, so the sign and the colour cannot disagree. The
    // amount uses the mover's own currency.
    auto* change = text(QString::fromStdString(MoneyFormatter::signedDisplay(mover.change, mover.currency)),
                        AnalyticsFonts::caption(), changeColor(mover.change), nullptr);
    auto* share = text(percent(mover.percent), AnalyticsFonts::caption2(), &TessavaneColor::textMuted, nullptr);
    change->setAlignment(Qt::AlignRight);
    share->setAlignment(Qt::AlignRight);
    layout->addWidget(column({change, share}, 2, line), 0, Qt::AlignVCenter);
    return line;
}

} // namespace

// Splits the collection value into the leading cards and the remainder. With a collection value of
// 200, a top share of 0.75 and ten cards adding up to 150, "top10" gets 150 and 0.75, and "rest"
// gets 50 and 0.25.
std::vector<AnalyticsNamedMetric> concentrationRows(const AnalyticsDashboardSnapshot& snapshot)
{
    const auto& topShare = snapshot.insights.topShare;
    if (!topShare || !snapshot.collectionValue) {
        return {};
    }
    const auto& cards = snapshot.mostValuable;
    // A signed count lets the subtraction further down go below zero and be clamped, where an
    // unsigned one would wrap round to a huge number.
    const auto n = static_cast<std::int64_t>(cards.size());
    Decimal top(0);
    // Nothing is sorted here, so the order of the list decides which cards count. A card without a
    // total value adds nothing to the sum.
    for (std::size_t index = 0; index < std::min<std::size_t>(10, cards.size()); ++index) {
        if (cards[index].totalValue) {
            top = top + *cards[index].totalValue;
        }
    }
    Decimal rest = *snapshot.collectionValue - top;
    // The sum can exceed the stated collection value: 90 less 100 would give -10. It is raised to
    // 0 so that the donut never gets a negative slice.
    if (rest < Decimal(0)) {
        rest = Decimal(0);
    }
    // The same guard for the count: 25 priced cards less 10 listed leave 15, while 7 less 10 gives
    // 0 instead of -3.
    const std::int64_t restCount = std::max<std::int64_t>(0, snapshot.pricing.cardsWithPricing - n);
    // The second share is taken as the complement of the first, not computed from the amounts, so
    // the two always add up to 1.
    return {
        {"top10", localizedText("intelligence.top_cards_share").toStdString(), n, n, top, *topShare},
        {"rest", localizedText("intelligence.rest_of_collection").toStdString(), restCount, restCount, rest,
         Decimal(1) - *topShare},
    };
}

QWidget* valuePanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    CollectionAnalyticsViewModel* model = context.model;
    const auto& snapshot = context.snapshot;
    // The selector reads the range through the first function of the binding and writes it through
    // the second. Without a model it shows ninety days and ignores a choice.
    auto* range = makeAnalyticsOptionSelector<AnalyticsValueRange>(
        allAnalyticsValueRanges, [](const AnalyticsValueRange& option) { return localizedText(labelKey(option)); },
        AnalyticsBinding<AnalyticsValueRange>{
            [model] { return model ? model->valueRange() : AnalyticsValueRange::ninetyDays; },
            [model](AnalyticsValueRange value) {
                if (model) {
                    model->setValueRange(value);
                }
            }},
        localizedText("intelligence.collection_value"), std::nullopt);
    std::vector<QWidget*> rows{
        compactValue("pricing.catalog_value", money(snapshot.pricing.totalMarketValue, snapshot.currency), nullptr)};
    // This one flag governs both the comparison figures and the chart. Without history only the
    // catalog value remains, followed by an empty state.
    if (snapshot.valueHasHistory) {
        const auto& pricing = snapshot.pricing;
        // signedDisplay() is given the bare number, so the optional is opened here and a missing
        // change is passed on as missing, not as zero.
        const std::optional<QString> change =
            pricing.dollarChange ? std::optional(QString::fromStdString(
                                       MoneyFormatter::signedDisplay(*pricing.dollarChange, snapshot.currency)))
                                 : std::nullopt;
        rows.push_back(row({compactValue("intelligence.previous_period",
                                         money(pricing.previousPeriodValue, snapshot.currency), nullptr),
                            compactValue("intelligence.dollar_change", change, nullptr),
                            compactValue("intelligence.percent_change", percent(pricing.percentChange), nullptr)},
                           16, nullptr));
        rows.push_back(new AnalyticsValueLineChart(snapshot.valueHistory, snapshot.currency,
                                                   "intelligence.historical_trend",
                                                   "intelligence.more_valuation_history"));
    } else {
        rows.push_back(emptyState("intelligence.historical_trend", "intelligence.more_valuation_history", nullptr));
    }
    // This stands outside the history branch, so the note can appear below the chart as well as
    // below the empty state.
    if (snapshot.valueHistoryLeftOut > 0) {
        auto* leftOut = text(QString::fromStdString(L10n::resolved(
                                 "intelligence.value_history_left_out",
                                 "%lld stored values in other currencies are left out: no exchange rate is on file.",
                                 {snapshot.valueHistoryLeftOut})),
                             AnalyticsFonts::caption2(), &TessavaneColor::textMuted, nullptr);
        leftOut->setObjectName(QStringLiteral("analytics.value.history_left_out"));
        // The note is a full sentence; without wrapping, the label would ask for the width of the
        // whole text on one line.
        leftOut->setWordWrap(true);
        rows.push_back(leftOut);
    }
    return panel("intelligence.collection_value", range, column(rows, 8, nullptr), parent);
}

QWidget* pricingPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    const auto& snapshot = context.snapshot;
    const auto& pricing = snapshot.pricing;
    const std::string& currency = snapshot.currency;
    const auto line = [](std::string_view key, const QString& value) -> QWidget* {
        return new AnalyticsStatRow(localizedText(key), value);
    };
    // These lines are always present, even with a count of zero. The card's figure is read only
    // after testing that the card exists, as the optional must not be dereferenced when empty.
    std::vector<QWidget*> lines{
        line("pricing.catalog_value", money(pricing.totalMarketValue, currency)),
        line("intelligence.average_card_value", money(pricing.averageOwnedValue, currency)),
        line("intelligence.median_card_value", money(pricing.medianCardValue, currency)),
        line("intelligence.highest_value",
             cardLine(pricing.highestCard, pricing.highestCard ? pricing.highestCard->totalValue : std::nullopt,
                      currency)),
        line("intelligence.lowest_priced_card",
             cardLine(pricing.lowestCard, pricing.lowestCard ? pricing.lowestCard->unitPrice : std::nullopt, currency)),
        pricingDrillLine(context, "intelligence.cards_with_pricing", count(pricing.cardsWithPricing),
                         &CollectionQuery::pricedOnly, nullptr),
        pricingDrillLine(context, "pricing.missing_pricing", count(pricing.cardsMissingPricing),
                         &CollectionQuery::unpricedOnly, "analytics.pricing.unpriced"),
    };
    // Unlike the missing-pricing line, which also shows a zero, this one appears only from one
    // stale copy upwards.
    if (snapshot.insights.stalePricedCopies >= 1) {
        lines.push_back(pricingDrillLine(context, "pricing.stale", count(snapshot.insights.stalePricedCopies),
                                         &CollectionQuery::stalePriceOnly, "analytics.pricing.stale"));
    }
    lines.push_back(line("intelligence.duplicate_market_value", money(pricing.duplicateValue, currency)));
    lines.push_back(line("intelligence.favorite_value", money(pricing.favoriteValue, currency)));
    lines.push_back(line("intelligence.last_pricing_refresh",
                         pricing.lastPricingRefresh ? dateText(*pricing.lastPricingRefresh, true) : valueDash()));
    if (snapshot.insights.pricedCoverage) {
        // The same figure, name and form as the value bands' coverage row.
        lines.push_back(line("intelligence.priced_coverage", percent(snapshot.insights.pricedCoverage)));
    }
    // Left out when there is no date, whereas the last refresh above keeps its line and shows a
    // dash.
    if (pricing.oldestContributingPrice) {
        lines.push_back(
            line("intelligence.oldest_contributing_price", dateText(*pricing.oldestContributingPrice, true)));
    }
    // At most four lines, in the snapshot's order: six entries show the first four, two show both.
    // The explicit template argument is needed because the literal and size() have different
    // types.
    for (std::size_t index = 0; index < std::min<std::size_t>(4, pricing.valueByFoil.size()); ++index) {
        const auto& foil = pricing.valueByFoil[index];
        lines.push_back(new AnalyticsStatRow(QString::fromStdString(foil.name), money(foil.value, currency)));
    }
    return panel("intelligence.pricing_summary", nullptr, column(lines, 6, nullptr), parent);
}

QWidget* mostValuablePanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    const auto& cards = context.snapshot.mostValuable;
    QWidget* content = nullptr;
    if (cards.empty()) {
        content = emptyState("intelligence.most_valuable_cards", "intelligence.no_pricing_history", nullptr);
    } else {
        std::vector<QWidget*> rows;
        // The list is shown in full and in its given order; its length is decided by whoever fills
        // the snapshot.
        for (const auto& card : cards) {
            rows.push_back(valuableRow(context, card));
        }
        content = column(rows, 8, nullptr);
    }
    return panel("intelligence.most_valuable_cards", nullptr, content, parent);
}

// The flag picks the title and the list, and nothing else. Both panels bind to the same
// moverRange() of the model, so a choice made in one also changes the range the other reads.
QWidget* moversPanel(const AnalyticsSectionContext& context, bool gainers, QWidget* parent)
{
    CollectionAnalyticsViewModel* model = context.model;
    const std::string_view title = gainers ? "intelligence.top_gainers" : "intelligence.top_decliners";
    auto* range = makeAnalyticsOptionSelector<AnalyticsMoverRange>(
        allAnalyticsMoverRanges, [](const AnalyticsMoverRange& option) { return localizedText(labelKey(option)); },
        AnalyticsBinding<AnalyticsMoverRange>{
            [model] { return model ? model->moverRange() : AnalyticsMoverRange::thirtyDays; },
            [model](AnalyticsMoverRange value) {
                if (model) {
                    model->setMoverRange(value);
                }
            }},
        localizedText(title), std::nullopt);
    const auto& movers = gainers ? context.snapshot.gainers : context.snapshot.decliners;
    QWidget* content = nullptr;
    // History is tested before the list, so that missing history gets the general title. With
    // history but no movers, the panel's own title is used; the detail text is the same in both
    // cases.
    if (!context.snapshot.moversHaveHistory) {
        content = emptyState("intelligence.no_movers", "intelligence.no_movers_detail", nullptr);
    } else if (movers.empty()) {
        content = emptyState(title, "intelligence.no_movers_detail", nullptr);
    } else {
        std::vector<QWidget*> rows;
        for (const auto& mover : movers) {
            rows.push_back(moverRow(mover));
        }
        content = column(rows, 8, nullptr);
    }
    return panel(title, range, content, parent);
}

QWidget* section(const AnalyticsSectionContext& context, QWidget* parent)
{
    const auto& snapshot = context.snapshot;
    // Both conditions must hold. With no priced cards but a market value present, the full section
    // is still built.
    if (snapshot.pricing.cardsWithPricing == 0 && !snapshot.pricing.totalMarketValue) {
        return new AnalyticsChartEmptyState("intelligence.no_pricing_analytics",
                                            "intelligence.no_pricing_history_detail", false, parent);
    }
    // The order of this vector is the order on screen, so new panels must be inserted at their
    // intended place. Only the outer column gets the caller's parent; the panels start without
    // one.
    std::vector<QWidget*> rows{valuePanel(context, nullptr), pricingPanel(context, nullptr)};
    if (snapshot.insights.valueCopiesChanged) {
        rows.push_back(text(localizedText("intelligence.value_change_mixed"), AnalyticsFonts::caption(),
                            &TessavaneColor::textMuted, nullptr));
    }
    rows.push_back(
        new AnalyticsDashboardPair(valueDistributionPanel(context, nullptr), concentrationPanel(context, nullptr)));
    rows.push_back(valueBandPanel(context, nullptr));
    rows.push_back(mostValuablePanel(context, nullptr));
    rows.push_back(
        new AnalyticsDashboardPair(moversPanel(context, true, nullptr), moversPanel(context, false, nullptr)));
    return column(rows, 12, parent);
}

} // namespace tessavane::AnalyticsValueSection
