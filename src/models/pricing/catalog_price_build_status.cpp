/*
 * Converts the build status to its stored text and back through one table, so both directions use
 * the same spelling.
 */
#include "models/pricing/catalog_price_build_status.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

// Stored statuses are read back by these texts: changing one would no longer match the records
// saved with the old spelling, and a new status needs its own entry here.
constexpr auto catalogPriceBuildStatusNames =
    enumNames<CatalogPriceBuildStatus>({}, {
                                               {CatalogPriceBuildStatus::idle, "idle"},
                                               {CatalogPriceBuildStatus::running, "running"},
                                               {CatalogPriceBuildStatus::paused, "paused"},
                                               {CatalogPriceBuildStatus::completed, "completed"},
                                               {CatalogPriceBuildStatus::stopped, "stopped"},
                                           });

} // namespace

std::string_view toString(CatalogPriceBuildStatus status)
{
    return catalogPriceBuildStatusNames.toString(status);
}

std::optional<CatalogPriceBuildStatus> catalogPriceBuildStatusFromString(std::string_view text)
{
    return catalogPriceBuildStatusNames.fromString(text);
}

} // namespace tessavane
