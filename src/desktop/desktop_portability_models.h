#pragma once

#include "desktop/desktop_portability.h"
#include "features/portability/portability_services.h"

namespace tessavane {

// The menus' portability through the screens' own view models, a fresh one per command run: the export model for
// the whole collection as JSON, the backup model for the backup (its saved options read first) and for the
// restore.
class ViewModelDesktopPortability final : public DesktopPortability {
public:
    explicit ViewModelDesktopPortability(PortabilityServices services);

    std::unique_ptr<DesktopCollectionExporting> makeExport() override;
    std::unique_ptr<DesktopBackupCreating> makeBackup() override;
    std::shared_ptr<DesktopBackupRestoring> makeRestore() override;

private:
    PortabilityServices m_services;
};

} // namespace tessavane
