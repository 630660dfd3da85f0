/*
 * Fits one content widget into whatever area its container is given, at a fixed width-to-height
 * ratio and centred. New content and every resize both lead to layoutContent, which takes the size
 * from cardAspectFit and derives the content's geometry, visibility and mask from it.
 */
#include "ui/theme/card_aspect_container.h"

#include <QPainterPath>
#include <QRegion>

#include <cmath>

namespace tessavane {

QSizeF cardAspectFit(QSizeF offered, double ratio, bool fillNarrowPortrait)
{
    const double width = offered.width();
    const double height = offered.height();
    // Negated comparisons, so that a NaN ends here too; `<= 0` would let it through.
    if (!(width > 0) || !(height > 0) || !(ratio > 0) || !std::isfinite(ratio)) {
        return {0, 0};
    }
    if (fillNarrowPortrait && width / height <= ratio) {
        return {width, height};
    }
    // With ratio 0.5, 100 × 400 is bound by its width and gives 100 × 200, while 300 × 400 is
    // bound by its height and gives 200 × 400.
    if (width < height * ratio) {
        return {width, width / ratio};
    }
    return {height * ratio, height};
}

CardAspectContainer::CardAspectContainer(double aspectRatio, bool fillNarrowPortrait, qreal cornerRadius,
                                         bool clipsContent, QWidget* parent)
    : QWidget(parent)
    , m_aspectRatio(aspectRatio)
    , m_fillNarrowPortrait(fillNarrowPortrait)
    , m_cornerRadius(cornerRadius)
    , m_clipsContent(clipsContent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CardAspectContainer::setContent(QWidget* content)
{
    if (m_content == content) {
        return;
    }
    delete m_content;
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        // setParent leaves a widget hidden. layoutContent has the last word and hides it again
        // while the area is empty.
        m_content->show();
        layoutContent();
    }
}

void CardAspectContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void CardAspectContainer::layoutContent()
{
    if (!m_content) {
        return;
    }
    const QSizeF fitted = cardAspectFit(QSizeF(size()), m_aspectRatio, m_fillNarrowPortrait);
    const QRectF frame(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    m_content->setGeometry(frame.toRect());
    m_content->setVisible(!fitted.isEmpty());
    if (m_clipsContent && !fitted.isEmpty()) {
        // Widget masks are not anti-aliased; the rounded outline is as close as a mask gets.
        QPainterPath path;
        // A mask is in the content's own coordinates, hence the origin at 0, 0, and needs the size
        // that setGeometry has just set.
        path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(m_content->size())), m_cornerRadius, m_cornerRadius);
        m_content->setMask(QRegion(path.toFillPolygon().toPolygon()));
    } else {
        m_content->clearMask();
    }
}

} // namespace tessavane
