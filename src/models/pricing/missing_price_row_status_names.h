#pragma once

#include "models/pricing/missing_catalog_price_row.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// "missing", "neverChecked", "refreshing", "retryLater", "noPriceAvailable", "failed", "priced"; also the status's
// identity in lists.
std::string_view toString(MissingPriceRowStatus status);
std::optional<MissingPriceRowStatus> missingPriceRowStatusFromString(std::string_view text);
// The localization key of the status's title, such as "pricing.build.row_never_checked".
std::string_view missingPriceRowStatusTitleKey(MissingPriceRowStatus status);

// The row's identity in lists: the card, "|", then the variant (nothing for a card without variants).
std::string missingCatalogPriceRowID(const MissingCatalogPriceRow& row);

} // namespace tessavane
