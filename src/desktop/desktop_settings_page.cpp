/*
 * Registers a factory that builds the settings page over the window's workspace and the given
 * services.
 */
#include "desktop/desktop_settings_page.h"

#include "desktop/desktop_destination_page_registry.h"
#include "desktop/desktop_workspace.h"

#include <QPointer>

namespace tessavane {

void registerDesktopSettingsPage(DesktopDestinationPageRegistry& pages, DesktopWorkspace& workspace,
                                 std::optional<DesktopSettingsServices> services)
{
    if (!services) {
        return;
    }
    // The services are moved into the factory and reused for each page it builds. The workspace is
    // only watched, so a call after its destruction yields null.
    pages.registerPage(DesktopDestination::settings,
                       [workspace = QPointer<DesktopWorkspace>(&workspace),
                        services = std::move(*services)](QWidget* parent) -> QWidget* {
                           if (!workspace) {
                               return nullptr;
                           }
                           return new DesktopSettingsWorkspace(*workspace, services, parent);
                       });
}

} // namespace tessavane
