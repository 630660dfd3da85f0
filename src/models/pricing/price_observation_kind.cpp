/*
 * Converts the kind of a price observation to and from its stored text through one table.
 */
#include "models/pricing/price_observation_kind.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

// The texts differ from the enumerator names and are what the database holds. After changing one,
// rows stored with the old text would no longer be recognised and would read as none.
constexpr auto priceObservationKindNames =
    enumNames<PriceObservationKind>({}, {
                                            {PriceObservationKind::localSnapshot, "local_snapshot"},
                                            {PriceObservationKind::providerMetric, "provider_metric"},
                                            {PriceObservationKind::personalSync, "personal_sync"},
                                        });

} // namespace

std::string_view toString(PriceObservationKind value)
{
    return priceObservationKindNames.toString(value);
}

std::optional<PriceObservationKind> priceObservationKindFromString(std::string_view text)
{
    return priceObservationKindNames.fromString(text);
}

} // namespace tessavane
