#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tessavane {

// Draws a ring inside the control that took the keyboard focus from the keyboard (Tab, Shift+Tab, a shortcut), so
// every focusable control shows where the focus is whatever its own style draws. A click hands the focus over
// without a ring. One for the whole application, installed with the theme.
class FocusRingIndicator final : public QObject {
    Q_OBJECT

public:
    // Installs the indicator once; later calls do nothing.
    static void install();
    // The control the ring marks, or null.
    static QWidget* markedWidget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusRingIndicator(QObject* parent);

    void mark(QWidget* widget);
    void unmark();

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_ring;
};

} // namespace tessavane
