/*
 * Adapts the window's workspace to the interface the scan import page works against, and registers
 * the factory that builds that page. Reads and writes of waiting images, the camera request and
 * the setup request pass straight through to the workspace, whose change signals are re-emitted as
 * the adapter's own. Only the installing flag is kept here, derived from the release publisher's
 * phase. Each page built gets its own adapter, which lives as long as the page and holds the
 * workspace by reference.
 */
#include "desktop/desktop_scan_import_page.h"

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "desktop/desktop_destination_page_registry.h"
#include "desktop/desktop_file_panels.h"
#include "desktop/desktop_workspace.h"
#include "features/camera/desktop_camera_capture_service.h"
#include "features/camera/live_card_scanner_host.h"
#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/scanner/desktop_scan_import_view.h"
#include "models/catalog_distribution/catalog_setup_presentation.h"

#include <QPointer>

namespace tessavane {

// The flag is read from the release's current phase here because the connection below reports only
// later changes. Without a release it stays false and catalogInstallingChanged is not emitted.
DesktopScanImportWorkspace::DesktopScanImportWorkspace(DesktopWorkspace& workspace, CatalogReleasePublisher* release,
                                                       QObject* parent)
    : ScanImportPageWorkspace(parent)
    , m_workspace(workspace)
    , m_release(release)
    , m_installing(release && CatalogSetupPresentation::isTransfer(release->phase()))
{
    if (release) {
        connect(release, &CatalogReleasePublisher::changed, this, [this] {
            const bool installing = m_release && CatalogSetupPresentation::isTransfer(m_release->phase());
            // The publisher can signal several times during one install. A step between two
            // transfer phases leaves the flag true and emits nothing; only a flip between true and
            // false reaches the page.
            if (installing != m_installing) {
                m_installing = installing;
                emit catalogInstallingChanged();
            }
        });
    }
    connect(&workspace, &DesktopWorkspace::pendingImageURLsChanged, this,
            &ScanImportPageWorkspace::pendingImageURLsChanged);
    connect(&workspace, &DesktopWorkspace::openLiveCameraChanged, this,
            &ScanImportPageWorkspace::openLiveCameraChanged);
}

const std::vector<std::filesystem::path>& DesktopScanImportWorkspace::pendingImageURLs() const
{
    return m_workspace.pendingImageURLs();
}

void DesktopScanImportWorkspace::setPendingImageURLs(std::vector<std::filesystem::path> urls)
{
    m_workspace.setPendingImageURLs(std::move(urls));
}

bool DesktopScanImportWorkspace::openLiveCamera() const
{
    return m_workspace.openLiveCamera();
}

void DesktopScanImportWorkspace::setOpenLiveCamera(bool open)
{
    m_workspace.setOpenLiveCamera(open);
}

void DesktopScanImportWorkspace::setShowCatalogSetup(bool show)
{
    m_workspace.setShowCatalogSetup(show);
}

UserActionFeedbackCenter& DesktopScanImportWorkspace::actionFeedback() const
{
    return m_workspace.actionFeedback();
}

bool DesktopScanImportWorkspace::catalogInstalling() const
{
    return m_installing;
}

// The panel is looked up on each call, so the one set at that moment is used. With no images panel
// the result is an empty list.
std::vector<std::filesystem::path> DesktopScanImportWorkspace::chooseImages(bool multiple)
{
    const auto& panel = m_workspace.panels().images;
    return panel ? panel->openImages(multiple) : std::vector<std::filesystem::path>();
}

void registerDesktopScanImportPage(DesktopDestinationPageRegistry& pages, DesktopWorkspace& workspace,
                                   std::optional<DesktopScanImportDependencies> dependencies,
                                   std::shared_ptr<DesktopCameraCaptureService> camera, CatalogCardPageFactory cardPage,
                                   CatalogReleasePublisher* release)
{
    // The factory runs later than this call, so it copies the dependencies, shares ownership of
    // the camera, and watches the workspace and release through guarded pointers.
    pages.registerPage(DesktopDestination::scanImport,
                       [workspace = QPointer<DesktopWorkspace>(&workspace), dependencies, camera, cardPage,
                        release = QPointer<CatalogReleasePublisher>(release)](QWidget* parent) -> QWidget* {
                           if (!workspace) {
                               return nullptr;
                           }
                           // Created without a parent because the page does not exist yet and
                           // needs the adapter in its constructor. Once built, the page takes
                           // ownership below.
                           auto* pageWorkspace = new DesktopScanImportWorkspace(*workspace, release);
                           DesktopScanImportHosts hosts;
                           if (camera) {
                               // The pane keeps its settings where the page's model reads them.
                               hosts = liveCardScannerHosts(*camera, dependencies && dependencies->store
                                                                         ? dependencies->store->settings()
                                                                         : nullptr);
                           }
                           // Set after the camera block, since assigning the scanner hosts there
                           // replaces the whole struct and would drop a card page set earlier.
                           hosts.cardPage = cardPage;
                           auto* page = new DesktopScanImportView(*pageWorkspace, dependencies, hosts, parent);
                           pageWorkspace->setParent(page);
                           return page;
                       });
}

} // namespace tessavane
