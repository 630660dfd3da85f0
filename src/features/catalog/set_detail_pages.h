#pragma once

#include "features/card_details/catalog_navigation.h"

#include <optional>

namespace tessavane {

struct SetPageDependencies;

// Builds the set page of a set destination over `dependencies` (none: the page reads nothing); no page for any
// other destination.
CatalogNavigationOwner::PageFactory setDetailCatalogPages(std::optional<SetPageDependencies> dependencies);

} // namespace tessavane
