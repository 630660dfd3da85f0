#pragma once

#include "features/collection_item/catalog_card_page_factory.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/scan_import_page_workspace.h"

#include <QPointer>

#include <optional>

namespace tessavane {

class CatalogReleasePublisher;
class DesktopCameraCaptureService;
class DesktopDestinationPageRegistry;
class DesktopWorkspace;

// The window's workspace as the scan import page sees it: its waiting files, camera request, catalog setup request,
// banners, the images panel of its panels and the install of the catalog release (none: none is told).
class DesktopScanImportWorkspace final : public ScanImportPageWorkspace {
    Q_OBJECT

public:
    explicit DesktopScanImportWorkspace(DesktopWorkspace& workspace, CatalogReleasePublisher* release = nullptr,
                                        QObject* parent = nullptr);

    const std::vector<std::filesystem::path>& pendingImageURLs() const override;
    void setPendingImageURLs(std::vector<std::filesystem::path> urls) override;
    bool openLiveCamera() const override;
    void setOpenLiveCamera(bool open) override;
    void setShowCatalogSetup(bool show) override;
    UserActionFeedbackCenter& actionFeedback() const override;
    std::vector<std::filesystem::path> chooseImages(bool multiple) override;
    bool catalogInstalling() const override;

private:
    DesktopWorkspace& m_workspace;
    QPointer<CatalogReleasePublisher> m_release;
    bool m_installing = false;
};

// Shows the scan import page at the scan import destination, its model over `dependencies` (none: the page queues
// nothing), its live camera over `camera` (none: no camera is offered), the add sheet's card page from `cardPage`
// and the catalog's install from `release` (none: the set-up offer never stands aside).
void registerDesktopScanImportPage(DesktopDestinationPageRegistry& pages, DesktopWorkspace& workspace,
                                   std::optional<DesktopScanImportDependencies> dependencies,
                                   std::shared_ptr<DesktopCameraCaptureService> camera = nullptr,
                                   CatalogCardPageFactory cardPage = {}, CatalogReleasePublisher* release = nullptr);

} // namespace tessavane
