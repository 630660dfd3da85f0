/*
 * Wraps a content widget in a button by forwarding size questions to it and stretching it over the
 * button's rectangle. The content must not be null, as the constructor already uses it.
 */
#include "features/dashboard/home_plain_button.h"

namespace tessavane {

HomePlainButton::HomePlainButton(QWidget* content, QWidget* parent)
    : QAbstractButton(parent)
    , m_content(content)
{
    m_content->setParent(this);
    // Clicks anywhere on the content reach the button.
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Policy and accessible name are copied once; later changes to the content's do not carry
    // over.
    setSizePolicy(m_content->sizePolicy());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(m_content->accessibleName());
}

QSize HomePlainButton::sizeHint() const
{
    return m_content->sizeHint();
}

QSize HomePlainButton::minimumSizeHint() const
{
    return m_content->minimumSizeHint();
}

bool HomePlainButton::hasHeightForWidth() const
{
    return m_content->hasHeightForWidth();
}

int HomePlainButton::heightForWidth(int width) const
{
    return m_content->heightForWidth(width);
}

// QAbstractButton leaves painting to its subclasses; the content, a child widget, paints itself.
void HomePlainButton::paintEvent(QPaintEvent* /*event*/) {}

void HomePlainButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    m_content->setGeometry(rect());
}

} // namespace tessavane
