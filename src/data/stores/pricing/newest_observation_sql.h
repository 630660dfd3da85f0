#pragma once

#include <string>
#include <string_view>

namespace tessavane {

// The statements over price_snapshot_newest, the copy of each card, variant (none and "" alike) and marketplace's
// newest observation (newest-first order of price_snapshot_row.h). Its columns are those of price_snapshots, so a
// read selects priceSnapshotColumns() from either; variant_key holds the variant or "".
namespace NewestObservationSQL {

// The key's newest observation written over the kept one (parameters: card, variant key, marketplace); nothing when
// the key has no observation left.
const std::string& refreshKey();
// The kept rows of the cards of one JSON list parameter, then their newest observations again (the same list).
const std::string& forgetCards();
const std::string& refreshCards();
// The same for the cards after ?1 up to ?2 (included): a step of the rebuild, which starts after "" (no card has an
// empty identifier, so its observations are never kept).
const std::string& forgetCardRange();
const std::string& refreshCardRange();
// Every kept row of a card after ?1: what no step of a rebuild reaches.
const std::string& forgetCardsAfter();
// The next (at most ?2) observed cards after ?1, in order.
const std::string& nextCardsAfter();
// Every kept row again.
const std::string& forgetAll();
const std::string& refreshAll();

// One row, 1 when the kept rows describe the observations as the table's stamp last saw them, a single seek each;
// a file whose observations were added by a writer that did not keep the table reads 0.
const std::string& usable();
// The same with the observation count as well: the check a file gets once when it is opened.
const std::string& current();
// After a write that kept the table, when it was usable before: the stamp moved by ?1 observations (negative for
// removed ones) and to the largest rowid now stored.
const std::string& stampAfterWrite();
// The stamp of the observations as they are, the table complete.
const std::string& stampExactly();
// The table marked as being rebuilt: no read uses it until it is stamped again.
const std::string& markRebuilding();

// The rows of the cards of a sub-select or list text (for instance "(SELECT card_id FROM collection_items)"),
// `columns` qualified by the alias pn.
std::string rowsOfCards(std::string_view columns, std::string_view cardsSQL);

} // namespace NewestObservationSQL

} // namespace tessavane
