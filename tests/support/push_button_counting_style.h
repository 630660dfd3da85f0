/*
 * Counts push button draws in a proxy over Fusion and passes every control on, so the painted
 * result stays the same.
 */
#pragma once

#include <QProxyStyle>
#include <QStyleFactory>

namespace tessavane::testing {

// The Fusion style, counting the push buttons it draws.
class PushButtonCountingStyle : public QProxyStyle {
public:
    PushButtonCountingStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("fusion")))
    {
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_PushButton) {
            ++pushButtons;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // Mutable because drawControl() is const; it grows with each draw, so repainting one button
    // counts again.
    mutable int pushButtons = 0;
};

} // namespace tessavane::testing
