/*
 * Draws a filter chip by hand as a title followed by a small cross. The constructor fixes text,
 * font and names, sizeHint() measures the title in that font, and paintEvent() lays out the same
 * insets again. The two share the constants below, so a change to the layout in one has to be
 * matched in the other.
 */
#include "features/collection/collection_filter_chip_button.h"

#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QPainter>

#include <algorithm>

namespace tessavane {
namespace {

constexpr int chipHorizontalInset = 8;
constexpr int chipVerticalInset = 4;
constexpr int chipSpacing = 4;
constexpr int chipSymbolSize = 9;

} // namespace

CollectionFilterChipButton::CollectionFilterChipButton(const QString& title, const QString& identifier,
                                                       const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setFont(TessavaneTypography::caption());
    setCursor(Qt::PointingHandCursor);
    setToolTip(localizedText("collection.clear_filters"));
    setAccessibleName(accessibleName.isEmpty() ? title : accessibleName);
    if (!identifier.isEmpty()) {
        setObjectName(identifier);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CollectionFilterChipButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // With a title 60 wide and 14 high this gives 16 + 60 + 4 + 9 = 89 by 8 + 14 = 22.
    return {chipHorizontalInset * 2 + metrics.horizontalAdvance(text()) + chipSpacing + chipSymbolSize,
            chipVerticalInset * 2 + std::max(metrics.height(), chipSymbolSize)};
}

void CollectionFilterChipButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TessavaneColor::surfaceElevated());
    const qreal radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    painter.setPen(TessavaneColor::textPrimary());
    const QFontMetrics metrics(font());
    const QRect textRect(chipHorizontalInset, 0, metrics.horizontalAdvance(text()), height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
    const QPixmap mark = symbolPixmap("xmark", chipSymbolSize, TessavaneColor::textSecondary());
    // QRect::right() is the last column inside the rectangle, hence the + 1. A 60 wide title ends
    // at 67, so the cross starts at 72 and leaves the 8 inset free in an 89 wide chip.
    painter.drawPixmap(
        QRect(textRect.right() + 1 + chipSpacing, (height() - chipSymbolSize) / 2, chipSymbolSize, chipSymbolSize),
        mark);
}

} // namespace tessavane
