#pragma once

#include "data/stores/pricing/price_snapshot_row.h"

#include <cstdint>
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
// The same observations from the kept newest rows (price_snapshot_newest), in priceSnapshotColumns() order.
const std::string& keptNewestOwnedSnapshots();

// What a valuation reads of the rows of ownedRows(), without the catalog names, in 14 columns, by card.
const std::string& ownedValuationInputs();
// The newest observations of the owned cards in valuationObservationColumns(), by card: from the kept newest rows,
// and the same searched among all observations.
const std::string& keptNewestOwnedValuationObservations();
const std::string& newestOwnedValuationObservations();
// Every kept newest observation, owned or not, by card in valuationAmountColumns() (the summary's fold values them and
// lists none): one walk of the kept rows, which costs less than a search per owned card once the owned items are a
// fair share of the kept keys.
const std::string& keptNewestValuationObservations();
// A read of the owned cards' kept observations walks all kept rows when they are at most this many per counted item.
constexpr int keptNewestWalkRowsPerItem = 4;
// True (1) when the kept rows are few enough for that walk.
const std::string& keptNewestWalkBounded();
// What the collection's valuation summary reads of each copy, without a join: its row id, card, variant, quantity
// and grading, in the table's order.
const std::string& ownedCopies();
// The valuation settings of the copies that have a row of them, by copy row id: manual value, its currency, the
// valuation source, the graded mode and the manual value's date.
const std::string& ownedCopySettings();
// The identifiers of the cards whose set and series are known: all of them, walked set by set through
// idx_cards_set, or the card bound first when it is one of them.
const std::string& knownCards();
const std::string& knownCard();
// The variants' identifier, provider key and display name: all of them, or the one bound first.
const std::string& variantNames();
const std::string& variantNamesOfOne();
// At least the rows of cards and of card_variants, in one seek each: their largest rowid.
const std::string& catalogCardCount();
const std::string& catalogVariantCount();
// A table is walked whole rather than searched key by key when it holds at most this many rows per key sought.
constexpr std::int64_t wholeTableWalkRowsPerKey = 8;
// The same two reads for one card, its id bound first; the observations from the kept newest rows.
const std::string& ownedValuationInputsOfCard();
const std::string& keptNewestValuationObservationsOfCard();

} // namespace OwnedValuationSQL

} // namespace tessavane
