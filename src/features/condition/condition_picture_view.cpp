/*
 * Draws one picture, or a placeholder when the image is null, and reports a height that follows
 * the width. A layout asks heightForWidth for the room to reserve; pictureRect then fits the
 * picture into the size the view really has, and paintEvent draws it there. The image is set only
 * at construction, so the view never changes between the two modes.
 */
#include "features/condition/condition_picture_view.h"

#include "features/artwork/catalog_image_load_controller.h"
#include "services/images/codec/platform_image_codec.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

constexpr double conditionPictureRadius = 8;

} // namespace

ConditionPictureView::ConditionPictureView(QImage image, double maxHeight, double placeholderHeight,
                                           QString placeholderText, QWidget* parent)
    : QWidget(parent)
    , m_image(std::move(image))
    , m_maxHeight(maxHeight)
    , m_placeholderHeight(placeholderHeight)
    , m_placeholderText(std::move(placeholderText))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QImage ConditionPictureView::decoded(const QByteArray& bytes, double maxPixel)
{
    // The span only borrows the bytes, which the caller keeps alive during this call.
    const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return catalogImageFromBitmap(
        PlatformImageCodec::thumbnail(std::span(begin, static_cast<std::size_t>(bytes.size())), maxPixel));
}

QSize ConditionPictureView::sizeHint() const
{
    // A nominal width for layouts that ask before they know the real one.
    const int width = 240;
    return QSize(width, heightForWidth(width));
}

int ConditionPictureView::heightForWidth(int width) const
{
    if (m_image.isNull()) {
        return static_cast<int>(std::ceil(m_placeholderHeight));
    }
    // A 600 by 840 picture at width 100 needs 140. At width 240 it would need 336, so a maximum of
    // 220 takes over and the picture becomes narrower than the view.
    const double natural = width * static_cast<double>(m_image.height()) / std::max(1, m_image.width());
    return static_cast<int>(std::ceil(std::min(m_maxHeight, natural)));
}

QRectF ConditionPictureView::pictureRect() const
{
    if (m_image.isNull()) {
        return {};
    }
    // The smaller ratio lets the whole picture fit. In a view of 240 by 220, a 600 by 840 picture
    // is scaled by 220 / 840 to about 157 by 220 and starts near x 41. A small picture is enlarged
    // in the same way.
    const double scale =
        std::min(width() / static_cast<double>(m_image.width()), height() / static_cast<double>(m_image.height()));
    const QSizeF size(m_image.width() * scale, m_image.height() * scale);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void ConditionPictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_image.isNull()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), conditionPictureRadius, conditionPictureRadius);
        QColor fill = TessavaneColor::surfaceElevated();
        fill.setAlphaF(0.35f);
        painter.fillPath(shape, fill);
        painter.setFont(TessavaneTypography::caption());
        painter.setPen(TessavaneColor::textMuted());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_placeholderText);
        return;
    }
    const QRectF target = pictureRect();
    QPainterPath clip;
    clip.addRoundedRect(target, conditionPictureRadius, conditionPictureRadius);
    // Saving and restoring keeps the clip to the picture, so it does not affect the border drawn
    // afterwards.
    painter.save();
    painter.setClipPath(clip);
    painter.drawImage(target, m_image);
    painter.restore();
    painter.setPen(QPen(TessavaneColor::surfaceElevated(), 1));
    // Moved in by half the pen width, so the 1-point line lies wholly inside the picture's edge.
    const QRectF inner = target.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inner, conditionPictureRadius, conditionPictureRadius);
}

} // namespace tessavane
