#include "app/tessavane_desktop_app.h"

#include "app/app_dependencies.h"
#include "app/application_window.h"
#include "data/database/sqlite_database.h"
#include "desktop/desktop_menu_bar.h"
#include "desktop/desktop_portability_models.h"
#include "desktop/desktop_workspace.h"
#include "features/artwork/catalog_image_loading.h"
#include "features/artwork/catalog_image_view.h"
#include "features/camera/desktop_camera_services.h"
#include "features/camera/qt_multimedia/qt_multimedia_camera_backend.h"
#include "features/feedback/user_action_feedback_banner.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/feedback/user_action_feedback_overlay.h"
#include "foundation/logging/app_logger.h"
#include "services/license/license_document.h"
#include "services/recognition/type_symbols/cairo_pokemon_type_symbol_renderer.h"
#include "ui/components/pokemon_type_symbol.h"
#include "ui/theme/tessavane_chrome.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <string>
#include <string_view>

namespace tessavane::embedded {
std::optional<std::string_view> appResource(std::string_view name);
}

namespace tessavane {
namespace {

// A quit lets the launch's step in flight, cancelled already, end for this long before the database is closed under
// it.
constexpr auto abandonedLaunchWait = std::chrono::seconds(10);

// Runs the event loop until `gone` finishes or `longest` has passed; whether it finished.
bool waitForDeparture(const QFuture<void>& gone, std::chrono::milliseconds longest)
{
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    watcher.setFuture(gone);
    deadline.start(longest);
    if (!gone.isFinished()) {
        loop.exec();
    }
    return gone.isFinished();
}

// The argument lives in the coroutine's frame: the launch may outlast the function object that started it.
QCoro::Task<std::shared_ptr<AppDependencies>> launchContainer(LaunchPolicy policy,
                                                              std::shared_ptr<LaunchedContainer> launched)
{
    // Noted as soon as it is built: a quit during the rest of the launch ends it too. The task is named: GCC 12
    // destroys a temporary with captures inside an awaited expression twice.
    auto building =
        AppDependencies::bootstrap(policy, true, [launched](const std::shared_ptr<AppDependencies>& container) {
            launched->container = container;
            launched->database = container->coreWiring().database();
        });
    auto container = co_await building;
    // Image views made from now on, and those waiting for the caches, load through the container.
    if (!container->launchAbandoned()) {
        CatalogImageLoading::install(container->artworkWiring().artworkLoading());
    }
    co_return container;
}

ApplicationLaunchSession::Bootstrap defaultBootstrap(LaunchPolicy policy, std::shared_ptr<LaunchedContainer> launched)
{
    return [policy, launched] { return launchContainer(policy, launched); };
}

ApplicationLaunchSession::DeferredWork defaultDeferredWork()
{
    return [](std::shared_ptr<AppDependencies> container) -> QCoro::Task<void> {
        // The work holds no reference of its own: the container goes with the session, and the work ends with it.
        auto work = container->startDeferredLaunchWork();
        container.reset();
        co_await std::move(work);
    };
}

std::shared_ptr<DesktopPortability> menuPortability(const std::shared_ptr<AppDependencies>& container)
{
    if (!container) {
        return nullptr;
    }
    return std::make_shared<ViewModelDesktopPortability>(container->portabilityServices());
}

std::function<void()> defaultTerminate()
{
    // Exit, not quit: Qt's quit first asks every window to close and gives up when one refuses, as a sheet whose work
    // is under way does; the application's going cancels that work itself.
    return [] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    };
}

} // namespace

TessavaneDesktopApp::TessavaneDesktopApp(TessavaneDesktopAppOptions options, QObject* parent)
    : QObject(parent)
{
    // The cameras are watched from the start, as every camera screen shares them.
    m_cameras = std::make_shared<DesktopCameraServices>(
        options.cameraBackend ? std::move(options.cameraBackend) : std::make_shared<QtMultimediaCameraBackend>());
    DesktopCameraServices::install(m_cameras);
    // Card tiles show their artwork through the loading image view.
    CardArtworkViewFactory::install(std::make_shared<CatalogImageViewFactory>());
    ApplicationLaunchOptions launchOptions;
    launchOptions.clock = std::move(options.clock);
    launchOptions.policy = options.policy;
    m_session = new ApplicationLaunchSession(
        options.store ? std::move(*options.store) : LicenseAcceptanceStore::standard(),
        options.bootstrap ? std::move(options.bootstrap) : defaultBootstrap(options.policy, m_launched),
        defaultDeferredWork(), std::move(launchOptions), this);
    // The start page comes from the stored preferences.
    m_workspace = std::make_unique<DesktopWorkspace>();
    auto terminate = options.terminate ? std::move(options.terminate) : defaultTerminate();
    m_window = std::make_unique<ApplicationWindow>(m_session, m_workspace.get(), terminate);
    // Sheets show the banners of the window's feedback center, and Ctrl+Q quits from them too: a modal sheet holds
    // back the shortcuts of the window under it.
    setSheetFeedbackOverlayInstaller([workspace = QPointer<DesktopWorkspace>(m_workspace.get()),
                                      quit = QPointer<QAction>(m_window->quitAction())](QWidget* sheet) {
        new UserActionFeedbackOverlay(sheet, workspace ? &workspace->actionFeedback() : nullptr);
        if (quit) {
            sheet->addAction(quit);
        }
    });
    // The menu commands act on the workspace and reach the container, and the portability view models over it,
    // once launch has built it.
    auto* menus = new DesktopMenuBar(*m_workspace, CoreWiring::applicationNotifications(), m_session->dependencies(),
                                     menuPortability(m_session->dependencies()));
    menus->commands().setQuitHandler(std::move(terminate));
    m_window->setMenuBar(menus);
    connect(m_session, &ApplicationLaunchSession::dependenciesChanged, menus, [menus, session = m_session] {
        menus->commands().setDependencies(session->dependencies());
        menus->commands().setPortability(menuPortability(session->dependencies()));
    });
    if (options.installServices) {
        m_window->launchRoot()->setInstallServices(std::move(options.installServices));
    }
}

TessavaneDesktopApp::~TessavaneDesktopApp()
{
    // Before anything waits, the window's going included: the work in flight (a pass, a purge, a launch step) ends its
    // requests now, so the waits below are short and nothing of it runs once the database is closed.
    cancelWorkInFlight();
    // The window goes before the workspace its views read, the session with the container after both.
    m_window.reset();
    m_workspace.reset();
    // The views are gone and their loads cancelled; no view made from now on loads through the container's caches.
    if (const auto& container = m_session->dependencies();
        container && CatalogImageLoading::current() == container->artworkWiring().artworkLoading()) {
        CatalogImageLoading::install(nullptr);
    }
    // The last owner of the container: it waits for its jobs and the loads over its caches, then its areas end their
    // threads as they go.
    delete m_session;
    finishAbandonedLaunch();
    DesktopCameraServices::uninstall(m_cameras.get());
    m_cameras.reset();
    // Work that never resumes once the event loop has stopped (the deferred launch work, an activation) may still hold
    // the container: the database closes all the same, so its write-ahead log folds into the file.
    if (const auto database = m_launched->database.lock()) {
        database->close();
        AppLogger(AppLogCategory::app).info("[Shutdown] database closed");
    }
}

void TessavaneDesktopApp::cancelWorkInFlight()
{
    auto container = m_launched->container.lock();
    if (!container) {
        container = m_session->dependencies();
    }
    if (container) {
        container->cancelWorkInFlight();
    }
}

void TessavaneDesktopApp::finishAbandonedLaunch()
{
    QFuture<void> gone;
    if (const auto container = m_launched->container.lock()) {
        container->abandonLaunch();
        gone = container->departure();
    } else {
        return;
    }
    AppLogger(AppLogCategory::app).info("[Shutdown] waiting for the launch step in flight");
    if (!waitForDeparture(gone, abandonedLaunchWait)) {
        AppLogger(AppLogCategory::app).error("[Shutdown] the launch step in flight did not end in time");
    }
}

void TessavaneDesktopApp::installEmbeddedResources()
{
    LicenseDocument::setMainResourceLookup([](std::string_view path) -> std::optional<std::string> {
        const std::optional<std::string_view> contents = embedded::appResource(path);
        if (!contents) {
            return std::nullopt;
        }
        return std::string(*contents);
    });
}

void TessavaneDesktopApp::installTypeSymbolRenderer()
{
    PokemonTypeSymbol::installRenderer(std::make_shared<CairoPokemonTypeSymbolRenderer>());
}

void TessavaneDesktopApp::show()
{
    m_window->show();
}

} // namespace tessavane
