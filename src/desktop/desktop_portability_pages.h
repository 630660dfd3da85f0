#pragma once

#include "features/portability/portability_services.h"

#include <optional>

namespace tessavane {

class DesktopDestinationPageRegistry;
class DesktopWorkspace;

// Shows the import and export page, with the import and export screens in its cards, and the backup and restore
// page, their models over `services` (none: the screens hold no model). Their panels are the workspace's, their
// banners its feedback center.
void registerDesktopPortabilityPages(DesktopDestinationPageRegistry& pages, DesktopWorkspace& workspace,
                                     std::optional<PortabilityServices> services);

} // namespace tessavane
