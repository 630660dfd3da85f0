#pragma once

#include "data/stores/pricing/price_snapshot_row.h"

#include <string>

namespace tessavane {

// The statements of the collection valuation's two reads, shared by PricingStore and what measures it.
namespace OwnedValuationSQL {

// Every owned item with its card, set, series, variant, first Pokémon and valuation settings, in 22 columns.
const std::string& ownedRows();
// The same rows of the cards of one set, the set's id bound first.
const std::string& ownedRowsOfSet();
// The newest observation of each owned card, variant (none and "" alike) and marketplace, in
// priceSnapshotColumns() order, then the number of rows the statement gives (column newestOwnedSnapshotCountColumn,
// the same on every row).
const std::string& newestOwnedSnapshots();
constexpr int newestOwnedSnapshotCountColumn = priceSnapshotColumnCount;

} // namespace OwnedValuationSQL

} // namespace tessavane
