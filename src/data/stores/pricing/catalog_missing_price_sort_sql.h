#pragma once

#include "models/pricing/catalog_missing_price_sort.h"

#include <string_view>

namespace tessavane {

// The ORDER BY text over the `eligible` targets; it ends with the card and variant identifiers, so it is total.
std::string_view sqlOrder(CatalogMissingPriceSort sort);

} // namespace tessavane
