#pragma once

#include <string>

namespace tessavane {

// The statements of the collection valuation's two reads, shared by PricingStore and what measures it.
namespace OwnedValuationSQL {

// Every owned item with its card, set, series, variant, first Pokémon and valuation settings, in 22 columns.
const std::string& ownedRows();
// The newest observation of each owned card, variant (none and "" alike) and marketplace, in
// priceSnapshotColumns() order.
const std::string& newestOwnedSnapshots();

} // namespace OwnedValuationSQL

} // namespace tessavane
