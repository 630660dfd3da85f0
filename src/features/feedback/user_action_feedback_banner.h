#pragma once

#include "models/feedback/user_action_feedback.h"

#include <QWidget>

#include <functional>

class QToolButton;

namespace tessavane {

// One banner: the kind's icon (a spinner for progress), the title and the optional detail on a raised surface with
// a shadow, and for error, warning and progress a dismiss button. A click anywhere on it dismisses it too. For
// accessibility it is one static text labelled with the banner's label.
class UserActionFeedbackBanner : public QWidget {
    Q_OBJECT

public:
    UserActionFeedbackBanner(UserActionFeedback feedback, std::function<void()> onDismiss, QWidget* parent = nullptr);

    const UserActionFeedback& feedback() const { return m_feedback; }
    // The dismiss button, or null for kinds without one.
    QToolButton* dismissButton() const { return m_dismissButton; }

    // Space around the surface that its shadow is drawn in; the widget is the surface plus these margins.
    static QMargins shadowMargins();
    // The rounded surface within the widget.
    QRect surfaceRect() const;

    // Tells assistive technologies about the banner (Qt has no announcement: an alert event on the banner).
    void announce();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Layout {
        QRectF icon;
        QRectF title;
        QRectF detail;
        QRectF button;
        double height = 0;
    };
    Layout layoutFor(int width) const;

    UserActionFeedback m_feedback;
    std::function<void()> m_onDismiss;
    QToolButton* m_dismissButton = nullptr;
    int m_spinnerStep = 0;
};

} // namespace tessavane
