#include "app/application_window.h"

#include "features/launch/desktop_license_window_frame.h"
#include "tessavane/build_config.h"
#include "ui/theme/app_appearance_modifier.h"

#include <QEvent>

namespace tessavane {

ApplicationWindow::ApplicationWindow(ApplicationLaunchSession* session, DesktopWorkspace* workspace,
                                     std::function<void()> terminate, QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("tessavane.mainWindow");
    setWindowTitle(QString::fromUtf8(build::productName));
    m_root = new DesktopLaunchRoot(session, workspace, std::move(terminate), this);
    setCentralWidget(m_root);
    resize(DesktopLicenseWindowFrame::metrics(usesLicenseWindowMetrics(*session)).contentSize);
    connect(this, &ApplicationWindow::scenePhaseChanged, m_root, &DesktopLaunchRoot::handleScenePhase);
    applyAppAppearance(this);
}

void ApplicationWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        return;
    }
    setAway(isMinimized());
}

void ApplicationWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    setAway(true);
}

void ApplicationWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_shownOnce) {
        setAway(isMinimized() || !isVisible());
    }
}

void ApplicationWindow::setAway(bool away)
{
    if (m_away == away) {
        return;
    }
    m_away = away;
    emit scenePhaseChanged(away ? DesktopScenePhase::background : DesktopScenePhase::active);
}

} // namespace tessavane
