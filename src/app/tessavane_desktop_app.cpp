#include "app/tessavane_desktop_app.h"

#include "app/app_dependencies.h"
#include "app/application_window.h"
#include "domain/services/license/license_document.h"
#include "features/artwork/catalog_image_loading.h"
#include "features/artwork/catalog_image_view.h"

#include <QCoreApplication>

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
    m_window = std::make_unique<ApplicationWindow>(m_session, options.terminate ? std::move(options.terminate)
                                                                                : defaultTerminate());
    if (options.installServices) {
        m_window->launchRoot()->setInstallServices(std::move(options.installServices));
    }
}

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
