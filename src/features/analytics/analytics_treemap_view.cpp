/*
 * Paints and hit-tests the treemap as one widget, with no child widgets for bands or tiles. The
 * geometry comes from AnalyticsTreemapLayout; paintLayout() turns it into fonts, colours and
 * prepared texts that are kept until the width or the theme changes, and paintEvent() draws the
 * exposed bands from them. Mouse handling computes the bands anew and needs a press and a release
 * on the same target before it runs a callback. With no series, an empty-state child fills the
 * view and sizing is left to QWidget.
 */
#include "features/analytics/analytics_treemap_view.h"

#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_fonts.h"
#include "features/analytics/analytics_palette.h"
#include "ui/theme/tessavane_color.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <utility>

namespace tessavane {
namespace {

constexpr double treemapRadius = 4;
constexpr double treemapHeaderInset = 6;
constexpr double treemapTilePadding = 4;
constexpr double treemapBandOpacity = 0.28;
constexpr int treemapTileTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// Largest first, since tileNameFont() takes the first size that fits. paintLayout() builds its
// fonts in this order, so an index returned there is valid for them.
constexpr std::array<double, 3> treemapTileTextScales{1.0, 0.8, 0.6};

QRectF tileTextRect(const QRectF& tile)
{
    return tile.adjusted(treemapTilePadding, treemapTilePadding, -treemapTilePadding, -treemapTilePadding);
}

// The leaf's name at the largest of three sizes (down to 0.6) that fits two lines of the tile; cut otherwise.
std::optional<std::size_t> tileNameFont(const std::vector<QFont>& fonts, const QRectF& tile, const QString& name)
{
    const QRectF text = tileTextRect(tile);
    // Padding takes 8 points off each dimension, so a tile narrower or lower than 12 points gets
    // no name: 11 points would leave 3.
    if (text.width() < 4 || text.height() < 4) {
        return std::nullopt;
    }
    // The last size is not measured, because it is the answer whenever the others fail.
    for (std::size_t index = 0; index + 1 < fonts.size(); ++index) {
        const QFontMetricsF metrics(fonts[index]);
        // The very tall rectangle lets the name wrap freely, so the height shows how many lines it
        // takes. A word too long to break shows up as excess width.
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, text.width(), 1e6), treemapTileTextFlags, name);
        // The half point of slack keeps rounding in the metrics from rejecting a name that fits.
        if (needed.height() <= 2 * metrics.height() + 0.5 && needed.width() <= text.width() + 0.5) {
            return index;
        }
    }
    // This size may be too large as well; paintLayout() then marks the name for clipping.
    return fonts.size() - 1;
}

} // namespace

AnalyticsTreemapView::AnalyticsTreemapView(std::vector<AnalyticsTreemapSeries> series, Pick onSeries, Pick onSet,
                                           QWidget* parent)
    : QWidget(parent)
    , m_series(std::move(series))
    , m_onSeries(std::move(onSeries))
    , m_onSet(std::move(onSet))
{
    // The early return leaves the ordinary cursor and size policy, as there is nothing to press.
    if (m_series.empty()) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new AnalyticsChartEmptyState("intelligence.by_series",
                                                       "intelligence.empty_collection_analytics", true, this));
        return;
    }
    setCursor(Qt::PointingHandCursor);
    // The height follows from the data and not from the space offered, so the policy holds it to
    // the size hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QStringList names;
    for (const auto& entry : m_series) {
        names.append(QString::fromStdString(entry.name));
    }
    // Painted bands are invisible to assistive technology, so the series names are offered as the
    // widget's description.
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
    // Band heights do not depend on the width, so any width serves here. Rounding up keeps a
    // fractional last row from being cut off.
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
    // A minimum width of 0 lets a layout squeeze the view sideways, while the full height is still
    // claimed.
    return QSize(0, contentHeight());
}

const AnalyticsTreemapView::PaintLayout& AnalyticsTreemapView::paintLayout() const
{
    // The width is the only key: the series stay as constructed, and changeEvent() voids the key
    // when fonts or colours change. A new input to the layout would have to void it too.
    if (m_paintLayout.width == width()) {
        return m_paintLayout;
    }
    PaintLayout layout;
    layout.width = width();
    layout.headerFont = AnalyticsFonts::caption2Semibold();
    // This refers into the local layout, so it must not be used once that has been moved into the
    // member.
    const QFont& headerFont = layout.headerFont;
    for (const double scale : treemapTileTextScales) {
        layout.fonts.push_back(scale == 1.0 ? headerFont : AnalyticsFonts::scaled(headerFont, scale));
    }
    const QFontMetricsF headerMetrics(headerFont);
    const auto placed = bands();
    layout.bands.reserve(placed.size());
    for (std::size_t index = 0; index < placed.size(); ++index) {
        const auto& band = placed[index];
        const auto& entry = m_series[index];
        PaintedBand painted;
        painted.frame = band.frame;
        painted.headerText = band.header.adjusted(treemapHeaderInset, 0, -treemapHeaderInset, 0);
        const QString header =
            headerMetrics.elidedText(QString::fromStdString(entry.name), Qt::ElideRight, painted.headerText.width());
        painted.header.setText(header);
        painted.header.setTextFormat(Qt::PlainText);
        // The text is laid out here in the font paintEvent() sets before drawing it; a different
        // font there would force a new layout at each paint.
        painted.header.prepare(QTransform(), headerFont);
        // Where a line centred on the header starts; the static text puts its leading above the line.
        const double headerTop = painted.headerText.top() + (painted.headerText.height() - headerMetrics.height()) / 2;
        painted.headerOrigin = QPointF(painted.headerText.left(), headerTop - std::max(0.0, headerMetrics.leading()));
        // The flag spares paintEvent() a clip for headers that fit.
        painted.clipsHeader = headerMetrics.horizontalAdvance(header) > painted.headerText.width() ||
                              headerMetrics.height() > painted.headerText.height();
        painted.tint = AnalyticsPalette::resolved(AnalyticsPalette::color(entry.id, entry.name));
        // The opacity multiplies the colour's own alpha: an opaque colour ends at 0.28, a
        // half-transparent one at 0.14.
        painted.tint.setAlphaF(static_cast<float>(treemapBandOpacity * painted.tint.alphaF()));
        for (const auto& tile : band.tiles) {
            // Tiles are at least 1 point wide, so many sets overrun the band. They run left to
            // right, so the first one outside ends the loop: 60 equal sets in a width of 100 sit 3
            // points apart, and the 35th, at 102, stops it.
            if (tile.frame.left() >= band.frame.right()) {
                break;
            }
            const auto& leaf = entry.sets[tile.set];
            PaintedTile paintedTile;
            paintedTile.frame = tile.frame;
            paintedTile.fill = AnalyticsPalette::resolved(AnalyticsPalette::completion(leaf.completion));
            paintedTile.textFrame = tileTextRect(tile.frame);
            const QString name = QString::fromStdString(leaf.name);
            paintedTile.font = tileNameFont(layout.fonts, tile.frame, name);
            if (paintedTile.font) {
                paintedTile.name.setText(name);
                paintedTile.name.setTextFormat(Qt::PlainText);
                paintedTile.name.setTextWidth(paintedTile.textFrame.width());
                paintedTile.name.prepare(QTransform(), layout.fonts[*paintedTile.font]);
                const QSizeF needed = paintedTile.name.size();
                // The name was wrapped to the text width, so excess width means an unbreakable
                // word and excess height too many lines.
                paintedTile.clipsName =
                    needed.width() > paintedTile.textFrame.width() || needed.height() > paintedTile.textFrame.height();
            }
            painted.tiles.push_back(std::move(paintedTile));
        }
        layout.bands.push_back(std::move(painted));
    }
    m_paintLayout = std::move(layout);
    return m_paintLayout;
}

// A band's rounded rect covers whole rows between its corners from edge to edge (it spans the view's whole width), so
// only its first and last rows need the antialiased outline and the rest is plain rectangles. Those skip the inside
// of opaque tiles, which hide whatever lies below them.
void AnalyticsTreemapView::paintTint(QPainter& painter, const PaintedBand& band)
{
    const QRectF& frame = band.frame;
    const int left = static_cast<int>(std::floor(frame.left()));
    const int right = static_cast<int>(std::ceil(frame.right()));
    const int top = static_cast<int>(std::floor(frame.top()));
    const int bottom = static_cast<int>(std::ceil(frame.bottom()));
    // Rounding inwards keeps the plain rows clear of the curved corners. A band from 10.5 to 90.5
    // has corner rows 10 to 15 and 86 to 91, and plain rows from 15 to 86.
    const int innerTop = static_cast<int>(std::ceil(frame.top() + treemapRadius));
    const int innerBottom = static_cast<int>(std::floor(frame.bottom() - treemapRadius));
    // Fractional side edges would need antialiasing on every row, which plain rectangles cannot
    // give.
    const bool wholeWidth = frame.left() == left && frame.right() == right;
    painter.setBrush(band.tint);
    if (!wholeWidth || innerBottom - innerTop < 1) {
        painter.drawRoundedRect(frame, treemapRadius, treemapRadius);
        return;
    }
    // Each end needs only that end of the outline: a shorter rect with the same edge and corners there rasterizes
    // fewer rows. The foot's bottom must land exactly on the band's, else the band itself is drawn.
    constexpr double endHeight = 2 * treemapRadius + 2;
    QRectF head = frame;
    QRectF foot = frame;
    if (frame.height() > endHeight) {
        head.setHeight(endHeight);
        foot.setTop(frame.bottom() - endHeight);
        if (foot.bottom() != frame.bottom()) {
            foot = frame;
        }
    }
    // Clipping limits each shape to its own rows. The tint is translucent, so rows painted both
    // here and by the plain fills would come out darker.
    for (const auto& [from, to, shape] : {std::tuple{top, innerTop, head}, std::tuple{innerBottom, bottom, foot}}) {
        painter.save();
        painter.setClipRect(QRect(left, from, right - left, to - from), Qt::IntersectClip);
        painter.drawRoundedRect(shape, treemapRadius, treemapRadius);
        painter.restore();
    }
    // The rows and columns each opaque tile fills whole, clear of its corners; the tiles share their rows.
    std::vector<std::pair<int, int>> holes;
    // Both bounds start at the inner bottom, an empty hole range, so with no holes the first fill
    // below covers all the plain rows.
    int holeTop = innerBottom;
    int holeBottom = innerBottom;
    if (!band.tiles.empty()) {
        const QRectF& first = band.tiles.front().frame;
        holeTop = std::max(innerTop, static_cast<int>(std::ceil(first.top() + treemapRadius)));
        holeBottom = std::min(innerBottom, static_cast<int>(std::floor(first.bottom() - treemapRadius)));
        for (const auto& tile : band.tiles) {
            const int holeLeft = std::max(left, static_cast<int>(std::ceil(tile.frame.left())));
            const int holeRight = std::min(right, static_cast<int>(std::floor(tile.frame.right())));
            // A tile narrower or lower than its corners crosses its own outline and need not cover its inside.
            const bool roomForCorners =
                tile.frame.width() >= 2 * treemapRadius && tile.frame.height() >= 2 * treemapRadius;
            // A tile that is not fully opaque lets the tint show through, so the tint must still
            // be painted beneath it.
            if (tile.fill.alpha() == 255 && roomForCorners && holeLeft < holeRight) {
                holes.emplace_back(holeLeft, holeRight);
            }
        }
    }
    // Tiles too low for a hole row are treated like no tiles; keeping the crossed bounds would
    // make the fills overlap.
    if (holes.empty() || holeBottom <= holeTop) {
        holeTop = innerBottom;
        holeBottom = innerBottom;
        holes.clear();
    }
    const auto fill = [&](int x0, int y0, int x1, int y1) {
        if (x0 < x1 && y0 < y1) {
            painter.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), band.tint);
        }
    };
    // Whole rectangles need no smoothing, but the tiles drawn after this do, so the hint has to be
    // set again at the end.
    painter.setRenderHint(QPainter::Antialiasing, false);
    fill(left, innerTop, right, holeTop);
    int x = left;
    // The fills cover the gaps between holes and rely on the holes running left to right. With
    // edges 0 and 200 and holes 0–50 and 52–120, they paint 50–52, and the fill after the loop
    // paints 120–200.
    for (const auto& [holeLeft, holeRight] : holes) {
        fill(x, holeTop, holeLeft, holeBottom);
        x = std::max(x, holeRight);
    }
    fill(x, holeTop, right, holeBottom);
    fill(left, holeBottom, right, innerBottom);
    painter.setRenderHint(QPainter::Antialiasing, true);
}

void AnalyticsTreemapView::paintEvent(QPaintEvent* event)
{
    if (m_series.empty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = TessavaneColor::textPrimary();
    const auto& layout = paintLayout();
    const QRectF exposed(event->rect());
    // Bands outside the exposed area are skipped, so a partial repaint costs only the bands it
    // touches.
    for (const auto& band : layout.bands) {
        if (!band.frame.intersects(exposed)) {
            continue;
        }
        painter.save();
        // A rectangular clip keeps tiles inside their band; a rounded clip path would cost a mask per band.
        painter.setClipRect(band.frame, Qt::IntersectClip);
        painter.setPen(Qt::NoPen);
        paintTint(painter, band);

        painter.setFont(layout.headerFont);
        painter.setPen(text);
        if (band.clipsHeader) {
            painter.save();
            painter.setClipRect(band.headerText, Qt::IntersectClip);
            painter.drawStaticText(band.headerOrigin, band.header);
            painter.restore();
        } else {
            painter.drawStaticText(band.headerOrigin, band.header);
        }
        for (const auto& tile : band.tiles) {
            // Drawing the previous name set a pen, which would otherwise outline this tile.
            painter.setPen(Qt::NoPen);
            painter.setBrush(tile.fill);
            painter.drawRoundedRect(tile.frame, treemapRadius, treemapRadius);
            if (tile.font) {
                painter.setPen(text);
                painter.setFont(layout.fonts[*tile.font]);
                if (tile.clipsName) {
                    painter.save();
                    painter.setClipRect(tile.textFrame, Qt::IntersectClip);
                    painter.drawStaticText(tile.textFrame.topLeft(), tile.name);
                    painter.restore();
                } else {
                    painter.drawStaticText(tile.textFrame.topLeft(), tile.name);
                }
            }
        }
        painter.restore();
    }
}

void AnalyticsTreemapView::changeEvent(QEvent* event)
{
    // Fonts and colours come from the theme: a change of either is laid out afresh at the next paint.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::StyleChange) {
        // No widget has a width of -1, so the next call of paintLayout() is sure to rebuild.
        m_paintLayout.width = -1;
    }
    QWidget::changeEvent(event);
}

AnalyticsTreemapView::Hit AnalyticsTreemapView::hitAt(const QPointF& point) const
{
    const auto placed = bands();
    // The bands do not overlap, so the first one containing the point decides. Its header is tried
    // before its tiles, and a point in the padding or between tiles hits nothing.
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
    // A press with another button replaces any remembered target with none, so a later release
    // cannot complete the earlier press.
    m_pressed = event->button() == Qt::LeftButton ? hitAt(event->position()) : Hit{};
    if (m_pressed.kind != Hit::Kind::none) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void AnalyticsTreemapView::mouseReleaseEvent(QMouseEvent* event)
{
    // The remembered press is cleared whatever the outcome, so one press can lead to at most one
    // pick.
    const Hit pressed = std::exchange(m_pressed, Hit{});
    const Hit released = event->button() == Qt::LeftButton ? hitAt(event->position()) : Hit{};
    // Sliding from one tile to another before letting go cancels the click. The kind is compared
    // as well as the id, since a series and a set could carry the same id.
    if (pressed.kind == Hit::Kind::none || pressed.kind != released.kind || pressed.id != released.id) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The callback is copied and the id is a local, so the call does not depend on members even if
    // the handler destroys this view; nothing of the view is touched afterwards.
    const Pick pick = pressed.kind == Hit::Kind::series ? m_onSeries : m_onSet;
    if (pick) {
        pick(pressed.id);
    }
}

} // namespace tessavane
