/*
 * Draws a symbol, a title and a wrapped detail text under each other, and computes the height this
 * takes at a given width. titleRect and detailRect hold the text layout: heightForWidth and both
 * size hints measure with them and paintEvent draws into them, so the space asked for matches the
 * text drawn. The detail starts below the measured title, and no measurement is kept between
 * calls.
 */
#include "ui/components/tz_empty_state.h"

#include "foundation/localization/l10n.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessavane {
namespace {

constexpr double tzEmptyStatePadding = 24;
constexpr double tzEmptyStateSpacing = 12;
constexpr int tzEmptyStateSymbolSize = 40;
constexpr int tzEmptyStateTextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

// Measures wrapped text. The height of 1e6 leaves the text free to grow downwards, and the width
// is kept at 1 or more for a widget narrower than its padding.
QRectF wrapped(const QFont& font, const QString& text, double width)
{
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e6), tzEmptyStateTextFlags, text);
}

} // namespace

TzEmptyState::TzEmptyState(const std::string& titleKey, const QString& detailText, const std::string& systemImage,
                           QWidget* parent)
    : QWidget(parent)
    , m_title(localizedText(titleKey))
    , m_detail(detailText)
    , m_systemImage(systemImage)
{
    setObjectName(QStringLiteral("tz.emptyState"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(m_title);
    setAccessibleDescription(m_detail);
}

QRectF TzEmptyState::titleRect(double width) const
{
    const double available = width - 2 * tzEmptyStatePadding;
    const QRectF size = wrapped(TessavaneTypography::title2(), m_title, available);
    return QRectF(tzEmptyStatePadding, tzEmptyStatePadding + tzEmptyStateSymbolSize + tzEmptyStateSpacing, available,
                  size.height());
}

QRectF TzEmptyState::detailRect(double width) const
{
    const double available = width - 2 * tzEmptyStatePadding;
    const QRectF size = wrapped(TessavaneTypography::body(), m_detail, available);
    return QRectF(tzEmptyStatePadding, titleRect(width).bottom() + tzEmptyStateSpacing, available, size.height());
}

// With a title 20 high and a detail 30 high, the title starts at 24 + 40 + 12 = 76, the detail
// starts at 96 + 12 = 108 and ends at 138, so the height is 162.
int TzEmptyState::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(detailRect(width).bottom() + tzEmptyStatePadding));
}

QSize TzEmptyState::sizeHint() const
{
    // Measured unwrapped and capped at 480, beyond which the text wraps: 300 gives a width of 348,
    // 900 gives 528.
    const double widest = std::max(QFontMetricsF(TessavaneTypography::title2()).horizontalAdvance(m_title),
                                   QFontMetricsF(TessavaneTypography::body()).horizontalAdvance(m_detail));
    const int width = static_cast<int>(std::ceil(std::min(widest, 480.0) + 2 * tzEmptyStatePadding));
    return QSize(width, heightForWidth(width));
}

QSize TzEmptyState::minimumSizeHint() const
{
    const int width = static_cast<int>(2 * tzEmptyStatePadding + tzEmptyStateSymbolSize);
    return QSize(width, heightForWidth(width));
}

void TzEmptyState::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap symbol = symbolPixmap(m_systemImage, tzEmptyStateSymbolSize, TessavaneColor::textMuted());
    // A missing symbol leaves its space blank; the text rectangles do not depend on it, so nothing
    // moves up.
    if (!symbol.isNull()) {
        painter.drawPixmap(QRectF((width() - tzEmptyStateSymbolSize) / 2.0, tzEmptyStatePadding, tzEmptyStateSymbolSize,
                                  tzEmptyStateSymbolSize),
                           symbol, QRectF(symbol.rect()));
    }
    painter.setFont(TessavaneTypography::title2());
    painter.setPen(TessavaneColor::textPrimary());
    painter.drawText(titleRect(width()), tzEmptyStateTextFlags, m_title);
    painter.setFont(TessavaneTypography::body());
    painter.setPen(TessavaneColor::textSecondary());
    painter.drawText(detailRect(width()), tzEmptyStateTextFlags, m_detail);
}

} // namespace tessavane
