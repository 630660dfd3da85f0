/*
 * Paints a card with a large value, an optional wrapped label and an optional one-line detail,
 * stacked from the top inside equal padding. A value too wide for the card is first shrunk, then
 * elided; the label wraps instead, so the card's height depends on its width. heightForWidth,
 * labelRect and paintEvent each work out this stack on their own from the same constants and
 * fonts, so a change to the stacking has to be made in all three.
 */
#include "ui/components/tz_stat_card.h"

#include "foundation/localization/l10n.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

constexpr double tzStatCardPadding = 12;
constexpr double tzStatCardLineSpacing = 4;
constexpr double tzStatCardCornerRadius = 12;
// The value never shrinks below 60% of its normal size; past that it is elided.
constexpr double smallestValueScale = 0.6;

QFont boldTitle()
{
    QFont font = TessavaneTypography::title();
    font.setBold(true);
    return font;
}

// Qt 6.4 offers no switch for tabular digits, so the detail line uses the caption font as it is.
QFont detailFont()
{
    return TessavaneTypography::caption();
}

} // namespace

TzStatCard::TzStatCard(const Content& content, QWidget* parent)
    : QWidget(parent)
    , m_value(content.value)
    , m_label(localizedText(content.labelKey))
    , m_detail(content.detail)
    , m_highlight(content.highlight)
    , m_showsLabel(content.showsLabel)
{
    setObjectName(QStringLiteral("tz.statCard"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(m_label);
    setAccessibleDescription(accessibilityText(m_value, m_detail));
}

// "42" with "3 new" reads "42, 3 new". Empty parts are left out, so no stray comma is announced.
QString TzStatCard::accessibilityText(const QString& value, const std::optional<QString>& detail)
{
    QStringList parts;
    if (!value.isEmpty()) {
        parts << value;
    }
    if (detail && !detail->isEmpty()) {
        parts << *detail;
    }
    return parts.join(QStringLiteral(", "));
}

bool TzStatCard::showsDetail() const
{
    return m_detail && !m_detail->isEmpty();
}

double TzStatCard::contentWidth() const
{
    // At widths under 24 the padding alone is wider than the card, so the result stops at 0.
    return std::max(width() - 2 * tzStatCardPadding, 0.0);
}

QFont TzStatCard::valueFont() const
{
    QFont font = boldTitle();
    const double natural = QFontMetricsF(font).horizontalAdvance(m_value);
    const double available = contentWidth();
    // An empty value measures 0 and leaves here, so the division below has a positive divisor.
    if (natural <= available || natural <= 0) {
        return font;
    }
    // A value 150 wide in 120 scales by 0.8. One 200 wide in 100 would need 0.5 but gets 0.6,
    // stays too wide, and is elided by paintEvent.
    const double scale = std::max(available / natural, smallestValueScale);
    // A QFont is sized either in points or in pixels and reports -1 for the other, so the scale
    // goes to the one in use. Pixel sizes are whole numbers and must stay above 0.
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * scale);
    } else if (font.pixelSize() > 0) {
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * scale))));
    }
    return font;
}

QSize TzStatCard::sizeHint() const
{
    // Measured with the unshrunk font and the label on a single line, so at its preferred width
    // the card needs neither shrinking nor wrapping.
    double widest = QFontMetricsF(boldTitle()).horizontalAdvance(m_value);
    if (m_showsLabel) {
        widest = std::max(widest, QFontMetricsF(TessavaneTypography::caption()).horizontalAdvance(m_label));
    }
    if (showsDetail()) {
        widest = std::max(widest, QFontMetricsF(detailFont()).horizontalAdvance(*m_detail));
    }
    const int width = static_cast<int>(std::ceil(widest + 2 * tzStatCardPadding));
    return QSize(width, heightForWidth(width));
}

QSize TzStatCard::minimumSizeHint() const
{
    return QSize(static_cast<int>(2 * tzStatCardPadding), heightForWidth(static_cast<int>(2 * tzStatCardPadding)));
}

bool TzStatCard::hasHeightForWidth() const
{
    return true;
}

int TzStatCard::heightForWidth(int width) const
{
    // At the minimum width of 24 no content width is left; the floor of 1 keeps a positive width
    // to wrap the label in.
    const double available = std::max(width - 2 * tzStatCardPadding, 1.0);
    // Uses the full-size title font even where valueFont would shrink it, so the height does not
    // depend on the value's length. A shrunk value leaves the spare room at the bottom.
    double height = QFontMetricsF(boldTitle()).height();
    if (m_showsLabel) {
        const QFontMetricsF caption(TessavaneTypography::caption());
        height +=
            tzStatCardLineSpacing +
            caption.boundingRect(QRectF(0, 0, available, 1e6), Qt::AlignLeft | Qt::TextWordWrap, m_label).height();
    }
    if (showsDetail()) {
        height += tzStatCardLineSpacing + QFontMetricsF(detailFont()).height();
    }
    return static_cast<int>(std::ceil(height + 2 * tzStatCardPadding));
}

QRect TzStatCard::labelRect() const
{
    if (!m_showsLabel) {
        return {};
    }
    const double top = tzStatCardPadding + QFontMetricsF(valueFont()).height() + tzStatCardLineSpacing;
    const QRectF area(tzStatCardPadding, top, contentWidth(), std::max(height() - tzStatCardPadding - top, 0.0));
    return QFontMetricsF(TessavaneTypography::caption())
        .boundingRect(area, Qt::AlignLeft | Qt::TextWordWrap, m_label)
        .toAlignedRect()
        .intersected(rect());
}

void TzStatCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTessavaneSurface(painter, QRectF(rect()), TessavaneColor::surfaceElevated(), tzStatCardCornerRadius, false);

    const double available = contentWidth();
    double y = tzStatCardPadding;
    const QFont value = valueFont();
    const QFontMetricsF valueMetrics(value);
    painter.setFont(value);
    painter.setPen(m_highlight ? TessavaneColor::highlight() : TessavaneColor::textPrimary());
    painter.drawText(QRectF(tzStatCardPadding, y, available, valueMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     valueMetrics.elidedText(m_value, Qt::ElideRight, available));
    y += valueMetrics.height();

    if (m_showsLabel) {
        const QFont caption = TessavaneTypography::caption();
        const QFontMetricsF metrics(caption);
        const QRectF area(tzStatCardPadding, y + tzStatCardLineSpacing, available,
                          std::max(height() - tzStatCardPadding - y - tzStatCardLineSpacing, 0.0));
        painter.setFont(caption);
        painter.setPen(TessavaneColor::textMuted());
        const QRectF used = metrics.boundingRect(area, Qt::AlignLeft | Qt::TextWordWrap, m_label);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_label);
        // Moves to the end of the lines the label really takes, so the detail follows a one-line
        // or a three-line label with the same gap. Without a label, y is still the bottom of the
        // value.
        y = used.bottom();
    }

    if (showsDetail()) {
        const QFont detail = detailFont();
        const QFontMetricsF metrics(detail);
        painter.setFont(detail);
        painter.setPen(TessavaneColor::textSecondary());
        painter.drawText(QRectF(tzStatCardPadding, y + tzStatCardLineSpacing, available, metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop, metrics.elidedText(*m_detail, Qt::ElideRight, available));
    }
}

} // namespace tessavane
