/*
 * Lays out, paints and hit-tests one tile per row without child widgets, except that an empty row
 * list gets a placeholder child instead. The grid template becomes column frames, and these become
 * tile frames in row order. Sizing, painting and mouse handling each recompute those frames from
 * the width, so a tile's index is also its index in the row list. A selection needs a left press
 * and a left release on the same tile.
 */
#include "features/analytics/analytics_completion_heatmap.h"

#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_fonts.h"
#include "features/analytics/analytics_palette.h"
#include "foundation/money/money_formatter.h"
#include "ui/theme/tessavane_color.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

constexpr double completionTileRadius = 8;
constexpr double completionTextSpacing = 4;
constexpr int completionNameFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// A percentage the formatter cannot express becomes an empty text.
QString completionPercent(const Decimal& percentage)
{
    return QString::fromStdString(MoneyFormatter::percent(percentage).value_or(std::string()));
}

// Tries the full, 0.875 and 0.75 font sizes in turn and draws with the first at which the name
// wraps into two lines. The smallest size is used whether or not the name fits.
void drawSetName(QPainter& painter, const QRectF& area, const QString& name)
{
    const QFont base = AnalyticsFonts::caption2Semibold();
    for (const double scale : {1.0, 0.875, 0.75}) {
        const QFont font = scale == 1.0 ? base : AnalyticsFonts::scaled(base, scale);
        const QFontMetricsF metrics(font);
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, area.width(), 1e6), completionNameFlags, name);
        // The width test catches a single long word, which word wrapping cannot break. The half
        // unit absorbs rounding in the font metrics.
        if ((needed.height() <= 2 * metrics.height() + 0.5 && needed.width() <= area.width() + 0.5) || scale == 0.75) {
            painter.setFont(font);
            painter.drawText(QRectF(area.left(), area.top(), area.width(), 2 * metrics.height()), completionNameFlags,
                             name);
            return;
        }
    }
}

} // namespace

AnalyticsCompletionHeatmap::AnalyticsCompletionHeatmap(std::vector<AnalyticsSetProgress> rows, Select onSelect,
                                                       std::vector<GridColumn> columns, QWidget* parent)
    : QWidget(parent)
    , m_rows(std::move(rows))
    , m_onSelect(std::move(onSelect))
    , m_columns(std::move(columns))
{
    // Tests the member because the parameter has already been moved from. The early return leaves
    // the empty heatmap without the hand cursor, and its height then comes from the layout.
    if (m_rows.empty()) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new AnalyticsChartEmptyState("intelligence.set_matrix",
                                                       "intelligence.empty_collection_analytics", true, this));
        return;
    }
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Works in three passes: adaptive columns are expanded into flexible ones, fixed widths and gaps
// are summed, then the remaining width is shared out. The frames have zero height, since callers
// need just the left edge and the width.
std::vector<QRectF> AnalyticsCompletionHeatmap::columnFrames(const std::vector<GridColumn>& columns, double width)
{
    std::vector<GridColumn> expanded;
    for (const auto& column : columns) {
        if (column.kind != GridColumn::Kind::adaptive) {
            expanded.push_back(column);
            continue;
        }
        const double spacing = column.spacing.value_or(defaultColumnSpacing);
        const double step = std::max(column.minimum, 1.0) + spacing;
        // The last column needs no gap after it, hence the added spacing. With width 480, minimum
        // 150 and spacing 8 this is floor(488 / 158) = 3 columns. One column remains even when the
        // minimum does not fit.
        const int repeat = std::max(1, static_cast<int>(std::floor((width + spacing) / step)));
        for (int index = 0; index < repeat; ++index) {
            expanded.push_back({GridColumn::Kind::flexible, column.minimum, column.maximum, column.spacing});
        }
    }
    // Guarantees at least one column, because tileFrames divides by the column count.
    if (expanded.empty()) {
        expanded.push_back({});
    }
    double fixed = 0;
    int flexible = 0;
    for (std::size_t index = 0; index < expanded.size(); ++index) {
        // A gap counts between columns, not after the last one.
        if (index + 1 < expanded.size()) {
            fixed += expanded[index].spacing.value_or(defaultColumnSpacing);
        }
        if (expanded[index].kind == GridColumn::Kind::fixed) {
            fixed += expanded[index].minimum;
        } else {
            ++flexible;
        }
    }
    // Three flexible columns in 480 with gaps of 8 each get (480 - 16) / 3, about 154.7. The share
    // is 0 when fixed widths and gaps already use up the width.
    const double share = flexible > 0 ? std::max(width - fixed, 0.0) / flexible : 0;
    std::vector<QRectF> frames;
    double x = 0;
    for (std::size_t index = 0; index < expanded.size(); ++index) {
        const auto& column = expanded[index];
        // Each flexible column is clamped on its own and the difference is not redistributed, so
        // the columns can end short of the width or run past it. The inner max keeps the upper
        // bound at or above the lower one, as std::clamp requires.
        const double columnWidth = column.kind == GridColumn::Kind::fixed
                                       ? column.minimum
                                       : std::clamp(share, column.minimum, std::max(column.minimum, column.maximum));
        frames.emplace_back(x, 0, columnWidth, 0);
        x += columnWidth + column.spacing.value_or(defaultColumnSpacing);
    }
    return frames;
}

double AnalyticsCompletionHeatmap::tileHeight() const
{
    // Reserves two name lines for every tile, even for short names, so all tiles share one height
    // and the percentages line up across a row.
    const double text = 2 * QFontMetricsF(AnalyticsFonts::caption2Semibold()).height() + completionTextSpacing +
                        QFontMetricsF(AnalyticsFonts::caption2()).height();
    return std::max(text, tileMinimumHeight) + 2 * tilePadding;
}

std::vector<QRectF> AnalyticsCompletionHeatmap::tileFrames(double width) const
{
    const auto columns = columnFrames(m_columns, width);
    const double height = tileHeight();
    std::vector<QRectF> frames;
    frames.reserve(m_rows.size());
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        // Fills row by row: with three columns, index 7 lands in column 1 of row 2, and at a tile
        // height of 64 its top is 2 * (64 + 6) = 140.
        const auto& column = columns[index % columns.size()];
        const double row = static_cast<double>(index / columns.size());
        frames.emplace_back(column.left(), row * (height + rowSpacing), column.width(), height);
    }
    return frames;
}

QSize AnalyticsCompletionHeatmap::sizeHint() const
{
    // The placeholder's layout supplies the hints when there are no rows.
    if (m_rows.empty()) {
        return QWidget::sizeHint();
    }
    return QSize(480, heightForWidth(480));
}

QSize AnalyticsCompletionHeatmap::minimumSizeHint() const
{
    if (m_rows.empty()) {
        return QWidget::minimumSizeHint();
    }
    // Asks for the height of a single tile and leaves the width free to shrink.
    return QSize(0, static_cast<int>(std::ceil(tileHeight())));
}

int AnalyticsCompletionHeatmap::heightForWidth(int width) const
{
    const auto frames = tileFrames(width);
    // The last tile lies in the lowest row and all tiles are equally high, so its bottom is the
    // height of the grid.
    return frames.empty() ? 0 : static_cast<int>(std::ceil(frames.back().bottom()));
}

void AnalyticsCompletionHeatmap::paintEvent(QPaintEvent* event)
{
    if (m_rows.empty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto frames = tileFrames(width());
    const QFont percentFont = AnalyticsFonts::caption2();
    const double percentHeight = QFontMetricsF(percentFont).height();
    // Measured from the full-size name font, as in tileHeight, so a name drawn smaller does not
    // move the percentage.
    const double nameHeight = 2 * QFontMetricsF(AnalyticsFonts::caption2Semibold()).height();
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const QRectF& tile = frames[index];
        // Skips tiles outside the area being repainted.
        if (!tile.intersects(QRectF(event->rect()))) {
            continue;
        }
        const auto& row = m_rows[index];
        painter.setPen(Qt::NoPen);
        painter.setBrush(AnalyticsPalette::resolved(AnalyticsPalette::completion(row.percentage.toDouble())));
        painter.drawRoundedRect(tile, completionTileRadius, completionTileRadius);
        const QRectF inner = tile.adjusted(tilePadding, tilePadding, -tilePadding, -tilePadding);
        const double block = nameHeight + completionTextSpacing + percentHeight;
        // Centres the text block in the tile, or starts it at the inner top edge if it is taller
        // than the space.
        const double top = inner.top() + std::max((inner.height() - block) / 2, 0.0);
        painter.setPen(TessavaneColor::textPrimary());
        drawSetName(painter, QRectF(inner.left(), top, inner.width(), nameHeight), QString::fromStdString(row.setName));
        painter.setFont(percentFont);
        painter.setPen(TessavaneColor::textSecondary());
        painter.drawText(QRectF(inner.left(), top + nameHeight + completionTextSpacing, inner.width(), percentHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, completionPercent(row.percentage));
    }
}

int AnalyticsCompletionHeatmap::tileAt(const QPointF& point) const
{
    const auto frames = tileFrames(width());
    for (std::size_t index = 0; index < frames.size(); ++index) {
        if (frames[index].contains(point)) {
            return static_cast<int>(index);
        }
    }
    // The point lies in a gap or beyond the last tile.
    return -1;
}

void AnalyticsCompletionHeatmap::mousePressEvent(QMouseEvent* event)
{
    // A press with another button also resets the index, which cancels a left press still pending.
    m_pressed = event->button() == Qt::LeftButton ? tileAt(event->position()) : -1;
    if (m_pressed >= 0) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void AnalyticsCompletionHeatmap::mouseReleaseEvent(QMouseEvent* event)
{
    // Clears the pending press before any exit, so each press can select at most once.
    const int pressed = std::exchange(m_pressed, -1);
    if (pressed < 0 || event->button() != Qt::LeftButton || tileAt(event->position()) != pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (m_onSelect) {
        // The callback and the row are copied to locals because the callback may replace or delete
        // this widget, taking its members with it. Nothing here touches a member after the call.
        const auto select = m_onSelect;
        const AnalyticsSetProgress row = m_rows[static_cast<std::size_t>(pressed)];
        select(row);
    }
}

} // namespace tessavane
