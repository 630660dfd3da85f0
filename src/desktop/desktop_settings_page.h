#pragma once

#include "features/settings/desktop_settings_workspace.h"

#include <optional>

namespace tessavane {

class DesktopDestinationPageRegistry;
class DesktopWorkspace;

// Shows the settings page at the settings destination over `services`; without them the destination is left as
// it was.
void registerDesktopSettingsPage(DesktopDestinationPageRegistry& pages, DesktopWorkspace& workspace,
                                 std::optional<DesktopSettingsServices> services);

} // namespace tessavane
