/*
 * Connects the scan import page to the live scanner by filling in the hook that builds the scanner
 * pane.
 */
#include "features/camera/live_card_scanner_host.h"

#include "data/repositories/catalog_repositories.h"
#include "features/camera/live_card_scanner_view.h"

#include <QPointer>

namespace tessavane {

DesktopScanImportHosts liveCardScannerHosts(DesktopCameraCaptureService& capture,
                                            std::shared_ptr<SettingsRepository> settingsStore)
{
    DesktopScanImportHosts hosts;
    // The capture service is held by reference and must outlive the hook; the hook shares
    // ownership of the settings store.
    hosts.liveCamera = [&capture, settingsStore](DesktopScanImportViewModel& model, std::function<void()> close,
                                                 QWidget* parent) -> QWidget* {
        return new LiveCardScannerView(capture, model, settingsStore, std::move(close), parent);
    };
    return hosts;
}

} // namespace tessavane
