/*
 * Registers two page factories that put together a screen environment when a page is asked for,
 * not at registration. The backup page gets that environment directly. The import and export page
 * takes no environment, so its two embedded screens are supplied through the global factory slots,
 * which are filled just for the time its constructor runs.
 */
#include "desktop/desktop_portability_pages.h"

#include "desktop/desktop_destination_page_registry.h"
#include "desktop/desktop_workspace.h"
#include "features/portability/backup_restore_view.h"
#include "features/portability/desktop_import_export_view.h"
#include "features/portability/desktop_portability_screens.h"
#include "features/portability/export_collection_view.h"
#include "features/portability/import_collection_view.h"

#include <QPointer>

namespace tessavane {
namespace {

// Reads the feedback center and the panels from the workspace at call time, so a page gets those
// in place when it is built.
PortabilityScreenEnvironment screenEnvironment(DesktopWorkspace& workspace,
                                               const std::optional<PortabilityServices>& services)
{
    PortabilityScreenEnvironment environment;
    environment.services = services;
    environment.feedback = &workspace.actionFeedback();
    environment.panels = workspace.panels().files;
    return environment;
}

// The screens the import and export page is built with, registered only while it is built.
class ScreensWhileBuilding {
public:
    // The lambdas copy the environment, so they do not depend on the lifetime of the argument.
    explicit ScreensWhileBuilding(const PortabilityScreenEnvironment& environment)
    {
        DesktopPortabilityScreens::setImportFactory([environment](QWidget* parent) -> QWidget* {
            return new ImportCollectionView(PortabilityPresentation::embedded, environment, parent);
        });
        DesktopPortabilityScreens::setExportFactory([environment](QWidget* parent) -> QWidget* {
            return new ExportCollectionView(PortabilityPresentation::embedded, environment, parent);
        });
    }
    // Empty factories return both slots to the unbuilt screen.
    ~ScreensWhileBuilding()
    {
        DesktopPortabilityScreens::setImportFactory({});
        DesktopPortabilityScreens::setExportFactory({});
    }
    // A copy would clear the slots in its own destructor while the original still needs them.
    ScreensWhileBuilding(const ScreensWhileBuilding&) = delete;
    ScreensWhileBuilding& operator=(const ScreensWhileBuilding&) = delete;
};

} // namespace

void registerDesktopPortabilityPages(DesktopDestinationPageRegistry& pages, DesktopWorkspace& workspace,
                                     std::optional<PortabilityServices> services)
{
    // The factories can be kept longer than the workspace; the guarded pointer then turns null and
    // they give no page.
    const QPointer<DesktopWorkspace> shell(&workspace);
    pages.registerPage(DesktopDestination::importExport, [shell, services](QWidget* parent) -> QWidget* {
        if (!shell) {
            return nullptr;
        }
        // This has to be a named local: a temporary would be destroyed at the end of its
        // statement, before the view is constructed. The return value is built first, then the
        // slots are cleared.
        const ScreensWhileBuilding screens(screenEnvironment(*shell, services));
        return new DesktopImportExportView(parent);
    });
    pages.registerPage(DesktopDestination::backup, [shell, services](QWidget* parent) -> QWidget* {
        return shell ? new BackupRestoreView(screenEnvironment(*shell, services), parent) : nullptr;
    });
}

} // namespace tessavane
