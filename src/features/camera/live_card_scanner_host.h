#pragma once

#include "features/scanner/desktop_scan_import_view.h"

#include <memory>

namespace tessavane {

class DesktopCameraCaptureService;
class SettingsRepository;

// The scan import page's live camera: the live card scanner pane over the shared capture service, its settings read
// from and kept in `settingsStore` (none: defaults, nothing kept).
DesktopScanImportHosts liveCardScannerHosts(DesktopCameraCaptureService& capture,
                                            std::shared_ptr<SettingsRepository> settingsStore);

} // namespace tessavane
