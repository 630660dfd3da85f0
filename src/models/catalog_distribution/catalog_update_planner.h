#pragma once

#include "models/catalog_distribution/catalog_distribution_plan.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane::CatalogUpdatePlanner {

// The plan for the installed release (none, or a text that is not a release identifier, plans as if nothing were
// installed) given the channel's releases in channel order. Never downgrades; prefers an incremental release based
// on exactly the installed one to a newer full release. Pure.
CatalogDistributionPlan plan(const std::optional<std::string>& installedRelease,
                             const std::vector<CatalogSelectableRelease>& releases);

} // namespace tessavane::CatalogUpdatePlanner
