#pragma once

#include "app/desktop_launch_root.h"

#include <QMainWindow>

class QAction;

namespace tessavane {

// The application's one window; its content is the launch root. Reports when it returns from hidden or minimised
// (active) and when it is hidden or minimised (background).
class ApplicationWindow : public QMainWindow {
    Q_OBJECT

public:
    // `workspace` is the process's one workspace; it must outlive the window.
    ApplicationWindow(ApplicationLaunchSession* session, DesktopWorkspace* workspace, std::function<void()> terminate,
                      QWidget* parent = nullptr);

    DesktopLaunchRoot* launchRoot() const { return m_root; }
    // Ctrl+Q, which ends the application from every screen; a menu bar may add it to its File menu.
    QAction* quitAction() const { return m_quit; }

signals:
    void scenePhaseChanged(tessavane::DesktopScenePhase phase);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setAway(bool away);

    DesktopLaunchRoot* m_root = nullptr;
    QAction* m_quit = nullptr;
    bool m_shownOnce = false;
    bool m_away = false;
};

} // namespace tessavane
