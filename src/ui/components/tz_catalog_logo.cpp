/*
 * Paints the logo pixmap, clipped to a rounded square, and decides what accessibility learns of
 * it. The constructor fixes the widget to sizeHint, which rounds the wanted size up, and
 * paintEvent centres the exact square inside. A factory installed once gives decorative logos a
 * silent interface; a readable logo gets its accessible name from the constructor instead.
 */
#include "ui/components/tz_catalog_logo.h"

#include "foundation/localization/l10n.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessavane {
namespace {

constexpr qreal cornerFraction = 0.2237;

// A decorative logo offers nothing to read: no role, no name, and invisible to assistive tools.
class DecorativeLogoAccessible : public QAccessibleWidget {
public:
    explicit DecorativeLogoAccessible(QWidget* logo)
        : QAccessibleWidget(logo, QAccessible::NoRole)
    {
    }

    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::State state() const override
    {
        QAccessible::State hidden;
        hidden.invisible = true;
        return hidden;
    }
};

// Answers only for decorative logos. A null result lets Qt carry on its lookup, so a readable logo
// and unrelated objects keep the interface they would have had.
QAccessibleInterface* logoAccessibleFactory(const QString&, QObject* object)
{
    auto* logo = qobject_cast<TzCatalogLogo*>(object);
    if (logo && logo->isDecorative()) {
        return new DecorativeLogoAccessible(logo);
    }
    return nullptr;
}

} // namespace

// A NaN, infinite or negative size becomes 0: sizeHint can then cast it to int, and paintEvent
// draws nothing.
TzCatalogLogo::TzCatalogLogo(qreal size, bool decorative, QWidget* parent)
    : QWidget(parent)
    , m_size(std::isfinite(size) ? std::max<qreal>(0, size) : 0)
    , m_decorative(decorative)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(logoAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;

    setFixedSize(sizeHint());
    if (!decorative) {
        setAccessibleName(localizedText("app.name"));
    }
}

qreal TzCatalogLogo::cornerRadius(qreal size)
{
    return size * cornerFraction;
}

QSize TzCatalogLogo::sizeHint() const
{
    // Rounding up leaves room for the whole square: 20.5 gives a side of 21, and paintEvent insets
    // the square by 0.25.
    const int side = static_cast<int>(std::ceil(m_size));
    return {side, side};
}

void TzCatalogLogo::paintEvent(QPaintEvent*)
{
    if (m_size <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    QPainterPath clip;
    clip.addRoundedRect(frame, cornerRadius(m_size), cornerRadius(m_size));
    painter.setClipPath(clip);

    const QPixmap logo = catalogLogoPixmap(static_cast<int>(std::ceil(m_size)));
    if (logo.isNull()) {
        return;
    }
    // Fitted keeping its own aspect ratio, centred.
    QSizeF drawn = logo.deviceIndependentSize();
    drawn.scale(frame.size(), Qt::KeepAspectRatio);
    const QRectF target(frame.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    painter.drawPixmap(target, logo, QRectF(logo.rect()));
}

} // namespace tessavane
