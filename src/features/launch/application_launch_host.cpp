#include "features/launch/application_launch_host.h"

#include "features/launch/application_launch_session.h"
#include "foundation/logging/app_logger.h"
#include "ui/concurrency/detached.h"
#include "ui/theme/theme_controller.h"

#include <QVBoxLayout>

namespace tessavane {

ApplicationLaunchHost::ApplicationLaunchHost(ApplicationLaunchSession* session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName("launch.host");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Every launch screen draws on the theme's window colours, readable in dark and light.
    setAutoFillBackground(true);
    const auto applyTheme = [this] {
        setPalette(ThemeController::palette(ThemeController::instance().effectiveScheme()));
    };
    connect(&ThemeController::instance(), &ThemeController::effectiveSchemeChanged, this, applyTheme);
    applyTheme();
}

void ApplicationLaunchHost::setContent(QWidget* content)
{
    if (m_content == content) {
        return;
    }
    if (m_content) {
        layout()->removeWidget(m_content);
        // Hidden at once: deletion waits for the event loop, and the screen must not show under its successor.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        layout()->addWidget(m_content);
        m_content->show();
    }
}

void ApplicationLaunchHost::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started) {
        return;
    }
    m_started = true;
    if (!m_session || !m_session->policy().drivesWindow) {
        return;
    }
    AppLogger(AppLogCategory::app).info("[Launch] start");
    detached(m_session->evaluateLaunchState(), "evaluate the launch state");
}

} // namespace tessavane
