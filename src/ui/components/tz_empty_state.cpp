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

constexpr double padding = 24;
constexpr double spacing = 12;
constexpr int symbolSize = 40;
constexpr int textFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

QRectF wrapped(const QFont& font, const QString& text, double width)
{
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e6), textFlags, text);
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
    const double available = width - 2 * padding;
    const QRectF size = wrapped(TessavaneTypography::title2(), m_title, available);
    return QRectF(padding, padding + symbolSize + spacing, available, size.height());
}

QRectF TzEmptyState::detailRect(double width) const
{
    const double available = width - 2 * padding;
    const QRectF size = wrapped(TessavaneTypography::body(), m_detail, available);
    return QRectF(padding, titleRect(width).bottom() + spacing, available, size.height());
}

int TzEmptyState::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(detailRect(width).bottom() + padding));
}

QSize TzEmptyState::sizeHint() const
{
    const double widest = std::max(QFontMetricsF(TessavaneTypography::title2()).horizontalAdvance(m_title),
                                   QFontMetricsF(TessavaneTypography::body()).horizontalAdvance(m_detail));
    const int width = static_cast<int>(std::ceil(std::min(widest, 480.0) + 2 * padding));
    return QSize(width, heightForWidth(width));
}

QSize TzEmptyState::minimumSizeHint() const
{
    const int width = static_cast<int>(2 * padding + symbolSize);
    return QSize(width, heightForWidth(width));
}

void TzEmptyState::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap symbol = symbolPixmap(m_systemImage, symbolSize, TessavaneColor::textMuted());
    if (!symbol.isNull()) {
        painter.drawPixmap(QRectF((width() - symbolSize) / 2.0, padding, symbolSize, symbolSize), symbol,
                           QRectF(symbol.rect()));
    }
    painter.setFont(TessavaneTypography::title2());
    painter.setPen(TessavaneColor::textPrimary());
    painter.drawText(titleRect(width()), textFlags, m_title);
    painter.setFont(TessavaneTypography::body());
    painter.setPen(TessavaneColor::textSecondary());
    painter.drawText(detailRect(width()), textFlags, m_detail);
}

} // namespace tessavane
