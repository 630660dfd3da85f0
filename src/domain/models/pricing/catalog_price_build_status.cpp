/*
 * Converts the states of a price build to text and back through one compile-time table, so both
 * directions agree on the spelling of a state.
 */
#include "domain/models/pricing/catalog_price_build_status.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

// A new enumerator needs an entry here as well, since both functions below look only in this
// table. Changing a text changes what is written and what is recognised alike.
constexpr auto statusNames =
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
    return statusNames.toString(status);
}

std::optional<CatalogPriceBuildStatus> catalogPriceBuildStatusFromString(std::string_view text)
{
    return statusNames.fromString(text);
}

} // namespace tessavane
