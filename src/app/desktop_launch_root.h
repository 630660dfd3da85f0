#pragma once

#include "app/database_overview.h"
#include "features/launch/application_launch_session.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tessavane {

class AppDependencies;
struct DesktopInstallServices;
class ApplicationLaunchHost;
class DesktopInstallLaunchModel;
class LaunchReadyPage;

// The platform's notion of the window's state: active when it returns from hidden or minimised, background when
// it is hidden or minimised.
enum class DesktopScenePhase { active, inactive, background };

// The content of the main window: shows the screen of each launch phase, keeps the window's size in step with it,
// and passes window activation on to the launch.
class DesktopLaunchRoot : public QWidget {
    Q_OBJECT

public:
    // `terminate` ends the application after the agreement is declined.
    DesktopLaunchRoot(ApplicationLaunchSession* session, std::function<void()> terminate, QWidget* parent = nullptr);

    void handleScenePhase(DesktopScenePhase phase);

    using InstallServicesFactory = std::function<DesktopInstallServices(const AppDependencies&)>;

    // Decides once per launch whether the support-contact screen replaces the ready page.
    DesktopInstallLaunchModel* installLaunchModel() const { return m_installModel; }
    // Replaces the application's installation-registration services (desktopInstallServices).
    void setInstallServices(InstallServicesFactory factory) { m_installServices = std::move(factory); }

    // The settings' memory-usage switch, loaded once the launch is ready (false until then, or when unreadable).
    bool showMemoryUsage() const { return m_showMemoryUsage; }

signals:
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
    QCoro::Task<void> loadReadyContent(std::shared_ptr<AppDependencies> container);
    void showLoadedOverview();

    QPointer<ApplicationLaunchSession> m_session;
    std::function<void()> m_terminate;
    ApplicationLaunchHost* m_host = nullptr;
    DesktopInstallLaunchModel* m_installModel = nullptr;
    InstallServicesFactory m_installServices;
    QPointer<LaunchReadyPage> m_readyPage;
    Screen m_screen = Screen::none;
    bool m_appeared = false;
    bool m_showMemoryUsage = false;
    // Kept so that a ready page built after the first-launch screen shows it too.
    bool m_readyContentLoaded = false;
    std::optional<DatabaseOverview> m_overview;
};

} // namespace tessavane
