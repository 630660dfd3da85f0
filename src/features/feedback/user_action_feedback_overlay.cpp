/*
 * Keeps the banner on a host widget in step with the current feedback of a center. Each
 * `currentChanged` runs `follow`, which sends the old banner away and, unless a sheet shows it,
 * builds, places and slides in the new one; a resize of the host runs `placeBanner` again. The
 * overlays share one list of live instances, which they use without a lock, so they must be
 * created, used and destroyed on the main thread.
 */
#include "features/feedback/user_action_feedback_overlay.h"

#include "features/feedback/user_action_feedback_banner.h"
#include "features/feedback/user_action_feedback_center.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QWidget>

#include <algorithm>

namespace tessavane {
namespace {

constexpr int topPadding = 12;
constexpr int sidePadding = 16;
constexpr int maximumWidth = 440;
// Close to a spring of response 0.32 s with little bounce.
constexpr int animationMilliseconds = 320;

// Every overlay alive, so a window's overlay can leave a banner to the sheet open over it.
std::vector<UserActionFeedbackOverlay*>& liveOverlays()
{
    static std::vector<UserActionFeedbackOverlay*> overlays;
    return overlays;
}

// A window-modal sheet shown over `window`.
bool isSheetOver(const QWidget& host, const QWidget* window)
{
    // Only the window directly below counts: a sheet opened from another sheet covers that sheet,
    // not the main window.
    return host.isWindow() && host.isVisible() && host.windowModality() != Qt::NonModal &&
           host.parentWidget() != nullptr && host.parentWidget()->window() == window;
}

} // namespace

UserActionFeedbackOverlay::UserActionFeedbackOverlay(QWidget* host, UserActionFeedbackCenter* center)
    : QObject(host)
    , m_host(host)
    , m_center(center != nullptr ? center : &UserActionFeedbackCenter::uninjected())
{
    setObjectName(QStringLiteral("feedback.overlay"));
    liveOverlays().push_back(this);
    m_host->installEventFilter(this);
    connect(m_center, &UserActionFeedbackCenter::currentChanged, this, &UserActionFeedbackOverlay::follow);
    // Picks up a banner that was already current before this overlay existed.
    follow();
}

UserActionFeedbackOverlay::~UserActionFeedbackOverlay()
{
    auto& overlays = liveOverlays();
    // The list holds plain pointers, so a dead overlay left in it would be read by the next
    // `isCoveredBySheet`.
    overlays.erase(std::remove(overlays.begin(), overlays.end(), this), overlays.end());
}

UserActionFeedbackCenter* UserActionFeedbackOverlay::center() const
{
    return m_center;
}

bool UserActionFeedbackOverlay::isCoveredBySheet() const
{
    const QWidget* window = m_host->window();
    return std::any_of(liveOverlays().begin(), liveOverlays().end(), [this, window](const auto* other) {
        return other != this && other->m_center == m_center && isSheetOver(*other->m_host, window);
    });
}

QRect UserActionFeedbackOverlay::surfaceGeometry(int contentWidth, int surfaceHeight)
{
    // The side padding comes off the capped width: content 1000 wide gives a surface of 408 at x
    // 296, content 300 wide gives 268 at x 16. Below 32 the width is 0.
    const int width = std::max(std::min(contentWidth, maximumWidth) - 2 * sidePadding, 0);
    return QRect((contentWidth - width) / 2, topPadding, width, surfaceHeight);
}

bool UserActionFeedbackOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize) {
        placeBanner();
    }
    return QObject::eventFilter(watched, event);
}

void UserActionFeedbackOverlay::follow()
{
    const std::optional<UserActionFeedback> current =
        m_center ? m_center->current() : std::optional<UserActionFeedback>();
    // An unchanged feedback keeps its banner, without a second entrance or announcement.
    if (m_banner && current && m_banner->feedback() == *current) {
        return;
    }
    if (m_banner) {
        UserActionFeedbackBanner* leaving = m_banner;
        // Cleared first, so that a resize no longer moves the leaving banner and `banner()` does
        // not return it.
        m_banner = nullptr;
        animate(leaving, false);
    }
    // The sheet over the window shows it: one banner, announced once.
    if (!current || isCoveredBySheet()) {
        return;
    }
    // The handler carries the id of its own banner, so a click while it slides out does not name
    // the one that followed.
    const UUID id = current->id;
    const QPointer<UserActionFeedbackCenter> center = m_center;
    m_banner = new UserActionFeedbackBanner(
        *current,
        [center, id] {
            if (center) {
                center->dismiss(id);
            }
        },
        m_host);
    // Placed before `animate`, which takes the current position as the place to slide to.
    placeBanner();
    m_banner->show();
    m_banner->raise();
    m_banner->announce();
    animate(m_banner, true);
}

void UserActionFeedbackOverlay::placeBanner()
{
    if (!m_banner) {
        return;
    }
    // A resize ends an entrance under way, which would otherwise slide to the old place.
    for (auto* entrance : m_banner->findChildren<QParallelAnimationGroup*>()) {
        // Jumping to the end also emits `finished`, which removes the opacity effect.
        entrance->setCurrentTime(entrance->totalDuration());
    }
    const QMargins shadow = UserActionFeedbackBanner::shadowMargins();
    const QRect surface = surfaceGeometry(m_host->width(), 0);
    const int width = surface.width() + shadow.left() + shadow.right();
    // The widget is larger than the surface by the shadow: a surface at 296, 12 and 408 wide gives
    // a widget at 284, 4 and 432 wide.
    m_banner->setGeometry(surface.x() - shadow.left(), surface.y() - shadow.top(), width,
                          m_banner->heightForWidth(width));
}

void UserActionFeedbackOverlay::animate(UserActionFeedbackBanner* banner, bool entering)
{
    auto* opacity = new QGraphicsOpacityEffect(banner);
    banner->setGraphicsEffect(opacity);
    const QPoint shown = banner->pos();
    const QPoint hidden(shown.x(), -banner->height());

    auto* group = new QParallelAnimationGroup(banner);
    auto* move = new QPropertyAnimation(banner, "pos", group);
    move->setDuration(animationMilliseconds);
    move->setEasingCurve(entering ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    move->setStartValue(entering ? hidden : shown);
    move->setEndValue(entering ? shown : hidden);
    auto* fade = new QPropertyAnimation(opacity, "opacity", group);
    fade->setDuration(animationMilliseconds);
    fade->setStartValue(entering ? 0.0 : 1.0);
    fade->setEndValue(entering ? 1.0 : 0.0);
    if (entering) {
        // The effect renders the banner offscreen; once it is fully shown it is drawn directly again.
        connect(group, &QAbstractAnimation::finished, banner, [banner] { banner->setGraphicsEffect(nullptr); });
    } else {
        // `m_banner` no longer points to the leaving banner, so its removal is arranged here.
        connect(group, &QAbstractAnimation::finished, banner, &QObject::deleteLater);
    }
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace tessavane
