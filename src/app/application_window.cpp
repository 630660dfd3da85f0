/*
 * Puts the launch root in the main window and turns Qt's show, hide and window-state events into
 * active and background phases. The three event handlers all go through setAway, which emits
 * scenePhaseChanged only when the value flips, and the launch root receives that signal.
 */
#include "app/application_window.h"

#include "features/launch/desktop_license_window_frame.h"
#include "foundation/localization/l10n.h"
#include "tessavane/build_config.h"
#include "ui/theme/app_appearance_modifier.h"

#include <QAction>
#include <QEvent>

namespace tessavane {

ApplicationWindow::ApplicationWindow(ApplicationLaunchSession* session, DesktopWorkspace* workspace,
                                     std::function<void()> terminate, QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("tessavane.mainWindow");
    setWindowTitle(QString::fromUtf8(build::productName));
    m_quit = new QAction(QString::fromStdString(L10n::resolved("app.quit", "Quit Tessavane", {})), this);
    m_quit->setObjectName("app.quit");
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The agreement, the failure screen and the workspace alike: the shortcut works whatever has focus.
    m_quit->setShortcutContext(Qt::ApplicationShortcut);
    // The lambda copies terminate here because the original is moved into the launch root below;
    // the other order would leave the shortcut with an emptied function.
    connect(m_quit, &QAction::triggered, this, [terminate] {
        if (terminate) {
            terminate();
        }
    });
    addAction(m_quit);
    m_root = new DesktopLaunchRoot(session, workspace, std::move(terminate), this);
    setCentralWidget(m_root);
    resize(DesktopLicenseWindowFrame::metrics(usesLicenseWindowMetrics(*session)).contentSize);
    connect(this, &ApplicationWindow::scenePhaseChanged, m_root, &DesktopLaunchRoot::handleScenePhase);
    applyAppAppearance(this);
}

void ApplicationWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The first show is the launch itself, not a return, so it announces no phase.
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
        // A restored window that is still hidden stays away: not minimised but not visible gives
        // true.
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
