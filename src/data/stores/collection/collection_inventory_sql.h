#pragma once

#include "models/analytics/analytics_value_band.h"

#include <string>

namespace tessavane {

// SQL conditions shared by the collection browse and the collection analytics.
namespace CollectionInventorySQL {

// One condition without bind parameters putting a copy's value (manual estimate, else automatic estimate) into the
// band. The statement must alias collection_items as `ci` and left-join collection_item_valuations as `civ` on
// civ.collection_item_id = ci.id; join the condition with AND.
std::string valueBandPredicate(AnalyticsValueBand band);

} // namespace CollectionInventorySQL

} // namespace tessavane
