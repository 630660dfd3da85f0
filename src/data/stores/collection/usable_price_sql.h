#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

namespace SQL {

// The SQL test whether a price_snapshots row carries a usable price: a non-empty market, mid, trend or average
// text, or any of those four numbers. Low and high do not count. Columns carry "alias." when an alias is given.
std::string usablePriceSQL(std::optional<std::string_view> alias);
// The same test on the bare column names, for sub-selects on "price_snapshots ps".
const std::string& usablePricePredicate();

} // namespace SQL

namespace CatalogPriceBuildSQL {

// The targets of the catalog price build (columns variant_id, card_id, card_name, set_name, series_name,
// variant_name, collector_number): every variant of a non-user card, and every non-user card without variants
// under the empty variant id. Used as "(" + eligibleTargets() + ") eligible".
const std::string& eligibleTargets();
// "FROM (<targets>) eligible LEFT JOIN pricing_variant_status status ON ...".
const std::string& eligibleWithStatusFrom();
// "NOT EXISTS (...)": the target has no usable price row.
const std::string& noUsablePriceClause();

} // namespace CatalogPriceBuildSQL

} // namespace tessavane
