/*
 * Paints one line with a title on the left and an optional accessory on the right. The two factory
 * functions turn string resources into plain text and hand it to the constructor, so the widget
 * itself holds only finished strings. When room is short the accessory is served first and the
 * title is elided into what remains. The size hint and the painting use the same fonts and gap and
 * have to change together.
 */
#include "ui/components/tz_section_header.h"

#include "ui/accessibility/accessible_role.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessavane {
namespace {

// The platform's default spacing between the title and the accessory.
constexpr double tzSectionHeaderSpacing = 8;

} // namespace

TzSectionHeader::TzSectionHeader(const QString& titleText, std::optional<QString> accessoryText, QWidget* parent)
    : QWidget(parent)
    , m_title(titleText)
    , m_accessory(std::move(accessoryText))
{
    setObjectName(QStringLiteral("tz.sectionHeader"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleRole(*this, QAccessible::Heading);
    setAccessibleName(m_title);
    setAccessibleDescription(m_accessory.value_or(QString()));
}

TzSectionHeader* TzSectionHeader::localized(const LocalizableResource& title,
                                            const std::optional<LocalizableResource>& accessory, QWidget* parent)
{
    std::optional<QString> accessoryText;
    // An absent accessory stays absent instead of becoming an empty string; the difference matters
    // because a present but empty one still takes up the gap in sizeHint and paintEvent.
    if (accessory) {
        accessoryText = QString::fromStdString(accessory->resolve());
    }
    // The strings are resolved once, here. Without a parent the caller owns the returned header.
    return new TzSectionHeader(QString::fromStdString(title.resolve()), accessoryText, parent);
}

TzSectionHeader* TzSectionHeader::withVerbatimAccessory(const LocalizableResource& title,
                                                        const std::optional<QString>& accessory, QWidget* parent)
{
    return new TzSectionHeader(QString::fromStdString(title.resolve()), accessory, parent);
}

QSize TzSectionHeader::sizeHint() const
{
    const QFontMetricsF title(TessavaneTypography::headline());
    double width = title.horizontalAdvance(m_title);
    double height = title.height();
    if (m_accessory) {
        const QFontMetricsF caption(TessavaneTypography::caption());
        width += tzSectionHeaderSpacing + caption.horizontalAdvance(*m_accessory);
        height = std::max(height, caption.height());
    }
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

QSize TzSectionHeader::minimumSizeHint() const
{
    // The width may shrink to nothing because both texts are elided; the height must not, or the
    // line would be cut.
    return QSize(0, sizeHint().height());
}

void TzSectionHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    double titleRight = width();
    if (m_accessory) {
        const QFont caption = TessavaneTypography::caption();
        const QFontMetricsF metrics(caption);
        // Capped at the widget's width, so an accessory longer than the line is elided rather than
        // starting left of 0.
        const double accessoryWidth = std::min<double>(metrics.horizontalAdvance(*m_accessory), width());
        painter.setFont(caption);
        painter.setPen(TessavaneColor::textMuted());
        painter.drawText(QRectF(width() - accessoryWidth, 0, accessoryWidth, height()),
                         Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(*m_accessory, Qt::ElideRight, accessoryWidth));
        // At width 200 with an accessory 60 wide the title gets 132. When the accessory fills the
        // line the result would be negative, so it stops at 0.
        titleRight = std::max(width() - accessoryWidth - tzSectionHeaderSpacing, 0.0);
    }
    const QFont headline = TessavaneTypography::headline();
    painter.setFont(headline);
    painter.setPen(TessavaneColor::textPrimary());
    painter.drawText(QRectF(0, 0, titleRight, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(headline).elidedText(m_title, Qt::ElideRight, titleRight));
}

} // namespace tessavane
