#pragma once

#include "features/pricing/pricing_page_view_model.h"

#include <optional>

namespace tessavane {

class DesktopDestinationPageRegistry;
class DesktopWorkspace;

// Shows the pricing page at the pricing destination on its priced tab, its model over `dependencies` (none: the
// page stays on its spinner); its rows open their card pages through the workspace, with the pricing origin.
void registerDesktopPricingPage(DesktopDestinationPageRegistry& pages, DesktopWorkspace& workspace,
                                std::optional<PricingPageDependencies> dependencies);

} // namespace tessavane
