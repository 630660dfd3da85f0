#pragma once

#include "app/desktop_launch_root.h"
#include "features/launch/application_launch_session.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tessavane {

class ApplicationWindow;
class CameraCaptureBackend;
class DesktopCameraServices;
class DesktopWorkspace;
class AppDependencies;
class SQLiteDatabase;

struct LaunchedContainer {
    std::weak_ptr<AppDependencies> container;
    std::weak_ptr<SQLiteDatabase> database;
};

// What a test may put in place of the application's own parts; empty members keep the defaults.
struct TessavaneDesktopAppOptions {
    ApplicationLaunchSession::Bootstrap bootstrap;
    std::optional<LicenseAcceptanceStore> store;
    std::shared_ptr<LaunchHoldClock> clock;
    std::function<void()> terminate;
    DesktopLaunchRoot::InstallServicesFactory installServices;
    // The cameras; Qt Multimedia's when none.
    std::shared_ptr<CameraCaptureBackend> cameraBackend;
    // What the launch starts by itself; main passes the process's own.
    LaunchPolicy policy = LaunchPolicy::forProcess();
};

// The application object: the launch session, built with the bootstrap of the dependency container, the camera
// services, the one workspace of the process, and the one window whose content is the launch root. Going away it closes
// the database its launch opened, whoever still holds it.
class TessavaneDesktopApp : public QObject {
    Q_OBJECT

public:
    explicit TessavaneDesktopApp(TessavaneDesktopAppOptions options = {}, QObject* parent = nullptr);
    ~TessavaneDesktopApp() override;

    // Installs the embedded agreement text as the one the application ships.
    static void installEmbeddedResources();
    // Gives every type symbol of the UI kit the drawn badges instead of plain discs; called before the first window.
    static void installTypeSymbolRenderer();

    ApplicationLaunchSession& launchSession() const { return *m_session; }
    ApplicationWindow& window() const { return *m_window; }
    DesktopWorkspace& workspace() const { return *m_workspace; }

    void show();

private:
    // The quit's first step: the container's work in flight is cancelled, its requests included, before anything
    // waits for it.
    void cancelWorkInFlight();
    // A launch the quit interrupted still holds the container in its suspended steps: they resume once more, see the
    // launch abandoned and let go of it, so its threads end before the process does.
    void finishAbandonedLaunch();

    // What the default bootstrap built last, so the quit can end it and close its database.
    std::shared_ptr<LaunchedContainer> m_launched = std::make_shared<LaunchedContainer>();
    std::shared_ptr<DesktopCameraServices> m_cameras;
    ApplicationLaunchSession* m_session = nullptr;
    std::unique_ptr<DesktopWorkspace> m_workspace;
    std::unique_ptr<ApplicationWindow> m_window;
};

} // namespace tessavane
