/*
 * Paints one row by hand: an optional rank, a colour swatch, the name, an annotation and an
 * optional percentage. placedTexts() lays the texts out once per widget size and paintEvent()
 * reuses them, while the swatch is kept as an image for its colour and the row's height. Neither
 * cache tests m_content, so it has to stay as constructed. The horizontal offsets are worked out
 * separately in sizeHint(), placedTexts() and paintEvent(), so a changed gap or width must be
 * carried through them.
 */
#include "features/analytics/analytics_metric_line.h"

#include "features/analytics/analytics_fonts.h"
#include "ui/theme/tessavane_color.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessavane {
namespace {

constexpr double metricLineMinimumGap = 4;

double swatchSize(AnalyticsMetricLineContent::Swatch swatch)
{
    return swatch == AnalyticsMetricLineContent::Swatch::dot ? 8 : 10;
}

QFont nameFont(const AnalyticsMetricLineContent& content)
{
    return content.semiboldName ? AnalyticsFonts::captionSemibold() : AnalyticsFonts::caption();
}

} // namespace

AnalyticsMetricLine::AnalyticsMetricLine(AnalyticsMetricLineContent content, std::function<void()> action,
                                         const std::optional<std::string>& identifier, QWidget* parent)
    : AnalyticsPressableWidget(std::move(action), identifier, parent)
    , m_content(std::move(content))
{
    // Assistive tools get the full name, even where the painted one is shortened.
    setAccessibleName(m_content.name);
    setAccessibleDescription(m_content.annotation);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

AnalyticsMetricLine*
AnalyticsMetricLine::forMetric(AnalyticsMetricLineContent content, const AnalyticsNamedMetric& metric,
                               const std::function<void(const AnalyticsNamedMetric&)>& onSelect,
                               const std::function<std::string(const AnalyticsNamedMetric&)>& identifier,
                               QWidget* parent)
{
    std::function<void()> action;
    std::optional<std::string> id;
    // Without a selection handler the row gets neither an action nor an identifier, even if an
    // identifier function was given. The lambda copies the handler and the metric because both are
    // references that may be gone by the time of a press.
    if (onSelect) {
        action = [onSelect, metric] { onSelect(metric); };
        if (identifier) {
            id = identifier(metric);
        }
    }
    return new AnalyticsMetricLine(std::move(content), std::move(action), id, parent);
}

QSize AnalyticsMetricLine::sizeHint() const
{
    const QFontMetricsF caption(AnalyticsFonts::caption());
    // With an 8 wide dot, spacing 6, a name of 50 and an annotation of 30 this is 8 + 6 + 50 + 4 +
    // 30 = 98. A percentage 20 wide adds 6 + 20, giving 124. The sum is rounded up so that a lost
    // fraction does not shorten the name.
    double width = swatchSize(m_content.swatch) + m_content.spacing +
                   QFontMetricsF(nameFont(m_content)).horizontalAdvance(m_content.name) + metricLineMinimumGap +
                   caption.horizontalAdvance(m_content.annotation);
    if (m_content.rank) {
        width += rankWidth + m_content.spacing;
    }
    if (m_content.percent) {
        width += m_content.spacing + QFontMetricsF(AnalyticsFonts::caption2()).horizontalAdvance(*m_content.percent);
    }
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(caption.height())));
}

QSize AnalyticsMetricLine::minimumSizeHint() const
{
    // A width of 0 lets a layout squeeze the row; the name gives way first.
    return QSize(0, sizeHint().height());
}

const std::vector<AnalyticsMetricLine::PlacedText>& AnalyticsMetricLine::placedTexts() const
{
    // The layout depends on the size and the fonts. The size is compared here, and changeEvent()
    // covers font and style changes.
    if (m_placedSize == size()) {
        return m_placedTexts;
    }
    m_placedSize = size();
    m_placedTexts.clear();
    const double lineHeight = height();
    const double spacing = m_content.spacing;
    double left = 0;
    double right = width();
    // Stores the colour as a function that is called while painting, so a change of appearance
    // needs no new layout. Plain text keeps a name that looks like markup from being interpreted.
    const auto place = [&](const QString& text, const QFont& font, QColor (*colour)(), double x) {
        QStaticText shaped(text);
        shaped.setTextFormat(Qt::PlainText);
        shaped.prepare(QTransform(), font);
        const double top = (lineHeight - QFontMetricsF(font).height()) / 2;
        m_placedTexts.push_back({std::move(shaped), QPointF(x, top), font, colour});
    };
    const QFont caption = AnalyticsFonts::caption();
    if (m_content.rank) {
        // Aligns the rank to the right within its column, so that numbers of different length end
        // at the same x.
        place(*m_content.rank, caption, &TessavaneColor::textMuted,
              rankWidth - QFontMetricsF(caption).horizontalAdvance(*m_content.rank));
        left += rankWidth + spacing;
    }
    left += swatchSize(m_content.swatch) + spacing;
    // The percentage and then the annotation are placed from the right edge inwards, and each
    // moves `right` for what follows. The name comes last because it gets the space left over.
    if (m_content.percent) {
        const QFont caption2 = AnalyticsFonts::caption2();
        const double percentWidth = QFontMetricsF(caption2).horizontalAdvance(*m_content.percent);
        place(*m_content.percent, caption2, &TessavaneColor::textMuted, right - percentWidth);
        right -= percentWidth + spacing;
    }
    const double annotationWidth = QFontMetricsF(caption).horizontalAdvance(m_content.annotation);
    place(m_content.annotation, caption, &TessavaneColor::textSecondary, right - annotationWidth);
    right -= annotationWidth + metricLineMinimumGap;

    const QFont name = nameFont(m_content);
    // In a row 124 wide with the parts from sizeHint(), left is 14 and right is 64, so the name
    // has exactly its 50. In a row too narrow for the other parts the width is held at 0.
    const double nameWidth = std::max(right - left, 0.0);
    place(QFontMetricsF(name).elidedText(m_content.name, Qt::ElideRight, nameWidth), name, &TessavaneColor::textPrimary,
          left);
    return m_placedTexts;
}

void AnalyticsMetricLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double lineHeight = height();
    // Must match the offset that placedTexts() adds for the rank, or the swatch and the name drift
    // apart.
    const double swatchLeft = m_content.rank ? rankWidth + m_content.spacing : 0;
    const double swatch = swatchSize(m_content.swatch);
    const QRectF swatchRect(swatchLeft, (lineHeight - swatch) / 2, swatch, swatch);
    painter.setPen(Qt::NoPen);
    const QColor swatchColour = AnalyticsPalette::resolved(m_content.color);
    const auto drawSwatch = [&](QPainter& target, const QRectF& rect) {
        target.setBrush(swatchColour);
        if (m_content.swatch == AnalyticsMetricLineContent::Swatch::dot) {
            target.drawEllipse(rect);
        } else {
            target.drawRoundedRect(rect, 2, 2);
        }
    };
    // Source-over of a swatch rasterized onto transparency blends each pixel as the direct fill does, so on a
    // raster device moved by whole pixels the swatch is blitted from an image made once per colour and height.
    const QTransform device = painter.deviceTransform();
    const bool wholePixels = device.type() <= QTransform::TxTranslate && device.dx() == std::floor(device.dx()) &&
                             device.dy() == std::floor(device.dy());
    // Any of these conditions could make the copied image differ from a direct fill, so the swatch
    // is then drawn directly.
    if (!wholePixels || painter.paintEngine()->type() != QPaintEngine::Raster || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.device()->devicePixelRatio() != 1) {
        drawSwatch(painter, swatchRect);
    } else {
        // The image is drawn at a whole pixel and the remaining fraction is kept inside it. An 8
        // high dot in a 15 high row starts at 3.5, so the origin is 3 and the dot lies at 0.5 to
        // 8.5 in an image 10 high.
        const QPoint origin(static_cast<int>(std::floor(swatchRect.left())),
                            static_cast<int>(std::floor(swatchRect.top())));
        // The height belongs to the key because it decides that fraction: a 16 high row puts the
        // same dot at exactly 4.
        if (m_swatchImage.isNull() || m_swatchColour != swatchColour || m_swatchHeight != height()) {
            const QRectF local = swatchRect.translated(-origin);
            m_swatchImage =
                QImage(static_cast<int>(std::ceil(local.right())) + 1, static_cast<int>(std::ceil(local.bottom())) + 1,
                       QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined pixels, so it must be cleared before the antialiased edge
            // is blended onto it.
            m_swatchImage.fill(Qt::transparent);
            QPainter swatchPainter(&m_swatchImage);
            swatchPainter.setRenderHint(QPainter::Antialiasing);
            swatchPainter.setPen(Qt::NoPen);
            drawSwatch(swatchPainter, local);
            m_swatchColour = swatchColour;
            m_swatchHeight = height();
        }
        painter.drawImage(origin, m_swatchImage);
    }
    for (const auto& placed : placedTexts()) {
        // The text was prepared with this same font; another one would force a new layout while
        // drawing.
        painter.setFont(placed.font);
        painter.setPen(placed.colour());
        painter.drawStaticText(placed.at, placed.text);
    }
}

void AnalyticsMetricLine::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // An invalid size does not equal the size of a widget, so the next paint lays the texts
        // out again. The swatch image can stay, since it does not depend on the font.
        m_placedSize = QSize();
    }
    AnalyticsPressableWidget::changeEvent(event);
}

} // namespace tessavane
