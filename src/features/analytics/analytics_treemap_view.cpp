#include "features/analytics/analytics_treemap_view.h"

#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_fonts.h"
#include "features/analytics/analytics_palette.h"
#include "ui/theme/tessavane_color.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tessavane {
namespace {

constexpr double treemapRadius = 4;
constexpr double treemapHeaderInset = 6;
constexpr double treemapTilePadding = 4;
constexpr double treemapBandOpacity = 0.28;
constexpr int treemapTileTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The leaf's name at the largest of three sizes (down to 0.6) that fits two lines of the tile; cut otherwise.
void drawTileName(QPainter& painter, const QRectF& tile, const QString& name)
{
    const QRectF text = tile.adjusted(treemapTilePadding, treemapTilePadding, -treemapTilePadding, -treemapTilePadding);
    if (text.width() < 4 || text.height() < 4) {
        return;
    }
    const QFont base = AnalyticsFonts::caption2Semibold();
    for (const double scale : {1.0, 0.8, 0.6}) {
        const QFont font = scale == 1.0 ? base : AnalyticsFonts::scaled(base, scale);
        const QFontMetricsF metrics(font);
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, text.width(), 1e6), treemapTileTextFlags, name);
        if ((needed.height() <= 2 * metrics.height() + 0.5 && needed.width() <= text.width() + 0.5) || scale == 0.6) {
            painter.setFont(font);
            painter.drawText(text, treemapTileTextFlags, name);
            return;
        }
    }
}

} // namespace

AnalyticsTreemapView::AnalyticsTreemapView(std::vector<AnalyticsTreemapSeries> series, Pick onSeries, Pick onSet,
                                           QWidget* parent)
    : QWidget(parent)
    , m_series(std::move(series))
    , m_onSeries(std::move(onSeries))
    , m_onSet(std::move(onSet))
{
    if (m_series.empty()) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new AnalyticsChartEmptyState("intelligence.by_series",
                                                       "intelligence.empty_collection_analytics", true, this));
        return;
    }
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QStringList names;
    for (const auto& entry : m_series) {
        names.append(QString::fromStdString(entry.name));
    }
    setAccessibleDescription(names.join(QStringLiteral(", ")));
}

double AnalyticsTreemapView::headerHeight()
{
    return QFontMetricsF(AnalyticsFonts::caption2Semibold()).height();
}

std::vector<AnalyticsTreemapLayout::Band> AnalyticsTreemapView::bands() const
{
    return AnalyticsTreemapLayout::bands(m_series, width(), headerHeight());
}

int AnalyticsTreemapView::contentHeight() const
{
    const auto placed = AnalyticsTreemapLayout::bands(m_series, 1, headerHeight());
    return placed.empty() ? 0 : static_cast<int>(std::ceil(placed.back().frame.bottom()));
}

QSize AnalyticsTreemapView::sizeHint() const
{
    if (m_series.empty()) {
        return QWidget::sizeHint();
    }
    return QSize(320, contentHeight());
}

QSize AnalyticsTreemapView::minimumSizeHint() const
{
    if (m_series.empty()) {
        return QWidget::minimumSizeHint();
    }
    return QSize(0, contentHeight());
}

void AnalyticsTreemapView::paintEvent(QPaintEvent* event)
{
    if (m_series.empty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont headerFont = AnalyticsFonts::caption2Semibold();
    const QFontMetricsF headerMetrics(headerFont);
    const QColor text = TessavaneColor::textPrimary();
    const auto placed = bands();
    for (std::size_t index = 0; index < placed.size(); ++index) {
        const auto& band = placed[index];
        if (!band.frame.intersects(QRectF(event->rect()))) {
            continue;
        }
        const auto& entry = m_series[index];
        painter.save();
        // A rectangular clip keeps tiles inside their band; a rounded clip path would cost a mask per band.
        painter.setClipRect(band.frame, Qt::IntersectClip);
        QColor tint = AnalyticsPalette::resolved(AnalyticsPalette::color(entry.id, entry.name));
        tint.setAlphaF(static_cast<float>(treemapBandOpacity * tint.alphaF()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(band.frame, treemapRadius, treemapRadius);

        painter.setFont(headerFont);
        painter.setPen(text);
        const QRectF headerText = band.header.adjusted(treemapHeaderInset, 0, -treemapHeaderInset, 0);
        painter.drawText(
            headerText, Qt::AlignLeft | Qt::AlignVCenter,
            headerMetrics.elidedText(QString::fromStdString(entry.name), Qt::ElideRight, headerText.width()));
        for (const auto& tile : band.tiles) {
            if (tile.frame.left() >= band.frame.right()) {
                break;
            }
            const auto& leaf = entry.sets[tile.set];
            painter.setPen(Qt::NoPen);
            painter.setBrush(AnalyticsPalette::resolved(AnalyticsPalette::completion(leaf.completion)));
            painter.drawRoundedRect(tile.frame, treemapRadius, treemapRadius);
            painter.setPen(text);
            drawTileName(painter, tile.frame, QString::fromStdString(leaf.name));
        }
        painter.restore();
    }
}

AnalyticsTreemapView::Hit AnalyticsTreemapView::hitAt(const QPointF& point) const
{
    const auto placed = bands();
    for (std::size_t index = 0; index < placed.size(); ++index) {
        const auto& band = placed[index];
        if (!band.frame.contains(point)) {
            continue;
        }
        const auto& entry = m_series[index];
        if (band.header.contains(point)) {
            return {Hit::Kind::series, entry.id};
        }
        for (const auto& tile : band.tiles) {
            if (tile.frame.contains(point)) {
                return {Hit::Kind::set, entry.sets[tile.set].id};
            }
        }
        return {};
    }
    return {};
}

void AnalyticsTreemapView::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? hitAt(event->position()) : Hit{};
    if (m_pressed.kind != Hit::Kind::none) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void AnalyticsTreemapView::mouseReleaseEvent(QMouseEvent* event)
{
    const Hit pressed = std::exchange(m_pressed, Hit{});
    const Hit released = event->button() == Qt::LeftButton ? hitAt(event->position()) : Hit{};
    if (pressed.kind == Hit::Kind::none || pressed.kind != released.kind || pressed.id != released.id) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const Pick pick = pressed.kind == Hit::Kind::series ? m_onSeries : m_onSet;
    if (pick) {
        pick(pressed.id);
    }
}

} // namespace tessavane
