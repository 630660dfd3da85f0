#pragma once

#include "features/condition/desktop_condition_view_model.h"

#include <optional>

namespace tessavane {

class DesktopDestinationPageRegistry;
class DesktopWorkspace;

// Shows the condition page at the condition destination, its model over `dependencies` (none: the page holds no
// model) and its picture panel the workspace's.
void registerDesktopConditionPage(DesktopDestinationPageRegistry& pages, DesktopWorkspace& workspace,
                                  std::optional<DesktopConditionDependencies> dependencies);

} // namespace tessavane
