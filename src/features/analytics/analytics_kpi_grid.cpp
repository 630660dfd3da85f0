/*
 * Builds the headline cards of a snapshot and arranges them in a grid without a layout object.
 * cards() turns the snapshot into formatted contents, and the constructor makes one child card
 * from each. place() is the single source of geometry: the size hints take its height and
 * resizeEvent() applies its frames. The snapshot is read only during construction, so new figures
 * need a new grid.
 */
#include "features/analytics/analytics_kpi_grid.h"

#include "features/analytics/analytics_control_id.h"
#include "features/analytics/analytics_fitted_label.h"
#include "features/analytics/analytics_fonts.h"
#include "foundation/money/money_formatter.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"

#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

constexpr double kpiColumnStep = 164;
constexpr int kpiMinimumFrameHeight = 44;
constexpr int kpiHorizontalPadding = 10;
constexpr int kpiVerticalPadding = 8;
constexpr double kpiCornerRadius = 12;

const QString noFigure = QStringLiteral("\u2014");

QString countText(std::int64_t count)
{
    return QString::number(count);
}

QString moneyText(const std::optional<Decimal>& amount, const std::string& currency)
{
    // When the formatter returns no text, the card shows the dash instead of an empty value.
    const auto text = MoneyFormatter::display(amount, currency);
    return text ? QString::fromStdString(*text) : noFigure;
}

QColor kpiValueColor()
{
    return TessavaneColor::textPrimary();
}

QColor kpiHighlightColor()
{
    return TessavaneColor::accent();
}

} // namespace

AnalyticsKPICard::AnalyticsKPICard(const AnalyticsKPICardContent& content, QWidget* parent)
    : QWidget(parent)
    , m_highlight(content.highlight)
{
    m_label = new AnalyticsFittedLabel(
        localizedText(content.labelKey),
        {AnalyticsFonts::caption(), &TessavaneColor::textMuted, 0.85, 1, Qt::AlignLeft | Qt::AlignVCenter}, this);
    m_value =
        new AnalyticsFittedLabel(content.value,
                                 {AnalyticsFonts::headline(), content.highlight ? &kpiHighlightColor : &kpiValueColor,
                                  0.7, 1, Qt::AlignLeft | Qt::AlignVCenter},
                                 this);
    AnalyticsControlID::apply(*m_value, content.identifier);
    setToolTip(content.toolTip);
    setAccessibleName(m_label->text());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kpiHorizontalPadding, kpiVerticalPadding, kpiHorizontalPadding, kpiVerticalPadding);
    column->setSpacing(0);
    // Equal stretches above and below keep the two texts together in the vertical middle when the
    // card is taller than they are.
    column->addStretch(1);
    column->addWidget(m_label);
    column->addSpacing(2);
    column->addWidget(m_value);
    column->addStretch(1);
    // Repeats the column's own content: label, the 2 pixel gap and value. Texts of 14 and 20 need
    // 36, which is raised to 44 and becomes 60 with the padding. The grid takes this minimum as
    // the card's height, so a change to the spacing above must be made here too.
    const int texts = m_label->sizeHint().height() + 2 + m_value->sizeHint().height();
    setMinimumHeight(std::max(texts, kpiMinimumFrameHeight) + 2 * kpiVerticalPadding);
}

void AnalyticsKPICard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTessavaneSurface(painter, QRectF(rect()), TessavaneColor::surfaceElevated(), kpiCornerRadius, false);
}

AnalyticsKPIGrid::AnalyticsKPIGrid(const AnalyticsDashboardSnapshot& snapshot, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("analytics.kpi.grid"));
    for (const auto& content : cards(snapshot)) {
        m_cards.push_back(new AnalyticsKPICard(content, this));
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int AnalyticsKPIGrid::columnCount(double width)
{
    // A column is counted with one gap, so 8 is added for the gap that the last column lacks. A
    // width of 483 gives 2.99 and stays at two columns, 484 gives exactly three, and 800 gives
    // four. From 976 on the count stays at six.
    const double columns = std::trunc((width + 8) / kpiColumnStep);
    return static_cast<int>(std::clamp(columns, 2.0, 6.0));
}

std::vector<AnalyticsKPICardContent> AnalyticsKPIGrid::cards(const AnalyticsDashboardSnapshot& snapshot)
{
    const auto& kpis = snapshot.kpis;
    const QString mostValuable =
        snapshot.mostValuableCard ? QString::fromStdString(snapshot.mostValuableCard->name) : QString();
    // The label keys are views of string literals, so they stay valid in the returned contents.
    // The order here is the order on screen, row by row. The name of the most valuable card is
    // repeated as its tooltip because the value text may be cut; without such a card the tooltip
    // stays empty.
    return {
        {"collection.total_cards", countText(kpis.totalPhysical), false, "analytics.kpi.totalPhysical", {}},
        {"collection.unique_cards", countText(kpis.uniqueCards), false, "analytics.kpi.unique", {}},
        {"collection.duplicate_cards", countText(kpis.extraCopies), false, "analytics.kpi.duplicates", {}},
        {"intelligence.collection_value", moneyText(snapshot.collectionValue, snapshot.currency), true, {}, {}},
        {"intelligence.average_card_value", moneyText(snapshot.averageCardValue, snapshot.currency), false, {}, {}},
        {"intelligence.most_valuable_card",
         snapshot.mostValuableCard ? mostValuable : noFigure,
         false,
         {},
         mostValuable},
        {"intelligence.graded", countText(kpis.gradedCount), false, {}, {}},
        {"collection.raw", countText(kpis.rawCount), false, {}, {}},
        {"collection.favorites", countText(kpis.favoriteCount), false, {}, {}},
        {"intelligence.sets_started", countText(kpis.setsStarted), false, {}, {}},
        {"intelligence.sets_completed", countText(snapshot.setsCompletedCore), false, {}, {}},
        {"collection.pokemon_represented",
         countText(kpis.pokemonRepresented) + QStringLiteral(" / ") + countText(kpis.pokemonKnown),
         false,
         {},
         {}},
    };
}

AnalyticsKPIGrid::Placement AnalyticsKPIGrid::place(double width) const
{
    const int columns = columnCount(width);
    // At 800 wide, four columns get (800 - 24) / 4 = 194 each. The minimum takes effect below 288:
    // at 200 the two columns would be 96 wide, so they become 140 and the row runs past the right
    // edge, while left is held at 0.
    const double columnWidth = std::max((width - spacing * (columns - 1)) / columns, minimumColumnWidth);
    const double rowWidth = columnWidth * columns + spacing * (columns - 1);
    const double left = std::max((width - rowWidth) / 2, 0.0);
    Placement result;
    double y = 0;
    for (std::size_t start = 0; start < m_cards.size(); start += static_cast<std::size_t>(columns)) {
        const std::size_t end = std::min(m_cards.size(), start + static_cast<std::size_t>(columns));
        // The tallest card of a row sets the height of the whole row, so this pass must finish
        // before any frame of the row is made.
        int rowHeight = 0;
        for (std::size_t index = start; index < end; ++index) {
            rowHeight = std::max(rowHeight, m_cards[index]->minimumHeight());
        }
        for (std::size_t index = start; index < end; ++index) {
            const double x = left + static_cast<double>(index - start) * (columnWidth + spacing);
            result.frames.push_back(QRectF(x, y, columnWidth, rowHeight).toRect());
        }
        y += rowHeight + spacing;
    }
    // Takes off the gap added after the last row. Three rows of 60 leave y at 204 and give 196;
    // without cards the result is 0 rather than -8.
    result.height = static_cast<int>(std::max(y - spacing, 0.0));
    return result;
}

QSize AnalyticsKPIGrid::sizeHint() const
{
    return QSize(static_cast<int>(initialWidth), heightForWidth(static_cast<int>(initialWidth)));
}

QSize AnalyticsKPIGrid::minimumSizeHint() const
{
    // Width 0 is clamped to two columns, the arrangement with the most rows, so the reserved
    // height suits a narrow grid.
    return QSize(0, heightForWidth(0));
}

int AnalyticsKPIGrid::heightForWidth(int width) const
{
    return place(width).height;
}

void AnalyticsKPIGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Kept for columns(), which otherwise reports the count for the initial width.
    m_width = event->size().width();
    const Placement placed = place(m_width);
    for (std::size_t index = 0; index < m_cards.size(); ++index) {
        // The frames are made in card order, one for each card, so the same index serves both
        // lists.
        m_cards[index]->setGeometry(placed.frames[index]);
    }
}

} // namespace tessavane
