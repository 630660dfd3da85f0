/*
 * Maps the session's phase to one screen and swaps it into the launch host. A phase change, a new
 * container and the install model's onboarding flag all lead to route, which rebuilds only when
 * the screen or, for the ready screen, the container differs. Reaching ready also starts two
 * detached tasks: one brings a setting to the workspace, the other decides whether the support
 * screen comes first. Window phases take their own path, through handleScenePhase to the
 * container's services.
 */
#include "app/desktop_launch_root.h"

#include "app/app_dependencies.h"
#include "app/desktop_install_wiring.h"
#include "data/database/sqlite_database.h"
#include "data/stores/settings/settings_store.h"
#include "desktop/desktop_root_view.h"
#include "desktop/desktop_workspace.h"
#include "features/camera/desktop_camera_capture_service.h"
#include "features/camera/desktop_camera_services.h"
#include "features/install/desktop_install_launch_model.h"
#include "features/install/desktop_install_support_onboarding_view.h"
#include "features/launch/app_launch_failure_view.h"
#include "features/launch/app_launch_view.h"
#include "features/launch/application_launch_host.h"
#include "features/launch/desktop_license_window_frame.h"
#include "features/license/license_acceptance_view.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/storage/product_brand.h"
#include "foundation/storage/storage_root.h"
#include "services/artwork_downloads/catalog_image_download_manager.h"
#include "services/license/license_document.h"
#include "services/memory/memory_management_service.h"
#include "services/pricing/catalog_price_build_service.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/thread_pool_start.h"
#include "ui/platform/window_activation.h"

#include <QCoroFuture>
#include <QFuture>
#include <QVBoxLayout>

#include <optional>

namespace tessavane {
namespace {

// The settings' memory-usage switch; the default when the settings cannot be read.
bool readShowMemoryUsage(const std::shared_ptr<SQLiteDatabase>& database)
{
    try {
        // A null database pointer must not get here: dereferencing it is undefined behaviour and
        // not an exception the catch could turn into the default.
        return SettingsStore(*database).loadSettings().showMemoryUsage;
    } catch (...) {
        return AppSettings{}.showMemoryUsage;
    }
}

} // namespace

DesktopLaunchRoot::DesktopLaunchRoot(ApplicationLaunchSession* session, DesktopWorkspace* workspace,
                                     std::function<void()> terminate, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_terminate(std::move(terminate))
    , m_workspace(workspace)
{
    setObjectName("launch.root");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_host = new ApplicationLaunchHost(session, this);
    layout->addWidget(m_host);
    // Must exist before the route call at the end of the constructor, since a session that is
    // already ready makes screenForCurrentState ask it about onboarding.
    m_installModel = new DesktopInstallLaunchModel(PreferenceStore::standard(), this);
    connect(m_installModel, &DesktopInstallLaunchModel::showsOnboardingChanged, this, &DesktopLaunchRoot::route);
    connect(session, &ApplicationLaunchSession::phaseChanged, this, &DesktopLaunchRoot::handlePhaseChange);
    connect(session, &ApplicationLaunchSession::dependenciesChanged, this, &DesktopLaunchRoot::route);
    route();
}

DesktopRootView* DesktopLaunchRoot::rootView() const
{
    return m_rootView;
}

void DesktopLaunchRoot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The frame is applied on the first show only; after that, phase changes keep it in step, so
    // hiding and showing the window again does not reapply it.
    if (!m_appeared) {
        m_appeared = true;
        applyWindowFrame();
    }
}

void DesktopLaunchRoot::applyWindowFrame()
{
    if (m_session) {
        DesktopLicenseWindowFrame::apply(usesLicenseWindowMetrics(*m_session), m_session->policy());
    }
}

void DesktopLaunchRoot::handlePhaseChange()
{
    applyWindowFrame();
    route();
    // The container has to be in place when the ready phase is announced. A later
    // dependenciesChanged only routes and would not start these two tasks.
    if (m_session && m_session->phase() == ApplicationLaunchSession::Phase::ready && m_session->dependencies()) {
        const AppDependencies& container = *m_session->dependencies();
        detached(loadReadyContent(container.coreWiring().database(), container.coreWiring().background()),
                 "read the settings once launch is ready");
        // The ready screen may already be up when this resolves; showsOnboardingChanged then calls
        // route, which swaps in the support screen. An injected factory takes the place of the
        // application's own services.
        detached(m_installModel->resolve(m_installServices ? m_installServices(container)
                                                           : desktopInstallServices(container)),
                 "decide the support-contact screen");
    }
}

void DesktopLaunchRoot::handleScenePhase(DesktopScenePhase phase)
{
    if (!m_session) {
        return;
    }
    // Memory management, the activation announcement and the cameras follow the window under every
    // launch policy; only what comes after the drivesWindow check depends on it. The inactive
    // phase matches no branch here.
    if (const auto& container = m_session->dependencies()) {
        if (phase == DesktopScenePhase::background) {
            container->coreWiring().memory().handleScenePhaseBackground();
        } else if (phase == DesktopScenePhase::active) {
            container->coreWiring().memory().handleScenePhaseActive();
            container->cloudSyncWiring().windowActivation()->announce();
        }
    }
    if (auto* cameras = DesktopCameraServices::shared(); cameras && phase == DesktopScenePhase::active) {
        cameras->capture().handleSceneBecameActive();
    }
    // A policy that does not drive the window stops here, so the session, the release refresh, the
    // artwork downloads and the price build hear nothing of the phase.
    if (!m_session->policy().drivesWindow) {
        return;
    }
    if (phase == DesktopScenePhase::active) {
        detached(m_session->handleSceneBecameActive(), "follow the window coming back");
    }
    if (const auto& container = m_session->dependencies()) {
        if (phase == DesktopScenePhase::active) {
            container->offlineArtworkWiring().imageDownloads()->noteAppDidBecomeActive();
            detached(container->handleWindowActivation(), "refresh the release on window activation");
        } else if (phase == DesktopScenePhase::background) {
            container->releaseTrustManifestActivation();
            container->pricingWiring().catalogPriceBuild()->applicationDidEnterBackground();
            container->offlineArtworkWiring().imageDownloads()->noteAppDidEnterBackground();
        }
    }
}

DesktopLaunchRoot::Screen DesktopLaunchRoot::screenForCurrentState() const
{
    using Phase = ApplicationLaunchSession::Phase;
    switch (m_session->phase()) {
    case Phase::splash:
    case Phase::bootstrapping:
        return Screen::splash;
    case Phase::reviewingLicense:
    case Phase::licenseDeclined:
        return Screen::agreement;
    case Phase::ready:
        // Ready without a container has no services to build a root view over, so it shows the
        // failure screen. When the container arrives, dependenciesChanged routes again and
        // replaces it.
        if (!m_session->dependencies()) {
            return Screen::failure;
        }
        return m_installModel->showsOnboarding() ? Screen::supportOnboarding : Screen::ready;
    case Phase::failed:
        return Screen::failure;
    }
    // Reached only if the phase holds a value outside the listed ones.
    return Screen::splash;
}

// Safe to call repeatedly. For example, going from reviewingLicense to licenseDeclined gives the
// agreement both times, so the existing view and its state are kept.
void DesktopLaunchRoot::route()
{
    if (!m_session) {
        return;
    }
    // Set before the early return, so the minimum size follows the session's metrics even when the
    // screen stays the same.
    const QSize minimum = DesktopLicenseWindowFrame::metrics(usesLicenseWindowMetrics(*m_session)).minimumContentSize;
    setMinimumSize(minimum);
    const Screen screen = screenForCurrentState();
    // A new container (after a retried launch) needs a root view over its own services.
    const bool staleRoot = screen == Screen::ready && m_session->dependencies() != m_rootContainer;
    if (screen == m_screen && !staleRoot) {
        return;
    }
    m_screen = screen;
    // Must be set before buildScreen, which dereferences it for the ready screen. For every other
    // screen it becomes null, which lets go of this widget's share of the container.
    m_rootContainer = screen == Screen::ready ? m_session->dependencies() : nullptr;
    m_host->setContent(buildScreen(screen));
}

QWidget* DesktopLaunchRoot::buildScreen(Screen screen)
{
    switch (screen) {
    case Screen::agreement:
        return new LicenseAcceptanceView(m_session, QString::fromStdString(LicenseDocument::mainText()), m_terminate);
    case Screen::ready: {
        auto* root = new DesktopRootView(m_workspace, m_rootContainer->coreWiring().notifications(),
                                         m_rootContainer->rootServices());
        // A QPointer, so rootView turns null by itself once the view is destroyed and no other
        // screen has to clear it.
        m_rootView = root;
        return root;
    }
    case Screen::supportOnboarding:
        return new DesktopInstallSupportOnboardingView(m_installModel);
    case Screen::failure:
        return new AppLaunchFailureView(
            [session = m_session] {
                if (session) {
                    session->requestRetry();
                }
            },
            m_session->failureReason(), StorageRoot::applicationSupportFolder() / ProductBrand::sqliteFileName);
    case Screen::none:
    case Screen::splash:
        break;
    }
    return new AppLaunchView();
}

QCoro::Task<void> DesktopLaunchRoot::loadReadyContent(std::shared_ptr<SQLiteDatabase> database,
                                                      std::shared_ptr<BackgroundWork> background)
{
    // The widget can be destroyed while the coroutine waits. This pointer lives in the coroutine
    // frame, so it can be checked after the wait before any member is touched.
    QPointer<DesktopLaunchRoot> self(this);
    // Nobody awaits this reading and it holds nothing of the container, which may go first: the container waits for
    // the worker, which gives the database back before its ticket.
    auto ticket = background->admit();
    // Without a ticket the background work admits nothing more, so the settings are not read and
    // readyContentLoaded is not emitted.
    if (!ticket) {
        co_return;
    }
    // Started before the co_await: GCC 12 may destroy a temporary of an awaited expression twice.
    QFuture<bool> reading =
        runOnThreadPool([database = std::move(database),
                         ticket = std::make_shared<BackgroundWork::Ticket>(std::move(*ticket))]() mutable {
            const bool shown = readShowMemoryUsage(database);
            // The order matters: the ticket is what the container waits on, so the database
            // reference has to go first. Leaving both to the lambda's destruction would not fix
            // when they are released.
            database.reset();
            ticket.reset();
            return shown;
        });
    const bool showMemoryUsage = co_await reading;
    if (!self) {
        co_return;
    }
    // The workspace may be gone even though this widget is alive; the signal below is emitted
    // either way.
    if (m_workspace) {
        m_workspace->setShowMemoryUsage(showMemoryUsage);
    }
    emit readyContentLoaded();
}

} // namespace tessavane
