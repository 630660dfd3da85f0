#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tessavane {

class UserActionFeedbackBanner;
class UserActionFeedbackCenter;

// Shows the current banner of a center at the top centre of a window's or sheet's content: 12 points from the top,
// at most 440 points wide less 16 on each side. A new banner slides in from the top edge and fades in; the old one
// leaves the same way. Lives as a child of the host. While a window-modal sheet with an overlay of the same center is
// open over the host's window, new banners show on the sheet alone.
class UserActionFeedbackOverlay : public QObject {
    Q_OBJECT

public:
    // With no center, the overlay follows the process-wide uninjected center.
    explicit UserActionFeedbackOverlay(QWidget* host, UserActionFeedbackCenter* center = nullptr);
    ~UserActionFeedbackOverlay() override;

    UserActionFeedbackCenter* center() const;
    // The banner of the center's current feedback; null when there is none.
    UserActionFeedbackBanner* banner() const { return m_banner; }

    // Where a banner of the given height sits (the surface without its shadow) in content of the given width.
    static QRect surfaceGeometry(int contentWidth, int surfaceHeight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    bool isCoveredBySheet() const;
    void placeBanner();
    void animate(UserActionFeedbackBanner* banner, bool entering);

    QWidget* m_host;
    QPointer<UserActionFeedbackCenter> m_center;
    QPointer<UserActionFeedbackBanner> m_banner;
};

} // namespace tessavane
