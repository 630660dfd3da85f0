#pragma once

#include "features/launch/application_launch_session.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tessavane {

class AppDependencies;
class BackgroundWork;
class SQLiteDatabase;
struct DesktopInstallServices;
class ApplicationLaunchHost;
class DesktopInstallLaunchModel;
class DesktopRootView;
class DesktopWorkspace;

// The platform's notion of the window's state: active when it returns from hidden or minimised, background when
// it is hidden or minimised.
enum class DesktopScenePhase { active, inactive, background };

// The content of the main window: shows the screen of each launch phase, keeps the window's size in step with it,
// and passes window activation on to the launch.
class DesktopLaunchRoot : public QWidget {
    Q_OBJECT

public:
    // `terminate` ends the application after the agreement is declined. `workspace` is the window's navigation state,
    // shown by the root view once launch is ready; it must outlive this.
    DesktopLaunchRoot(ApplicationLaunchSession* session, DesktopWorkspace* workspace, std::function<void()> terminate,
                      QWidget* parent = nullptr);

    void handleScenePhase(DesktopScenePhase phase);

    using InstallServicesFactory = std::function<DesktopInstallServices(const AppDependencies&)>;

    // Replaces the application's installation-registration services (desktopInstallServices).
    void setInstallServices(InstallServicesFactory factory) { m_installServices = std::move(factory); }

    // The main window's content once launch is ready; null before and while another screen is shown.
    DesktopRootView* rootView() const;

signals:
    // The settings read once launch is ready have reached the workspace.
    void readyContentLoaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Screen { none, splash, agreement, ready, supportOnboarding, failure };

    void applyWindowFrame();
    void handlePhaseChange();
    void route();
    Screen screenForCurrentState() const;
    QWidget* buildScreen(Screen screen);
    QCoro::Task<void> loadReadyContent(std::shared_ptr<SQLiteDatabase> database,
                                       std::shared_ptr<BackgroundWork> background);

    QPointer<ApplicationLaunchSession> m_session;
    std::function<void()> m_terminate;
    ApplicationLaunchHost* m_host = nullptr;
    DesktopInstallLaunchModel* m_installModel = nullptr;
    InstallServicesFactory m_installServices;
    QPointer<DesktopWorkspace> m_workspace;
    QPointer<DesktopRootView> m_rootView;
    // The container the root view was built over, kept alive with it.
    std::shared_ptr<AppDependencies> m_rootContainer;
    Screen m_screen = Screen::none;
    bool m_appeared = false;
};

} // namespace tessavane
