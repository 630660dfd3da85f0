#include "app/tessavane_desktop_app.h"

#include "app/app_dependencies.h"
#include "app/application_window.h"
#include "desktop/desktop_menu_bar.h"
#include "desktop/desktop_workspace.h"
#include "domain/services/license/license_document.h"
#include "features/artwork/catalog_image_loading.h"
#include "features/artwork/catalog_image_view.h"
#include "features/feedback/user_action_feedback_banner.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/feedback/user_action_feedback_overlay.h"
#include "ui/theme/tessavane_chrome.h"

#include <QCoreApplication>
#include <QPointer>

#include <string>
#include <string_view>

namespace tessavane::embedded {
std::optional<std::string_view> appResource(std::string_view name);
}

namespace tessavane {
namespace {

ApplicationLaunchSession::Bootstrap defaultBootstrap()
{
    return []() -> QCoro::Task<std::shared_ptr<AppDependencies>> {
        auto container = co_await AppDependencies::bootstrap(true);
        // Image views made from now on, and those waiting for the caches, load through the container.
        CatalogImageLoading::install(container->artworkLoading());
        co_return container;
    };
}

ApplicationLaunchSession::DeferredWork defaultDeferredWork()
{
    return [](std::shared_ptr<AppDependencies> container) -> QCoro::Task<void> {
        co_await container->startDeferredLaunchWork();
    };
}

std::function<void()> defaultTerminate()
{
    return
        [] { QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection); };
}

} // namespace

TessavaneDesktopApp::TessavaneDesktopApp(TessavaneDesktopAppOptions options, QObject* parent)
    : QObject(parent)
{
    // Card tiles show their artwork through the loading image view.
    CardArtworkViewFactory::install(std::make_shared<CatalogImageViewFactory>());
    ApplicationLaunchOptions launchOptions;
    launchOptions.clock = std::move(options.clock);
    m_session =
        new ApplicationLaunchSession(options.store ? std::move(*options.store) : LicenseAcceptanceStore::standard(),
                                     options.bootstrap ? std::move(options.bootstrap) : defaultBootstrap(),
                                     defaultDeferredWork(), std::move(launchOptions), this);
    // The start page comes from the stored preferences.
    m_workspace = std::make_unique<DesktopWorkspace>();
    // Sheets show the banners of the window's feedback center.
    setSheetFeedbackOverlayInstaller([workspace = QPointer<DesktopWorkspace>(m_workspace.get())](QWidget* sheet) {
        new UserActionFeedbackOverlay(sheet, workspace ? &workspace->actionFeedback() : nullptr);
    });
    m_window = std::make_unique<ApplicationWindow>(
        m_session, m_workspace.get(), options.terminate ? std::move(options.terminate) : defaultTerminate());
    // The menu commands act on the workspace and reach the container once launch has built it.
    auto* menus = new DesktopMenuBar(*m_workspace, m_session->dependencies());
    m_window->setMenuBar(menus);
    connect(m_session, &ApplicationLaunchSession::dependenciesChanged, menus,
            [menus, session = m_session] { menus->commands().setDependencies(session->dependencies()); });
    if (options.installServices) {
        m_window->launchRoot()->setInstallServices(std::move(options.installServices));
    }
}

// The window goes before the workspace its views read.
TessavaneDesktopApp::~TessavaneDesktopApp() = default;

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

void TessavaneDesktopApp::show()
{
    m_window->show();
}

} // namespace tessavane
